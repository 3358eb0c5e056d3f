#include "common/stock/countedbills.h"

#include "common/query/ranges.h"

#include <QStringList>

namespace Dovrak::Stock {

QString movingTypes(bool sided)
{
    QStringList types;
    for (const BillType &type : BillTypes) {
        if (type.stored && (type.movesStock() || (sided && type.side != BillSide::None)))
            types.append(QString::number(type.type));
    }
    return types.join(u", ");
}

QString countedBillsClause(bool sided, const Query::Condition &bills)
{
    return QStringLiteral("a.fcancellation = 0 AND a.ftrantype IN (%1)%2").arg(movingTypes(sided), bills.andClause());
}

Query::Condition billConditionOf(const MovementQuery &query)
{
    // fdate is a column of the bill alone, so it needs no table alias.
    Query::Condition bills = Query::DateRange{query.from, query.to}.condition(QStringLiteral("fdate"));
    if (query.checkedOnly)
        bills &= Query::Condition(QStringLiteral("a.fstatus = 1"), {}, {}, Query::Condition::Form::Term);
    return bills && query.bills;
}

BillType countingRule(int type)
{
    BillType rule = billType(type);
    if (!rule.movesStock())
        rule.signStock1 = rule.side == BillSide::Issue ? -1 : +1;
    return rule;
}

bool readsBillFields(const MovementQuery &query)
{
    return query.withDetail || query.withBillFields;
}

} // namespace Dovrak::Stock
