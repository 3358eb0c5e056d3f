#pragma once

#include <QString>
#include <QStringList>

// The class identities the component DovrakOut serves: its factory creates these, and its DovrakOut.json
// lists the same (checked by the platform tests).
namespace Dovrak::ClassIds::DovrakOut {

inline const QString clsSCOut = QStringLiteral("DovrakOut.clsSCOut");

inline const QStringList All = {clsSCOut};

} // namespace Dovrak::ClassIds::DovrakOut
