#pragma once

#include <QString>
#include <QStringList>

// The class identities the component DovrakDB serves: its factory creates these, and its DovrakDB.json
// lists the same (checked by the platform tests).
namespace Dovrak::ClassIds::DovrakDB {

inline const QString clsSCOut = QStringLiteral("DovrakDB.clsSCOut");

inline const QStringList All = {clsSCOut};

} // namespace Dovrak::ClassIds::DovrakDB
