/*
 * Declares an abstract interface with a single call that receives the connection, title, token and
 * path as arguments, so no property has to be set first.
 */
#pragma once

#include "common/platform/interfaces/classidentity.h"

#include <QObject>
#include <QString>

namespace Dovrak {

// clsSelfReport of DovrakSelfReport: user-defined reports.
class ISelfReport
{
public:
    virtual ~ISelfReport() = default;

    virtual bool selfReport(const QString &strDBConnStr, const QString &strMsgTitle, QStringView strSerialNo,
                            const QString &strAppPath) = 0;
};

namespace ClassIds::DovrakSelfReport {
inline constexpr ClassIdentity<ISelfReport> clsSelfReport{u"DovrakSelfReport.clsSelfReport"};
} // namespace ClassIds::DovrakSelfReport

} // namespace Dovrak

// Changing this id breaks qobject_cast between binaries built with different ids.
Q_DECLARE_INTERFACE(Dovrak::ISelfReport, "dovrak.ISelfReport/1")
