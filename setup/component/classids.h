#pragma once

#include <QString>
#include <QStringList>

// The class identities the component DovrakSetup serves: its factory creates these, and its DovrakSetup.json
// lists the same (checked by the platform tests).
namespace Dovrak::ClassIds::DovrakSetup {

inline const QString clsQOMBSetup = QStringLiteral("DovrakSetup.clsQOMBSetup");

inline const QStringList All = {clsQOMBSetup};

} // namespace Dovrak::ClassIds::DovrakSetup
