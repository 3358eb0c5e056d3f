// Putting key values into a report's statement: which keys a statement holds, the order of the keys,
// and values that go in as parameters, never as text of the statement.

#include "selfreport/core/keysubstitution.h"

#include <gtest/gtest.h>

namespace selfreport_substitution_test {

using namespace Dovrak;
using namespace Dovrak::SelfReport;
using namespace Qt::StringLiterals;

// A key of kind 3 whose caption is the key itself. The cases below expect its value back as an
// unchanged QString parameter.
KeyValue textKey(const QString &key, const QString &value)
{
    return {key, key, 3, value};
}

// Checks that the result follows the keys' numbers and not their places in the statement.
TEST(SelfReportKeySubstitution, TheKeysOfAStatementAreFoundCaseSensitivelyInTheirOwnOrder)
{
    QList<ReportKey> keys;
    // The loop numbers these from 1, so {货品} is 1, {起始日期} is 4 and {d} is 5. The statement names
    // {起始日期} before {货品} and {d} twice, yet 1, 4, 5 is expected.
    const QStringList words{u"{货品}"_s, u"{Item}"_s, u""_s, u"{起始日期}"_s, u"{d}"_s};
    for (int i = 0; i < words.size(); ++i)
        keys.append(ReportKey{i + 1, words.at(i), words.at(i), 0, 3, 0, 0, {}});
    const QList<ReportKey> found = keysInStatement(keys, u"select '{起始日期}', '{item}', '{货品}', '{d}', '{d}'"_s);
    QStringList foundWords;
    for (const ReportKey &k : found)
        foundWords.append(k.key);
    // noid order, each once; "{Item}" differs in case, the empty word is never listed.
    EXPECT_EQ(foundWords, (QStringList{u"{货品}"_s, u"{起始日期}"_s, u"{d}"_s}));
}

// Runs a table of statements through substituteKeys and compares the SQL text, the parameters and
// the type of each parameter.
TEST(SelfReportKeySubstitution, ValuesBecomeParametersInsideAndOutsideLiterals)
{
    const struct
    {
        const char *name;
        QString sql;
        // Each entry gives the key, its caption, its kind and the value as typed. The cases use
        // kind 1 for numbers and 6 for dates.
        QList<KeyValue> values;
        // Outside quotes a key becomes a bare ?. Inside quotes the literal is cut at the key and
        // joined again with ||, starting from '': '%{名}%' becomes ('' || '%' || ? || '%').
        QString expectedSql;
        // One entry for each ?, in the order of the marks. A key used both bare and in quotes
        // appears twice, once as a number and once as its text, as 123456789012.3456 does.
        QVariantList expectedValues;
    } cases[] = {
        {"no key", u"select * from icstockbill"_s, {}, u"select * from icstockbill"_s, {}},
        {"date and text in quotes",
         u"select * from v where fdate >= '{起始日期}' and fnumber = '{货品}'"_s,
         {{u"{起始日期}"_s, u"起始日期"_s, 6, u"2024-03-01"_s}, textKey(u"{货品}"_s, u"01.001"_s)},
         u"select * from v where fdate >= ('' || ?) and fnumber = ('' || ?)"_s,
         {u"2024-03-01"_s, u"01.001"_s}},
        {"empty number is 0", u"select {n} + 1"_s, {{u"{n}"_s, u"数量"_s, 1, u""_s}}, u"select ? + 1"_s, {qlonglong(0)}},
        {"decimal number", u"select {n}"_s, {{u"{n}"_s, u"数量"_s, 1, u" 2.5 "_s}}, u"select ?"_s, {2.5}},
        {"whole number written with an exponent",
         u"select {n}"_s,
         {{u"{n}"_s, u"数量"_s, 1, u"1e3"_s}},
         u"select ?"_s,
         {qlonglong(1000)}},
        {"number inside quotes is its text",
         u"select '{n}'"_s,
         {{u"{n}"_s, u"数量"_s, 1, u"3"_s}},
         u"select ('' || ?)"_s,
         {u"3"_s}},
        {"a decimal of sixteen digits keeps every digit, as a number and as text",
         u"select {n}, '{n}'"_s,
         {{u"{n}"_s, u"数量"_s, 1, u"123456789012.3456"_s}},
         u"select ?, ('' || ?)"_s,
         {123456789012.3456, u"123456789012.3456"_s}},
        {"a small or a large number inside quotes is written out without an exponent",
         u"select '{a}', '{b}'"_s,
         {{u"{a}"_s, u"a"_s, 1, u"0.00001"_s}, {u"{b}"_s, u"b"_s, 1, u"1e20"_s}},
         u"select ('' || ?), ('' || ?)"_s,
         {u"0.00001"_s, u"100000000000000000000"_s}},
        {"text around the key stays, quotes in the value are data",
         u"select * from t where fname like '%{名}%'"_s,
         {textKey(u"{名}"_s, u"O'Brien"_s)},
         u"select * from t where fname like ('' || '%' || ? || '%')"_s,
         {u"O'Brien"_s}},
        {"a value cannot add SQL outside quotes",
         u"select * from t where fnumber = {货品}"_s,
         {textKey(u"{货品}"_s, u"1 or 1=1; delete from icstockbill"_s)},
         u"select * from t where fnumber = ?"_s,
         {u"1 or 1=1; delete from icstockbill"_s}},
        {"a value is not searched for later keys",
         u"select '{a}', '{b}'"_s,
         {textKey(u"{a}"_s, u"{b}"_s), textKey(u"{b}"_s, u"x"_s)},
         u"select ('' || ?), ('' || ?)"_s,
         {u"{b}"_s, u"x"_s}},
        {"a key in a comment stays as written",
         u"select 1 -- {a}\n, {a} /* {a} */"_s,
         {textKey(u"{a}"_s, u"v"_s)},
         u"select 1 -- {a}\n, ? /* {a} */"_s,
         {u"v"_s}},
        {"doubled quotes of the author are kept",
         u"select 'it''s', 'it''s {a}'"_s,
         {textKey(u"{a}"_s, u"v"_s)},
         u"select 'it''s', ('' || 'it''s ' || ?)"_s,
         {u"v"_s}},
        {"double-quoted text with a key",
         u"select \"x{a}\""_s,
         {textKey(u"{a}"_s, u"v"_s)},
         u"select ('' || 'x' || ?)"_s,
         {u"v"_s}},
        {"a key closing the statement's last literal",
         u"select '{a}'"_s,
         {textKey(u"{a}"_s, u"v"_s)},
         u"select ('' || ?)"_s,
         {u"v"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Result<BoundStatement> bound = substituteKeys(c.sql, c.values);
        // ASSERT rather than EXPECT, because the lines below read the bound statement, which a
        // failed result does not have.
        ASSERT_TRUE(bound.ok()) << bound.error().toStdString();
        EXPECT_EQ(bound->sql, c.expectedSql);
        EXPECT_EQ(bound->values, c.expectedValues);
        // QVariant compares numbers across types, so 1000.0 would pass as equal to
        // qlonglong(1000); the types are therefore compared as well. The second loop condition is
        // needed because a failed EXPECT_EQ above does not stop the test, and the lists may differ
        // in length.
        for (int i = 0; i < c.expectedValues.size() && i < bound->values.size(); ++i)
            EXPECT_EQ(bound->values.at(i).metaType(), c.expectedValues.at(i).metaType()) << i;
    }
}

// Pins down that keys are tried in the order of the list, not longest first, so the order alone
// changes what a statement means.
TEST(SelfReportKeySubstitution, AShorterKeyWithALowerNumberBreaksALongerOne)
{
    const QString sql = u"select '@date', @d"_s;
    // @d comes first and matches the start of @date, which leaves 'ate' behind as text; the value
    // 2024 is not used at all.
    const Result<BoundStatement> shortFirst = substituteKeys(sql, {{u"@d"_s, u"D"_s, 1, u"7"_s}, textKey(u"@date"_s, u"2024"_s)});
    ASSERT_TRUE(shortFirst.ok());
    EXPECT_EQ(shortFirst->sql, u"select ('' || ? || 'ate'), ?"_s);
    // The same key gives two parameters: the text "7" from inside the quotes, then the integer 7
    // from the bare @d.
    EXPECT_EQ(shortFirst->values, (QVariantList{u"7"_s, qlonglong(7)}));

    // Same statement and values with the list turned round: @date is now matched whole, and @d
    // only where it stands alone.
    const Result<BoundStatement> longFirst = substituteKeys(sql, {textKey(u"@date"_s, u"2024"_s), {u"@d"_s, u"D"_s, 1, u"7"_s}});
    ASSERT_TRUE(longFirst.ok());
    EXPECT_EQ(longFirst->sql, u"select ('' || ?), ?"_s);
    EXPECT_EQ(longFirst->values, (QVariantList{u"2024"_s, qlonglong(7)}));
}

// Checks that a value unfit for its key's kind fails the whole substitution, with a code for the
// kind of failure and a message for the user.
TEST(SelfReportKeySubstitution, BadNumbersAndDatesAreRefusedWithTheKeysCaption)
{
    const struct
    {
        KeyValue value;
        SubstitutionProblem problem;
        // Begins with the key's caption, such as 数量, and not with the word {n} that stands in the
        // statement.
        QString message;
    } cases[] = {
        {{u"{n}"_s, u"数量"_s, 1, u"12a"_s}, SubstitutionProblem::NotANumber, u"数量必须是数字!"_s},
        {{u"{n}"_s, u"数量"_s, 1, u"1; drop table x"_s}, SubstitutionProblem::NotANumber, u"数量必须是数字!"_s},
        {{u"{d}"_s, u"起始日期"_s, 6, u"2024/03/01"_s}, SubstitutionProblem::NotADate, u"起始日期必须是日期!"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // One statement serves all the cases: it holds both keys, and each case supplies a value
        // for one of them. 2024/03/01 is refused here, while 2024-03-01 is accepted in the table
        // above.
        const Result<BoundStatement> bound = substituteKeys(u"select {n}, '{d}'"_s, {c.value});
        EXPECT_TRUE(bound.is(c.problem));
        EXPECT_EQ(bound.error(), c.message);
    }
}

} // namespace selfreport_substitution_test
