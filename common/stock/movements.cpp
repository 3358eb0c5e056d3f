/*
 * Writes the SQL that turns bill lines into signed quantities and amounts per warehouse. Each half
 * covers one warehouse column of the bill, so a line whose type has a sign for both yields two
 * rows.
 */
#include "common/stock/movements.h"

#include "common/stock/billtypes.h"

#include <QStringList>

namespace Dovrak::Stock {

namespace {

// The lines of the bill types whose signs move the warehouse of `column`, signed by the type.
QString side(const QString &column, int BillType::*sign, const QString &billCondition)
{
    QStringList types;
    QStringList negated;
    for (const BillType &type : BillTypes) {
        if (type.*sign == 0)
            continue;
        types.append(QString::number(type.type));
        if (type.*sign < 0)
            negated.append(QString::number(type.type));
    }
    // The negated types fill %1 at once; the place still open takes fqty or famount below.
    const QString signedValue = negated.isEmpty()
        ? QStringLiteral("b.%1")
        : QStringLiteral("CASE WHEN a.ftrantype IN (%1) THEN -b.%2 ELSE b.%2 END").arg(negated.join(u','));
    return QStringLiteral(" SELECT b.fitemid AS fitemid, a.%1 AS fstockid, %2 AS fqty, %3 AS famount"
                          "   FROM icstockbill AS a INNER JOIN icstockbillentry AS b ON b.finterid = a.finterid"
                          "  WHERE a.ftrantype IN (%4) AND %5")
        .arg(column, signedValue.arg(QStringLiteral("fqty")), signedValue.arg(QStringLiteral("famount")), types.join(u','),
             billCondition);
}

} // namespace

QString billMovementsSql(const QString &billCondition)
{
    // UNION would merge equal rows and lose their quantities. The condition stands in both halves,
    // so positional placeholders in it are bound twice.
    return side(QStringLiteral("fstockid1"), &BillType::signStock1, billCondition) + QStringLiteral(" UNION ALL")
        + side(QStringLiteral("fstockid2"), &BillType::signStock2, billCondition);
}

} // namespace Dovrak::Stock
