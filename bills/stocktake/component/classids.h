#pragma once

#include "common/platform/interfaces/ipd.h"

#include <QStringList>

// The class identities the component DovrakPD serves, as its interface headers declare them: its
// factory creates these, and its DovrakPD.json lists the same (checked by the platform tests).
namespace Dovrak::ClassIds::DovrakPD {

inline const QStringList All = {clsPD.toString()};

} // namespace Dovrak::ClassIds::DovrakPD
