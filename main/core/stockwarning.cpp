#include "main/core/stockwarning.h"

#include "common/db/query.h"
#include "common/stock/stocklevel.h"

#include <QSqlQuery>

namespace Dovrak {

// The row's warning, or nothing where its quantity lies outside a level only by a double's own
// error: a current-stock row is itself a running sum (0.1 + 0.2 is held as 0.30000000000000004),
// and such a row is at a maximum of 0.3, not above it.
static std::optional<StockWarning> warningOf(const QSqlQuery &row)
{
    const Stock::StockLevel min = Stock::StockLevel::of(row.value(4));
    const Stock::StockLevel max = Stock::StockLevel::of(row.value(5));
    StockWarning w;
    w.quantity = row.value(6).toDouble();
    const bool excess = max.below(w.quantity);
    if (!excess && !min.above(w.quantity))
        return std::nullopt;
    w.number = row.value(0).toString();
    w.name = row.value(1).toString();
    w.model = row.value(2).toString();
    w.unit = row.value(3).toString();
    w.minQty = min.value;
    w.maxQty = max.value;
    if (excess)
        w.excess = w.quantity - w.maxQty;
    else
        w.shortage = w.minQty - w.quantity;
    return w;
}

Result<QList<StockWarning>> loadStockWarnings(const QSqlDatabase &db)
{
    // SQLite's comparison keeps every row outside a level and some that lie outside it only by a
    // double's own error; warningOf judges them again.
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
    while (rows->next()) {
        if (std::optional<StockWarning> warning = warningOf(*rows))
            warnings.append(std::move(*warning));
    }
    return warnings;
}

} // namespace Dovrak
