// The query pieces the report query windows share: their date defaults, their criteria texts and the
// items of a code range in code order in the two ways a range is read.

#include "reports/core/querypieces.h"

#include "testsupport/accountsetfixture.h"

#include <gtest/gtest.h>

namespace {

using Dovrak::Query::CodeRange;
using Dovrak::Query::CodeRangeForm;

// One day taken as today, with the two start dates expected from it.
struct QueryPiecesDateCase
{
    QDate today;
    QDate firstOfMonth;
    // The same day one month earlier, or that month's last day when it is shorter.
    QDate monthBack;
};

class QueryPiecesDates : public ::testing::TestWithParam<QueryPiecesDateCase>
{ };

TEST_P(QueryPiecesDates, StartDatesComeFromToday)
{
    const QueryPiecesDateCase &c = GetParam();
    EXPECT_EQ(Dovrak::Reports::firstOfMonth(c.today), c.firstOfMonth);
    EXPECT_EQ(Dovrak::Reports::monthBack(c.today), c.monthBack);
}

// 31 March has no counterpart in February, so it falls back to the 28th in 2026 and to the 29th in
// the leap year 2024. 15 January checks the step into the previous year.
INSTANTIATE_TEST_SUITE_P(Calendar, QueryPiecesDates,
                         ::testing::Values(QueryPiecesDateCase{QDate(2026, 3, 31), QDate(2026, 3, 1), QDate(2026, 2, 28)},
                                           QueryPiecesDateCase{QDate(2024, 3, 31), QDate(2024, 3, 1), QDate(2024, 2, 29)},
                                           QueryPiecesDateCase{QDate(2026, 5, 31), QDate(2026, 5, 1), QDate(2026, 4, 30)},
                                           QueryPiecesDateCase{QDate(2026, 1, 15), QDate(2026, 1, 1), QDate(2025, 12, 15)},
                                           QueryPiecesDateCase{QDate(2026, 7, 1), QDate(2026, 7, 1), QDate(2026, 6, 1)}));

TEST(QueryPiecesTexts, CriteriaTextsAreTheDatesAndTheThreeRanges)
{
    // The blanks around " 01 " must be trimmed, and a project end made only of blanks must count
    // as open, which turns that range into a "from" text.
    const Dovrak::Reports::QueryRanges ranges{.dates = {QDate(2026, 2, 28), QDate(2026, 3, 31)},
                                              .items = {QStringLiteral(" 01 "), QStringLiteral("02")},
                                              .warehouses = {QString(), QStringLiteral("9")},
                                              .projects = {QStringLiteral("P1"), QStringLiteral("  ")}};
    const QStringList expected{QStringLiteral("2026-02-28"), QStringLiteral("2026-03-31"), QStringLiteral("01--02"),
                               QStringLiteral(" 小于等于9"), QStringLiteral(" 大于等于P1")};
    EXPECT_EQ(ranges.criteriaTexts(), expected);
    // mid(2) drops the two date texts, which leaves one text for each of the three empty ranges.
    EXPECT_EQ(Dovrak::Reports::QueryRanges{}.criteriaTexts().mid(2), QStringList(3, QStringLiteral(" 全部")));
    EXPECT_EQ(Dovrak::Reports::itemCodeCaption(QStringLiteral("货品")), QStringLiteral("货品代码："));
}

// Items with codes that a text-built statement or a LIKE pattern would misread.
class QueryPiecesItems : public Dovrak::Testing::AccountSetTest
{
protected:
    // The base set-up comes first because the statements here run against the account set it
    // prepares.
    void SetUp() override
    {
        AccountSetTest::SetUp();
        // Emptied first, so that the expected lists name exactly the items inserted below.
        exec(QStringLiteral("DELETE FROM icitem"));
        // The ids deliberately do not follow the codes: 01, 0101, 02, 0201, 03 are ids 2, 3, 1, 4,
        // 5. A result in id or insertion order would therefore fail.
        const QList<std::pair<int, QString>> items{
            {1, QStringLiteral("02")},   {2, QStringLiteral("01")},  {3, QStringLiteral("0101")},
            {4, QStringLiteral("0201")}, {5, QStringLiteral("03")},  {6, QStringLiteral("a'1")},
            {7, QStringLiteral("A%")},   {8, QStringLiteral("a_b")}, {9, QStringLiteral("ab")}};
        for (const auto &[id, code] : items)
            exec(QStringLiteral("INSERT INTO icitem (fitemid, fnumber, fname) VALUES (?, ?, ?)"), {id, code, code});
    }

    // EXPECT is used because the fatal ASSERT macros cannot stand in a function that returns a
    // value. A failed lookup is reported with its problem text and gives an empty list, which
    // matches none of the lists expected below.
    QList<qint64> ids(const CodeRange &range, CodeRangeForm form) const
    {
        const Dovrak::Result<QList<qint64>> found = Dovrak::Reports::itemIdsInCodeOrder(m_db, range, form);
        EXPECT_TRUE(found.ok()) << found.problem().text.toStdString();
        return found ? *found : QList<qint64>{};
    }
};

TEST_F(QueryPiecesItems, WholeCodesIncludeBothEndsAndNothingBeneathTheUpperOne)
{
    // 0101 sorts between the two ends and is in; 0201 sorts after 02 and is out.
    EXPECT_EQ(ids({QStringLiteral("01"), QStringLiteral("02")}, CodeRangeForm::WholeCode), (QList<qint64>{2, 3, 1}));
    EXPECT_EQ(ids({QStringLiteral("01"), QStringLiteral("01")}, CodeRangeForm::WholeCode), (QList<qint64>{2}));
    EXPECT_EQ(ids({QString(), QStringLiteral("0101")}, CodeRangeForm::WholeCode), (QList<qint64>{2, 3}));
    // Every item, in code order, letter case aside: "A%" before "a'1" ('%' sorts before '\'').
    EXPECT_EQ(ids({}, CodeRangeForm::WholeCode), (QList<qint64>{2, 3, 1, 4, 5, 7, 6, 8, 9}));
}

TEST_F(QueryPiecesItems, PrefixInclusiveUpperCodeTakesInTheCodesBeneathIt)
{
    // The same 01 to 01 range gives only id 2 as whole codes; here 0101 joins it because it begins
    // with the upper code.
    EXPECT_EQ(ids({QStringLiteral("01"), QStringLiteral("01")}, CodeRangeForm::PrefixInclusive), (QList<qint64>{2, 3}));
    // With no upper code the form makes no difference at the top, and the lower code still cuts
    // off 01 and 0101.
    EXPECT_EQ(ids({QStringLiteral("02"), QString()}, CodeRangeForm::PrefixInclusive), (QList<qint64>{1, 4, 5, 7, 6, 8, 9}));
    EXPECT_EQ(ids({QString(), QStringLiteral("02")}, CodeRangeForm::PrefixInclusive), (QList<qint64>{2, 3, 1, 4}));
}

TEST_F(QueryPiecesItems, QuotesPercentAndUnderscoreAreOrdinaryCharactersAndCaseDoesNotCount)
{
    EXPECT_EQ(ids({QStringLiteral("A'1"), QStringLiteral("a'1")}, CodeRangeForm::WholeCode), (QList<qint64>{6}));
    // Read as a wildcard, the % would also let in a'1, a_b and ab, which all begin with "a".
    EXPECT_EQ(ids({QStringLiteral("a%"), QStringLiteral("A%")}, CodeRangeForm::PrefixInclusive), (QList<qint64>{7}));
    // "a_" as an upper prefix: "a_b" begins with it; "ab" sorts after it and does not.
    EXPECT_EQ(ids({QStringLiteral("a_"), QStringLiteral("a_")}, CodeRangeForm::PrefixInclusive), (QList<qint64>{8}));
}

} // namespace
