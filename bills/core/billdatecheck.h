#pragma once

#include "common/platform/result.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace Dovrak::Db {
class Statements;
}

namespace Dovrak::Bills {

// A bill dated before the base period of the carry-forward: %1 the first day of that period.
inline const QString MsgBeforeCarryForward = QStringLiteral("单据日期不能早于账套结转期间的第一天(%1)！");

// Refuses a bill dated before the first day of the carry-forward's base period (tblSystemInfo rows 46
// and 47; Stock::OpeningStock) with BillRefusal::CarriedForward and MsgBeforeCarryForward. The
// carry-forward deleted the bills before that day and keeps what they did to stock in the opening
// rows of its base period; stock and every report count bills from that day on, so a bill dated
// before it would move current stock while a rebuild leaves it out. A bill in any period from the
// base on stays allowed. Runs inside the save's transaction, on its statements, so that a
// carry-forward another program makes cannot slip between the check and the write.
Status checkBillDate(Db::Statements &statements, const QDate &date);
// The same where the save has read rows 46 and 47 with its other reading (an invalid or a null value
// where a row is missing).
Status checkBillDate(const QDate &date, const QVariant &carryForwardYear, const QVariant &carryForwardPeriod);

} // namespace Dovrak::Bills
