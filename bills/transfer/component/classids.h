#pragma once

#include "common/platform/interfaces/iscout.h"

#include <QStringList>

// The class identities the component DovrakDB serves, as its interface headers declare them: its
// factory creates these, and its DovrakDB.json lists the same (checked by the platform tests).
namespace Dovrak::ClassIds::DovrakDB {

inline const QStringList All = {clsSCOut.toString()};

} // namespace Dovrak::ClassIds::DovrakDB
