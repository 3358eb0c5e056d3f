#include "common/db/query.h"
#include "common/db/statements.h"
#include "testsupport/storedtext.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>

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

// The statements that return no rows to the caller run on SQLite's own interface: values and
// results as the Qt driver gives them, one statement at a time, and a connection closed under them
// is refused rather than written.
TEST_F(CachedStatements, ValuesReadAndWrittenOnSqlitesInterfaceAreTheDriversOwn)
{
    Db::Statements statements(db);
    ASSERT_TRUE(statements.execute(u"CREATE TABLE tblValue (fid INTEGER, fany)"_s));
    const QString insert = u"INSERT INTO tblValue VALUES (?, ?)"_s;
    const QVariantList values = {QVariant(2.5),
                                 QVariant(qint64(1) << 40),
                                 QVariant(true),
                                 QVariant(QDate(2024, 3, 5)),
                                 QVariant(QByteArray("\x01\x02", 2)),
                                 QVariant(u"钢"_s),
                                 QVariant(),
                                 QVariant(QString())};
    for (int i = 0; i < values.size(); ++i)
        ASSERT_TRUE(statements.execute(insert, {i, values.at(i)}));
    const QString read = u"SELECT fany FROM tblValue WHERE fid = ?"_s;
    for (int i = 0; i < values.size(); ++i) {
        QSqlQuery driver(db);
        ASSERT_TRUE(driver.exec(u"SELECT fany FROM tblValue WHERE fid = %1"_s.arg(i)) && driver.next());
        const QVariant own = *statements.scalar(read, {i});
        EXPECT_EQ(own.metaType(), driver.value(0).metaType()) << i;
        EXPECT_EQ(own, driver.value(0)) << i;
        EXPECT_EQ(own.isNull(), driver.value(0).isNull()) << i;
    }
    EXPECT_EQ(*statements.scalar(u"SELECT typeof(fany) || ':' || fany FROM tblValue WHERE fid = 3"_s),
              QVariant(u"text:2024-03-05"_s));

    EXPECT_FALSE(statements.execute(u"DELETE FROM tblValue; DROP TABLE tblItem"_s).ok()) << "never a second statement";
    EXPECT_FALSE(statements.execute(insert, {1}).ok()) << "a value short";
    EXPECT_EQ(Db::scalar(db, u"SELECT count(*) FROM tblItem"_s)->toInt(), 3);

    db.close();
    EXPECT_FALSE(statements.execute(insert, {9, 9}).ok());
}

// The statement helpers on a table of every kind of column.
class EmptyTextBinding : public CachedStatements
{
protected:
    void SetUp() override
    {
        CachedStatements::SetUp();
        ASSERT_TRUE(Db::execute(
            db,
            u"CREATE TABLE tblNote (fid INTEGER, fnote TEXT DEFAULT '', fdate DATETIME, fqty REAL, fcode TEXT NOT NULL DEFAULT "
            "'x')"_s));
    }

    // The row of `id`: each value quoted as SQL writes it, but the figure written by storedText, which
    // writes NULL as quote() does and a REAL the same on every version of SQLite.
    QString row(int id)
    {
        return Testing::rowsText(db, u"SELECT quote(fid), quote(fnote), quote(fdate), fqty FROM tblNote WHERE fid = ?"_s, {id});
    }
};

// A null QString is '' in a text column and NULL everywhere else, with either kind of helper; a
// NULL read back (a null QString too) and written again keeps that rule.
TEST_F(EmptyTextBinding, ANullStringIsEmptyTextOnlyInTextColumns)
{
    const QString none;
    ASSERT_TRUE(Db::execute(db, u"INSERT INTO tblNote (fid, fnote, fdate, fqty) VALUES (?, ?, ?, ?)"_s, {1, none, none, none}));
    EXPECT_EQ(row(1), u"1|''|NULL|NULL"_s);

    Db::Statements statements(db);
    const QString insert = u"INSERT INTO tblNote (fid, fnote, fdate, fqty) VALUES (?, ?, ?, ?)"_s;
    ASSERT_TRUE(statements.execute(insert, {2, none, none, 2.5}));
    ASSERT_TRUE(statements.execute(insert, {3, u"钢"_s, u"2024-03-01"_s, none}));
    EXPECT_EQ(row(2), u"2|''|NULL|2.5"_s);
    EXPECT_EQ(row(3), u"3|'钢'|'2024-03-01'|NULL"_s);
    ASSERT_TRUE(statements.execute(u"UPDATE tblNote SET fnote = ?, fqty = ? WHERE fid = ?"_s, {none, none, 3}));
    EXPECT_EQ(row(3), u"3|''|'2024-03-01'|NULL"_s);

    // A condition compares with NULL as before: nothing has fnote = NULL.
    const Result<int> changed = statements.executeCounted(u"UPDATE tblNote SET fqty = 9 WHERE fnote = ?"_s, {none});
    ASSERT_TRUE(changed.ok());
    EXPECT_EQ(*changed, 0);

    EXPECT_FALSE(statements.execute(u"INSERT INTO tblNote (fid, fcode) VALUES (5, ?)"_s, {none}).ok())
        << "a text that is required stays required";

    const Result<QVariant> read = Db::scalar(db, u"SELECT fqty FROM tblNote WHERE fid = 1"_s);
    ASSERT_TRUE(read.ok());
    ASSERT_TRUE(Db::execute(db, u"INSERT INTO tblNote (fid, fqty, fnote) VALUES (4, ?, ?)"_s, {*read, *read}));
    EXPECT_EQ(row(4), u"4|''|NULL|NULL"_s);
}

TEST_F(EmptyTextBinding, AffinityOfAColumnIsReadLikeItsPresence)
{
    Db::Statements statements(db);
    EXPECT_EQ(*statements.columnAffinity(u"tblNote"_s, u"FNOTE"_s), std::optional(Db::Affinity::Text));
    EXPECT_EQ(*statements.columnAffinity(u"tblNote"_s, u"fqty"_s), std::optional(Db::Affinity::Real));
    EXPECT_EQ(*statements.columnAffinity(u"tblNote"_s, u"fmemo"_s), std::nullopt);
    ASSERT_TRUE(Db::execute(db, u"ALTER TABLE tblNote ADD COLUMN fmemo VARCHAR(50)"_s));
    EXPECT_EQ(*statements.columnAffinity(u"tblNote"_s, u"fmemo"_s), std::optional(Db::Affinity::Text));
    EXPECT_FALSE(statements.columnAffinity(u"tblNote; DROP TABLE tblNote"_s, u"fnote"_s).ok());
}
