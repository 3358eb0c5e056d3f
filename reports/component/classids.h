#pragma once

#include "common/platform/interfaces/ireport.h"

#include <QStringList>

// The class identities the component DovrakReport serves, as its interface headers declare them: its
// factory creates these, and its DovrakReport.json lists the same (checked by the platform tests).
namespace Dovrak::ClassIds::DovrakReport {

inline const QStringList All = {clsReport.toString()};

} // namespace Dovrak::ClassIds::DovrakReport
