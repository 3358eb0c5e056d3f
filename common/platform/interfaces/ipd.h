#pragma once

#include "common/platform/interfaces/ibillcomponent.h"

namespace Dovrak {

// clsPD of DovrakPD: stocktaking bills, a bill component class (ibillcomponent.h). newInfo, findInfo
// and findInfo1 compare their caller token first (newInfo the receipt component's newInfo token,
// findInfo and findInfo1 its findInfo token) and do nothing on a mismatch; downFromOrder and
// findInfo2 take none. newInfo and downFromOrder return when the entry window is closed, findInfo
// when the query window (and the list window its OK opens) is closed; findInfo1 and findInfo2 leave
// the choice in ReturnString and ReturnString1.
using IPD = IBillComponentEx;

namespace ClassIds::DovrakPD {
inline constexpr ClassIdentity<IPD> clsPD{u"DovrakPD.clsPD"};
} // namespace ClassIds::DovrakPD

} // namespace Dovrak
