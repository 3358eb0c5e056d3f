#pragma once

#include <QString>
#include <QStringList>

// The class identities the component DovrakSelfReport serves: its factory creates these, and its DovrakSelfReport.json
// lists the same (checked by the platform tests).
namespace Dovrak::ClassIds::DovrakSelfReport {

inline const QString clsSelfReport = QStringLiteral("DovrakSelfReport.clsSelfReport");

inline const QStringList All = {clsSelfReport};

} // namespace Dovrak::ClassIds::DovrakSelfReport
