#pragma once

#include "common/platform/result.h"
#include "common/report/rowswithtotal.h"
#include "common/report/table.h"
#include "reports/core/summaryquery.h"
#include "reports/summaries/summarysettings.h"

#include <QSqlDatabase>

#include <memory>
#include <optional>
#include <span>

// The product sales summary (产品销售汇总表): what the sales-out bills (type 4) of a period sold, per
// product and customer (kind 108, by product code, then customer code) or per product (kind 111), at
// what cost and for how much, with a "合计" row. GUI-free: frmFind9 runs it and hands the table to
// frmResult9.
//
//   Reports::SummaryQuery query{.dates = {from, to}, .ranges = {products, customers}};
//   Result<Report::Table> rows = Summaries::productSales(db, query, SalesGrouping::ByCustomer, settings);
//
// Both ranges compare whole codes as stored; the customer range narrows both kinds. A line whose product
// or customer has no record (any more) has the empty code there, which a range with a lower bound leaves
// out; such lines stand together under empty texts, with the bills without a customer. Cancelled bills
// never count; with SummaryStatus::Checked only checked ones do. The lines are read through the movement
// layer (common/stock/billmovements.h) with their sales amounts and summed while they stream by.
//
// Columns: 0 the product code (the drill-down key), 1 产品代码, 2 产品名称, 3 规格型号 (shown on the
// first row of a product only), 4 客户 (hidden for kind 111), 5 数量, 6 单价 (cost amount ÷ quantity,
// to intPriceNumber), 7 金额, 8 销售单价 (sales amount ÷ quantity, to two decimals), 9 销售金额,
// 10 毛利润 (sales amount − cost amount).
namespace Dovrak::Summaries {

enum class SalesGrouping {
    ByCustomer, // kind 108
    ByProduct,  // kind 111
};

inline constexpr int SalesByCustomerKind = 108;
inline constexpr int SalesByProductKind = 111;

// The rows of the summary kept compactly for the result window: each row as its records and sums, the
// texts looked up and the prices, the emptied zero cells and the total row worked out as they are read.
// The same cells as productSales gives, at a fraction of its memory (a year by customer has some
// 100,000 rows).
class SalesRows final : public Report::RowsWithTotal
{
public:
    struct Data;

    explicit SalesRows(std::shared_ptr<const Data> data);

    void figures(int c, int first, std::span<double> into) const override;

private:
    Report::DrillKeys dataKeys(int r) const override;
    std::optional<double> number(int r, int c) const override;
    QString text(int r, int c) const override;

    std::shared_ptr<const Data> m_data;
};

Result<SalesRows> productSalesRows(const QSqlDatabase &db, const Reports::SummaryQuery &query, SalesGrouping grouping,
                                   const SummarySettings &settings);
Result<Report::Table> productSales(const QSqlDatabase &db, const Reports::SummaryQuery &query, SalesGrouping grouping,
                                   const SummarySettings &settings);

} // namespace Dovrak::Summaries
