#pragma once

#include "common/query/ranges.h"
#include "common/report/table.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the summary query windows (supplier purchase, receipt, issue, customer and product sales) share
// without a window: their criteria, the criteria texts and the tip they hand to the result window, and
// the rules by which every summary fills its rows (prices from amount and quantity, "0" cells emptied).
//
//   Reports::SummaryQuery query{.dates = {from, to}, .ranges = {items, suppliers},
//                               .status = Reports::SummaryStatus::Checked};
//   run.criteriaTexts = …query.criteriaTexts();     // start, end, range texts in the windows' order
//   run.tip = Reports::summaryTip(query, {itemWord + u"代码:"_s, u"  供应商代码:"_s});
//
//   table.setNumber(r, Price, …);  Reports::setSummaryPrice(table, r, {.quantity = 4, .price = 5, .amount = 6}, decimals);
//   Reports::blankZeroCells(table, {4, 5, 6});
namespace Dovrak::Reports {

// The basic-data classes the summaries' code ranges pick from besides items, warehouses and projects
// (CodeClass of querypieces.h).
namespace SummaryCodeClass {
inline constexpr int Customers = 1;
inline constexpr int Suppliers = 2;
inline constexpr int Departments = 5;
} // namespace SummaryCodeClass

// The bill-status list of the summary query windows: the code each entry stands for.
enum class SummaryStatus : int {
    Checked = 1, // 审核: only checked bills
    All = 10,    // 全部: checked and unchecked bills (the default)
};

// The names of the bill-status list in entry order, and the entry selected when a window opens.
QStringList summaryStatusNames();
inline constexpr int DefaultSummaryStatusEntry = 1;
SummaryStatus summaryStatusOfEntry(int entry);

// The criteria of one summary query as its window holds them.
struct SummaryQuery
{
    Query::DateRange dates{};
    QList<Query::CodeRange> ranges{}; // in the order of the window's rows
    SummaryStatus status = SummaryStatus::All;

    Query::CodeRange range(int index) const { return ranges.value(index); }
    bool checkedOnly() const { return status == SummaryStatus::Checked; }

    // The criteria texts: the start and end date (year-month-day), then the text of each range in
    // order (" 全部", " 小于等于"+to, " 大于等于"+from, from+"--"+to).
    QStringList criteriaTexts() const;
};

// The tip label of a summary result window: "起始日期：" start " 截止日期：" end, then each range's
// caption followed by its range text. The line break (CR LF) comes after the dates, or, with
// `rangesOnFirstLine` n > 0, after the first n ranges.
QString summaryTip(const SummaryQuery &query, const QStringList &rangeCaptions, int rangesOnFirstLine = 0);

// The columns of one price cell: the quantity and amount it is worked from.
struct PriceColumns
{
    int quantity = 0;
    int price = 0;
    int amount = 0;
};

// The price of a summary row: amount ÷ quantity rounded half to even to `decimals`, where the
// quantity cell holds a number that is not zero (an empty amount counts 0); otherwise the price cell
// is emptied.
void setSummaryPrice(Report::Table &table, int row, const PriceColumns &columns, int decimals);

// The last step of every summary: number cells of `columns` that hold zero are emptied, in every row.
void blankZeroCells(Report::Table &table, const QList<int> &columns);

} // namespace Dovrak::Reports
