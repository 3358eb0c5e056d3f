#pragma once

#include "common/print/printtemplate.h"

#include <QList>

// The templates the system ships: the bills of the demonstration account set, the stock ledger, and
// the layout a bill type or report kind prints with while it has no template of its own.
namespace Dovrak::Print {

// The bill types that have a shipped template: 1 goods receipt, 3 material issue, 5 stocktaking,
// 9 warehouse transfer.
QList<int> shippedBillTypes();

// The template of a bill type: title, bill number, date, the type's header fields, the line table with
// its totals, the signatures and the page numbers. Fields are named after the bill view's columns.
Template billTemplate(int billType);

// The stock ledger (库存台账): fields f1 to f18 in the ledger grid's order; report header controls
// 2 to 4 take the dates and the item line, report footer control 2 the user's name.
Template stockLedgerTemplate();

// The receive–issue detail list (收发存明细表, report kind 63): fields f1 to f17 in the list's order
// (日期 to 出库 金额); report header controls 2 to 6 take the dates and the item, warehouse and project
// ranges, report footer control 2 the user's name.
Template detailListTemplate();

// A column of a default layout.
struct ColumnSpec
{
    QString field;
    QString title;
    double width = 20; // relative; the layout scales the columns to the page
    int type = 1;
    bool numeric = false;
};

// A plain layout over columns: the title, the criteria controls (report header 2 to 5 for the
// default four, four a line), the table, the print date and "制表人:" (report footer 1 and 2) and the
// page numbers. Landscape when the columns are many.
Template defaultTemplateForColumns(const QString &title, const QList<ColumnSpec> &columns, int criteriaControls = 4);

// The columns f1 … fN of a result grid's visible columns, with their captions and widths.
QList<ColumnSpec> gridColumns(const QStringList &captions, const QList<int> &widths, const QList<bool> &numeric);

// The file names the shipped templates are kept under ("bill-1.grf", "report-74.grf"). The stock
// ledger's template is shipped twice: as the ledger row of the bill template list (1000) and as the
// template of the ledger's report kind (74), which its result window prints with.
QString billTemplateFileName(int billType);
inline const QStringList StockLedgerFileNames{QStringLiteral("report-1000.grf"), QStringLiteral("report-74.grf")};
inline const QString DetailListFileName = QStringLiteral("report-63.grf");

} // namespace Dovrak::Print
