#pragma once

#include "common/platform/interfaces/iqombsetup.h"

#include <QStringList>

// The class identities the component DovrakSetup serves, as its interface headers declare them: its
// factory creates these, and its DovrakSetup.json lists the same (checked by the platform tests).
namespace Dovrak::ClassIds::DovrakSetup {

inline const QStringList All = {clsQOMBSetup.toString()};

} // namespace Dovrak::ClassIds::DovrakSetup
