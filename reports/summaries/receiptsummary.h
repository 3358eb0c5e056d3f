#pragma once

#include "common/platform/result.h"
#include "common/report/rowswithtotal.h"
#include "common/report/table.h"
#include "reports/core/summaryquery.h"
#include "reports/summaries/summarysettings.h"

#include <QSqlDatabase>

#include <memory>
#include <optional>

// The receipt summary (入库汇总表): what the receipts (bill type 1) of a period brought in, per project
// and item with a "(小计)" row after each project (kind 102), or per item (kind 110), with a "合计" row.
// GUI-free: the query window frmFind3 runs it and hands the rows to frmResult3.
//
//   Reports::SummaryQuery query{.dates = {from, to}, .ranges = {items, suppliers, warehouses, projects}};
//   Result<Report::Table> rows = Summaries::receiptSummary(db, query, ReceiptGrouping::ByProject, settings);
//
// The four ranges compare whole codes as stored (an upper "01" leaves out "0101"): the item's, the
// bill's supplier's, the receiving warehouse's and the bill's project's. A bill without a supplier,
// warehouse or project has the empty code there, which a range with a lower bound leaves out. Cancelled
// bills never count; with SummaryStatus::Checked only checked ones do. The lines are read through the
// movement layer (common/stock/billmovements.h).
//
// Columns: 0 the item code (the drill-down key), then for kind 102 工程, 代码, 名称, 规格型号, 计量单位
// and for kind 110 代码, 名称, 规格型号, 供应商 (hidden, empty), 计量单位; 6 数量, 7 单价, 8 金额.
namespace Dovrak::Summaries {

enum class ReceiptGrouping {
    ByProject, // kind 102
    ByItem,    // kind 110
};

inline constexpr int ReceiptByProjectKind = 102;
inline constexpr int ReceiptByItemKind = 110;

// The rows of the summary kept compactly for the result window: each row as its item, project and sums,
// the texts, the prices, the emptied zero cells and the total row worked out as they are read. The same
// cells as receiptSummary gives, without a cell and a text object for each.
class ReceiptRows final : public Report::RowsWithTotal
{
public:
    struct Data;

    explicit ReceiptRows(std::shared_ptr<const Data> data);

private:
    Report::RowKind listedKind(int r) const override;
    Report::DrillKeys dataKeys(int r) const override;
    std::optional<double> number(int r, int c) const override;
    QString text(int r, int c) const override;

    std::shared_ptr<const Data> m_data;
};

Result<ReceiptRows> receiptSummaryRows(const QSqlDatabase &db, const Reports::SummaryQuery &query, ReceiptGrouping grouping,
                                       const SummarySettings &settings);
Result<Report::Table> receiptSummary(const QSqlDatabase &db, const Reports::SummaryQuery &query, ReceiptGrouping grouping,
                                     const SummarySettings &settings);

} // namespace Dovrak::Summaries
