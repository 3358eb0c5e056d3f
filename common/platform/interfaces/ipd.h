#pragma once

#include <QObject>
#include <QString>

namespace Dovrak {

// clsPD of DovrakPD: stocktaking bills. The members stand in the order of the class: the properties,
// then the methods that open the component's windows. newInfo, findInfo and findInfo1 compare their
// caller token first (newInfo the receipt component's newInfo token, findInfo and findInfo1 its
// findInfo token) and do nothing on a mismatch. The Boolean methods always return false and
// findInfo2 always returns an empty text: what a selection chose comes back in ReturnString (bill
// ids) and ReturnString1 (line ids), comma lists.
class IPD
{
public:
    virtual ~IPD() = default;

    // Kept by the instance; nothing reads it.
    virtual QString billName() const = 0;
    virtual void setBillName(const QString &value) = 0;
    // The program folder the caller hands over; the component works with the session's folder.
    virtual QString strAppPath() const = 0;
    virtual void setStrAppPath(const QString &value) = 0;
    virtual QString ReturnString1() const = 0;
    virtual void setReturnString1(const QString &value) = 0;
    virtual QString ReturnString() const = 0;
    virtual void setReturnString(const QString &value) = 0;
    // A rights list handed over by the caller; rights are always checked against the session's.
    virtual QString UserRight() const = 0;
    virtual void setUserRight(const QString &value) = 0;

    // The entry window for a new stocktake; returns when it is closed.
    virtual bool newInfo(QStringView strSerialNo) = 0;
    // The entry window for a new stocktake, without a caller token; `strInterIds` is kept, unused.
    virtual bool downFromOrder(const QString &strInterIds) = 0;
    // The query window (and the list window its OK opens); returns when they are closed.
    virtual bool findInfo(QStringView strSerialNo) = 0;
    // The query window in selection mode, then ReturnString and ReturnString1 hold the choice;
    // `strSql` is accepted and not applied.
    virtual bool findInfo1(QStringView strSerialNo, const QString &strSql) = 0;
    // As findInfo1, without a caller token.
    virtual QString findInfo2(const QString &strSql) = 0;
};

} // namespace Dovrak

Q_DECLARE_INTERFACE(Dovrak::IPD, "dovrak.IPD/2")
