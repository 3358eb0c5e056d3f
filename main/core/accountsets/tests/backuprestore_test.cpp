#include "main/core/accountsets/backuprestore.h"
#include "main/core/accountsets/newaccountset.h"
#include "main/core/accountsets/tests/testfiles.h"

#include "common/db/setlock.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/testenvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>

using namespace Dovrak;
using namespace Dovrak::AccountSets;
using namespace Qt::StringLiterals;

namespace {

using Testing::contentOf;
using Testing::writeFile;

class BackupRestoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        openFile = Testing::copyDemoAccountSet(u"open.kx"_s);
        ASSERT_FALSE(openFile.isEmpty());
        folder = Testing::programFolder();
    }

    QString openFile;
    QString folder;
};

} // namespace

TEST(BackupName, ProposedNameCarriesTheDateWithLeadingZeros)
{
    EXPECT_EQ(proposedBackupName(QDate(2024, 1, 5)), u"backup20240105.kx"_s);
    EXPECT_EQ(proposedBackupName(QDate(2024, 11, 25)), u"backup20241125.kx"_s);
}

// The rows of the bill, stock and user tables, as text, a table a text: what a copy must carry over.
static QStringList businessOf(const QString &path)
{
    const QString tables[] = {
        u"SELECT finterid, fbillno FROM icstockbill"_s, u"SELECT fqty, famount FROM icstockbillentry"_s,
        u"SELECT fitemid, fqty FROM tblTimeStock"_s,    u"SELECT fUserName FROM tblUser"_s,
        u"SELECT fvalue FROM tblSystemInfo"_s,
    };
    QStringList business;
    for (const QString &sql : tables)
        business.append(Testing::rowsTextIn(path, sql));
    return business;
}

TEST_F(BackupRestoreTest, BackupCopiesTheOpenSetAndReplacesAnOldBackup)
{
    const QString target = folder + u"/backup.kx"_s;
    writeFile(target, "old backup");
    const FileStatus copied = backupAccountSet(openFile, u"  "_s + target + u" "_s);
    ASSERT_TRUE(copied.ok()) << copied.error.toStdString();
    EXPECT_FALSE(businessOf(openFile).contains(QString())) << "every table holds rows";
    EXPECT_EQ(businessOf(target), businessOf(openFile));
    EXPECT_EQ(Testing::valueIn(target, u"PRAGMA user_version"_s), Testing::valueIn(openFile, u"PRAGMA user_version"_s));
    EXPECT_EQ(Testing::filesIn(folder), (QStringList{u"backup.kx"_s, u"open.kx"_s}));
}

TEST_F(BackupRestoreTest, TheOpenSetIsNeverATarget)
{
    const QByteArray before = contentOf(openFile);
    const QStringList spellings = {openFile, folder + u"/./open.kx"_s, folder + u"/../program/open.kx"_s};
    for (const QString &spelling : spellings) {
        EXPECT_EQ(backupAccountSet(openFile, spelling).kind, FileStatus::OpenFile) << spelling.toStdString();
        EXPECT_EQ(restoreAccountSet(Testing::demoAccountSetTemplate(), spelling, openFile).kind, FileStatus::OpenFile);
    }
    ASSERT_TRUE(QFile::link(openFile, folder + u"/link.kx"_s));
    EXPECT_EQ(restoreAccountSet(Testing::demoAccountSetTemplate(), folder + u"/link.kx"_s, openFile).kind, FileStatus::OpenFile);
    EXPECT_EQ(contentOf(openFile), before);
}

TEST_F(BackupRestoreTest, RestoreMakesANewAccountSetFromABackup)
{
    const QString backup = folder + u"/2024backup.kxb"_s;
    ASSERT_TRUE(backupAccountSet(openFile, backup).ok());
    const QString restored = folder + u"/恢复.kx"_s;
    ASSERT_TRUE(restoreAccountSet(backup, restored, openFile).ok());
    EXPECT_EQ(businessOf(restored), businessOf(openFile));
}

TEST_F(BackupRestoreTest, FailedCopiesLeaveTheTargetWhole)
{
    const QString target = folder + u"/target.kx"_s;
    writeFile(target, "previous content");
    {
        Testing::FileSizeLimit full(QFileInfo(openFile).size() / 3);
        const FileStatus backedUp = backupAccountSet(openFile, target);
        EXPECT_EQ(backedUp.kind, FileStatus::Failed);
        EXPECT_FALSE(backedUp.message.isEmpty());
        EXPECT_FALSE(backedUp.error.isEmpty());
        EXPECT_FALSE(restoreAccountSet(openFile, target, folder + u"/other.kx"_s).ok());
    }
    EXPECT_EQ(contentOf(target), QByteArray("previous content"));

    const FileStatus missing = restoreAccountSet(folder + u"/none.kxb"_s, target, openFile);
    EXPECT_EQ(missing.kind, FileStatus::Failed);
    EXPECT_EQ(missing.message, u"数据库文件不存在或读取错误!"_s);
    EXPECT_FALSE(missing.error.isEmpty());
    EXPECT_EQ(contentOf(target), QByteArray("previous content"));
    EXPECT_FALSE(backupAccountSet(openFile, openFile + u"/inside.kx"_s).ok()) << "a folder that cannot exist";
    EXPECT_EQ(Testing::filesIn(folder), (QStringList{u"open.kx"_s, u"target.kx"_s}));
}

// A backup over an earlier one where the file system refuses locks (NFS without its lock daemon
// answers ENOLCK) is refused with the system's own reason, not as a want of permissions, and the
// earlier backup stays as it was.
TEST_F(BackupRestoreTest, ABackupWhereTheSystemRefusesLocksGivesTheSystemsReason)
{
    const QString target = folder + u"/backup.kx"_s;
    writeFile(target, "old backup");
    Db::SetLock::lockFilesWith([](int, int) {
        errno = ENOLCK;
        return -1;
    });
    const auto locksBack = qScopeGuard([] { Db::SetLock::lockFilesWith({}); });
    const FileStatus copied = backupAccountSet(openFile, target);
    EXPECT_EQ(copied.kind, FileStatus::Failed);
    EXPECT_EQ(copied.message, MsgCopyFailed);
    EXPECT_EQ(copied.error, target + u": "_s + QString::fromLocal8Bit(std::strerror(ENOLCK)));
    EXPECT_EQ(contentOf(target), QByteArray("old backup"));
    EXPECT_EQ(Testing::filesIn(folder), (QStringList{u"backup.kx"_s, u"open.kx"_s}));
}

// SQLite's files left beside a name where no set is any more are removed before a copy takes the
// name; one that cannot be removed refuses the copy, and no file appears.
TEST_F(BackupRestoreTest, LeftoverLogFilesOfTheTargetNameAreRemovedOrRefuseTheCopy)
{
    const QString target = folder + u"/恢复.kx"_s;
    writeFile(target + u"-journal"_s, QByteArray(512, 'j'));
    writeFile(target + u"-shm"_s, QByteArray(32768, 's'));
    ASSERT_TRUE(restoreAccountSet(openFile, target, folder + u"/other.kx"_s).ok());
    EXPECT_EQ(Testing::filesIn(folder), (QStringList{u"open.kx"_s, u"恢复.kx"_s}));
    EXPECT_EQ(businessOf(target), businessOf(openFile));

    const QString blocked = folder + u"/blocked.kx"_s;
    ASSERT_TRUE(QDir().mkpath(blocked + u"-wal/inside"_s));
    const FileStatus refused = restoreAccountSet(openFile, blocked, folder + u"/other.kx"_s);
    EXPECT_EQ(refused.kind, FileStatus::Failed);
    EXPECT_FALSE(refused.message.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(blocked));
    EXPECT_TRUE(QFileInfo(blocked + u"-wal/inside"_s).isDir());
}

// A backup, a restore or a new account set whose file cannot be written — past the user's limit on the
// size of a file, on a disk that fills up — says that the file could not be written, naming it, with
// the system's reason, as every file of the program does; the earlier file stays as it was and
// nothing is left beside it.
TEST_F(BackupRestoreTest, ACopyThatCannotBeWrittenNamesTheFileAndTheSystemsReason)
{
    const Testing::UnwritableTargets bounds(folder, {.fileLimit = QFileInfo(openFile).size() / 3, .diskBytes = 256 * 1024});
    const QString otherOpen = folder + u"/other.kx"_s;
    const struct
    {
        const char *what;
        bool earlierFile;
        std::function<std::pair<QString, QString>(const QString &target)> copy; // message, technical cause
    } copies[] = {
        {"backup", true,
         [&](const QString &target) {
             const FileStatus copied = backupAccountSet(openFile, target);
             return std::pair(copied.message, copied.error);
         }},
        {"restore", true,
         [&](const QString &target) {
             const FileStatus copied = restoreAccountSet(openFile, target, otherOpen);
             return std::pair(copied.message, copied.error);
         }},
        {"new account set", false,
         [&](const QString &target) {
             const NewAccountSetResult made = createNewAccountSet(Testing::demoAccountSetTemplate(), target);
             return std::pair(made.message, made.details);
         }},
    };
    for (const Testing::UnwritableTarget &bound : bounds.targets()) {
        for (const auto &c : copies) {
            SCOPED_TRACE(bound.what);
            SCOPED_TRACE(c.what);
            const QString target = bound.file(u"备份.kx"_s);
            if (c.earlierFile)
                writeFile(target, "previous content");
            const QStringList before = Testing::filesIn(bound.folder);
            std::pair<QString, QString> said;
            bound.write([&] { said = c.copy(target); });
            EXPECT_EQ(said.first, u"无法写入文件: "_s + target);
            EXPECT_EQ(said.second, QString::fromLocal8Bit(std::strerror(bound.error)));
            EXPECT_EQ(contentOf(target), c.earlierFile ? QByteArray("previous content") : QByteArray());
            EXPECT_EQ(Testing::filesIn(bound.folder), before) << "nothing is left beside it";
            QFile::remove(target);
        }
    }
}
