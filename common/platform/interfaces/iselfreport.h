#pragma once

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

} // namespace Dovrak

Q_DECLARE_INTERFACE(Dovrak::ISelfReport, "dovrak.ISelfReport/1")
