#pragma once

#include "selfreport/core/reportrun.h"

namespace Dovrak::Print {
class Report;
}

namespace Dovrak::SelfReport {

inline const QString ReportTitle = QStringLiteral("自定义报表");

// Gives the report the rows of a run: each template field takes the result column of the same name,
// compared without regard to case, converted by the field's type. A template without table columns
// first gets the default layout of the result's columns, so that every report prints. The report is
// titled "自定义报表".
void fillReport(Print::Report &report, const QueryResult &result);

} // namespace Dovrak::SelfReport
