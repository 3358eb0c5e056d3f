/*
 * Carries the module state over to the result windows. resultContext builds a new context from the
 * current settings on each call, and the opener registered here asks for one when it runs, not
 * when it is installed.
 */
#include "reports/windows/reportwindows.h"

#include "reports/core/reportdb.h"
#include "reports/core/reportstate.h"
#include "reports/stocksummary/windows/iteminoutdatefind.h"
#include "reports/windows/reportopeners.h"

namespace Dovrak::Reports {

Report::Context resultContext()
{
    const ModuleState &state = moduleState();
    Report::Context context;
    // Points to the library's one connection, which the context does not own.
    context.connection = &mdlReport::connection();
    context.connectionString = state.DBConnectionString;
    context.loginUserName = state.gLoginUserName;
    context.itemAllName = state.gItemAllName;
    context.intZeroNumber = state.intZeroNumber;
    context.intPriceNumber = state.intPriceNumber;
    return context;
}

void installReportWindows()
{
    // clsReport.inOutSum and inOutSumDate: the receive–issue–stock summary's query window, with the
    // animation the last inOutSumDate named.
    installOpener(ReportEntry::InOutSum,
                  [] { StockSummary::showItemInOutDateFind(resultContext(), moduleState().animationPath); });
}

} // namespace Dovrak::Reports
