#pragma once

#include "common/platform/result.h"
#include "common/query/ranges.h"
#include "common/report/rowswithtotal.h"
#include "common/report/table.h"
#include "reports/core/summaryquery.h"
#include "reports/summaries/summarysettings.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <optional>

// The grouped summaries of bill lines: the supplier purchase summary (供应商采购汇总表, kind 100), the
// material issue summary (领料汇总表, kinds 200–202) and the customer product sales summary
// (客户产品销售汇总表, kind 106). GUI-free: a query window calls one and hands the table to its result
// window.
//
//   Summaries::SupplierPurchaseCriteria criteria;
//   criteria.from = QDate(2024, 3, 1);
//   criteria.to = QDate(2024, 3, 31);
//   criteria.suppliers = {u"S01"_s, u"S09"_s};
//   criteria.status = Reports::SummaryStatus::Checked;
//   const Result<Report::Table> table = Summaries::supplierPurchase(db, criteria, settings);
//
// Shared rules. The lines are read through the movement layer (common/stock/billmovements.h), summed
// per group and item while they stream by, and listed by group code, then item code. Cancelled bills
// never count; with 审核 only checked bills do. Every code range bounds whole codes (an upper "01"
// excludes "01.001"), without regard to letter case; a line without the grouping record has an empty
// code and name, which sorts first and compares as an empty code with the range. Each group closes
// with a "(小计)" row (name + "(小计)"; lines without the record give "(小计)" alone), and a "合计" row
// ends the table when any line was listed; it holds the sums of the detail rows. Prices are amount ÷
// quantity rounded half to even to the price decimals where the quantity is not 0; the total row has
// none. Cells that would read "0" are empty. Column 0 holds the item code (the drill-down key) on
// detail rows.
namespace Dovrak::Summaries {

// Receipts (bill type 1) per supplier and item. 8 columns: flevel, 供应商, item word + 代码, item
// word + 名称, 规格型号, 数量, 单价, 金额.
struct SupplierPurchaseCriteria
{
    QDate from; // bill dates, both included
    QDate to;
    Query::CodeRange items{};
    Query::CodeRange suppliers{};
    Reports::SummaryStatus status = Reports::SummaryStatus::All;
};

// The rows of a grouped summary kept compactly for the result window: each detail and subtotal row as
// its record ids and sums, the texts looked up and the prices, the emptied zero cells and the total
// row worked out as they are read. The same cells as the summary's Report::Table at a fraction of its
// memory (a year of 1,000,000 lines gives some 400,000 rows).
class GroupRows final : public Report::RowsWithTotal
{
public:
    struct Data;

    explicit GroupRows(std::shared_ptr<const Data> data);

private:
    Report::RowKind listedKind(int r) const override;
    Report::DrillKeys dataKeys(int r) const override;
    std::optional<double> number(int r, int c) const override;
    QString text(int r, int c) const override;

    std::shared_ptr<const Data> m_data;
};

inline constexpr int KindSupplierPurchase = 100;

Result<GroupRows> supplierPurchaseRows(const QSqlDatabase &db, const SupplierPurchaseCriteria &criteria,
                                       const SummarySettings &settings);
Result<Report::Table> supplierPurchase(const QSqlDatabase &db, const SupplierPurchaseCriteria &criteria,
                                       const SummarySettings &settings);

// Material issues (bill type 3), by the choice of 汇总依据: the report kind.
enum class IssueGrouping : int {
    ByProject = 200,              // per project and item; 部门 hidden
    ByDepartment = 201,           // per department and item; 工程 hidden
    ByProjectAndDepartment = 202, // per project, department and item; subtotals per project
};

// 10 columns: flevel, 工程, 部门, item word + 代码, item word + 名称, 规格型号, 计量单位, 数量, 单价, 金额.
// "合计" stands in 工程, and in kind 201 (where 工程 is hidden) in 部门 as well.
struct MaterialIssueCriteria
{
    QDate from;
    QDate to;
    Query::CodeRange items{};
    Query::CodeRange departments{};
    Query::CodeRange warehouses{}; // the issuing warehouse
    Query::CodeRange projects{};
    Reports::SummaryStatus status = Reports::SummaryStatus::All;
    IssueGrouping grouping = IssueGrouping::ByProject;
};

Result<GroupRows> materialIssueRows(const QSqlDatabase &db, const MaterialIssueCriteria &criteria,
                                    const SummarySettings &settings);
Result<Report::Table> materialIssue(const QSqlDatabase &db, const MaterialIssueCriteria &criteria,
                                    const SummarySettings &settings);

// Sales issues (bill type 4) per customer and item. 11 columns: flevel, 客户, 产品代码, 产品名称, 规格型号,
// 数量, 单价, 金额, 销售单价, 销售金额, 毛利润 (销售金额 − 金额); 销售单价 is rounded to 2 decimals.
struct CustomerSalesCriteria
{
    QDate from;
    QDate to;
    Query::CodeRange items{};
    Query::CodeRange customers{};
    Reports::SummaryStatus status = Reports::SummaryStatus::All;
};

inline constexpr int KindCustomerSales = 106;

Result<GroupRows> customerSalesRows(const QSqlDatabase &db, const CustomerSalesCriteria &criteria,
                                    const SummarySettings &settings);
Result<Report::Table> customerSales(const QSqlDatabase &db, const CustomerSalesCriteria &criteria,
                                    const SummarySettings &settings);

} // namespace Dovrak::Summaries
