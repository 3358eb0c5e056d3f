#include "common/db/connection.h"
#include "common/db/query.h"

#include <QFile>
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
