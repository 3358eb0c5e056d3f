#pragma once

#include "common/platform/interfaces/icgin.h"

#include <QStringList>

// The class identities the component DovrakIn serves, as its interface headers declare them: its
// factory creates these, and its DovrakIn.json lists the same (checked by the platform tests).
namespace Dovrak::ClassIds::DovrakIn {

inline const QStringList All = {clsCGIn.toString()};

} // namespace Dovrak::ClassIds::DovrakIn
