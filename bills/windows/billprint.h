#pragma once

#include "common/billlayout/billlayout.h"
#include "common/platform/result.h"
#include "common/print/designer/designtarget.h"
#include "common/print/report.h"

#include <QSqlDatabase>
#include <QString>

#include <memory>

namespace Dovrak::Bills {

// What one stored bill prints through (initReport, Report_FetchRecord): the template of its bill type
// in tblBillPrint, read afresh at every output, titled with the kind's name and fed with the lines of
// the bill from the template's view (the kind's view when the template names none, or none that
// exists), in line order; template fields take the view's columns of the same name. A bill type
// without a template, or whose template cannot be read, prints with a plain layout of the grid's
// visible columns, with the totals of the summed ones; `problem` then says why when the template
// could not be read. The kind's own view, from which the windows list and load bills, is not changed.
// Either way the figures of the grid's number columns print with the decimals the window shows them
// with, whatever format the template gives them.
//
//   BillReport printed = makeBillReport(db, {9, u"仓库调拨单"_s, u"vDB"_s, billId}, layout);
//   if (!printed.problem.isEmpty()) warning(printed.problem);
//   Print::printPreview(*printed.report, window);
struct BillPrintRequest
{
    int billType = 0;
    QString billName;
    QString viewName; // the kind's bill view
    qint64 billId = 0;
};

struct BillReport
{
    std::unique_ptr<Print::Report> report;
    QString problem; // not empty when the stored template could not be used
    bool usesTemplate = false;
};

// Fails only when the account set cannot be read (the template row or the bill's lines).
Result<BillReport> makeBillReport(const QSqlDatabase &db, const BillPrintRequest &request, const BillLayout &layout);

// How the bills of a kind print a template, for the designer to judge a page set-up over the stored
// bills: from the kind's view `viewName`, titled `billName`, the figures of the grid's number columns
// with the decimals the window shows them with (as makeBillReport prints them).
Print::BillPrinting billPrinting(const QString &billName, const QString &viewName, const BillLayout &layout);

// The plain layout of a bill type without a template: the visible grid columns of `layout` over the
// bill view's columns (the item's code and name, a look-up column's name), summed where the grid sums.
Print::Template defaultBillTemplate(const QString &billName, const BillLayout &layout);

} // namespace Dovrak::Bills
