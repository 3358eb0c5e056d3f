#pragma once

#include "common/platform/result.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace Dovrak::Stock {

// The numbering rule of a bill type (tblMaxBillNo): a pattern with the placeholders 年, 月, 日 and
// 序号, the last serial given out, the serial's width and how many digits of the year 年 stands for.
struct NumberingRule
{
    QString pattern;
    qint64 lastSerial = 0;
    int serialLength = 0;
    int yearDigits = 2;
};

// The rule of `billType`; no value when the type has no rule (its bills then get an empty number).
Result<std::optional<NumberingRule>> readNumberingRule(const QSqlDatabase &db, int billType);

// `serial` in decimal, with leading zeros up to `length` digits; a longer serial is kept whole.
QString paddedSerial(qint64 serial, int length);

// The pattern with every 月 and 日 replaced by the date's month and day (two digits), every 年 by
// the last `yearDigits` digits of the year (none for 0) and every 序号 by `serial`. Fails when
// the year digits are not between 0 and 4.
Result<QString> applyNumberPattern(const NumberingRule &rule, const QDate &date, const QString &serial);

// The number a bill of `billType` dated `date` would get now, and its serial: the next serial of
// the rule, or the first freed serial of the type when `reuseFreedSerials` is set; with
// `keptSerial` (an edited bill keeping its serial under a new date) that serial instead. Nothing is
// written: two windows may show the same proposal (getBillNo).
struct BillNumber
{
    QString billNo;
    QString serial;
    bool freedSerial = false;  // the serial is a freed one, taken from tblBillNoAdd
    int serialLength = 0;
    bool hasRule = false;      // false: the bill type has no numbering rule, the number is empty
};
Result<BillNumber> getBillNo(const QSqlDatabase &db, int billType, const QDate &date, bool reuseFreedSerials,
                             const std::optional<QString> &keptSerial = std::nullopt);

// Gives a new bill its number inside the transaction that saves it: either the first freed serial
// of the type (its tblBillNoAdd row is deleted; the rule's last serial stays) or the rule's next
// serial (the rule's last serial is raised by adding 1 to the stored value). A number typed by the
// user replaces the generated one but still takes its serial. A freed serial equal to the serial
// taken is removed too, so a serial is never handed out twice.
Result<BillNumber> takeBillNumber(const QSqlDatabase &db, int billType, const QDate &date, bool reuseFreedSerials,
                                  const QString &typedBillNo = QString());

// Whether a bill other than `exceptInterId` already has the number (any bill type).
Result<bool> billNumberExists(const QSqlDatabase &db, const QString &billNo, int exceptInterId = 0);

} // namespace Dovrak::Stock
