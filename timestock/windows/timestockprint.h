#pragma once

#include "common/print/report.h"
#include "common/report/definition.h"
#include "common/report/windows/resultprint.h"

#include <memory>
#include <optional>

class QWidget;

namespace Dovrak::TimeStock {

class StockGridView;

// Printing what the current-stock browser's grid shows, through the one result window's print
// (common/report/windows/resultprint.h) and the report template of the report kind the browser holds
// in its call (TimeStockCall::reportKind): 60 current stock by item, 61 by batch. The template is read
// from tblReportPrint at every output; a kind without a template (or one that cannot be read) prints
// with the default layout of the grid's visible columns. The grid's rows, the total row included,
// become the records, their visible cells the fields f1, f2, … left to right, as the grid holds them;
// fields of the number types 3, 5 and 6 take them as numbers. The result window 即时库存 prints the
// same way as a member of the result window (frmTimeStockResult).

inline const QString ReportTitle = QStringLiteral("即时库存");

// The member the browser prints as.
const Report::Definition &timeStockBrowserDefinition();

// A new report over the grid under the report kind; every output (preview, print, PDF) reads the
// kind's template (or takes `design`, a template's bytes, in its place) and the grid's rows afresh.
std::unique_ptr<Print::Report> newGridReport(const StockGridView &grid, int reportKind,
                                             const std::optional<QByteArray> &design = std::nullopt);

// The layout a kind prints with while it has no template: title, the grid's visible columns with
// their captions, widths and formats, the print date, "制表人:" and "第 n 页  共 m 页" on every page.
Print::Template defaultTimeStockTemplate(const StockGridView &grid);

// 打印模板设计: for a user with the right to design print templates, the designer window over the
// template of the report kind, modal.
void designTemplate(QWidget *owner, const StockGridView &grid, int reportKind);

} // namespace Dovrak::TimeStock
