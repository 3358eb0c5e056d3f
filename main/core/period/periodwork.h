#pragma once

#include "common/platform/result.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

// The month's and the year's end on an account set: the period close and its reverse, the
// carry-forward that deletes what lies before the current period, and the list of this month's
// unaudited bills. Each procedure reads the periods it works on (tblSystemInfo rows 1, 2, 4, 5) inside
// its own transaction, never from the session, and writes everything in that one transaction; a
// failure or a refusal leaves the account set exactly as it was. The window shows the result and
// moves the session's period on only after a success:
//
//     const Result<Period::YearPeriod> closed = withProgramDB(Period::closeStock);
//     if (closed)
//         session().gCurrentYear = closed->year, ...
namespace Dovrak::Period {

// An accounting period: a calendar month of a year.
struct YearPeriod
{
    int year = 0;
    int period = 0;

    YearPeriod next() const { return period == 12 ? YearPeriod{year + 1, 1} : YearPeriod{year, period + 1}; }
    YearPeriod previous() const { return period == 1 ? YearPeriod{year - 1, 12} : YearPeriod{year, period - 1}; }
    QDate firstDay() const { return QDate(year, period, 1); }
    bool operator==(const YearPeriod &) const = default;
    auto operator<=>(const YearPeriod &) const = default;
};

inline const QString MsgUncheckedBills = QStringLiteral(
    "当前期间存在未审核的单据!不能结账\n请通过系统设置->本期未审核的单据来了解详细信息!");
inline const QString MsgStartPeriod = QStringLiteral("当前期间是账套启用期间,不能反结账!");
inline const QString MsgCarryForwardPeriod = QStringLiteral("当前期间是账套结转期间,不能反结账!");
inline const QString MsgStockWouldChange = QStringLiteral("当前期间以前有未结账的单据,结转后库存会改变,不能结转!");
// A period row of tblSystemInfo that is missing or holds no valid year or period: %1 its name, %2 its
// number.
inline const QString MsgBadPeriodRow = QStringLiteral("账套的系统信息“%1”(第%2行)缺少或无效，请检查账套。");

// The current period (rows 4 and 5) and the start period (rows 1 and 2) of the account set; a row
// that is missing or holds no valid number is refused with MsgBadPeriodRow.
Result<YearPeriod> currentPeriod(const QSqlDatabase &db);
Result<YearPeriod> startPeriod(const QSqlDatabase &db);

// Closes the current period (Y, P): refused with MsgUncheckedBills while a bill of a type other than
// 0, dated in the period, is neither checked nor cancelled. Otherwise, per warehouse, item and unit,
// the period's opening rows (tblStockbal type 1 of (Y, P)) plus the period's bill lines — receipts
// (1, 2, 6, 7) and stocktakes (5, signed) at fstockid1, issues (3, 4, 8) taken from fstockid1 (a red
// bill's lines added back by their absolute value), transfers (9) into fstockid1 and out of
// fstockid2; cancelled bills never count — become the closing rows (type 2) of (Y, P) and the
// opening rows (type 1) of the next period, zero groups included, and rows 4 and 5 move on.
// Returns the new current period.
Result<YearPeriod> closeStock(const QSqlDatabase &db);

// Reverses the last close: refused in the start period (MsgStartPeriod) and in the base period of a
// carry-forward (MsgCarryForwardPeriod), whose opening rows are the only record of the bills it
// deleted. Otherwise deletes the opening rows of (Y, P) and the closing rows of the period before,
// and moves rows 4 and 5 back. Returns the new current period.
Result<YearPeriod> unCloseStock(const QSqlDatabase &db);

// The deletes of the carry-forward (the copy of the file is made before, by the window): the lines
// and bills dated before the first day of the current period (any type and state) and the tblStockbal
// rows of earlier periods; rows without year or period and tblTimeStock stay. Records (Y, P) as the
// carry-forward base period (rows 46 and 47). The current stock per item and warehouse is computed
// before and after; a difference (bills of a period that was never closed, or dated before the
// start) is refused with MsgStockWouldChange and nothing is deleted.
Status carryForward(const QSqlDatabase &db);

// The same, calling `keepAlive` now and then while it works: before each step and, during the long
// statements (the deletes take seconds on a year of bills), every few thousand steps of the database
// engine. A window uses it to keep its hourglass and status text painted; it must not use this
// connection, ask anything or end the work.
Status carryForwardKeepingAlive(const QSqlDatabase &db, const std::function<void()> &keepAlive);

// One bill of the unaudited list.
struct UnCheckedBill
{
    qint64 interId = 0;
    int tranType = 0;
    QString billName; // tblMaxBillNo.fNewBillName of the type; empty when the type has no row
    QString billNo;
    QString date; // fdate as stored (ISO)
};

// The bills dated in the calendar month of `today`, neither cancelled nor checked, of a type other
// than 0, by date and number.
Result<QList<UnCheckedBill>> unCheckedBills(const QSqlDatabase &db, const QDate &today);

} // namespace Dovrak::Period
