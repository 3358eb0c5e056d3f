// The criteria, tip and row rules the summary query windows share, without a window.

#include "reports/core/summaryquery.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

namespace R = Dovrak::Reports;
using Dovrak::Query::CodeRange;

TEST(SummaryQueryStatus, TheListIsCheckedThenAllAndAllIsSelected)
{
    EXPECT_EQ(R::summaryStatusNames(), (QStringList{QStringLiteral("审核"), QStringLiteral("全部")}));
    EXPECT_EQ(R::DefaultSummaryStatusEntry, 1);
    // The entry's position is not its code: entry 0 stands for code 1 and entry 1 for code 10.
    EXPECT_EQ(int(R::summaryStatusOfEntry(0)), 1);
    EXPECT_EQ(int(R::summaryStatusOfEntry(1)), 10);
    EXPECT_TRUE(R::SummaryQuery{.status = R::SummaryStatus::Checked}.checkedOnly());
    EXPECT_FALSE(R::SummaryQuery{}.checkedOnly());
}

TEST(SummaryQueryTexts, CriteriaTextsAreTheDatesThenEachRangeInOrder)
{
    // One range for each form of text: open at both ends, upper end only, lower end only, and both
    // ends. " B " must lose its blanks, and an end of three blanks must count as open.
    const R::SummaryQuery query{.dates = {QDate(2024, 3, 1), QDate(2024, 3, 31)},
                                .ranges = {CodeRange{}, CodeRange{QString(), QStringLiteral(" B ")},
                                           CodeRange{QStringLiteral("01"), QStringLiteral("   ")},
                                           CodeRange{QStringLiteral("A"), QStringLiteral("C")}}};
    EXPECT_EQ(query.criteriaTexts(),
              (QStringList{QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"), QStringLiteral(" 全部"),
                           QStringLiteral(" 小于等于B"), QStringLiteral(" 大于等于01"), QStringLiteral("A--C")}));
    // A range the window does not have reads as empty.
    EXPECT_TRUE(query.range(7).isEmpty());
}

TEST(SummaryQueryTexts, TipBreaksAfterTheDatesOrAfterTheRangesOfTheFirstLine)
{
    const R::SummaryQuery twoRanges{.dates = {QDate(2024, 3, 1), QDate(2024, 3, 31)},
                                    .ranges = {CodeRange{}, CodeRange{QStringLiteral("A01"), QStringLiteral("A09")}}};
    // Without the third argument the break follows the dates, and all ranges share the second
    // line. The gap between the ranges comes from the caption's own leading blanks.
    EXPECT_EQ(R::summaryTip(twoRanges, {QStringLiteral("货品代码:"), QStringLiteral("  供应商代码:")}),
              QStringLiteral("起始日期：2024-03-01 截止日期：2024-03-31\r\n货品代码: 全部  供应商代码:A01--A09"));

    const R::SummaryQuery fourRanges{.dates = {QDate(2024, 3, 1), QDate(2024, 3, 5)},
                                     .ranges = {CodeRange{}, CodeRange{}, CodeRange{}, CodeRange{}}};
    // With one range on the first line nothing separates the end date from the first caption,
    // since summaryTip adds no blank of its own; the break then comes after that range's text.
    EXPECT_EQ(R::summaryTip(fourRanges,
                            {QStringLiteral("货品代码:"), QStringLiteral("供应商代码:"), QStringLiteral(" 仓库代码："),
                             QStringLiteral(" 工程代码：")},
                            1),
              QStringLiteral(
                  "起始日期：2024-03-01 截止日期：2024-03-05货品代码: 全部\r\n供应商代码: 全部 仓库代码： 全部 工程代码： 全部"));
}

// One row to be priced and the price expected from it. An empty optional stands for an empty cell,
// which is not the same as a cell holding 0.
struct SummaryPriceCase
{
    const char *name;
    std::optional<double> quantity;
    std::optional<double> amount;
    int decimals;
    std::optional<double> price; // nullopt: the price cell is empty
};

class SummaryPrice : public ::testing::TestWithParam<SummaryPriceCase>
{ };

TEST_P(SummaryPrice, IsAmountOverQuantityRoundedHalfToEvenWhereThereIsAQuantity)
{
    const SummaryPriceCase &c = GetParam();
    // Column 0 is the quantity, column 1 the price and column 2 the amount.
    Dovrak::Report::Table table({Dovrak::Report::Column{}, Dovrak::Report::Column{}, Dovrak::Report::Column{}});
    const int row = table.appendRow();
    if (c.quantity)
        table.setNumber(row, 0, *c.quantity);
    table.setNumber(row, 1, 99.0); // a price left from before must not survive an empty one
    if (c.amount)
        table.setNumber(row, 2, *c.amount);
    R::setSummaryPrice(table, row, {.quantity = 0, .price = 1, .amount = 2}, c.decimals);
    if (c.price) {
        // The type is checked before the value, because an empty cell counts as 0 when read as a
        // number and could pass for the price 0 of the row without an amount.
        ASSERT_EQ(table.cell(row, 1).type(), Dovrak::Report::Cell::Type::Number) << c.name;
        EXPECT_DOUBLE_EQ(table.number(row, 1), *c.price) << c.name;
    } else {
        EXPECT_TRUE(table.cell(row, 1).isEmpty()) << c.name;
    }
}

// 1 ÷ 8 = 0.125 and 3 ÷ 8 = 0.375 are exact in binary, so they are true ties at two decimals and
// go to the even digit: 0.12 and 0.38. Likewise 5 ÷ 2 = 2.5 gives 2 without decimals. A quantity
// of 1e-12 counts as zero, so its price cell is emptied instead of holding a huge number. The
// tests are named by index because the case names contain blanks, which GoogleTest does not allow
// in test names.
INSTANTIATE_TEST_SUITE_P(Cases, SummaryPrice,
                         ::testing::Values(SummaryPriceCase{"thirds", 3.0, 10.0, 2, 3.33},
                                           SummaryPriceCase{"half goes down to even", 8.0, 1.0, 2, 0.12},
                                           SummaryPriceCase{"half goes up to even", 8.0, 3.0, 2, 0.38},
                                           SummaryPriceCase{"no decimals", 2.0, 5.0, 0, 2.0},
                                           SummaryPriceCase{"four decimals", 3.0, 1.0, 4, 0.3333},
                                           SummaryPriceCase{"negative", -4.0, 10.0, 2, -2.5},
                                           SummaryPriceCase{"no amount counts 0", 2.0, std::nullopt, 2, 0.0},
                                           SummaryPriceCase{"zero quantity", 0.0, 10.0, 2, std::nullopt},
                                           SummaryPriceCase{"no quantity", std::nullopt, 10.0, 2, std::nullopt},
                                           SummaryPriceCase{"a hair from zero", 1e-12, 10.0, 2, std::nullopt}),
                         [](const ::testing::TestParamInfo<SummaryPriceCase> &info) { return std::to_string(info.index); });

TEST(SummaryZeroCells, ZeroNumbersInTheListedColumnsAreEmptiedAndNothingElse)
{
    Dovrak::Report::Table table({Dovrak::Report::Column{}, Dovrak::Report::Column{}, Dovrak::Report::Column{}});
    // A data row and a total row, since the blanking must treat both kinds alike.
    for (int r = 0; r < 2; ++r)
        table.appendRow(r == 0 ? Dovrak::Report::RowKind::Data : Dovrak::Report::RowKind::Total);
    table.setNumber(0, 0, 0.0);
    table.setNumber(0, 1, 0.0);
    // Looks like a zero on screen but is stored as text, so it must stay although its column is
    // listed.
    table.setText(0, 2, QStringLiteral("0"));
    table.setNumber(1, 1, 2.5);
    table.setNumber(1, 2, 0.0);

    R::blankZeroCells(table, {1, 2});

    EXPECT_EQ(table.cellText(0, 0), QStringLiteral("0")); // column 0 not listed
    EXPECT_TRUE(table.cell(0, 1).isEmpty());
    EXPECT_EQ(table.cellText(0, 2), QStringLiteral("0")); // a text is no number cell
    // A number other than zero in a listed column keeps its value.
    EXPECT_EQ(table.cellText(1, 1), QStringLiteral("2.5"));
    EXPECT_TRUE(table.cell(1, 2).isEmpty());
}

} // namespace
