/*
 * Holds the component's one settings object and fills it: loadSettings copies the session's
 * values, and setIniPath adds the INI path. Readers share it through moduleState(), so a reload
 * reaches them all.
 */
#include "timestock/core/timestockstate.h"

#include "common/platform/apppath.h"
#include "common/platform/messages.h"
#include "common/platform/profile.h"
#include "common/session/session.h"

namespace Dovrak::TimeStock {

ModuleState &moduleState()
{
    static ModuleState state;
    return state;
}

void resetModuleState()
{
    moduleState() = ModuleState();
}

void loadSettings()
{
    // Assigning field by field leaves an iniPath set earlier in place.
    ModuleState &state = moduleState();
    const Session &s = session();
    state.msgTitle = Dovrak::msgTitle();
    state.DBConnectionString = s.connectionString;
    // An empty id becomes "0", as in a fresh ModuleState.
    state.gLoginUserId = s.loginUserId.isEmpty() ? QStringLiteral("0") : s.loginUserId;
    state.gLoginUserName = s.loginUserName;
    state.gCurrentYear = s.gCurrentYear;
    state.gCurrentPeriod = s.gCurrentPeriod;
    state.gIsCloseStock = s.gIsCloseStock;
    state.intZeroNumber = s.intZeroNumber;
    state.intPriceNumber = s.intPriceNumber;
    state.gAppPath = Dovrak::gAppPath();
    state.gItemAllName = s.gItemAllName.isEmpty() ? QStringLiteral("货品") : s.gItemAllName;
}

void setIniPath()
{
    moduleState().iniPath = AppProfileName();
}

} // namespace Dovrak::TimeStock
