#include "common/db/connection.h"
#include "common/db/query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Qt::StringLiterals;

namespace {

// A real account-set file with one table, made without the helpers under test.
QString makeDatabase(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(u"测试账套.kx"_s);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"maker"_s);
        db.setDatabaseName(path);
        db.open();
        QSqlQuery(db).exec(u"CREATE TABLE tblUser (fuserid INTEGER, fusername TEXT COLLATE NOCASE)"_s);
        db.close();
    }
    QSqlDatabase::removeDatabase(u"maker"_s);
    return path;
}

} // namespace

TEST(OpenAccountSet, MissingFileFailsAndCreatesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"不存在.kx"_s);
    EXPECT_FALSE(Db::openAccountSet(path, u"t"_s));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(Db::openAccountSet(QString(), u"t"_s));
    EXPECT_FALSE(Db::openAccountSet(dir.path(), u"t"_s)); // a folder is no account set
}

TEST(OpenAccountSet, FileThatIsNotADatabaseFails)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"note.kx"_s);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray(4096, 'x'));
    file.close();
    EXPECT_FALSE(Db::openAccountSet(path, u"t"_s));
    EXPECT_FALSE(QSqlDatabase::contains(u"t"_s));
}

TEST(Connection, OpenTwiceCloseOnceAndRetryAfterFailure)
{
    QTemporaryDir dir;
    Db::Connection connection(u"shared"_s);
    connection.setConnectionString(dir.filePath(u"missing.kx"_s));
    EXPECT_FALSE(connection.open());
    EXPECT_FALSE(connection.isOpen());

    connection.setConnectionString(makeDatabase(dir));
    ASSERT_TRUE(connection.open());
    ASSERT_TRUE(connection.open()); // already open: nothing more happens
    EXPECT_TRUE(Db::execute(connection.database(), u"INSERT INTO tblUser VALUES (1, '管理员')"_s));
    connection.close();
    EXPECT_FALSE(connection.isOpen());
    ASSERT_TRUE(connection.open());
    EXPECT_EQ(Db::scalar(connection.database(), u"SELECT count(*) FROM tblUser"_s)->toInt(), 1);
}

// Every connection to an account set writes through a write-ahead log with full syncs, and a set that
// the last connection has closed is one whole file again.
TEST(OpenAccountSet, UsesAWriteAheadLogWithFullSync)
{
    QTemporaryDir dir;
    const QString path = makeDatabase(dir);
    {
        const Result<QSqlDatabase> db = Db::openAccountSet(path, u"t"_s);
        ASSERT_TRUE(db.ok()) << db.error().toStdString();
        EXPECT_EQ(Db::scalar(*db, u"PRAGMA journal_mode"_s)->toString(), u"wal"_s);
        EXPECT_EQ(Db::scalar(*db, u"PRAGMA synchronous"_s)->toInt(), 2) << "FULL";
        ASSERT_TRUE(Db::execute(*db, u"INSERT INTO tblUser VALUES (1, '管理员')"_s));
        EXPECT_TRUE(QFile::exists(path + u"-wal"_s));
    }
    Db::closeConnection(u"t"_s);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"测试账套.kx"_s});
}

// SQLite takes a file of zero bytes for an empty database: it is refused, and stays as it was.
TEST(OpenAccountSet, EmptyFileIsRefusedAndLeftEmpty)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"empty.kx"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(Db::openAccountSet(path, u"t"_s));
    EXPECT_FALSE(QSqlDatabase::contains(u"t"_s));
    EXPECT_EQ(QFileInfo(path).size(), 0);
}

// The caller's check sees the file before anything in it is changed; its refusal is the result.
TEST(OpenAccountSet, CheckRunsBeforeTheFileIsChanged)
{
    QTemporaryDir dir;
    const QString path = makeDatabase(dir);
    const QByteArray before = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const auto refuse = [](const QSqlDatabase &db) {
        EXPECT_EQ(Db::scalar(db, u"PRAGMA journal_mode"_s)->toString(), u"delete"_s);
        return Status::failure(u"不是账套"_s);
    };
    const Result<QSqlDatabase> refused = Db::openAccountSet(path, u"t"_s, refuse);
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), u"不是账套"_s);
    EXPECT_FALSE(QSqlDatabase::contains(u"t"_s));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}
