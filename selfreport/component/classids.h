#pragma once

#include "common/platform/interfaces/iselfreport.h"

#include <QStringList>

// The class identities the component DovrakSelfReport serves, as its interface headers declare them: its
// factory creates these, and its DovrakSelfReport.json lists the same (checked by the platform tests).
namespace Dovrak::ClassIds::DovrakSelfReport {

inline const QStringList All = {clsSelfReport.toString()};

} // namespace Dovrak::ClassIds::DovrakSelfReport
