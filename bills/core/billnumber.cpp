#include "bills/core/billnumber.h"

#include "bills/core/freedserials.h"
#include "common/db/query.h"

#include <QSqlQuery>

namespace Dovrak::Stock {

namespace {

const QString Year = QStringLiteral("年");
const QString Month = QStringLiteral("月");
const QString Day = QStringLiteral("日");
const QString Serial = QStringLiteral("序号");

// The serial a new bill takes: a freed one when reuse is on and one is left, else the rule's next.
Result<BillNumber> chooseSerial(const QSqlDatabase &db, int billType, const NumberingRule &rule, bool reuseFreedSerials)
{
    BillNumber number;
    number.hasRule = true;
    number.serialLength = rule.serialLength;
    number.serial = paddedSerial(rule.lastSerial + 1, rule.serialLength);
    if (!reuseFreedSerials)
        return number;
    const Result<std::optional<QString>> freed = firstFreedSerial(db, billType);
    if (!freed)
        return Result<BillNumber>::failure(freed.error());
    if (freed->has_value()) {
        number.serial = freed->value();
        number.freedSerial = true;
    }
    return number;
}

} // namespace

Result<std::optional<NumberingRule>> readNumberingRule(const QSqlDatabase &db, int billType)
{
    Result<QSqlQuery> query = Db::select(
        db, QStringLiteral("SELECT fPreLetter, fbillno, flength, fYLength FROM tblMaxBillNo WHERE ftypeid = ?"), {billType});
    if (!query)
        return Result<std::optional<NumberingRule>>::failure(query.error());
    if (!query.value().next())
        return std::optional<NumberingRule>();
    NumberingRule rule;
    rule.pattern = query->value(0).toString();
    rule.lastSerial = query->value(1).toLongLong();
    rule.serialLength = query->value(2).toInt();
    rule.yearDigits = query->value(3).isNull() ? 2 : query->value(3).toInt();
    return std::optional<NumberingRule>(rule);
}

QString paddedSerial(qint64 serial, int length)
{
    return QStringLiteral("%1").arg(serial, qMax(length, 0), 10, QChar(u'0'));
}

Result<QString> applyNumberPattern(const NumberingRule &rule, const QDate &date, const QString &serial)
{
    if (rule.yearDigits < 0 || rule.yearDigits > 4)
        return Result<QString>::failure(QStringLiteral("年份位数无效: %1").arg(rule.yearDigits));
    const QString year = QStringLiteral("%1").arg(date.year(), 4, 10, QChar(u'0')).right(rule.yearDigits);
    QString number = rule.pattern;
    number.replace(Month, QStringLiteral("%1").arg(date.month(), 2, 10, QChar(u'0')));
    number.replace(Day, QStringLiteral("%1").arg(date.day(), 2, 10, QChar(u'0')));
    number.replace(Year, rule.yearDigits == 0 ? QString() : year);
    number.replace(Serial, serial);
    return number;
}

Result<BillNumber> getBillNo(const QSqlDatabase &db, int billType, const QDate &date, bool reuseFreedSerials,
                             const std::optional<QString> &keptSerial)
{
    const Result<std::optional<NumberingRule>> rule = readNumberingRule(db, billType);
    if (!rule)
        return Result<BillNumber>::failure(rule.error());
    if (!rule->has_value())
        return BillNumber{QString(), keptSerial.value_or(QString()), false, 0, false};
    Result<BillNumber> number = keptSerial
                                    ? Result<BillNumber>(BillNumber{QString(), *keptSerial, false, (*rule)->serialLength, true})
                                    : chooseSerial(db, billType, **rule, reuseFreedSerials);
    if (!number)
        return number;
    const Result<QString> billNo = applyNumberPattern(**rule, date, number->serial);
    if (!billNo)
        return Result<BillNumber>::failure(billNo.error());
    number.value().billNo = *billNo;
    return number;
}

Result<BillNumber> takeBillNumber(const QSqlDatabase &db, int billType, const QDate &date, bool reuseFreedSerials,
                                  const QString &typedBillNo)
{
    Result<BillNumber> number = getBillNo(db, billType, date, reuseFreedSerials);
    if (!number || !number->hasRule) {
        if (number && !typedBillNo.isEmpty())
            number.value().billNo = typedBillNo;
        return number;
    }
    if (!number->freedSerial) {
        const Status raised = Db::execute(db, QStringLiteral("UPDATE tblMaxBillNo SET fbillno = fbillno + 1 WHERE ftypeid = ?"),
                                          {billType});
        if (!raised)
            return Result<BillNumber>::failure(raised.error());
    }
    const Result<int> removed = removeFreedSerial(db, billType, number->serial);
    if (!removed)
        return Result<BillNumber>::failure(removed.error());
    if (!typedBillNo.isEmpty())
        number.value().billNo = typedBillNo;
    return number;
}

Result<bool> billNumberExists(const QSqlDatabase &db, const QString &billNo, int exceptInterId)
{
    const Result<QVariant> found = Db::scalar(
        db, QStringLiteral("SELECT count(*) FROM icstockbill WHERE fbillno = ? AND finterid <> ?"), {billNo, exceptInterId});
    if (!found)
        return Result<bool>::failure(found.error());
    return found->toInt() > 0;
}

} // namespace Dovrak::Stock
