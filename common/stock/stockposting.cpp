#include "common/stock/stockposting.h"

#include "common/db/numbers.h"
#include "common/db/query.h"
#include "common/stock/movements.h"

#include <QSqlQuery>

namespace Dovrak::Stock {

namespace {

// The bill's movements summed per item and warehouse.
QString summedBillMovements()
{
    return QStringLiteral("SELECT fitemid, fstockid, sum(fqty) AS fqty, sum(famount) AS famount FROM (%1) "
                          "GROUP BY fitemid, fstockid")
        .arg(billMovementsSql(QStringLiteral("a.finterid = ?")));
}

} // namespace

Status postStockChange(const QSqlDatabase &db, int itemId, const QVariant &stockId, double qty, double amount)
{
    const Result<int> updated = Db::executeCounted(
        db,
        QStringLiteral("UPDATE tblTimeStock SET fqty = ifnull(fqty, 0) + ?, famount = ifnull(famount, 0) + ? "
                       "WHERE fitemid = ? AND fstockid IS ?"),
        {qty, amount, itemId, stockId});
    if (!updated)
        return Status::failure(updated.error());
    if (*updated > 0)
        return {};
    return Db::execute(db, QStringLiteral("INSERT INTO tblTimeStock (fitemid, fqty, famount, fstockid) VALUES (?, ?, ?, ?)"),
                       {itemId, qty, amount, stockId});
}

Status postBill(const QSqlDatabase &db, int interId, Posting posting)
{
    Result<QSqlQuery> movements = Db::select(db, summedBillMovements(), {interId, interId});
    if (!movements)
        return Status::failure(movements.error());
    const double sign = posting == Posting::Apply ? 1.0 : -1.0;
    while (movements.value().next()) {
        const Status posted = postStockChange(db, movements->value(0).toInt(), movements->value(1),
                                              sign * movements->value(2).toDouble(), sign * movements->value(3).toDouble());
        if (!posted)
            return posted;
    }
    return removeZeroStockRows(db);
}

Status removeZeroStockRows(const QSqlDatabase &db)
{
    return Db::execute(db, QStringLiteral("DELETE FROM tblTimeStock WHERE abs(ifnull(fqty, 0)) < ? AND abs(ifnull(famount, 0)) < ?"),
                       {ZeroTolerance, ZeroTolerance});
}

Result<QList<NegativeStockRow>> negativeStockAfterPosting(const QSqlDatabase &db, int interId)
{
    Result<QSqlQuery> query = Db::select(
        db,
        QStringLiteral("SELECT c.fnumber, c.fname, ifnull(c.fmodel, ''), ifnull(c.funit, ''), -m.fqty, m.fstock "
                       "FROM (SELECT s.fitemid, s.fqty, (SELECT sum(t.fqty) FROM tblTimeStock AS t "
                       "       WHERE t.fitemid = s.fitemid AND t.fstockid IS s.fstockid) AS fstock FROM (%1) AS s) AS m "
                       "LEFT JOIN icitem AS c ON c.fitemid = m.fitemid "
                       "WHERE m.fqty < 0 AND m.fstock < ? ORDER BY c.fnumber")
            .arg(summedBillMovements()),
        {interId, interId, -ZeroTolerance});
    if (!query)
        return Result<QList<NegativeStockRow>>::failure(query.error());
    QList<NegativeStockRow> rows;
    while (query.value().next())
        rows.append({query->value(0).toString(), query->value(1).toString(), query->value(2).toString(),
                     query->value(3).toString(), query->value(4).toDouble(), query->value(5).toDouble()});
    return rows;
}

} // namespace Dovrak::Stock
