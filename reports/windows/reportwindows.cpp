#include "reports/windows/reportwindows.h"

#include "reports/core/reportdb.h"
#include "reports/core/reportstate.h"

namespace Dovrak::Reports {

Report::Context resultContext()
{
    const ModuleState &state = moduleState();
    Report::Context context;
    context.connection = &mdlReport::connection();
    context.connectionString = state.DBConnectionString;
    context.loginUserName = state.gLoginUserName;
    context.itemAllName = state.gItemAllName;
    context.intZeroNumber = state.intZeroNumber;
    context.intPriceNumber = state.intPriceNumber;
    return context;
}

} // namespace Dovrak::Reports
