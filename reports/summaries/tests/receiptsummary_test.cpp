// The receipt summary, by project and by item, on receipts written as rows. Expected cells are worked
// out by hand from the bills below.

#include "reports/summaries/receiptsummary.h"
#include "reports/summaries/tests/summaryfixture.h"

#include <gtest/gtest.h>

namespace {

namespace S = Dovrak::Summaries;
using Dovrak::Query::CodeRange;
using S::Testing::SummaryBill;

// Items 1 0101 螺纹钢, 2 0102 线材, 3 01 钢材; suppliers 50 S01, 51 S02; warehouses 200 001, 201 002;
// projects 80 P1 一号工程, 81 P2 二号工程.
class ReceiptSummaryTest : public S::Testing::SummaryAccountSet
{
protected:
    void SetUp() override
    {
        SummaryAccountSet::SetUp();
        addBills({
            // checked, P2: 0101 3 for 10, 0102 8 for 1
            {.type = 1,
             .date = QStringLiteral("2024-03-02"),
             .stock = 200,
             .supplier = 50,
             .project = 81,
             .lines = {{1, 3, 10}, {2, 8, 1}}},
            // not checked, P1: 0101 2 for 7
            {.type = 1,
             .date = QStringLiteral("2024-03-05"),
             .stock = 201,
             .supplier = 51,
             .project = 80,
             .status = 0,
             .lines = {{1, 2, 7}}},
            // checked, no project: 01 5 for 20
            {.type = 1, .date = QStringLiteral("2024-03-06"), .stock = 200, .supplier = 50, .lines = {{3, 5, 20}}},
            // cancelled: never counts
            {.type = 1,
             .date = QStringLiteral("2024-03-07"),
             .stock = 200,
             .supplier = 50,
             .project = 80,
             .cancelled = 1,
             .lines = {{1, 100, 100}}},
            // after the period
            {.type = 1,
             .date = QStringLiteral("2024-04-01"),
             .stock = 200,
             .supplier = 50,
             .project = 80,
             .lines = {{1, 50, 50}}},
            // an issue is no receipt
            {.type = 3, .date = QStringLiteral("2024-03-03"), .stock = 200, .project = 80, .lines = {{1, 4, 4}}},
            // checked, P1: 0101 1 for 3, 0102 0 for 0
            {.type = 1,
             .date = QStringLiteral("2024-03-08"),
             .stock = 200,
             .supplier = 51,
             .project = 80,
             .lines = {{1, 1, 3}, {2, 0, 0}}},
        });
    }

    Dovrak::Reports::SummaryQuery march(QList<CodeRange> ranges = {}) const
    {
        Dovrak::Reports::SummaryQuery query{.dates = {QDate(2024, 3, 1), QDate(2024, 3, 31)}, .ranges = std::move(ranges)};
        while (query.ranges.size() < 4)
            query.ranges.append(CodeRange{});
        return query;
    }

    Dovrak::Report::Table run(const Dovrak::Reports::SummaryQuery &query, S::ReceiptGrouping grouping,
                              S::SummarySettings settings = {})
    {
        Dovrak::Result<Dovrak::Report::Table> table = S::receiptSummary(m_db, query, grouping, settings);
        EXPECT_TRUE(table.ok()) << qPrintable(table.error());
        return table.ok() ? *table : Dovrak::Report::Table();
    }
};

TEST_F(ReceiptSummaryTest, ByProjectListsEachProjectsItemsWithASubtotalAndTheTotalOfTheDataRows)
{
    const Dovrak::Report::Table table = run(march(), S::ReceiptGrouping::ByProject);
    EXPECT_EQ(S::Testing::titlesOf(table),
              (QStringList{QStringLiteral("flevel"), QStringLiteral("工程"), QStringLiteral("货品代码"),
                           QStringLiteral("货品名称"), QStringLiteral("规格型号"), QStringLiteral("计量单位"),
                           QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("金额")}));
    EXPECT_FALSE(table.column(4).hidden);
    const QList<QStringList> expected = S::Testing::textRows({
        // The lines without a project come first, under an empty name.
        {"01", "", "01", "钢材", "", "吨", "5", "4", "20.00"},
        {"", "(小计)", "", "", "", "", "5", "4", "20.00"},
        {"0101", "一号工程", "0101", "螺纹钢", "HRB400", "吨", "3", "3.33", "10.00"},
        // A quantity of 0: no price, and the zero cells empty.
        {"0102", "", "0102", "线材", "Φ6.5", "吨", "", "", ""},
        {"", "一号工程(小计)", "", "", "", "", "3", "3.33", "10.00"},
        {"0101", "二号工程", "0101", "螺纹钢", "HRB400", "吨", "3", "3.33", "10.00"},
        // 1 ÷ 8 = 0.125: the half goes to the even 0.12.
        {"0102", "", "0102", "线材", "Φ6.5", "吨", "8", "0.12", "1.00"},
        {"", "二号工程(小计)", "", "", "", "", "11", "1", "11.00"},
        {"", "合计", "", "", "", "", "19", "", "41.00"},
    });
    ASSERT_EQ(S::Testing::shownRows(table), expected);
    EXPECT_EQ(table.row(0).kind, Dovrak::Report::RowKind::Data);
    EXPECT_EQ(table.row(0).drill.code, QStringLiteral("01"));
    EXPECT_EQ(table.row(1).kind, Dovrak::Report::RowKind::Subtotal);
    EXPECT_TRUE(table.row(1).drill.code.isEmpty());
    EXPECT_EQ(table.row(8).kind, Dovrak::Report::RowKind::Total);
    // Cells hold the plain figures; only the price is rounded.
    EXPECT_DOUBLE_EQ(table.number(2, 7), 3.33);
    EXPECT_DOUBLE_EQ(table.number(8, 6), 19.0);
}

TEST_F(ReceiptSummaryTest, ByItemCountsCheckedBillsOnlyWhenAskedAndHidesTheSupplierColumn)
{
    Dovrak::Reports::SummaryQuery query = march();
    query.status = Dovrak::Reports::SummaryStatus::Checked;
    const Dovrak::Report::Table table = run(query, S::ReceiptGrouping::ByItem, {.quantityDecimals = 2, .priceDecimals = 2});
    EXPECT_EQ(S::Testing::titlesOf(table),
              (QStringList{QStringLiteral("flevel"), QStringLiteral("货品代码"), QStringLiteral("货品名称"),
                           QStringLiteral("规格型号"), QStringLiteral("供应商"), QStringLiteral("计量单位"),
                           QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("金额")}));
    EXPECT_TRUE(table.column(4).hidden);
    EXPECT_EQ(table.column(6).format, QStringLiteral("#,###0.##"));
    const QList<QStringList> expected = S::Testing::textRows({
        {"01", "01", "钢材", "", "", "吨", "5", "4", "20.00"},
        // 3 for 10 and 1 for 3 (the unchecked 2 for 7 left out): 13 ÷ 4 = 3.25.
        {"0101", "0101", "螺纹钢", "HRB400", "", "吨", "4", "3.25", "13.00"},
        {"0102", "0102", "线材", "Φ6.5", "", "吨", "8", "0.12", "1.00"},
        {"", "合计", "", "", "", "", "17", "", "34.00"},
    });
    EXPECT_EQ(S::Testing::shownRows(table), expected);
}

struct ReceiptRangeCase
{
    const char *name;
    QList<CodeRange> ranges; // items, suppliers, warehouses, projects
    S::ReceiptGrouping grouping;
    QList<QStringList> expected;
};

class ReceiptSummaryRanges : public ReceiptSummaryTest, public ::testing::WithParamInterface<ReceiptRangeCase>
{ };

TEST_P(ReceiptSummaryRanges, CompareWholeCodes)
{
    const ReceiptRangeCase &c = GetParam();
    EXPECT_EQ(S::Testing::shownRows(run(march(c.ranges), c.grouping)), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiptSummaryRanges,
    ::testing::Values(
        // An item range 01 to 01 takes 01 and not 0101.
        ReceiptRangeCase{"items 01 to 01",
                         {CodeRange{QStringLiteral("01"), QStringLiteral("01")}},
                         S::ReceiptGrouping::ByItem,
                         S::Testing::textRows({{"01", "01", "钢材", "", "", "吨", "5", "4", "20.00"},
                                               {"", "合计", "", "", "", "", "5", "", "20.00"}})},
        // Supplier S02 at warehouses up to 001: the last bill only.
        ReceiptRangeCase{
            "supplier and warehouse",
            {CodeRange{}, CodeRange{QStringLiteral("s02"), QStringLiteral("S02")}, CodeRange{QString(), QStringLiteral("001")}},
            S::ReceiptGrouping::ByItem,
            S::Testing::textRows({{"0101", "0101", "螺纹钢", "HRB400", "", "吨", "1", "3", "3.00"},
                                  {"0102", "0102", "线材", "Φ6.5", "", "吨", "", "", ""},
                                  {"", "合计", "", "", "", "", "1", "", "3.00"}})},
        // A project range with a lower bound leaves out the lines without a project.
        ReceiptRangeCase{"project P1 to P1",
                         {CodeRange{}, CodeRange{}, CodeRange{}, CodeRange{QStringLiteral("P1"), QStringLiteral("P1")}},
                         S::ReceiptGrouping::ByProject,
                         S::Testing::textRows({{"0101", "一号工程", "0101", "螺纹钢", "HRB400", "吨", "3", "3.33", "10.00"},
                                               {"0102", "", "0102", "线材", "Φ6.5", "吨", "", "", ""},
                                               {"", "一号工程(小计)", "", "", "", "", "3", "3.33", "10.00"},
                                               {"", "合计", "", "", "", "", "3", "", "10.00"}})},
        // Only an upper bound: the empty code of the lines without a project lies below it.
        ReceiptRangeCase{"projects up to P1",
                         {CodeRange{}, CodeRange{}, CodeRange{}, CodeRange{QString(), QStringLiteral("P1")}},
                         S::ReceiptGrouping::ByItem,
                         S::Testing::textRows({{"01", "01", "钢材", "", "", "吨", "5", "4", "20.00"},
                                               {"0101", "0101", "螺纹钢", "HRB400", "", "吨", "3", "3.33", "10.00"},
                                               {"0102", "0102", "线材", "Φ6.5", "", "吨", "", "", ""},
                                               {"", "合计", "", "", "", "", "8", "", "30.00"}})},
        // Nothing matches: no rows, no total.
        ReceiptRangeCase{"nothing", {CodeRange{QStringLiteral("99"), QString()}}, S::ReceiptGrouping::ByProject, {}}),
    [](const ::testing::TestParamInfo<ReceiptRangeCase> &info) { return std::to_string(info.index); });

} // namespace
