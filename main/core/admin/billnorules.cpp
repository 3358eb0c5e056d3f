/*
 * Loads and saves the numbering rows of tblMaxBillNo. A save runs every rule through checkRule
 * before it opens the transaction, so a refused list has touched no row. The offered types stand
 * both in the SQL of the load and in isOfferedType; the two must agree, or a rule that was loaded
 * could not be saved again.
 */
#include "main/core/admin/billnorules.h"

#include "common/db/query.h"
#include "common/db/transaction.h"

#include <QSqlQuery>

namespace Dovrak::Admin {

namespace {

bool isOfferedType(int typeId)
{
    return typeId == 1 || typeId == 3 || typeId == 5;
}

Status checkRule(const BillNoRule &rule)
{
    if (!isOfferedType(rule.typeId))
        return Status::failure(QStringLiteral("单据类型%1的编号不在此处设置！").arg(rule.typeId));
    if (rule.billName.trimmed().isEmpty())
        return Status::failure(MsgEnterBillName);
    // Both bounds are allowed values: 0 and 99999999 pass, -1 and 100000000 are refused.
    if (rule.lastSerial < 0 || rule.lastSerial > MaxLastSerial)
        return Status::failure(MsgLastSerialOutOfRange);
    if (rule.serialLength < MinSerialLength || rule.serialLength > MaxSerialLength)
        return Status::failure(MsgSerialLengthOutOfRange);
    return {};
}

} // namespace

Result<QList<BillNoRule>> loadBillNoRules(const QSqlDatabase &db)
{
    Result<QSqlQuery> query = Db::select(
        db,
        QStringLiteral("SELECT ftypeid, fDefaultBillName, fPreLetter, fbillno, flength, fNewBillName FROM tblMaxBillNo "
                       "WHERE ftypeid IN (1, 3, 5) ORDER BY ftypeid"));
    if (!query)
        return Result<QList<BillNoRule>>::failure(query.error());
    QList<BillNoRule> rules;
    while (query->next()) {
        // The values are placed by position, so the column order of the SELECT must follow the
        // member order of BillNoRule.
        rules.append({query->value(0).toInt(), query->value(1).toString(), query->value(2).toString(),
                      query->value(3).toLongLong(), query->value(4).toInt(), query->value(5).toString()});
    }
    return rules;
}

qsizetype firstUnnamedRule(const QList<BillNoRule> &rules)
{
    for (qsizetype i = 0; i < rules.size(); ++i) {
        // The same blank test as in checkRule, so the index found here is a row for which the save
        // would refuse the list.
        if (rules.at(i).billName.trimmed().isEmpty())
            return i;
    }
    return -1;
}

Status saveBillNoRules(const QSqlDatabase &db, const QList<BillNoRule> &rules)
{
    for (const BillNoRule &rule : rules) {
        if (Status checked = checkRule(rule); !checked)
            return checked;
    }
    return Db::inTransaction(db, [&]() -> Status {
        for (const BillNoRule &rule : rules) {
            // fDefaultBillName is left out of the SET list, so an edited defaultBillName is not
            // stored.
            const Status updated = Db::execute(
                db,
                QStringLiteral(
                    "UPDATE tblMaxBillNo SET fPreLetter = ?, fbillno = ?, flength = ?, fNewBillName = ? WHERE ftypeid = ?"),
                {rule.pattern.trimmed(), rule.lastSerial, rule.serialLength, rule.billName, rule.typeId});
            if (!updated)
                return updated;
        }
        return {};
    });
}

} // namespace Dovrak::Admin
