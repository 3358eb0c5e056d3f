#pragma once

#include <QObject>
#include <QString>

namespace Dovrak {

// clsSCOut: the public class of the transfer component DovrakDB and, as a class of its own with the
// same members, of the issue component DovrakOut. The methods always return false; what a
// selection chose comes back in ReturnString (bill ids) and ReturnString1 (line ids), comma lists.
class ISCOut
{
public:
    virtual ~ISCOut() = default;

    virtual QString ReturnString1() const = 0;
    virtual void setReturnString1(const QString &value) = 0;
    virtual QString ReturnString() const = 0;
    virtual void setReturnString(const QString &value) = 0;
    virtual QString UserRight() const = 0;
    virtual void setUserRight(const QString &value) = 0;

    virtual bool newInfo(QStringView strSerialNo) = 0;
    virtual bool findInfo(QStringView strSerialNo) = 0;
    // The query and list windows in selection mode; `strSql` is accepted and not applied.
    virtual bool findInfo1(QStringView strSerialNo, const QString &strSql) = 0;
};

} // namespace Dovrak

Q_DECLARE_INTERFACE(Dovrak::ISCOut, "dovrak.ISCOut/2")
