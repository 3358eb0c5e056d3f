#pragma once

#include <QObject>
#include <QString>

namespace Dovrak {

// clsCGIn of DovrakIn: goods receipt bills. An instance lives for one call: create it, set at most
// strAppPath, call one method, read ReturnString and ReturnString1 where the call fills them, and
// release it. The methods that open a window take the caller token of their method (findInfo1 takes
// findInfo's; findInfo2 and downFromOrder take none) and return at once, showing nothing, on any
// other token. The Boolean results are always false and findInfo2's text is always empty: what a
// call chose comes back in the properties.
//
// Transfer and issue bills pull receipt lines in with findInfo2 (their 从采购入库单下推):
//
//   Component<ICGIn> receipt = createObject<ICGIn>(u"DovrakIn.clsCGIn"_s);
//   if (!receipt) return;                       // the registry has shown why
//   receipt->findInfo2(QString());              // the receipt query and list windows, modal
//   const QStringList bills = receipt->ReturnString().split(u',', Qt::SkipEmptyParts);
//   const QStringList lines = receipt->ReturnString1().split(u',', Qt::SkipEmptyParts);
//   // bills[k] is the finterid of the receipt that line lines[k] (its fentryid) belongs to; a bill
//   // stands once for every line chosen of it. Both are empty when the user chose nothing.
//
// What findInfo2 promises its caller:
// - Both properties are emptied before the windows open; the call returns once the user has closed
//   the receipt query window (directly, or through the list its OK opened).
// - They are filled only by the list's 下推 (Ctrl+D): the selected line rows in list order (by bill
//   id, then line order), the total row never; ReturnString holds each row's finterid and
//   ReturnString1 its fentryid, so both lists have the same length and pair up position by
//   position. Closing the list or the query window without 下推 leaves both empty.
// - Only receipts that are checked (fstatus 1) and not cancelled (fcancellation 0) are listed: the
//   query window fixes its 审核标志 and 作废标志 lists, and a bound condition holds it in the query.
// - The ids are those of icstockbill and icstockbillentry of the session's account set; the caller
//   reads the lines themselves (vGIn or the tables) in its own transaction.
//
// findInfo1 (token CallerToken::Receipt_findInfo1) is the same with 追加 (Ctrl+Z) instead of 下推:
// each chosen bill once in ReturnString, in the order of its first chosen line, and ReturnString1
// empty.
class ICGIn
{
public:
    virtual ~ICGIn() = default;

    // Stored and returned; nothing in the component reads them (the component takes its folder
    // from the program's).
    virtual QString billName() const = 0;
    virtual void setBillName(const QString &value) = 0;
    virtual QString strAppPath() const = 0;
    virtual void setStrAppPath(const QString &value) = 0;

    // The chosen line ids (fentryid) and bill ids (finterid) of the last findInfo1 or findInfo2,
    // comma lists without a comma at either end.
    virtual QString ReturnString1() const = 0;
    virtual void setReturnString1(const QString &value) = 0;
    virtual QString ReturnString() const = 0;
    virtual void setReturnString(const QString &value) = 0;

    // The caller's right list; rights are always checked against the logged-in user's own.
    virtual QString UserRight() const = 0;
    virtual void setUserRight(const QString &value) = 0;

    // The entry window with a new receipt, modal.
    virtual bool newInfo(QStringView strSerialNo) = 0;
    // The entry window with a new receipt, opened once control is back in the event loop: the call
    // returns at once. `strInterIds` is not used.
    virtual bool downFromOrder(const QString &strInterIds) = 0;
    // The receipt query window and its list, modal.
    virtual bool findInfo(QStringView strSerialNo) = 0;
    // The query and list windows in selection mode 追加 (findInfo1) or 下推 (findInfo2), modal. A
    // caller's condition `strSql` is accepted and not applied: the list is narrowed through the query
    // window's own criteria, so that no text of a caller becomes part of a statement.
    virtual bool findInfo1(QStringView strSerialNo, const QString &strSql) = 0;
    virtual QString findInfo2(const QString &strSql) = 0;
};

} // namespace Dovrak

Q_DECLARE_INTERFACE(Dovrak::ICGIn, "dovrak.ICGIn/2")
