#pragma once

#include "common/platform/interfaces/ibillcomponent.h"

namespace Dovrak {

// clsCGIn of DovrakIn: goods receipt bills, a bill component class (ibillcomponent.h). newInfo,
// findInfo and findInfo1 take the caller tokens of their methods (findInfo1 takes findInfo's);
// downFromOrder and findInfo2 take none. downFromOrder opens the entry window once control is back
// in the event loop: the call returns at once.
//
// Transfer and issue bills pull receipt lines in with findInfo2 (their 从采购入库单下推):
//
//   Component<ICGIn> receipt = createObject(ClassIds::DovrakIn::clsCGIn);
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
using ICGIn = IBillComponentEx;

namespace ClassIds::DovrakIn {
inline constexpr ClassIdentity<ICGIn> clsCGIn{u"DovrakIn.clsCGIn"};
} // namespace ClassIds::DovrakIn

} // namespace Dovrak
