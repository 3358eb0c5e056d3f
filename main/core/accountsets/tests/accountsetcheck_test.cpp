/*
 * Checks how damaged, foreign and sound account sets fare at login, copying, restoring and
 * compaction. Each entry of BadFiles spoils a fresh copy of the demonstration set, and BadFileTest
 * puts it through the same two tests: login must refuse it unchanged, and no operation may make a
 * copy of it. The other tests take sound sets, one through login and closing, one through a chain
 * of copies whose permissions are compared.
 */
#include "main/core/accountsets/accountsetcheck.h"
#include "main/core/accountsets/backuprestore.h"
#include "main/core/accountsets/compaction.h"
#include "main/core/accountsets/newaccountset.h"
#include "main/core/accountsets/tests/testfiles.h"

#include "common/db/connection.h"
#include "common/db/query.h"
#include "testsupport/testenvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>

using namespace Dovrak;
using namespace Dovrak::AccountSets;
using namespace Qt::StringLiterals;

namespace {

const QString Login = u"Dovrak.test.login"_s;

// Overwrites 8 KiB in the middle of the file with zeros, as a bad disk block would.
void zeroTheMiddle(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Integer division rounds the midpoint down to a multiple of 4096: a file of 1000000 bytes is
    // zeroed from byte 499712 on.
    ASSERT_TRUE(file.seek(file.size() / 2 / 4096 * 4096));
    file.write(QByteArray(8192, '\0'));
}

// Leaves a valid SQLite database that even has a table named tblUser, so a check that only opens
// the file or looks for that table would let it pass.
void makeForeignDatabase(const QString &path)
{
    QFile::remove(path);
    {
        // The handle lives in a block of its own because Qt wants no QSqlDatabase object left on a
        // connection when removeDatabase is called.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"foreign"_s);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec(u"CREATE TABLE notes (id INTEGER, body TEXT)"_s);
        QSqlQuery(db).exec(u"CREATE TABLE tblUser (fuserid INTEGER, fUserName TEXT)"_s);
        db.close();
    }
    QSqlDatabase::removeDatabase(u"foreign"_s);
}

struct BadFile
{
    const char *name;
    std::function<void(const QString &)> spoil;
    // Looked for as a substring of the error the login returns, so the full wording may change
    // around it.
    const char *details; // a part of the technical cause
};

const BadFile BadFiles[] = {
    {"ZeroBytes", [](const QString &p) { QFile::resize(p, 0); }, "没有任何数据表"},
    {"ZeroedInTheMiddle", zeroTheMiddle, ""},
    {"WithoutBillLines", [](const QString &p) { Testing::executeIn(p, u"DROP TABLE icstockbillentry"_s); }, "icstockbillentry"},
    {"ForeignDatabase", makeForeignDatabase, "版本"},
    {"NewerSchema", [](const QString &p) { Testing::executeIn(p, u"PRAGMA user_version = 99"_s); }, "99"},
    {"TextFile", [](const QString &p) { Testing::writeFile(p, QByteArray(8192, 'x')); }, ""},
};

class BadFileTest : public ::testing::TestWithParam<BadFile>
{
protected:
    void SetUp() override
    {
        path = Testing::copyDemoAccountSet(u"bad.kx"_s);
        ASSERT_FALSE(path.isEmpty());
        GetParam().spoil(path);
    }
    QString path;
};

} // namespace

// Refused with the can't-open message, and nothing in the file is changed by the attempt.
TEST_P(BadFileTest, IsRefusedAtLoginAndLeftAsItIs)
{
    const QByteArray before = Testing::contentOf(path);
    QString message;
    const Result<QSqlDatabase> opened = openCheckedAccountSet(path, Login, &message);
    EXPECT_FALSE(opened.ok());
    EXPECT_EQ(message, Db::MsgCannotOpen);
    EXPECT_TRUE(opened.error().contains(QString::fromUtf8(GetParam().details))) << opened.error().toStdString();
    // A refused login must also take its connection out of Qt's list, where it would otherwise
    // keep the name and the file in use.
    EXPECT_FALSE(QSqlDatabase::contains(Login));
    EXPECT_EQ(Testing::contentOf(path), before);
    EXPECT_EQ(Testing::filesIn(Testing::programFolder()), QStringList{u"bad.kx"_s});
}

// No copy of it is ever reported as made, and no file is left where one was asked for.
TEST_P(BadFileTest, IsNeverCopied)
{
    const QString folder = Testing::programFolder();
    const NewAccountSetResult made = createNewAccountSet(path, folder + u"/new.kx"_s);
    EXPECT_FALSE(made.ok());
    EXPECT_FALSE(made.message.isEmpty());
    // The last argument is the open set. It is neither source nor target here, so the refusal has
    // to come from the bad file and not from the rule that the open set is no target.
    EXPECT_EQ(restoreAccountSet(path, folder + u"/restored.kx"_s, folder + u"/open.kx"_s).kind, FileStatus::Failed);
    EXPECT_EQ(backupAccountSet(path, folder + u"/backup.kx"_s).kind, FileStatus::Failed);
    EXPECT_FALSE(compactAccountSet(path, true).ok());
    EXPECT_EQ(Testing::filesIn(folder), QStringList{u"bad.kx"_s});
}

// The entry's name becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(AccountSetFiles, BadFileTest, ::testing::ValuesIn(BadFiles),
                         [](const ::testing::TestParamInfo<BadFile> &info) { return std::string(info.param.name); });

TEST(AccountSetCheck, ASoundSetPassesAndOpensInWriteAheadMode)
{
    const QString path = Testing::copyDemoAccountSet(u"good.kx"_s);
    QString message;
    {
        const Result<QSqlDatabase> opened = openCheckedAccountSet(path, Login, &message);
        ASSERT_TRUE(opened.ok()) << opened.error().toStdString();
        EXPECT_TRUE(checkAccountSet(*opened, CheckDepth::Full).ok());
        EXPECT_EQ(Db::scalar(*opened, u"PRAGMA journal_mode"_s)->toString(), u"wal"_s);
        // SQLite keeps this setting for the connection and not in the file, so it has to be asked
        // on the connection the login returned.
        EXPECT_EQ(Db::scalar(*opened, u"PRAGMA synchronous"_s)->toInt(), 2) << "FULL";
    }
    // Closing the last connection lets SQLite fold the log into the set and delete the -wal and
    // -shm files, so the folder is listed only after this.
    Db::closeConnection(Login);
    EXPECT_EQ(Testing::filesIn(Testing::programFolder()), QStringList{u"good.kx"_s}) << "one whole file once closed";
}

// Every file written from an account set is as private as the set.
TEST(AccountSetCopies, KeepThePermissionsOfTheirSource)
{
    const QString folder = Testing::programFolder();
    // Two modes, 0600 and 0640, tell a copy that follows its source from one that uses a fixed
    // mode.
    for (const QFileDevice::Permissions permissions :
         {QFileDevice::ReadOwner | QFileDevice::WriteOwner,
          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup}) {
        SCOPED_TRACE(int(permissions));
        const QString set = Testing::copyDemoAccountSet(u"private.kx"_s);
        ASSERT_TRUE(QFile::setPermissions(set, permissions));
        // Qt reports the current user's rights in the User flags besides the Owner flags; without
        // masking them out the comparison with the plain modes set above would fail.
        const auto permissionsOf = [](const QString &file) {
            return QFile::permissions(file) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
        };

        ASSERT_TRUE(backupAccountSet(set, folder + u"/backup.kxb"_s).ok());
        EXPECT_EQ(permissionsOf(folder + u"/backup.kxb"_s), permissions) << "backup";
        ASSERT_TRUE(restoreAccountSet(folder + u"/backup.kxb"_s, folder + u"/restored.kx"_s, set).ok());
        EXPECT_EQ(permissionsOf(folder + u"/restored.kx"_s), permissions) << "restored set";
        ASSERT_TRUE(compactAccountSet(set, true).ok());
        EXPECT_EQ(permissionsOf(safetyCopyPath(set)), permissions) << "safety copy";
        EXPECT_EQ(permissionsOf(set), permissions) << "compacted set";
        ASSERT_TRUE(createNewAccountSet(set, folder + u"/new.kx"_s).ok());
        // Only extra rights count as a failure, since the umask may take some away: from a
        // template of 0640 a new set of 0600 passes, one of 0644 does not.
        EXPECT_FALSE(permissionsOf(folder + u"/new.kx"_s) & ~permissions) << "a new set is not more open than its template";

        // The second round uses the same names, and createNewAccountSet would refuse a new.kx that
        // is still there.
        for (const QString &name : {u"backup.kxb"_s, u"restored.kx"_s, u"private.kx.bak"_s, u"new.kx"_s})
            QFile::remove(folder + u'/' + name);
    }
}
