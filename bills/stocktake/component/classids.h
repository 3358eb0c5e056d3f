#pragma once

#include <QString>
#include <QStringList>

// The class identities the component DovrakPD serves: its factory creates these, and its DovrakPD.json
// lists the same (checked by the platform tests).
namespace Dovrak::ClassIds::DovrakPD {

inline const QString clsPD = QStringLiteral("DovrakPD.clsPD");

inline const QStringList All = {clsPD};

} // namespace Dovrak::ClassIds::DovrakPD
