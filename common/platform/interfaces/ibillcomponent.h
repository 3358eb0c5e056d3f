#pragma once

#include "common/platform/interfaces/classidentity.h"

#include <QObject>
#include <QString>

namespace Dovrak {

// The public class of a bill component: clsSCOut of DovrakDB (transfers) and of DovrakOut (issues),
// and, with the members of IBillComponentEx besides, clsCGIn of DovrakIn (receipts) and clsPD of
// DovrakPD (stocktakes). An instance lives for one call: create it, set what the call needs, call
// one method, read ReturnString and ReturnString1 where the call fills them, and release it.
//
// The methods that open a window compare their caller token first and return at once, showing
// nothing, on any other token (each class's header names the tokens). The Boolean results are
// always false: what a selection chose comes back in ReturnString (bill ids, finterid) and
// ReturnString1 (line ids, fentryid), comma lists without a comma at either end.
class IBillComponent
{
public:
    virtual ~IBillComponent() = default;

    // The chosen line ids and bill ids of the last selection.
    virtual QString ReturnString1() const = 0;
    virtual void setReturnString1(const QString &value) = 0;
    virtual QString ReturnString() const = 0;
    virtual void setReturnString(const QString &value) = 0;

    // The caller's right list; rights are always checked against the logged-in user's own.
    virtual QString UserRight() const = 0;
    virtual void setUserRight(const QString &value) = 0;

    // The entry window with a new bill.
    virtual bool newInfo(QStringView strSerialNo) = 0;
    // The query window and the list its OK opens.
    virtual bool findInfo(QStringView strSerialNo) = 0;
    // The query and list windows in selection mode. A caller's condition `strSql` is accepted and
    // not applied: the list is narrowed through the query window's own criteria, so that no text of
    // a caller becomes part of a statement.
    virtual bool findInfo1(QStringView strSerialNo, const QString &strSql) = 0;
};

// The bill component classes that also keep a bill name and the program folder the caller hands
// over, and offer downFromOrder and findInfo2 (DovrakIn.clsCGIn, DovrakPD.clsPD).
class IBillComponentEx : public IBillComponent
{
public:
    // Stored and returned; nothing in the component reads them (the component takes its folder
    // from the program's).
    virtual QString billName() const = 0;
    virtual void setBillName(const QString &value) = 0;
    virtual QString strAppPath() const = 0;
    virtual void setStrAppPath(const QString &value) = 0;

    // The entry window with a new bill, without a caller token; `strInterIds` is not used.
    virtual bool downFromOrder(const QString &strInterIds) = 0;
    // As findInfo1, without a caller token; always returns an empty text.
    virtual QString findInfo2(const QString &strSql) = 0;
};

} // namespace Dovrak

Q_DECLARE_INTERFACE(Dovrak::IBillComponent, "dovrak.IBillComponent/1")
Q_DECLARE_INTERFACE(Dovrak::IBillComponentEx, "dovrak.IBillComponentEx/1")
