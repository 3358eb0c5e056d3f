// The product sales summary, by product and customer and by product, on sales-out bills written as
// rows. Expected cells are worked out by hand from the bills below.

#include "reports/summaries/productsales.h"
#include "reports/summaries/tests/summaryfixture.h"

#include "testsupport/figureblocks.h"

#include <gtest/gtest.h>

namespace {

namespace S = Dovrak::Summaries;
using Dovrak::Query::CodeRange;

// Items 1 0101 螺纹钢, 2 0102 线材, 3 01 钢材; customers 60 C01 甲公司, 61 C02 乙公司, 62 C10 丙公司.
class ProductSalesTest : public S::Testing::SummaryAccountSet
{
protected:
    void SetUp() override
    {
        SummaryAccountSet::SetUp();
        addBills({
            // checked, 乙公司: 0101 2 at cost 6 sold for 10; 0102 1 at cost 3 sold for 3
            {.type = 4,
             .date = QStringLiteral("2024-03-03"),
             .stock = 200,
             .customer = 61,
             .lines = {{1, 2, 6, 10}, {2, 1, 3, 3}}},
            // not checked, 甲公司: 0101 3 at cost 9 sold for 12.5
            {.type = 4,
             .date = QStringLiteral("2024-03-04"),
             .stock = 200,
             .customer = 60,
             .status = 0,
             .lines = {{1, 3, 9, 12.5}}},
            // checked, 丙公司: 0101 1 at cost 1 sold for 1
            {.type = 4, .date = QStringLiteral("2024-03-05"), .stock = 200, .customer = 62, .lines = {{1, 1, 1, 1}}},
            // cancelled, after the period, and a receipt: none of them counts
            {.type = 4,
             .date = QStringLiteral("2024-03-06"),
             .stock = 200,
             .customer = 60,
             .cancelled = 1,
             .lines = {{1, 9, 9, 9}}},
            {.type = 4, .date = QStringLiteral("2024-04-02"), .stock = 200, .customer = 60, .lines = {{1, 7, 7, 7}}},
            {.type = 1, .date = QStringLiteral("2024-03-07"), .stock = 200, .supplier = 50, .lines = {{1, 5, 5, 5}}},
            // checked, no customer: 01 4 at cost 8 sold for 8
            {.type = 4, .date = QStringLiteral("2024-03-31"), .stock = 200, .lines = {{3, 4, 8, 8}}},
        });
    }

    Dovrak::Report::Table run(const Dovrak::Reports::SummaryQuery &query, S::SalesGrouping grouping,
                              S::SummarySettings settings = {})
    {
        Dovrak::Result<Dovrak::Report::Table> table = S::productSales(m_db, query, grouping, settings);
        EXPECT_TRUE(table.ok()) << qPrintable(table.error());
        return table.ok() ? *table : Dovrak::Report::Table();
    }

    static Dovrak::Reports::SummaryQuery march(QList<CodeRange> ranges = {CodeRange{}, CodeRange{}})
    {
        return {.dates = {QDate(2024, 3, 1), QDate(2024, 3, 31)}, .ranges = std::move(ranges)};
    }
};

TEST_F(ProductSalesTest, ByCustomerListsEachProductsCustomersInCodeOrderWithTheMarginAndATotal)
{
    const Dovrak::Report::Table table = run(march(), S::SalesGrouping::ByCustomer);
    EXPECT_EQ(
        S::Testing::titlesOf(table),
        (QStringList{QStringLiteral("flevel"), QStringLiteral("产品代码"), QStringLiteral("产品名称"), QStringLiteral("规格型号"),
                     QStringLiteral("客户"), QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("金额"),
                     QStringLiteral("销售单价"), QStringLiteral("销售金额"), QStringLiteral("毛利润")}));
    EXPECT_FALSE(table.column(4).hidden);
    const QList<QStringList> expected = S::Testing::textRows({
        // Equal cost and sales: the profit cell is empty, not "0".
        {"01", "01", "钢材", "", "", "4", "2", "8.00", "2.00", "8.00", ""},
        // 12.5 ÷ 3 = 4.1666…: the sales price to two decimals.
        {"0101", "0101", "螺纹钢", "HRB400", "甲公司", "3", "3", "9.00", "4.17", "12.50", "3.50"},
        {"0101", "", "", "", "乙公司", "2", "3", "6.00", "5.00", "10.00", "4.00"},
        {"0101", "", "", "", "丙公司", "1", "1", "1.00", "1.00", "1.00", ""},
        {"0102", "0102", "线材", "Φ6.5", "乙公司", "1", "3", "3.00", "3.00", "3.00", ""},
        {"", "合计", "", "", "", "11", "", "27.00", "", "34.50", "7.50"},
    });
    EXPECT_EQ(S::Testing::shownRows(table), expected);
    EXPECT_EQ(table.row(2).drill.code, QStringLiteral("0101"));
    EXPECT_EQ(table.row(5).kind, Dovrak::Report::RowKind::Total);
}

TEST_F(ProductSalesTest, ByProductTheCustomerRangeStillNarrowsAndTheSalesPriceKeepsTwoDecimals)
{
    Dovrak::Reports::SummaryQuery query = march({CodeRange{}, CodeRange{QStringLiteral("C02"), QStringLiteral("C10")}});
    query.status = Dovrak::Reports::SummaryStatus::Checked;
    const Dovrak::Report::Table table = run(query, S::SalesGrouping::ByProduct, {.quantityDecimals = 0, .priceDecimals = 4});
    EXPECT_TRUE(table.column(4).hidden);
    // Checked bills of 乙公司 and 丙公司: 0101 3 at cost 7 sold for 11; the bill without a customer is
    // below C02. 7 ÷ 3 to four decimals, 11 ÷ 3 to two.
    const QList<QStringList> expected = S::Testing::textRows({
        {"0101", "0101", "螺纹钢", "HRB400", "", "3", "2.3333", "7.00", "3.67", "11.00", "4.00"},
        {"0102", "0102", "线材", "Φ6.5", "", "1", "3", "3.00", "3.00", "3.00", ""},
        {"", "合计", "", "", "", "4", "", "10.00", "", "14.00", "4.00"},
    });
    EXPECT_EQ(S::Testing::shownRows(table), expected);
}

TEST_F(ProductSalesTest, AnUpperProductCodeLeavesOutLongerCodesBeginningWithIt)
{
    const Dovrak::Report::Table table = run(march({CodeRange{QString(), QStringLiteral("01")}, CodeRange{}}),
                                            S::SalesGrouping::ByProduct);
    const QList<QStringList> expected = S::Testing::textRows({
        {"01", "01", "钢材", "", "", "4", "2", "8.00", "2.00", "8.00", ""},
        {"", "合计", "", "", "", "4", "", "8.00", "", "8.00", ""},
    });
    EXPECT_EQ(S::Testing::shownRows(table), expected);
}

TEST_F(ProductSalesTest, LinesWhoseProductOrCustomerIsGoneStandUnderEmptyTextsBesideThoseWithout)
{
    // Customers 98 and 99 and items 77 and 78 have no records (any more).
    addBills({
        {.type = 4, .date = QStringLiteral("2024-06-03"), .stock = 200, .customer = 99, .lines = {{1, 2, 4, 6}}},
        {.type = 4, .date = QStringLiteral("2024-06-04"), .stock = 200, .lines = {{1, 2, 4, 4}}},
        {.type = 4, .date = QStringLiteral("2024-06-05"), .stock = 200, .customer = 98, .lines = {{77, 5, 5, 5}}},
        {.type = 4, .date = QStringLiteral("2024-06-06"), .stock = 200, .customer = 60, .lines = {{78, 1, 1, 3}}},
    });
    Dovrak::Reports::SummaryQuery june = march();
    june.dates = {QDate(2024, 6, 1), QDate(2024, 6, 30)};
    // The products that are gone come first, under the empty code, as one product; the customers that
    // are gone stand with the bills without a customer.
    EXPECT_EQ(S::Testing::shownRows(run(june, S::SalesGrouping::ByCustomer)),
              S::Testing::textRows({
                  {"", "", "", "", "", "5", "1", "5.00", "1.00", "5.00", ""},
                  {"", "", "", "", "甲公司", "1", "1", "1.00", "3.00", "3.00", "2.00"},
                  {"0101", "0101", "螺纹钢", "HRB400", "", "4", "2", "8.00", "2.50", "10.00", "2.00"},
                  {"", "合计", "", "", "", "10", "", "14.00", "", "18.00", "4.00"},
              }));
    EXPECT_EQ(S::Testing::shownRows(run(june, S::SalesGrouping::ByProduct)),
              S::Testing::textRows({
                  {"", "", "", "", "", "6", "1", "6.00", "1.33", "8.00", "2.00"},
                  {"0101", "0101", "螺纹钢", "HRB400", "", "4", "2", "8.00", "2.50", "10.00", "2.00"},
                  {"", "合计", "", "", "", "10", "", "14.00", "", "18.00", "4.00"},
              }));
    // A customer range with an upper bound alone takes in the bills without a customer; a lower bound
    // leaves them out.
    june.ranges = {CodeRange{}, CodeRange{QString(), QStringLiteral("C01")}};
    EXPECT_EQ(run(june, S::SalesGrouping::ByCustomer).rowCount(), 4);
    june.ranges = {CodeRange{}, CodeRange{QStringLiteral("C01"), QString()}};
    EXPECT_EQ(S::Testing::shownRows(run(june, S::SalesGrouping::ByCustomer)),
              S::Testing::textRows({
                  {"", "", "", "", "甲公司", "1", "1", "1.00", "3.00", "3.00", "2.00"},
                  {"", "合计", "", "", "", "1", "", "1.00", "", "3.00", "2.00"},
              }));
}

TEST_F(ProductSalesTest, TheCompactRowsGiveTheGridTheFiguresOfTheTableABlockAtATime)
{
    for (const S::SalesGrouping grouping : {S::SalesGrouping::ByCustomer, S::SalesGrouping::ByProduct}) {
        const Dovrak::Report::Table table = run(march(), grouping);
        const Dovrak::Result<S::SalesRows> rows = S::productSalesRows(m_db, march(), grouping, {});
        ASSERT_TRUE(rows.ok());
        ASSERT_EQ(rows->rowCount(), table.rowCount());
        Dovrak::Testing::expectFigureBlocksAsCells(*rows, table, {0, 2});
    }
}

TEST_F(ProductSalesTest, NoLinesGiveNoRowsAndNoTotal)
{
    Dovrak::Reports::SummaryQuery query = march();
    query.dates = {QDate(2024, 5, 1), QDate(2024, 5, 31)};
    EXPECT_EQ(run(query, S::SalesGrouping::ByCustomer).rowCount(), 0);
}

} // namespace
