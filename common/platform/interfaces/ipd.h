#pragma once

#include <QObject>
#include <QString>

namespace Dovrak {

// clsPD of DovrakPD: stocktaking bills.
class IPD
{
public:
    virtual ~IPD() = default;

    virtual QString strAppPath() const = 0;
    virtual void setStrAppPath(const QString &value) = 0;

    virtual bool newInfo(QStringView strSerialNo) = 0;
    virtual bool findInfo(QStringView strSerialNo) = 0;
};

} // namespace Dovrak

Q_DECLARE_INTERFACE(Dovrak::IPD, "dovrak.IPD/1")
