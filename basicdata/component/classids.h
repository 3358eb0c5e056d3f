#pragma once

#include "common/platform/interfaces/ibasicinfo.h"
#include "common/platform/interfaces/ihsxmmanage.h"
#include "common/platform/interfaces/ijczl.h"

#include <QStringList>

// The class identities the component DovrakJCZL serves, as its interface headers declare them: its
// factory creates these, and its DovrakJCZL.json lists the same (checked by the platform tests).
namespace Dovrak::ClassIds::DovrakJCZL {

inline const QStringList All = {clsBasicInfo.toString(), clsJCZL.toString(), clsHSXMManage.toString()};

} // namespace Dovrak::ClassIds::DovrakJCZL
