/*
 * Presses the real buttons of the windows that create, back up, restore, compact and start an
 * account set, and checks the messages and the files that result. The fixture logs the session in
 * to a private copy of the demonstration set, sets the clock and puts its own file chooser in
 * place of the dialog. A test queues chosen paths in answers and message replies with answerNext
 * before the click that needs them, since the click runs the whole command. Afterwards it reads
 * the recorded messages, the recorded chooser requests and the content of the account sets.
 */
#include "main/windows/accountsetwindows.h"
#include "main/windows/frmbackuprestore.h"
#include "main/windows/frmbackuprestore1.h"
#include "main/windows/frmstockstartinfo.h"
#include "main/windows/newstock.h"
#include "main/windows/programwindows.h"

#include "common/db/connection.h"
#include "common/db/query.h"
#include "common/platform/clock.h"
#include "common/session/session.h"
#include "common/ui/filedialogs.h"
#include "main/core/accountsets/newaccountset.h"
#include "main/core/accountsets/tests/testfiles.h"

#include "testsupport/testenvironment.h"
#include "testsupport/testfiles.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

using namespace Dovrak;
using namespace Qt::StringLiterals;

namespace {

// The chooser installed in SetUp captures this fixture and uses answers and requests, so TearDown
// has to take it away before the fixture is destroyed.
class AccountSetWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        openFile = Testing::copyDemoAccountSet(u"open.kx"_s);
        ASSERT_FALSE(openFile.isEmpty());
        session().accountSetFile = openFile;
        session().connectionString = openFile;
        folder = Testing::programFolder();
        // The proposed file names and the proposed start date come from this clock: 5 January 2024
        // gives 20240105.kx and backup20240105.kx.
        Clock::setNow(QDateTime(QDate(2024, 1, 5), QTime(9, 0)));
        // Records the request even when nothing is queued. Answers are used up in order, and an
        // empty list returns an empty path, which counts as a cancelled dialog.
        FileDialogs::setChooser([this](const FileDialogs::Request &request) {
            requests.append(request);
            return answers.isEmpty() ? QString() : answers.takeFirst();
        });
    }
    void TearDown() override { FileDialogs::setChooser({}); }

    // Looks the button up as QAbstractButton so that push buttons and tool buttons both match. An
    // unknown name gives a null pointer, so the name must be that of a button in the window.
    static void click(QWidget *window, const QString &name)
    {
        QTest::mouseClick(window->findChild<QAbstractButton *>(name), Qt::LeftButton);
    }
    // In the backup window box 0 holds the target; in the restore window box 0 holds the backup
    // and box 1 the account set to write.
    static QLineEdit *box(QWidget *window, int index) { return window->findChild<QLineEdit *>(u"txt(%1)"_s.arg(index)); }
    static QByteArray contentOf(const QString &path) { return Testing::contentOf(path); }
    // The bills of an account set, as text: what a copy must carry over.
    static QString billsOf(const QString &path)
    {
        // Over no rows group_concat gives NULL, which becomes an empty text, so two sets without
        // bills would compare equal.
        return Testing::valueIn(path, u"SELECT group_concat(finterid || fbillno) FROM icstockbill"_s).toString();
    }

    QString openFile;
    QString folder;
    QStringList answers;
    QList<FileDialogs::Request> requests;
};

} // namespace

TEST_F(AccountSetWindowsTest, NewStockProposesTheDateAndMakesTheSet)
{
    // No answer is queued yet, so this is the cancelled dialog: no path comes back and no message
    // appears.
    EXPECT_TRUE(cmdNewStock_Click(nullptr).isEmpty()) << "cancelled";
    EXPECT_TRUE(Testing::messages().texts().isEmpty());
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].title, u"Velno仓库管理新建账套"_s);
    EXPECT_EQ(requests[0].fileName, u"20240105.kx"_s);
    EXPECT_EQ(requests[0].folder, folder);

    answers = {folder + u"/新账套.kx"_s};
    EXPECT_EQ(cmdNewStock_Click(nullptr), folder + u"/新账套.kx"_s);
    EXPECT_EQ(Testing::messages().lastText(), u"账套新建成功！"_s);

    answers = {openFile};
    Testing::messages().clear();
    EXPECT_TRUE(cmdNewStock_Click(nullptr).isEmpty());
    EXPECT_EQ(Testing::messages().texts(), QStringList{u"文件已经存在！新建账套不成功"_s}) << "refused, never offered to replace";
}

TEST_F(AccountSetWindowsTest, BackupAsksBeforeReplacingAndNeverTouchesTheOpenSet)
{
    frmBackupRestore backup;
    click(&backup, u"cmdXPClose"_s);
    EXPECT_EQ(Testing::messages().lastText(), u"请输入要备份的文件名！"_s);

    answers = {folder + u"/old.kx"_s};
    click(&backup, u"ImgSeek"_s);
    EXPECT_EQ(requests.last().fileName, u"backup20240105.kx"_s);
    EXPECT_EQ(box(&backup, 0)->text(), folder + u"/old.kx"_s);
    // The file is created only after its name was chosen, with known bytes, so that a replacement
    // made in spite of the answer No would show.
    QFile old(folder + u"/old.kx"_s);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("keep me");
    old.close();
    // Choosing the file there asks nothing yet: 备份 asks, once, for the name the box holds then.
    answers = {old.fileName()};
    Testing::messages().clear();
    click(&backup, u"ImgSeek"_s);
    EXPECT_TRUE(Testing::messages().texts().isEmpty());
    Testing::messages().answerNext(MessageAnswer::No);
    click(&backup, u"cmdXPClose"_s);
    EXPECT_EQ(Testing::messages().texts(), QStringList{u"文件已存在,确认替换它！"_s});
    EXPECT_EQ(contentOf(old.fileName()), QByteArray("keep me"));

    Testing::messages().clear();
    Testing::messages().answerNext(MessageAnswer::Yes);
    click(&backup, u"cmdXPClose"_s);
    EXPECT_EQ(Testing::messages().texts(), (QStringList{u"文件已存在,确认替换它！"_s, u"数据备份成功！"_s}));
    // Rules out a match between two empty texts in the comparison that follows.
    EXPECT_FALSE(billsOf(openFile).isEmpty());
    EXPECT_EQ(billsOf(old.fileName()), billsOf(openFile));

    Testing::messages().clear();
    // The path goes straight into the box, past the chooser. The open set exists, yet the single
    // message shows that it is refused before the question about replacing is reached.
    box(&backup, 0)->setText(openFile);
    click(&backup, u"cmdXPClose"_s);
    EXPECT_EQ(Testing::messages().texts(), QStringList{u"选定的文件是当前登陆的账套文件,不能备份!"_s});
}

// A backup onto a full disk, or past the user's limit on the size of a file, says which file could
// not be written and, under its details, the system's reason, as every file does.
TEST_F(AccountSetWindowsTest, ABackupThatCannotBeWrittenSaysWhichFileAndWhy)
{
    // The limits are 131072 bytes for a file and 262144 bytes for the disk; the copied set must
    // not fit within them, or the backup would succeed.
    const Testing::UnwritableTargets targets(folder, {.fileLimit = 128 * 1024, .diskBytes = 256 * 1024});
    frmBackupRestore backup;
    for (const Testing::UnwritableTarget &c : targets.targets()) {
        SCOPED_TRACE(c.what);
        const QString target = c.file(u"备份.kx"_s);
        Testing::messages().clear();
        box(&backup, 0)->setText(target);
        c.write([&] { click(&backup, u"cmdXPClose"_s); });
        // Stops here unless exactly one message came, because first() below needs an entry.
        ASSERT_EQ(Testing::messages().messages().size(), 1);
        EXPECT_EQ(Testing::messages().lastText(), u"无法写入文件: "_s + target);
        EXPECT_EQ(Testing::messages().messages().first().details, QString::fromLocal8Bit(std::strerror(c.error)))
            << "under 显示详情";
        // A failed backup must not leave a partly written file under the chosen name.
        EXPECT_FALSE(QFile::exists(target));
    }
}

TEST_F(AccountSetWindowsTest, RestoreOverTheOpenSetAsksThenRefuses)
{
    frmBackupRestore1 restore;
    // The empty boxes are refused in order, the backup file first and then the account set, so box
    // 0 is filled before the second click.
    click(&restore, u"cmdXPClose"_s);
    EXPECT_EQ(Testing::messages().lastText(), u"请选择备份文件！"_s);
    box(&restore, 0)->setText(Testing::demoAccountSetTemplate());
    click(&restore, u"cmdXPClose"_s);
    EXPECT_EQ(Testing::messages().lastText(), u"请输入账套文件名！"_s);

    answers = {openFile};
    Testing::messages().clear();
    click(&restore, u"Image1"_s);
    EXPECT_EQ(requests.last().kind, FileDialogs::Request::Save);
    EXPECT_TRUE(Testing::messages().texts().isEmpty()) << "恢复 asks about the file there, once";
    const QByteArray before = contentOf(openFile);
    Testing::messages().clear();
    // Unlike the backup window, this one asks about the existing file first and refuses the open
    // set afterwards, so Yes is needed to reach the refusal.
    Testing::messages().answerNext(MessageAnswer::Yes);
    click(&restore, u"cmdXPClose"_s);
    EXPECT_EQ(Testing::messages().texts(),
              (QStringList{u"账套文件已经存在,是否覆盖?"_s, u"选定的账套文件是当前登陆的文件,不能恢复!"_s}));
    EXPECT_EQ(contentOf(openFile), before);
    EXPECT_NE(restore.result(), QDialog::Accepted);
}

TEST_F(AccountSetWindowsTest, RestoreToANewNameHandsTheFileOn)
{
    frmBackupRestore1 restore;
    // Nothing exists under this name yet, so the first attempt fails on the missing backup and
    // must not create the target.
    answers = {folder + u"/2024backup.kxb"_s};
    click(&restore, u"ImgSeek"_s);
    EXPECT_EQ(requests.last().kind, FileDialogs::Request::Open);
    EXPECT_EQ(requests.last().filter, u"(数据库)*.kxb (*.kxb)"_s);
    box(&restore, 1)->setText(folder + u"/恢复.kx"_s);
    click(&restore, u"cmdXPClose"_s);
    ASSERT_EQ(Testing::messages().texts().size(), 1);
    EXPECT_EQ(Testing::messages().messages().last().icon, MessageIcon::Error) << "a missing backup reports the cause";
    EXPECT_FALSE(QFile::exists(folder + u"/恢复.kx"_s));

    // The same window is used again: a failed attempt leaves both boxes filled, and a second click
    // is enough once the backup exists.
    QFile::copy(openFile, folder + u"/2024backup.kxb"_s);
    click(&restore, u"cmdXPClose"_s);
    EXPECT_EQ(Testing::messages().lastText(), u"数据恢复成功！"_s);
    EXPECT_EQ(restore.result(), QDialog::Accepted);
    EXPECT_EQ(restore.restoredFile(), folder + u"/恢复.kx"_s);
    EXPECT_EQ(billsOf(folder + u"/恢复.kx"_s), billsOf(openFile));
}

// Another program has the open set and a second one open: compaction, restore and backup over them
// are refused with the in-use messages, and nothing is written.
TEST_F(AccountSetWindowsTest, SetsAnotherProgramHasOpenAreRefusedAsInUse)
{
    const QString other = Testing::copyDemoAccountSet(u"other.kx"_s);
    const QString backupFile = folder + u"/2024backup.kxb"_s;
    // Copied before the other process takes hold of the open set.
    QFile::copy(openFile, backupFile);
    // Both holders are locals of the test, so they last through the three commands. The reply
    // "ready" is awaited so that no command starts before the set is held.
    Testing::OtherProcess onOpenSet;
    ASSERT_EQ(Testing::startSetHolder(onOpenSet, {u"hold"_s, openFile}), u"ready"_s);
    Testing::OtherProcess onOther;
    ASSERT_EQ(Testing::startSetHolder(onOther, {u"hold"_s, other}), u"ready"_s);
    const QByteArray before = contentOf(other);

    installAccountSetWindows();
    ProgramWindows::show(ProgramWindows::DBZip, nullptr);
    EXPECT_EQ(Testing::messages().lastText(), u"数据库正在使用，请关闭所有数据窗口，重新开始整理压缩"_s);
    EXPECT_FALSE(QFile::exists(openFile + u".bak"_s));

    frmBackupRestore1 restore;
    box(&restore, 0)->setText(backupFile);
    box(&restore, 1)->setText(other);
    // The target exists, so the replace question comes first; Yes leads on to the in-use refusal.
    Testing::messages().answerNext(MessageAnswer::Yes);
    click(&restore, u"cmdXPClose"_s);
    EXPECT_EQ(Testing::messages().lastText(), u"数据库正在使用，请关闭所有数据窗口，重新开始恢复"_s);
    EXPECT_NE(restore.result(), QDialog::Accepted);

    frmBackupRestore backup;
    box(&backup, 0)->setText(other);
    Testing::messages().answerNext(MessageAnswer::Yes);
    click(&backup, u"cmdXPClose"_s);
    EXPECT_EQ(Testing::messages().lastText(), u"数据库正在使用，请关闭所有数据窗口，重新开始备份"_s);
    EXPECT_EQ(contentOf(other), before);
    // The installed openers are shared by the whole program and would otherwise still be there for
    // later tests.
    ProgramWindows::clear();
}

TEST_F(AccountSetWindowsTest, StartInformationNeedsANameAndCancelWritesNothing)
{
    ASSERT_TRUE(AccountSets::clearNewAccountSet(openFile).ok());
    frmStockStartInfo cancelled(openFile);
    click(&cancelled, u"cmdXPClose"_s);
    EXPECT_FALSE(cancelled.started());

    frmStockStartInfo start(openFile);
    EXPECT_EQ(start.findChild<QDateEdit *>(u"DTPicker1"_s)->date(), QDate(2024, 1, 5));
    click(&start, u"cmdXPOK"_s);
    EXPECT_EQ(Testing::messages().lastText(), u"请输入账套名称!"_s);
    start.findChild<QDateEdit *>(u"DTPicker1"_s)->setDate(QDate(2024, 3, 1));
    // The blanks around the name are cut before it is stored, as the value read back below shows.
    start.findChild<QLineEdit *>(u"txtName"_s)->setText(u" 新工地 "_s);
    click(&start, u"cmdXPOK"_s);
    EXPECT_EQ(Testing::messages().lastText(), u"账套启用成功!"_s);
    EXPECT_TRUE(start.started());

    QString written;
    {
        // The handle lives in an inner block so that it is gone before its connection is closed.
        auto db = Db::openAccountSet(openFile, u"check"_s);
        ASSERT_TRUE(db.ok());
        written =
            Db::scalar(db.value(), u"SELECT group_concat(fvalue) FROM tblSystemInfo WHERE ftypeid IN (1,2,5,15)"_s)->toString();
    }
    Db::closeConnection(u"check"_s);
    // 1 March 2024 gives the year 2024 and the month 3, and the month stands in two of the rows.
    // The day is 1, so neither 3 can come from it.
    EXPECT_EQ(written, u"2024,3,3,新工地"_s);
}
