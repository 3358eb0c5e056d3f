/*
 * Runs one long scenario through the real windows: create an account set at login, add a user with
 * limited rights, back up, compact and restore the set, then log in to the restored copy. A modal
 * window holds up the call that opens it, so each step registers its actions with whenOpen first
 * and triggers the window afterwards. File choices come from the fixture's answers list, and
 * results are read from messages(), session() and the status panels. Later steps use what earlier
 * ones made, so their order matters.
 */
#include "main/windows/accountsetwindows.h"
#include "main/windows/frmbackuprestore.h"
#include "main/windows/frmbackuprestore1.h"
#include "main/windows/frminsertuser.h"
#include "main/windows/frmlogin.h"
#include "main/windows/frmmain.h"
#include "main/windows/frmprivillenge.h"
#include "main/windows/frmstockstartinfo.h"
#include "main/windows/frmuser.h"
#include "main/windows/mdimain.h"
#include "main/windows/mdlmain.h"
#include "main/windows/programwindows.h"
#include "testsupport/modal.h"

#include "common/platform/singleinstance.h"
#include "common/session/session.h"
#include "common/ui/filedialogs.h"
#include "common/ui/listgrid.h"
#include "main/core/accountsets/compaction.h"

#include "testsupport/testenvironment.h"

#include "testsupport/modal.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::Testing;
using namespace Qt::StringLiterals;

namespace {

void click(QWidget *window, const QString &name)
{
    QTest::mouseClick(window->findChild<QAbstractButton *>(name), Qt::LeftButton);
}

void setBox(QWidget *window, const QString &name, const QString &text)
{
    window->findChild<QLineEdit *>(name)->setText(text);
}

// `before` runs ahead of the typing, so it can still change or check the set in the window.
// Everything is captured by copy because this function returns before the login opens.
void loginWhenShown(const QString &user, const QString &password, std::function<void(frmLogin *)> before = {})
{
    whenOpen<frmLogin>([=](frmLogin *login) {
        if (before)
            before(login);
        setBox(login, u"txt(1)"_s, user);
        setBox(login, u"txt(2)"_s, password);
        click(login, u"cmdXPOK"_s);
    });
}

// Null while no frame is open. Fetch it anew after a login, since that replaces the frame.
frmMain *mainWindow()
{
    return mdiMain::frame() ? mdiMain::frame()->mainWindow() : nullptr;
}

// Runs a main-window entry and returns the messages it showed.
QStringList run(const QString &entry)
{
    // Cleared first, so that the returned texts belong to this entry alone.
    messages().clear();
    mainWindow()->action(entry)->trigger();
    return messages().texts();
}

class NewUserJourney : public ::testing::Test
{
protected:
    void SetUp() override
    {
        installAccountSetWindows();
        Program::setProgramEnd([] {});
        // Hands out the answers in order, one per request, and an empty string once they are used
        // up.
        FileDialogs::setChooser(
            [this](const FileDialogs::Request &) { return answers.isEmpty() ? QString() : answers.takeFirst(); });
    }
    void TearDown() override
    {
        // The chooser captures this fixture, so it must go before the fixture does.
        FileDialogs::setChooser({});
        ProgramWindows::clear();
        mdiMain::closeFrame();
        flushDeletes();
    }

    QTemporaryDir lockFolder;
    QStringList answers;
};

} // namespace

TEST_F(NewUserJourney, NewSetUsersRightsBackupCompactionAndRestore)
{
    const QString folder = programFolder();
    const QString newSet = folder + u"/工地账套.kx"_s;

    // A new account set from the login window, given its start period before the first login.
    answers = {newSet};
    // Clicking cmdNewStock takes the one queued answer, so the path must be newSet before the user
    // is typed.
    loginWhenShown(u"管理员"_s, QString(), [&](frmLogin *login) {
        click(login, u"cmdNewStock"_s);
        EXPECT_EQ(login->accountSetPath(), newSet);
    });
    whenOpen<frmStockStartInfo>([](frmStockStartInfo *start) {
        start->findChild<QDateEdit *>(u"DTPicker1"_s)->setDate(QDate(2024, 3, 1));
        setBox(start, u"txtName"_s, u"华东工地"_s);
        click(start, u"cmdXPOK"_s);
    });
    SingleInstance instance(lockFolder.filePath(u"lock"_s));
    ASSERT_TRUE(Program::Main(instance));
    EXPECT_TRUE(messages().contains(u"账套新建成功！"_s));
    EXPECT_TRUE(messages().contains(u"账套启用成功!"_s));
    ASSERT_NE(mainWindow(), nullptr);
    EXPECT_EQ(session().accountSetFile, newSet);
    EXPECT_EQ(session().startYear, 2024);
    EXPECT_EQ(mainWindow()->statusPanel(1), u"华东工地"_s);

    // A user with a password and the rights of receipts.
    int userId = 0;
    {
        // Both windows live on the stack. The entry is declared after its parent and so is
        // destroyed first, which keeps the parent from deleting it.
        frmUser list;
        frmInsertUser entry(&list);
        entry.findChild<QComboBox *>(u"Combo1"_s)->setCurrentIndex(1);
        setBox(&entry, u"txt(0)"_s, u"仓管员"_s);
        setBox(&entry, u"txt(1)"_s, u"pw1"_s);
        setBox(&entry, u"txt(2)"_s, u"pw1"_s);
        click(&entry, u"cmdXPOK"_s);
        ASSERT_EQ(messages().lastText(), u"数据保存成功！"_s);
        const ListGridModel *grid = list.findChild<ListGrid *>(u"vsf1"_s)->listModel();
        // The saved user is the last row, with its id in column 0. Text that is no number would
        // give 0 and fail the next check.
        userId = grid->value(grid->rowCount() - 1, 0).toInt();
        ASSERT_GT(userId, 1);
        frmPrivillenge rights(userId, &list);
        auto *tree = rights.findChild<QTreeWidget *>(u"tv1"_s);
        // The signal is emitted by hand, so the tree need not be on screen. It picks the form to
        // which SelectAll and Save then apply.
        Q_EMIT tree->itemClicked(tree->topLevelItem(0)->child(0), 0); // (01)入库单
        rights.findChild<QAction *>(u"SelectAll"_s)->trigger();
        rights.findChild<QAction *>(u"Save"_s)->trigger();
        ASSERT_EQ(messages().lastText(), u"权限保存成功！"_s);
    }

    // That user is refused what was not granted and passes what was.
    loginWhenShown(u"仓管员"_s, u"pw1"_s);
    Program::reLogin({true, QString()});
    flushDeletes();
    ASSERT_EQ(session().loginUserName, u"仓管员"_s);
    EXPECT_EQ(run(u"MenuSCOut"_s), QStringList{u"您无此权限！请与系统管理员联系"_s});
    // 入库单 opens the receipt entry window, closed again at once.
    Testing::whenOpen<QDialog>([](QDialog *window) { window->reject(); });
    // Only the bare refusal is ruled out; other messages may appear.
    EXPECT_NE(run(u"MenuStockIn"_s), QStringList{u"您无此权限！请与系统管理员联系"_s});

    // A backup and a compaction of the open set.
    const QString backup = folder + u"/backup20240301.kx"_s;
    answers = {backup};
    whenOpen<frmBackupRestore>([](frmBackupRestore *window) {
        click(window, u"ImgSeek"_s);
        click(window, u"cmdXPClose"_s);
        click(window, u"PowerButton1"_s);
    });
    EXPECT_EQ(run(u"MenuStockBackup"_s), QStringList{u"数据备份成功！"_s});
    EXPECT_TRUE(QFileInfo(backup).isFile());
    EXPECT_EQ(run(u"MenuDBZip"_s), QStringList{u"账套整理压缩成功！"_s});
    EXPECT_EQ(mainWindow()->statusPanel(1), u"华东工地"_s);
    EXPECT_TRUE(QFileInfo(AccountSets::safetyCopyPath(newSet)).isFile());

    // The backup restored under a new name, and a login to it.
    const QString restored = folder + u"/恢复账套.kx"_s;
    // ImgSeek takes the first answer as the source and Image1 the second as the target, so the
    // clicks must keep this order.
    answers = {backup, restored};
    whenOpen<frmBackupRestore1>([](frmBackupRestore1 *window) {
        click(window, u"ImgSeek"_s);
        click(window, u"Image1"_s);
        click(window, u"cmdXPClose"_s);
    });
    loginWhenShown(u"仓管员"_s, u"pw1"_s, [&](frmLogin *login) { EXPECT_EQ(login->accountSetPath(), restored); });
    // This step does not go through run(), so old messages are cleared here.
    messages().clear();
    ProgramWindows::show(ProgramWindows::BackupRestore1, mainWindow());
    flushDeletes();
    EXPECT_TRUE(messages().contains(u"数据恢复成功！"_s));
    EXPECT_EQ(session().accountSetFile, restored);
    EXPECT_EQ(session().loginUserName, u"仓管员"_s);
    ASSERT_NE(mainWindow(), nullptr);
    EXPECT_EQ(run(u"MenuSCOut"_s), QStringList{u"您无此权限！请与系统管理员联系"_s}) << "the restored set keeps its grants";
}
