#pragma once

#include <QString>
#include <QStringList>

// The class identities the component DovrakIn serves: its factory creates these, and its DovrakIn.json
// lists the same (checked by the platform tests).
namespace Dovrak::ClassIds::DovrakIn {

inline const QString clsCGIn = QStringLiteral("DovrakIn.clsCGIn");

inline const QStringList All = {clsCGIn};

} // namespace Dovrak::ClassIds::DovrakIn
