/*
 * Keeps one shared ModuleState, made on first use and reset in place.
 */
#include "basicdata/core/basicdatastate.h"

namespace Dovrak::BasicData {

ModuleState &moduleState()
{
    static ModuleState state;
    return state;
}

void resetModuleState()
{
    moduleState() = ModuleState();
}

} // namespace Dovrak::BasicData
