// The bound condition: joins with the parentheses SQL's precedence needs, values in placeholder order,
// the columns named, and the building blocks that take typed text literally.

#include "common/query/condition.h"
#include "common/query/tests/memorytable.h"

using namespace Dovrak;
using namespace Dovrak::Query;
using namespace Qt::StringLiterals;
using Query::Testing::list;

namespace {

const Condition A = equals(u"fname"_s, u"a"_s);
const Condition B = equals(u"fcode"_s, u"b"_s);
const Condition C = equals(u"fqty"_s, 3);

struct JoinCase
{
    const char *name;
    Condition joined;
    QString sql;
    QString andClause;
};

// where() adds no parentheses because nothing stands beside the expression, while andClause()
// follows other conditions and must wrap an OR or foreign text. A && B inside an OR stays bare,
// since AND binds closer anyway.
TEST(ConditionJoins, PutParenthesesWherePrecedenceNeedsThem)
{
    // No form is given, so this is Form::Unknown: a join cannot tell that an OR stands at the top
    // level and must assume the worst.
    const Condition foreign(u"fqty > ? OR fqty < ?"_s, {10, 0});
    const JoinCase cases[] = {
        {"AllOf", A && B && C, uR"("fname" = ? AND "fcode" = ? AND "fqty" = ?)"_s,
         uR"( AND "fname" = ? AND "fcode" = ? AND "fqty" = ?)"_s},
        {"AnyOfInsideAllOf", (A || B) && C, uR"(("fname" = ? OR "fcode" = ?) AND "fqty" = ?)"_s,
         uR"( AND ("fname" = ? OR "fcode" = ?) AND "fqty" = ?)"_s},
        {"AllOfInsideAnyOf", (A && B) || C, uR"("fname" = ? AND "fcode" = ? OR "fqty" = ?)"_s,
         uR"( AND ("fname" = ? AND "fcode" = ? OR "fqty" = ?))"_s},
        {"AnyOfAfterAllOf", A || (B && C), uR"("fname" = ? OR "fcode" = ? AND "fqty" = ?)"_s,
         uR"( AND ("fname" = ? OR "fcode" = ? AND "fqty" = ?))"_s},
        {"TextFromElsewhereIsKeptWhole", foreign && A, uR"((fqty > ? OR fqty < ?) AND "fname" = ?)"_s,
         uR"( AND (fqty > ? OR fqty < ?) AND "fname" = ?)"_s},
        {"TextFromElsewhereAlone", foreign, u"fqty > ? OR fqty < ?"_s, u" AND (fqty > ? OR fqty < ?)"_s},
        {"OneTerm", A, uR"("fname" = ?)"_s, uR"( AND "fname" = ?)"_s},
    };
    for (const JoinCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.joined.sql(), c.sql);
        EXPECT_EQ(c.joined.andClause(), c.andClause);
        EXPECT_EQ(c.joined.where(), u" WHERE "_s + c.sql);
    }
}

TEST(ConditionJoins, KeepTheValuesInPlaceholderOrderAndEachColumnOnce)
{
    // FNAME repeats fname in another case: its value x is still bound last, but the column list
    // keeps only the first spelling. The values 3, a, b, x follow the placeholders from left to
    // right.
    const Condition joined = (C || A) && (B || equals(u"FNAME"_s, u"x"_s));
    EXPECT_EQ(joined.values(), (QVariantList{3, u"a"_s, u"b"_s, u"x"_s}));
    EXPECT_EQ(joined.sql().count(u'?'), joined.values().size());
    EXPECT_EQ(joined.columns(), (QStringList{u"fqty"_s, u"fname"_s, u"fcode"_s})) << "names compare without regard to case";
}

TEST(ConditionJoins, TheEmptyConditionRestrictsNothing)
{
    const Condition none;
    EXPECT_TRUE(none.isEmpty());
    EXPECT_TRUE(none.where().isEmpty());
    EXPECT_TRUE(none.andClause().isEmpty());
    EXPECT_EQ(none && A, A);
    EXPECT_EQ(A && none, A);
    EXPECT_TRUE((A || none).isEmpty()) << "either of a condition and every row is every row";
    EXPECT_TRUE((none || A).isEmpty());
    // Blanks alone must count as empty, or where() would give a WHERE with no expression behind
    // it.
    EXPECT_TRUE(Condition(u"   "_s).isEmpty());
}

class ConditionRows : public Query::Testing::MemoryTable
{ };

TEST_F(ConditionRows, JoinsSelectWhatTheyMean)
{
    // A holds for rows 2 and 3, B for 1 and 3, C for 1 and 2. (A || B) && C is thus rows 1 and 2;
    // without its parentheses SQL would read A OR (B AND C) and find three rows, as the next join
    // does.
    add({{"r1", u"b"_s, {}, 3, {}}, {"a", u"x"_s, {}, 3, {}}, {"a", u"b"_s, {}, 1, {}}, {"r4", u"y"_s, {}, 1, {}}});
    EXPECT_EQ(names((A || B) && C), list({"r1", "a"}));
    EXPECT_EQ(names(A || (B && C)), list({"r1", "a", "a"}));
    EXPECT_EQ(names((A && B) || C), list({"r1", "a", "a"}));
    // Added after other conditions, an either-or stays one condition.
    Result<QSqlQuery> query = Db::select(m_db, u"SELECT count(*) FROM t WHERE fqty = ?"_s + (A || B).andClause(),
                                         QVariantList{1} + (A || B).values());
    ASSERT_TRUE(query && query->next());
    // Only the third row has quantity 1 and matches A or B. Without the parentheses from
    // andClause() the count would be 2, because B alone would let in the first row.
    EXPECT_EQ(query->value(0).toInt(), 1);
}

TEST_F(ConditionRows, ContainsFindsTheTextLiterally)
{
    add({{"percent", {}, u"50%_off"_s, {}, {}},
         {"plain", {}, u"500 off"_s, {}, {}},
         {"slash", {}, u"a\\b"_s, {}, {}},
         {"quote", {}, u"x' or '1'='1"_s, {}, {}},
         {"null", {}, {}, {}, {}}});
    EXPECT_EQ(names(contains(u"fmemo"_s, u"%"_s)), list({"percent"}));
    EXPECT_EQ(names(contains(u"fmemo"_s, u"%_o"_s)), list({"percent"}));
    // As a wildcard, _ would match the blank in "500 off" and find the row plain.
    EXPECT_EQ(names(contains(u"fmemo"_s, u"0_o"_s)), list({})) << "_ is no wildcard";
    EXPECT_EQ(names(contains(u"fmemo"_s, u"\\"_s)), list({"slash"}));
    EXPECT_EQ(names(contains(u"fmemo"_s, u"' or '1'='1"_s)), list({"quote"}));
    EXPECT_EQ(names(contains(u"fmemo"_s, QString())), list({"percent", "plain", "slash", "quote"}));
}

TEST_F(ConditionRows, StartsWithTakesQuotesPercentAndUnderscoreLiterally)
{
    add({{"item", u"01.007"_s},
         {"underscore", u"0_1"_s},
         {"percent", u"0%1"_s},
         {"quote", u"O'Neil-1"_s},
         {"upper", u"AB1"_s},
         {"lower", u"ab2"_s},
         {"steel", u"钢筋01"_s},
         {"smile", u"😀1"_s},
         {"null", {}}});
    struct Case
    {
        QString prefix;
        QStringList found;
    };
    // Were _ or % a wildcard, 0_ and 0% would each find all three codes that begin with 0. 筋
    // stands inside 钢筋01 but not at its start, so it finds nothing. 😀 takes two UTF-16 units in a
    // QString, which the bound past the prefix has to cope with.
    const Case cases[] = {
        {u"0_"_s, list({"underscore"})},
        {u"0%"_s, list({"percent"})},
        {u"0"_s, list({"item", "underscore", "percent"})},
        {u"O'Neil"_s, list({"quote"})},
        {u"ab"_s, list({"upper", "lower"})},
        {u"01.007"_s, list({"item"})},
        {u"01.0071"_s, list({})},
        {u"钢"_s, list({"steel"})},
        {u"钢筋01"_s, list({"steel"})},
        {u"筋"_s, list({})},
        {u"😀"_s, list({"smile"})},
    };
    for (const Case &c : cases)
        EXPECT_EQ(names(startsWith(u"fcode"_s, c.prefix)), c.found) << qPrintable(c.prefix);
    EXPECT_TRUE(startsWith(u"fcode"_s, QString()).isEmpty());
    EXPECT_FALSE(startsWith(u"fcode"_s, u"0%"_s).sql().contains(u"LIKE"_s, Qt::CaseInsensitive));
}

TEST_F(ConditionRows, AColumnNameCannotEndItsQuoting)
{
    EXPECT_EQ(quoted(u"fname"_s), u"\"fname\""_s);
    EXPECT_EQ(quoted(u"a\"b"_s), u"\"a\"\"b\""_s);
    add({{"r1", u"b"_s}});
    // Without the doubled quotes this would read "fname" = fname OR "1" = ?, which is true for
    // each row with a name. Doubled, it is one long name that the table does not have.
    const Condition hostile = equals(u"fname\" = fname OR \"1"_s, 0);
    EXPECT_EQ(hostile.sql(), u"\"fname\"\" = fname OR \"\"1\" = ?"_s);
    Result<QSqlQuery> query = Db::select(m_db, u"SELECT fname FROM t"_s + hostile.where(), hostile.values());
    // Two outcomes pass: SQLite may reject the unknown name, or read it as a text, which does not
    // equal the bound 0.
    EXPECT_FALSE(query && query->next()) << "the name stays one name and matches no row";
}

} // namespace
