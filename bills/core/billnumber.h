#pragma once

#include "common/platform/result.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace Dovrak::Db {
class Statements;
}

namespace Dovrak::Bills {

// Bill numbers. The numbering rule of a bill type (tblMaxBillNo) is a pattern with the placeholders
// 年, 月, 日 and 序号, the last serial given out, the serial's width and how many digits of the year
// 年 stands for (empty: 2). A new bill's number is the pattern filled with its date and its serial:
// the rule's next serial, or the first freed serial of the type when freed serials are reused.
//
//   // the number an entry window proposes (writes nothing; two windows may show the same one)
//   Result<BillNumber> proposal = Bills::getBillNo(db, 9, date, settings.isAddDelNumber == 1);
//   // a stored bill whose date changes keeps its serial
//   Result<BillNumber> kept = Bills::getBillNo(db, 9, newDate, false, model.serial());
//
// The save takes the number for good inside its transaction (BillEngine::insertBill).
struct NumberingRule
{
    QString pattern;
    qint64 lastSerial = 0;
    int serialLength = 0;
    int yearDigits = 2;

    bool hasSerial() const; // whether the pattern holds 序号 (without it every bill of a day gets one number)
};

// The rule of `billType`; no value when the type has no rule.
Result<std::optional<NumberingRule>> readNumberingRule(const QSqlDatabase &db, int billType);
Result<std::optional<NumberingRule>> readNumberingRule(Db::Statements &statements, int billType);

// `serial` in decimal, with leading zeros up to `length` digits; a longer serial is kept whole.
QString paddedSerial(qint64 serial, int length);

// The pattern with every 月 and 日 replaced by the date's month and day (two digits), every 年 by
// the last `yearDigits` digits of the year (none for 0) and every 序号 by `serial`. Fails when the
// year digits are not between 0 and 4.
Result<QString> applyNumberPattern(const NumberingRule &rule, const QDate &date, const QString &serial);

// The number a bill of `billType` dated `date` would get now, and its serial: the next serial of the
// rule, or the first freed serial of the type when `reuseFreedSerials` is set; with `keptSerial` (a
// stored bill keeping its serial under a new date) that serial instead (getBillNo).
struct BillNumber
{
    QString billNo;
    QString serial;
    bool freedSerial = false; // the serial is a freed one, taken from tblBillNoAdd
    int serialLength = 0;
    bool hasRule = false; // false: the bill type has no numbering rule, the number is empty
};
Result<BillNumber> getBillNo(const QSqlDatabase &db, int billType, const QDate &date, bool reuseFreedSerials,
                             const std::optional<QString> &keptSerial = std::nullopt);
Result<BillNumber> getBillNo(Db::Statements &statements, int billType, const QDate &date, bool reuseFreedSerials,
                             const std::optional<QString> &keptSerial = std::nullopt);

// Gives a new bill its number inside the transaction that saves it. The serial is the first freed
// serial of the type (when reused; its tblBillNoAdd row is deleted and the rule's last serial stays)
// or the rule's next serial (the rule's last serial is raised to it). A generated number that
// another bill already has passes on to the next serial, so that a bill number stays unique among
// all bills; a pattern without 序号 gives every bill of a day the same number, as it always has. A
// typed number (not empty) replaces the generated one and still takes a serial. No value when the
// type has no rule and no number is typed: the save is refused then.
Result<std::optional<BillNumber>> takeBillNumber(Db::Statements &statements, int billType, const QDate &date,
                                                 bool reuseFreedSerials, const QString &typedBillNo = QString());

// Whether a bill other than `exceptInterId` already has the number (any bill type; the comparison
// ignores letter case, as the number column does).
Result<bool> billNumberExists(const QSqlDatabase &db, const QString &billNo, qint64 exceptInterId = 0);
Result<bool> billNumberExists(Db::Statements &statements, const QString &billNo, qint64 exceptInterId = 0);

} // namespace Dovrak::Bills

// The numbering functions under the namespace they had before the bill engine got its own.
namespace Dovrak::Stock {
using Bills::applyNumberPattern;
using Bills::BillNumber;
using Bills::billNumberExists;
using Bills::getBillNo;
using Bills::NumberingRule;
using Bills::paddedSerial;
using Bills::readNumberingRule;
} // namespace Dovrak::Stock
