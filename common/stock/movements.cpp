#include "common/stock/movements.h"

namespace Dovrak::Stock {

QString billMovementsSql(const QString &billCondition)
{
    return QStringLiteral(
               " SELECT b.fitemid AS fitemid, a.fstockid1 AS fstockid,"
               "        CASE WHEN a.ftrantype = 3 THEN -b.fqty ELSE b.fqty END AS fqty,"
               "        CASE WHEN a.ftrantype = 3 THEN -b.famount ELSE b.famount END AS famount"
               "   FROM icstockbill AS a INNER JOIN icstockbillentry AS b ON b.finterid = a.finterid"
               "  WHERE a.ftrantype IN (1, 3, 5, 9) AND %1"
               " UNION ALL"
               " SELECT b.fitemid, a.fstockid2, -b.fqty, -b.famount"
               "   FROM icstockbill AS a INNER JOIN icstockbillentry AS b ON b.finterid = a.finterid"
               "  WHERE a.ftrantype = 9 AND %1")
        .arg(billCondition);
}

} // namespace Dovrak::Stock
