#include "common/db/query.h"
#include "common/db/statements.h"

#include <QSqlDatabase>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Qt::StringLiterals;

namespace {

// A database in memory with one small table.
class CachedStatements : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"cached-statements"_s);
        db.setDatabaseName(u":memory:"_s);
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(Db::execute(db, u"CREATE TABLE tblItem (fitemid INTEGER PRIMARY KEY, fname TEXT)"_s));
        ASSERT_TRUE(Db::execute(db, u"INSERT INTO tblItem VALUES (1, '螺纹钢'), (2, '水泥'), (3, '砂')"_s));
    }
    void TearDown() override
    {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(u"cached-statements"_s);
    }

    QSqlDatabase db;
};

} // namespace

TEST_F(CachedStatements, OneTextIsPreparedOnceAndRunsWithNewValuesEachTime)
{
    Db::Statements statements(db);
    const QString sql = u"SELECT fname FROM tblItem WHERE fitemid >= ? ORDER BY fitemid"_s;
    Result<QSqlQuery *> first = statements.select(sql, {2});
    ASSERT_TRUE(first.ok()) << qPrintable(first.error());
    ASSERT_TRUE((*first)->next());
    EXPECT_EQ((*first)->value(0).toString(), u"水泥"_s);

    // The same text again, while the first run still has rows left: the same query, started over.
    Result<QSqlQuery *> second = statements.select(sql, {3});
    ASSERT_TRUE(second.ok()) << qPrintable(second.error());
    EXPECT_EQ(*second, *first);
    QStringList names;
    while ((*second)->next())
        names.append((*second)->value(0).toString());
    EXPECT_EQ(names, QStringList{u"砂"_s});
}

TEST_F(CachedStatements, ExecuteCountsScalarAndFailures)
{
    Db::Statements statements(db);
    const Result<int> changed = statements.executeCounted(u"UPDATE tblItem SET fname = fname || '!' WHERE fitemid < ?"_s, {3});
    ASSERT_TRUE(changed.ok()) << qPrintable(changed.error());
    EXPECT_EQ(*changed, 2);
    EXPECT_EQ(statements.scalar(u"SELECT fname FROM tblItem WHERE fitemid = ?"_s, {1})->toString(), u"螺纹钢!"_s);
    const Result<QVariant> none = statements.scalar(u"SELECT fname FROM tblItem WHERE fitemid = ?"_s, {9});
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none->isValid()) << "no row: no value";

    EXPECT_EQ(statements.execute(u"INSERT INTO tblItem VALUES (1, 'again')"_s).kind(), Failure::Error);
    EXPECT_FALSE(statements.select(u"SELECT nothing FROM nowhere"_s).ok());
    EXPECT_TRUE(statements.execute(u"DELETE FROM tblItem WHERE fitemid = ?"_s, {3}).ok())
        << "a failure spoils no other statement";
}

TEST_F(CachedStatements, ColumnsAreReadOnceAndAgainWhenACustomisationAddsOne)
{
    Db::Statements statements(db);
    EXPECT_TRUE(*statements.hasColumn(u"TBLITEM"_s, u"FName"_s)) << "names compare without regard to case";
    EXPECT_FALSE(*statements.hasColumn(u"tblItem"_s, u"fNote"_s));
    ASSERT_TRUE(Db::execute(db, u"ALTER TABLE tblItem ADD COLUMN fNote TEXT"_s));
    EXPECT_TRUE(*statements.hasColumn(u"tblItem"_s, u"fNote"_s)) << "a column it lacks makes it read the table again";
    EXPECT_FALSE(statements.hasColumn(u"tblItem; DROP TABLE tblItem"_s, u"fname"_s).ok()) << "a table name is an identifier";
    EXPECT_EQ(Db::scalar(db, u"SELECT count(*) FROM tblItem"_s)->toInt(), 3);
}
