#pragma once

#include "common/platform/interfaces/ibillcomponent.h"

namespace Dovrak {

// clsSCOut: the public class of the transfer component DovrakDB and, as a class of its own with the
// same members, of the issue component DovrakOut; a bill component class (ibillcomponent.h).
using ISCOut = IBillComponent;

namespace ClassIds::DovrakDB {
inline constexpr ClassIdentity<ISCOut> clsSCOut{u"DovrakDB.clsSCOut"};
} // namespace ClassIds::DovrakDB

namespace ClassIds::DovrakOut {
inline constexpr ClassIdentity<ISCOut> clsSCOut{u"DovrakOut.clsSCOut"};
} // namespace ClassIds::DovrakOut

} // namespace Dovrak
