/*
 * Checks two steps that build on each other: a column's declared type is turned into an affinity,
 * and the affinities of a table's columns then decide which placeholders of a statement supply the
 * whole value of a text column. The second test hands textPlaceholders a callback in place of a
 * database, so both tests work on strings alone. Each is a table of cases run through one loop.
 */
#include "common/db/emptytext.h"

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Qt::StringLiterals;

namespace {

TEST(ColumnAffinity, FollowsTheRulesOfTheDeclaredType)
{
    const struct
    {
        QString type;
        Db::Affinity affinity;
    } cases[] = {
        {u"INTEGER"_s, Db::Affinity::Integer},
        {u"BIGINT"_s, Db::Affinity::Integer},
        {u"TEXT"_s, Db::Affinity::Text},
        {u"varchar(200)"_s, Db::Affinity::Text},
        {u"NCHAR(10)"_s, Db::Affinity::Text},
        {u"CLOB"_s, Db::Affinity::Text},
        {u""_s, Db::Affinity::Blob},
        {u"BLOB"_s, Db::Affinity::Blob},
        {u"REAL"_s, Db::Affinity::Real},
        {u"DOUBLE PRECISION"_s, Db::Affinity::Real},
        {u"DATETIME"_s, Db::Affinity::Numeric},
        {u"DECIMAL(10,2)"_s, Db::Affinity::Numeric},
        {u"CHARINT"_s, Db::Affinity::Integer}, // INT is looked for first
    };
    for (const auto &c : cases)
        EXPECT_EQ(Db::affinityOf(c.type), c.affinity) << qPrintable(c.type);
    EXPECT_TRUE(Db::holdsNumbers(Db::Affinity::Numeric));
    EXPECT_FALSE(Db::holdsNumbers(Db::Affinity::Text));
}

// Which placeholders of a statement set a text column of tblNote (fid INTEGER, fnote TEXT,
// fmemo VARCHAR(50), fdate DATETIME, fqty REAL, fcode TEXT NOT NULL).
TEST(TextPlaceholders, AreThePlaceholdersThatAreTheWholeValueOfATextColumn)
{
    // The order of this list matters: an INSERT without column names pairs its values with the
    // columns by position, so six placeholders give false, true, true, false, false, false. The
    // third field, true for fcode, marks NOT NULL and keeps that column's placeholder false
    // although it is text.
    const Db::ColumnsOf columnsOf = [](const QString &table) -> Result<QList<Db::TableColumn>> {
        // A table other than tblNote gives an empty list and no error, so the UPDATE of tblOther
        // still succeeds, with its placeholder false.
        if (table.compare(u"tblNote"_s, Qt::CaseInsensitive) != 0)
            return QList<Db::TableColumn>();
        return QList<Db::TableColumn>{{u"fid"_s, Db::Affinity::Integer}, {u"fnote"_s, Db::Affinity::Text},
                                      {u"fmemo"_s, Db::Affinity::Text},  {u"fdate"_s, Db::Affinity::Numeric},
                                      {u"fqty"_s, Db::Affinity::Real},   {u"fcode"_s, Db::Affinity::Text, true}};
    };
    const struct
    {
        QString sql;
        // One flag per parameter, placed by its number and not by where it stands in the text:
        // "fnote = ?2, fid = ?1" gives false, true. A statement cut off before any placeholder
        // gives an empty list.
        QList<bool> text;
    } cases[] = {
        {u"INSERT INTO tblNote (fid, fnote, fdate) VALUES (?, ?, ?)"_s, {false, true, false}},
        {u"insert or replace into \"tblNote\" (\"FNOTE\", fqty, [fmemo]) values (?, ?, ?)"_s, {true, false, true}},
        {u"INSERT INTO tblNote VALUES (?, ?, ?, ?, ?, ?)"_s, {false, true, true, false, false, false}},
        {u"INSERT INTO tblNote (fcode, fnote) VALUES (?, ?)"_s, {false, true}}, // a required text stays required
        {u"INSERT INTO main.tblNote (fid, fnote) VALUES (?, ?), (?, ?)"_s, {false, true, false, true}},
        {u"INSERT INTO tblNote (fid, fnote, fmemo) VALUES (?, 'a,b' || ?, ?)"_s, {false, false, true}},
        {u"INSERT INTO tblNote (fid, fnote, fmemo) VALUES (?, coalesce(?, ''), ?)"_s, {false, false, true}},
        {u"INSERT INTO tblNote (fid, fnote) SELECT ?, ?"_s, {false, false}},
        {u"UPDATE tblNote SET fqty = fqty + ?, fnote = ?, fmemo = ? WHERE fid = ? AND fnote = ?"_s,
         {false, true, true, false, false}},
        {u"UPDATE tblNote AS n SET \"fmemo\" = ? FROM tblOther WHERE n.fid = ?"_s, {true, false}},
        {u"UPDATE tblNote SET fnote = ?2, fid = ?1"_s, {false, true}},
        {u"-- a note\nUPDATE tblNote /* the memo */ SET fmemo = ?"_s, {true}},
        {u"UPDATE tblOther SET fnote = ?"_s, {false}},
        {u"SELECT ? FROM tblNote WHERE fnote = ?"_s, {false, false}},
        {u"DELETE FROM tblNote WHERE fnote = ?"_s, {false}},
        {u"INSERT INTO tblNote (fid, fnote"_s, {}},
        {u"INSERT INTO tblNote (fid, fnote) VALUES (?, ?"_s, {false, true}},
    };
    for (const auto &c : cases) {
        const Result<QList<bool>> text = Db::textPlaceholders(c.sql, columnsOf);
        // Statements cut off midway must succeed too; the check also has to come before the result
        // is dereferenced.
        ASSERT_TRUE(text.ok()) << qPrintable(c.sql);
        EXPECT_EQ(*text, c.text) << qPrintable(c.sql);
    }
}

} // namespace
