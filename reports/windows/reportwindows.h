#pragma once

#include "common/report/windows/reportcontext.h"

namespace Dovrak::Reports {

// What the report library's result windows work with: its connection and the settings clsReport
// read at its last creation.
//
//   auto *result = new Report::frmReportResult(*Report::definition(u"frmResult1"_s), resultContext());
Report::Context resultContext();

// Installs the openers of the reports whose windows are built (reportopeners.h): the component does
// it when it is loaded.
void installReportWindows();

} // namespace Dovrak::Reports
