/*
 * Runs the Db helpers against a fresh in-memory SQLite database holding one table, tblItem, whose
 * fname compares without regard to case. The fixture opens the connection before each of its tests
 * and gives it up afterwards, so no rows pass from one test to the next. Tests write through
 * Db::execute and check what was stored mostly by counting rows. The check of identifiers needs no
 * database and stands outside the fixture.
 */
#include "common/db/identifiers.h"
#include "common/db/query.h"
#include "common/db/transaction.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Qt::StringLiterals;

namespace {

class MemoryDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"memory"_s);
        db.setDatabaseName(u":memory:"_s);
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(Db::execute(db, u"CREATE TABLE tblItem (fitemid INTEGER, fname TEXT COLLATE NOCASE)"_s));
    }
    void TearDown() override
    {
        db.close();
        // Qt wants no QSqlDatabase object left on a connection when it is removed, so the member
        // is emptied first. The name must be free again because the next SetUp adds the same one.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(u"memory"_s);
    }
    int count(const QString &where, const QVariantList &values = {})
    {
        // `where` becomes part of the SQL and only `values` are bound, so text under test belongs
        // in `values`.
        return Db::scalar(db, u"SELECT count(*) FROM tblItem WHERE "_s + where, values)->toInt();
    }
    QSqlDatabase db;
};

} // namespace

TEST_F(MemoryDatabase, ValuesAreBoundNotSpliced)
{
    const QString name = u"O'Neil'); DROP TABLE tblItem; --"_s;
    ASSERT_TRUE(Db::execute(db, u"INSERT INTO tblItem VALUES (?, ?)"_s, {1, name}));
    // Finding the whole text again shows that its quote and its DROP were stored as data.
    EXPECT_EQ(count(u"fname = ?"_s, {name}), 1);
    EXPECT_TRUE(Db::tableExists(db, u"tblItem"_s));
}

TEST_F(MemoryDatabase, FailuresCarryTheDriverText)
{
    const Status failed = Db::execute(db, u"INSERT INTO tblNoSuchTable VALUES (1)"_s);
    EXPECT_FALSE(failed);
    EXPECT_TRUE(failed.error().contains(u"tblNoSuchTable"_s));
    EXPECT_FALSE(Db::select(db, u"SELEC nonsense"_s));
}

TEST_F(MemoryDatabase, TransactionRollsBackUnlessCommitted)
{
    {
        Db::Transaction t(db);
        ASSERT_TRUE(t.isActive());
        Db::execute(db, u"INSERT INTO tblItem VALUES (1, 'a')"_s);
    }
    // The condition 1 holds for every row, so this counts the whole table: leaving the block
    // without commit() took the insert back.
    EXPECT_EQ(count(u"1"_s), 0);
    {
        Db::Transaction t(db);
        Db::execute(db, u"INSERT INTO tblItem VALUES (2, 'b')"_s);
        EXPECT_TRUE(t.commit());
        EXPECT_FALSE(t.isActive());
    }
    EXPECT_EQ(count(u"1"_s), 1);
}

TEST_F(MemoryDatabase, LikePatternsMatchTheirTextLiterally)
{
    // The names come in near pairs: 1000件 and axb would be found too if the typed % or _ acted as
    // a wildcard.
    for (const char *name : {"100%纯棉", "1000件", "a_b", "axb", "C:\\path"})
        Db::execute(db, u"INSERT INTO tblItem VALUES (0, ?)"_s, {QString::fromUtf8(name)});
    const auto matches = [&](const QString &typed) {
        // The outer % signs are added after escaping, so they stay wildcards and the search means
        // "contains".
        return count(u"fname LIKE ?"_s + Db::LikeEscapeClause, {QVariant(u'%' + Db::escapeLike(typed) + u'%')});
    };
    EXPECT_EQ(matches(u"100%"_s), 1);
    EXPECT_EQ(matches(u"a_b"_s), 1);
    EXPECT_EQ(matches(u"C:\\"_s), 1);
    // Unescaped, this would match all five names; only 100%纯棉 contains the sign.
    EXPECT_EQ(matches(u"%"_s), 1);
}

TEST(Identifiers, OnlyPlainNamesPass)
{
    struct Case
    {
        const char16_t *name;
        bool valid;
    };
    const Case cases[] = {
        {u"icstockbill", true}, {u"t_QV_temp1", true}, {u"_x", true},    {u"F1", true},    {u"", false},    {u"1abc", false},
        {u"a b", false},        {u"a;DROP", false},    {u"a\"b", false}, {u"名称", false}, {u"a-b", false},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromUtf16(c.name);
        EXPECT_EQ(Db::isValidIdentifier(name), c.valid) << name.toStdString();
        EXPECT_EQ(bool(Db::checkedIdentifier(name)), c.valid) << name.toStdString();
    }
    // The checked name comes back in double quotes with its case kept.
    EXPECT_EQ(Db::checkedIdentifier(u"vGIn"_s).value(), u"\"vGIn\""_s);
}

TEST_F(MemoryDatabase, ColumnLookupIgnoresCaseAndRefusesBadTables)
{
    EXPECT_TRUE(Db::columnExists(db, u"tblItem"_s, u"FNAME"_s));
    EXPECT_FALSE(Db::columnExists(db, u"tblItem"_s, u"fmodel"_s));
    EXPECT_FALSE(Db::columnExists(db, u"tblItem) --"_s, u"fname"_s));
}
