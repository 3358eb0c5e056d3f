#pragma once

#include <QString>
#include <QStringList>

// The class identities the component DovrakJCZL serves: its factory creates these, and its DovrakJCZL.json
// lists the same (checked by the platform tests).
namespace Dovrak::ClassIds::DovrakJCZL {

inline const QString clsBasicInfo = QStringLiteral("DovrakJCZL.clsBasicInfo");
inline const QString clsJCZL = QStringLiteral("DovrakJCZL.clsJCZL");
inline const QString clsHSXMManage = QStringLiteral("DovrakJCZL.clsHSXMManage");

inline const QStringList All = {clsBasicInfo, clsJCZL, clsHSXMManage};

} // namespace Dovrak::ClassIds::DovrakJCZL
