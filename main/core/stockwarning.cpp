#include "main/core/stockwarning.h"

#include "common/db/query.h"

#include <QSqlQuery>

namespace Dovrak {

static StockWarning warningOf(const QSqlQuery &row)
{
    StockWarning w;
    w.number = row.value(0).toString();
    w.name = row.value(1).toString();
    w.model = row.value(2).toString();
    w.unit = row.value(3).toString();
    const QVariant minQty = row.value(4);
    const QVariant maxQty = row.value(5);
    w.minQty = minQty.toDouble();
    w.maxQty = maxQty.toDouble();
    w.quantity = row.value(6).toDouble();
    if (!maxQty.isNull() && w.quantity > w.maxQty)
        w.excess = w.quantity - w.maxQty;
    else
        w.shortage = w.minQty - w.quantity;
    return w;
}

Result<QList<StockWarning>> loadStockWarnings(const QSqlDatabase &db)
{
    Result<QSqlQuery> rows = Db::select(
        db,
        QStringLiteral("SELECT a.fnumber, a.fname, a.fmodel, a.funit, a.fMinQty, a.fMaxQty, "
                       "COALESCE(b.fqty, 0) AS fTimeQty "
                       "FROM icitem AS a LEFT OUTER JOIN tblTimeStock AS b ON a.fitemid = b.fitemid "
                       "WHERE COALESCE(b.fqty, 0) > a.fMaxQty OR COALESCE(b.fqty, 0) < a.fMinQty "
                       "ORDER BY a.fnumber, b.fstockid"));
    if (!rows)
        return Result<QList<StockWarning>>::failure(rows.error());
    QList<StockWarning> warnings;
    while (rows->next())
        warnings.append(warningOf(*rows));
    return warnings;
}

} // namespace Dovrak
