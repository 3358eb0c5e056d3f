#pragma once

#include <QString>
#include <QStringList>

// The class identities the component DovrakReport serves: its factory creates these, and its DovrakReport.json
// lists the same (checked by the platform tests).
namespace Dovrak::ClassIds::DovrakReport {

inline const QString clsReport = QStringLiteral("DovrakReport.clsReport");

inline const QStringList All = {clsReport};

} // namespace Dovrak::ClassIds::DovrakReport
