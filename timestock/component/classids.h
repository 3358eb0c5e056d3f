#pragma once

#include "common/platform/interfaces/itimestock.h"

#include <QStringList>

// The class identities the component DovrakTimeStock serves, as its interface headers declare them: its
// factory creates these, and its DovrakTimeStock.json lists the same (checked by the platform tests).
namespace Dovrak::ClassIds::DovrakTimeStock {

inline const QStringList All = {clsTimeStock.toString()};

} // namespace Dovrak::ClassIds::DovrakTimeStock
