#pragma once

#include "selfreport/core/reportrun.h"

namespace Dovrak::Print {
class Report;
struct Template;
} // namespace Dovrak::Print

namespace Dovrak::SelfReport {

inline const QString ReportTitle = QStringLiteral("自定义报表");

// Gives the report the rows of a run: each template field takes the result column of the same name,
// compared without regard to case, converted by the field's type. A template without table columns
// first gets the default layout of the result's columns, so that every report prints: a column that
// holds any text prints each value as the statement gives it, a column whose values are all integers
// prints them as the statement gives them, other numbers print as figures with thousands grouped.
// The report is titled "自定义报表", and its report footer's second control (the default layout's
// "制表人:") takes the user's name, as the result windows' prints do; a template without that control
// prints without it.
void fillReport(Print::Report &report, const QueryResult &result, const QString &userName = QString());

// fillReport with the records made as the report is output (Report::onFetchRecordsInSteps): its
// preview and its print make them off the window's thread, in pieces, with their progress and 取消.
// The layout and the title are set at once. The rows are held until their records are made and go
// then; those records serve every later output of the report.
void fillReportInSteps(Print::Report &report, QueryResult result, const QString &userName = QString());

// The most records the report prints on `pages` pages: with its template's table, or with the
// default layout of a few columns when the template has none yet.
qsizetype recordsWithinPages(const Print::Template &layout, int pages);
// Whether the pages the report prints leave room for a page (Print::checkPageRoom): with its
// template's table, or the default layout when the template has none yet.
Status checkReportPageRoom(const Print::Template &layout);
// The pages the report prints with `records` records.
int reportPageCount(const Print::Report &report, qsizetype records);

} // namespace Dovrak::SelfReport
