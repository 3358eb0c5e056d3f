#pragma once

#include <QObject>
#include <QString>

namespace Dovrak {

// clsCGIn of DovrakIn: goods receipt bills. Transfer and issue bills also take receipt lines through
// it: the chosen bill ids and line ids come back as comma lists in ReturnString and ReturnString1.
class ICGIn
{
public:
    virtual ~ICGIn() = default;

    virtual QString strAppPath() const = 0;
    virtual void setStrAppPath(const QString &value) = 0;
    virtual QString ReturnString() const = 0;
    virtual void setReturnString(const QString &value) = 0;
    virtual QString ReturnString1() const = 0;
    virtual void setReturnString1(const QString &value) = 0;

    virtual bool newInfo(QStringView strSerialNo) = 0;
    virtual bool findInfo(QStringView strSerialNo) = 0;
};

} // namespace Dovrak

Q_DECLARE_INTERFACE(Dovrak::ICGIn, "dovrak.ICGIn/1")
