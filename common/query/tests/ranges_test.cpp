// Code ranges in their two forms, date ranges of whole days, and the criteria texts the reports print.

#include "common/query/ranges.h"
#include "common/query/tests/memorytable.h"

using namespace Dovrak;
using namespace Dovrak::Query;
using namespace Qt::StringLiterals;
using Query::Testing::list;

namespace {

// The codes are added by a call and not in SetUp, because the date test fills the table with
// records of its own.
class Ranges : public Query::Testing::MemoryTable
{
protected:
    void addCodes()
    {
        // Each record is named after its code, so the expected lists read as codes; "null" has no
        // code at all. The mixed case and the codes with % and _ are there for the cases on letter
        // case and wildcards.
        add({{"01", u"01"_s},
             {"0105", u"0105"_s},
             {"0199", u"0199"_s},
             {"02", u"02"_s},
             {"0201", u"0201"_s},
             {"03", u"03"_s},
             {"A1", u"A1"_s},
             {"a2", u"a2"_s},
             {"B%", u"B%"_s},
             {"B_1", u"B_1"_s},
             {"BX", u"BX"_s},
             {"null", {}}});
    }
};

// One pair of ends with the names expected from each form; an empty end is open.
struct RangeCase
{
    const char *from;
    const char *to;
    QStringList prefixInclusive;
    QStringList wholeCode;
};

TEST_F(Ranges, CodeRangesInBothForms)
{
    addCodes();
    // In 0105 to 01 the whole-code form finds nothing, as 0105 sorts after 01, while the prefix
    // form still takes the codes that begin with 01 from 0105 on. A NULL code is found only when
    // both ends are empty and there is no condition. Up to B_ leaves out BX because NOCASE
    // compares letters in lower case, and x sorts after the underscore, where a capital X would
    // sort before it.
    const RangeCase cases[] = {
        // An upper code takes in the codes that begin with it in the prefix form only.
        {"01", "02", list({"01", "0105", "0199", "02", "0201"}), list({"01", "0105", "0199", "02"})},
        {"0105", "01", list({"0105", "0199"}), list({})},
        {"", "01", list({"01", "0105", "0199"}), list({"01"})},
        {"02", "", list({"02", "0201", "03", "A1", "a2", "B%", "B_1", "BX"}),
         list({"02", "0201", "03", "A1", "a2", "B%", "B_1", "BX"})},
        {"", "", list({"01", "0105", "0199", "02", "0201", "03", "A1", "a2", "B%", "B_1", "BX", "null"}),
         list({"01", "0105", "0199", "02", "0201", "03", "A1", "a2", "B%", "B_1", "BX", "null"})},
        // Codes compare without regard to case; blanks around an end do not count.
        {" a ", " A ", list({"A1", "a2"}), list({})},
        {"a1", "a2", list({"A1", "a2"}), list({"A1", "a2"})},
        // % and _ in an upper code are characters, not wildcards.
        {"B", "B%", list({"B%"}), list({"B%"})},
        {"B", "B_", list({"B%", "B_1"}), list({"B%"})},
        {"03", "02", list({}), list({})},
    };
    for (const RangeCase &c : cases) {
        const CodeRange range{QString::fromUtf8(c.from), QString::fromUtf8(c.to)};
        SCOPED_TRACE(std::string(c.from) + " .. " + c.to);
        // Both forms are built from the same range, so they can differ only in how the upper end
        // is read.
        EXPECT_EQ(names(range.condition(u"fcode"_s, CodeRangeForm::PrefixInclusive)), c.prefixInclusive);
        EXPECT_EQ(names(range.condition(u"fcode"_s, CodeRangeForm::WholeCode)), c.wholeCode);
    }
}

TEST_F(Ranges, ACodeRangeJoinsOtherConditionsAsOne)
{
    addCodes();
    const Condition range = CodeRange{u"01"_s, u"01"_s}.condition(u"fcode"_s, CodeRangeForm::PrefixInclusive);
    // The column is named once, however often the condition compares it.
    EXPECT_EQ(range.columns(), QStringList{u"fcode"_s});
    // The range must hold together on either side of a join: only 0199 satisfies both parts here,
    // and 02 lies outside the range in the next line.
    EXPECT_EQ(names(range && equals(u"fname"_s, u"0199"_s)), list({"0199"}));
    EXPECT_EQ(names(equals(u"fname"_s, u"02"_s) && range), list({}));
    // The prefix is expressed without LIKE, so wildcards in a code need no escaping and the index
    // test below can hold.
    EXPECT_FALSE(range.sql().contains(u"LIKE"_s, Qt::CaseInsensitive));
    // Ends of blanks alone count as not given, so the range is empty and sets no condition.
    const CodeRange blank{u"  "_s, QString()};
    EXPECT_TRUE(blank.isEmpty());
    EXPECT_TRUE(blank.condition(u"fcode"_s, CodeRangeForm::WholeCode).isEmpty());
}

TEST_F(Ranges, PrefixesAndRangesAreSearchedThroughAnIndexOfTheCodes)
{
    // The index takes over the column's NOCASE collation, which a comparison must share for SQLite
    // to use the index.
    ASSERT_TRUE(Db::execute(m_db, u"CREATE INDEX t_code ON t (fcode)"_s));
    // Returns SQLite's plan for the condition as text; column 3 of EXPLAIN QUERY PLAN is the
    // description of the step.
    const auto plan = [this](const Condition &c) {
        Result<QSqlQuery> query = Db::select(m_db, u"EXPLAIN QUERY PLAN SELECT fname FROM t"_s + c.where(), c.values());
        QStringList details;
        while (query && query->next())
            details.append(query->value(3).toString());
        return details.join(u'\n');
    };
    // The query selects fname, which the index does not hold, so the plan says USING INDEX and not
    // USING COVERING INDEX.
    EXPECT_TRUE(plan(startsWith(u"fcode"_s, u"01"_s)).contains(u"USING INDEX t_code"_s))
        << qPrintable(plan(startsWith(u"fcode"_s, u"01"_s)));
    const Condition range = CodeRange{u"01"_s, u"02"_s}.condition(u"fcode"_s, CodeRangeForm::PrefixInclusive);
    EXPECT_TRUE(plan(range).contains(u"USING INDEX t_code"_s)) << qPrintable(plan(range));
}

TEST(CodeRangeText, NamesTheEndsGiven)
{
    // Texts for no end or one end begin with a blank, and the text for two ends does not. Blanks
    // around the codes themselves are dropped.
    const struct
    {
        const char *from;
        const char *to;
        const char *text;
    } cases[] = {
        {"", "", " 全部"},           {"   ", " ", " 全部"},          {"", "01", " 小于等于01"},
        {" 01 ", "", " 大于等于01"}, {"01", "02.001", "01--02.001"}, {" A01", "A09 ", "A01--A09"},
    };
    for (const auto &c : cases)
        EXPECT_EQ((CodeRange{QString::fromUtf8(c.from), QString::fromUtf8(c.to)}.text()), QString::fromUtf8(c.text))
            << c.from << ".." << c.to;
}

TEST_F(Ranges, DateRangesTakeWholeDays)
{
    // Dates are stored as text, some with a time. A day with a time sorts after the bare day and
    // before the next one, which is what lets text comparison select whole days.
    add({{"before", {}, {}, {}, u"2024-02-29 23:59:59"_s},
         {"first", {}, {}, {}, u"2024-03-01"_s},
         {"firstWithTime", {}, {}, {}, u"2024-03-01 08:00:00"_s},
         {"lastWithTime", {}, {}, {}, u"2024-03-31 23:59:59"_s},
         {"after", {}, {}, {}, u"2024-04-01"_s},
         {"none", {}, {}, {}, {}}});
    EXPECT_EQ(names(dateRange(u"fdate"_s, QDate(2024, 3, 1), QDate(2024, 3, 31))),
              list({"first", "firstWithTime", "lastWithTime"}));
    EXPECT_EQ(names(dateRange(u"fdate"_s, QDate(2024, 3, 31), QDate(2024, 3, 31))), list({"lastWithTime"}));
    // An invalid date leaves that end open. The record without a date is still not found, since
    // the other end compares it with NULL.
    EXPECT_EQ(names(dateRange(u"fdate"_s, QDate(2024, 3, 1), QDate())),
              list({"first", "firstWithTime", "lastWithTime", "after"}));
    EXPECT_EQ(names(dateRange(u"fdate"_s, QDate(), QDate(2024, 2, 29))), list({"before"}));
    const Condition march = dateRange(u"fdate"_s, QDate(2024, 3, 1), QDate(2024, 3, 31));
    // The end is exclusive and moved to the next day: up to 31 March becomes before 2024-04-01,
    // which takes in 23:59:59 on the 31st. At most 2024-03-31 would lose that record.
    EXPECT_EQ(march.sql(), u"\"fdate\" >= ? AND \"fdate\" < ?"_s);
    EXPECT_EQ(march.values(), (QVariantList{u"2024-03-01"_s, u"2024-04-01"_s}));
}

TEST(DateRangeText, ReadsFromStartToEnd)
{
    const DateRange march{QDate(2024, 3, 1), QDate(2024, 3, 31)};
    EXPECT_EQ(march.text(), u"日期：2024-03-01至2024-03-31"_s);
    EXPECT_TRUE(march.isOrdered());
    // A range of a single day counts as ordered. The extra brackets keep the preprocessor from
    // splitting the macro's argument at the commas inside the braces.
    EXPECT_TRUE((DateRange{QDate(2024, 3, 1), QDate(2024, 3, 1)}.isOrdered()));
    EXPECT_FALSE((DateRange{QDate(2024, 3, 2), QDate(2024, 3, 1)}.isOrdered()));
    EXPECT_EQ(dateText(QDate(2013, 4, 30)), u"2013-04-30"_s);
    // An invalid date gives an empty text.
    EXPECT_TRUE(dateText(QDate()).isEmpty());
}

} // namespace
