/*
 * Turns a movement query into the SQL that picks the bills that count, and gives the signs their
 * lines count with. The text of billConditionOf goes into countedBillsClause, behind the
 * cancellation test and the type list of countedTypes.
 */
#include "common/stock/countedbills.h"

#include "common/query/ranges.h"

#include <QStringList>

namespace Dovrak::Stock {

QString countedTypes(const MovementQuery &query)
{
    QStringList types;
    for (const BillType &type : BillTypes) {
        // Asked for types 2 and 3, the list is "3", or "2, 3" with sidedTypes.
        if (type.stored && (type.movesStock() || (query.sidedTypes && type.side != BillSide::None))
            && (query.billTypes.isEmpty() || query.billTypes.contains(type.type)))
            types.append(QString::number(type.type));
    }
    return types.isEmpty() ? QStringLiteral("-1") : types.join(u", ");
}

QString countedBillsClause(const MovementQuery &query, const Query::Condition &bills)
{
    return QStringLiteral("a.fcancellation = 0 AND a.ftrantype IN (%1)%2").arg(countedTypes(query), bills.andClause());
}

Query::Condition billConditionOf(const MovementQuery &query)
{
    // fdate is a column of the bill alone, so it needs no table alias.
    Query::Condition bills = Query::DateRange{query.from, query.to}.condition(QStringLiteral("fdate"));
    if (query.checkedOnly)
        bills &= Query::Condition(QStringLiteral("a.fstatus = 1"), {}, {}, Query::Condition::Form::Term);
    // The date condition stands first, so its values are bound before those of the query's own
    // condition.
    return bills && query.bills;
}

BillType countingRule(int type)
{
    BillType rule = billType(type);
    // Sales issue (4) gets -1; a type on neither side, such as 0, gets +1.
    if (!rule.movesStock())
        rule.signStock1 = rule.side == BillSide::Issue ? -1 : +1;
    return rule;
}

bool readsBillFields(const MovementQuery &query)
{
    return query.withDetail || query.withBillFields || query.withBillNoAndMemo;
}

bool readsBillNoAndMemo(const MovementQuery &query)
{
    return query.withDetail || query.withBillNoAndMemo;
}

} // namespace Dovrak::Stock
