/*
 * Builds bill numbers from a rule stored for each bill type: a pattern whose placeholder words are
 * replaced by parts of the date and a serial. The serial comes from the type's counter in
 * tblMaxBillNo or, when reuse is asked for, from the freed serials in tblBillNoAdd. getBillNo only
 * reads and proposes a number, while takeBillNumber looks for one not in use, then moves the
 * counter or removes the freed serial. Both go through applyNumberPattern, so they format alike,
 * yet the number taken can differ from the one proposed.
 */
#include "bills/core/billnumber.h"

#include "common/db/statements.h"

#include <QSqlQuery>

namespace Dovrak::Bills {

namespace {

// Placeholders as they stand in a pattern. Every occurrence is replaced, so fixed text in a
// pattern cannot contain these words.
const QString Year = QStringLiteral("年");
const QString Month = QStringLiteral("月");
const QString Day = QStringLiteral("日");
const QString Serial = QStringLiteral("序号");

// Freed serials of a type, in the order they are offered again.
Result<QStringList> freedSerials(Db::Statements &statements, int billType)
{
    QStringList serials;
    const Status read = statements.forEachRow(
        QStringLiteral("SELECT finterid FROM tblBillNoAdd WHERE ftypeid = ? ORDER BY fOrder, rowid"), {billType},
        [&serials](const Db::SqliteStatement &row) {
            serials.append(row.value(0).toString());
            return true;
        });
    if (!read)
        return read.problem();
    return serials;
}

} // namespace

bool NumberingRule::hasSerial() const
{
    return pattern.contains(Serial);
}

// A type without a row in tblMaxBillNo is no failure: the result then holds an empty optional,
// which callers must tell apart from a failed read.
Result<std::optional<NumberingRule>> readNumberingRule(Db::Statements &statements, int billType)
{
    std::optional<NumberingRule> rule;
    const Status read = statements.forEachRow(
        QStringLiteral("SELECT fPreLetter, fbillno, flength, fYLength FROM tblMaxBillNo WHERE ftypeid = ?"), {billType},
        [&rule](const Db::SqliteStatement &row) {
            // A NULL year length counts as 2 digits, whereas a stored 0 is kept and drops the year
            // from the number.
            rule = NumberingRule{row.value(0).toString(), row.value(1).toLongLong(), row.value(2).toInt(),
                                 row.value(3).isNull() ? 2 : row.value(3).toInt()};
            return false;
        });
    if (!read)
        return read.problem();
    return rule;
}

Result<std::optional<NumberingRule>> readNumberingRule(const QSqlDatabase &db, int billType)
{
    Db::Statements statements(db);
    return readNumberingRule(statements, billType);
}

// The length is a minimum: serial 7 at length 4 gives "0007", but 12345 stays "12345". A negative
// length is raised to 0 because QString::arg would take it as left alignment.
QString paddedSerial(qint64 serial, int length)
{
    return QStringLiteral("%1").arg(serial, qMax(length, 0), 10, QChar(u'0'));
}

// With two year digits, the pattern "A年月-序号", March 2024 and serial "0012" give "A2403-0012". Year
// lengths outside 0 to 4 are refused.
Result<QString> applyNumberPattern(const NumberingRule &rule, const QDate &date, const QString &serial)
{
    if (rule.yearDigits < 0 || rule.yearDigits > 4)
        return Result<QString>::failure(QStringLiteral("年份位数无效: %1").arg(rule.yearDigits));
    const QString year = QStringLiteral("%1").arg(date.year(), 4, 10, QChar(u'0')).right(rule.yearDigits);
    QString number = rule.pattern;
    number.replace(Month, QStringLiteral("%1").arg(date.month(), 2, 10, QChar(u'0')));
    number.replace(Day, QStringLiteral("%1").arg(date.day(), 2, 10, QChar(u'0')));
    number.replace(Year, rule.yearDigits == 0 ? QString() : year);
    // The serial goes in last, so that its own text is never searched for the date placeholders.
    number.replace(Serial, serial);
    return number;
}

// A kept serial wins over freed ones and the counter, so a stored bill keeps it under a new date.
// Without a rule billNo stays empty and only the kept serial is handed back. Whether the number is
// already in use is not checked here.
Result<BillNumber> getBillNo(Db::Statements &statements, int billType, const QDate &date, bool reuseFreedSerials,
                             const std::optional<QString> &keptSerial)
{
    const Result<std::optional<NumberingRule>> rule = readNumberingRule(statements, billType);
    if (!rule)
        return Result<BillNumber>::failure(rule.error());
    BillNumber number;
    if (!rule->has_value()) {
        number.serial = keptSerial.value_or(QString());
        return number;
    }
    number.hasRule = true;
    number.serialLength = (*rule)->serialLength;
    if (keptSerial) {
        number.serial = *keptSerial;
    } else {
        number.serial = paddedSerial((*rule)->lastSerial + 1, (*rule)->serialLength);
        if (reuseFreedSerials) {
            const Result<QStringList> freed = freedSerials(statements, billType);
            if (!freed)
                return Result<BillNumber>::failure(freed.error());
            if (!freed->isEmpty()) {
                number.serial = freed->first();
                number.freedSerial = true;
            }
        }
    }
    const Result<QString> billNo = applyNumberPattern(**rule, date, number.serial);
    if (!billNo)
        return Result<BillNumber>::failure(billNo.error());
    number.billNo = *billNo;
    return number;
}

Result<BillNumber> getBillNo(const QSqlDatabase &db, int billType, const QDate &date, bool reuseFreedSerials,
                             const std::optional<QString> &keptSerial)
{
    Db::Statements statements(db);
    return getBillNo(statements, billType, date, reuseFreedSerials, keptSerial);
}

// Pass a bill's own id as exceptInterId so that it does not collide with itself. The query selects
// the constant 1, so a valid value means a row was found.
Result<bool> billNumberExists(Db::Statements &statements, const QString &billNo, qint64 exceptInterId)
{
    const Result<QVariant> found = statements.scalar(
        QStringLiteral("SELECT 1 FROM icstockbill WHERE fbillno = ? AND finterid <> ? LIMIT 1"), {billNo, exceptInterId});
    if (!found)
        return Result<bool>::failure(found.error());
    return found->isValid();
}

Result<bool> billNumberExists(const QSqlDatabase &db, const QString &billNo, qint64 exceptInterId)
{
    Db::Statements statements(db);
    return billNumberExists(statements, billNo, exceptInterId);
}

// Without a rule a typed number is returned as it is, an untyped one gives an empty optional, and
// nothing is written. With a rule even a typed number uses up a serial. The writes are separate
// statements and no transaction is opened here.
Result<std::optional<BillNumber>> takeBillNumber(Db::Statements &statements, int billType, const QDate &date,
                                                 bool reuseFreedSerials, const QString &typedBillNo)
{
    using Taken = Result<std::optional<BillNumber>>;
    const bool typed = !typedBillNo.isEmpty();
    const Result<std::optional<NumberingRule>> readRule = readNumberingRule(statements, billType);
    if (!readRule)
        return Taken::failure(readRule.error());
    if (!readRule->has_value()) {
        if (!typed)
            return std::optional<BillNumber>();
        BillNumber number;
        number.billNo = typedBillNo;
        return std::optional<BillNumber>(number);
    }
    const NumberingRule &rule = **readRule;
    BillNumber number;
    number.hasRule = true;
    // A pattern without the serial placeholder gives the same number for every serial, so
    // insisting on a free one could keep the counter loop below from ending.
    number.serialLength = rule.serialLength;
    // Only a generated number with a serial can move on when it is taken.
    const bool mustBeFree = !typed && rule.hasSerial();
    // Also leaves the candidate in number.billNo; since both searches stop at the first free
    // serial, the last one written is the one accepted.
    const auto numberIsFree = [&](const QString &serial) -> Result<bool> {
        const Result<QString> billNo = applyNumberPattern(rule, date, serial);
        if (!billNo)
            return Result<bool>::failure(billNo.error());
        number.billNo = *billNo;
        if (!mustBeFree)
            return true;
        const Result<bool> taken = billNumberExists(statements, *billNo);
        if (!taken)
            return taken;
        return !*taken;
    };

    bool found = false;
    if (reuseFreedSerials) {
        const Result<QStringList> freed = freedSerials(statements, billType);
        if (!freed)
            return Taken::failure(freed.error());
        // Freed serials whose number is in use are passed over and stay in the table; if none
        // fits, the counter is used.
        for (const QString &serial : *freed) {
            const Result<bool> free = numberIsFree(serial);
            if (!free)
                return Taken::failure(free.error());
            if (*free) {
                number.serial = serial;
                number.freedSerial = true;
                found = true;
                break;
            }
        }
    }
    if (!found) {
        qint64 serial = rule.lastSerial + 1;
        for (;; ++serial) {
            const Result<bool> free = numberIsFree(paddedSerial(serial, rule.serialLength));
            if (!free)
                return Taken::failure(free.error());
            if (*free)
                break;
        }
        number.serial = paddedSerial(serial, rule.serialLength);
        // Raises the counter past the skipped serials too: with a last serial of 41 and 42 and 43
        // in use, 44 is taken and 3 is added.
        const Status raised = statements.execute(
            QStringLiteral("UPDATE tblMaxBillNo SET fbillno = fbillno + ? WHERE ftypeid = ?"),
            {serial - rule.lastSerial, billType});
        if (!raised)
            return Taken::failure(raised.error());
    }
    // The serial taken is no longer free, whether it was a freed one or one equal to it.
    const Status removed = statements.execute(QStringLiteral("DELETE FROM tblBillNoAdd WHERE ftypeid = ? AND finterid = ?"),
                                              {billType, number.serial});
    if (!removed)
        return Taken::failure(removed.error());
    // The typed text replaces the generated number only now, while number.serial keeps the serial
    // used up for it.
    if (typed)
        number.billNo = typedBillNo;
    return std::optional<BillNumber>(number);
}

} // namespace Dovrak::Bills
