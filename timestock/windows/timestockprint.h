#pragma once

#include "common/print/designer/designtarget.h"
#include "common/print/report.h"

#include <memory>

class QWidget;

namespace Dovrak::TimeStock {

class StockGridView;

// Printing what a current-stock grid shows through the report template of the report kind the
// printing window holds in its call (TimeStockCall::reportKind): 60 current stock by item, 61 by
// batch. The template is read from
// tblReportPrint at every output; a kind without a template (or one that cannot be read) prints with
// the default layout of the grid's visible columns. The grid's rows, the total row included, become
// the records, their visible cells the fields f1, f2, … left to right, as the grid holds them.

// Which window prints: the result window leaves fields of type 3 unset, the browser fills them.
enum class PrintSource { Browser, ResultWindow };

inline const QString ReportTitle = QStringLiteral("即时库存");

// Report_Initialize: the kind's template (or the default layout), the user's name after the text of
// the report footer's second control, the title "即时库存".
void initializeReport(Print::Report &report, const StockGridView &grid, int reportKind);

// Report_FetchRecord: the detail columns in the proportions of the grid's visible columns, then one
// record per grid row.
void fetchRecords(Print::Report &report, const StockGridView &grid, PrintSource source);

// A new report over the grid under the report kind; every output (preview, print, PDF) runs the two
// steps above.
std::unique_ptr<Print::Report> newGridReport(const StockGridView &grid, PrintSource source, int reportKind);

// The layout a kind prints with while it has no template: title, the grid's visible columns with
// their captions, widths and formats, the print date, "制表人:" and "第 n 页  共 m 页" on every page.
Print::Template defaultTimeStockTemplate(const StockGridView &grid);

// The design target of a kind's row in tblReportPrint; a design starts from the default layout.
class TimeStockPrintTarget : public Print::ReportPrintTarget
{
public:
    TimeStockPrintTarget(int reportKind, Print::Template startingLayout);
    Print::Template startingTemplate() const override { return m_starting; }

private:
    Print::Template m_starting;
};

// 打印模板设计: the designer window over the template of the report kind, modal.
void designTemplate(QWidget *owner, const StockGridView &grid, int reportKind);

} // namespace Dovrak::TimeStock
