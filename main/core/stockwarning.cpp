#include "main/core/stockwarning.h"

#include "common/db/query.h"
#include "common/stock/stocklevel.h"

#include <QSqlQuery>

namespace Dovrak {

// The row's warning, or nothing where its quantity lies within the levels as the list shows them.
static std::optional<StockWarning> warningOf(const QSqlQuery &row, int quantityDecimals)
{
    const Stock::LevelJudgement judged = Stock::judgeLevels(row.value(6).toDouble(), Stock::StockLevel::of(row.value(4)),
                                                            Stock::StockLevel::of(row.value(5)), quantityDecimals);
    if (!judged.isOver() && !judged.isShort())
        return std::nullopt;
    StockWarning w;
    w.number = row.value(0).toString();
    w.name = row.value(1).toString();
    w.model = row.value(2).toString();
    w.unit = row.value(3).toString();
    w.quantity = judged.qty.value_or(0.0);
    w.minQty = judged.min.value_or(0.0);
    w.maxQty = judged.max.value_or(0.0);
    if (judged.isOver())
        w.excess = judged.overBy;
    else
        w.shortage = judged.shortBy;
    return w;
}

Result<QList<StockWarning>> loadStockWarnings(const QSqlDatabase &db, int quantityDecimals)
{
    // SQLite's comparison keeps every row that lies outside a level as shown: rounding keeps the order
    // of two figures or makes them equal, never reverses it. warningOf judges the rows kept again. A
    // level stored as a text (a damaged set) is read as StockLevel reads it, not as SQLite orders it
    // (above every number), so its rows are kept and judged there too.
    Result<QSqlQuery> rows = Db::select(
        db,
        QStringLiteral("SELECT a.fnumber, a.fname, a.fmodel, a.funit, a.fMinQty, a.fMaxQty, "
                       "COALESCE(b.fqty, 0) AS fTimeQty "
                       "FROM icitem AS a LEFT OUTER JOIN tblTimeStock AS b ON a.fitemid = b.fitemid "
                       "WHERE COALESCE(b.fqty, 0) > a.fMaxQty OR COALESCE(b.fqty, 0) < a.fMinQty "
                       "OR typeof(a.fMinQty) IN ('text', 'blob') OR typeof(a.fMaxQty) IN ('text', 'blob') "
                       "ORDER BY a.fnumber, b.fstockid"));
    if (!rows)
        return Result<QList<StockWarning>>::failure(rows.error());
    QList<StockWarning> warnings;
    while (rows->next()) {
        if (std::optional<StockWarning> warning = warningOf(*rows, quantityDecimals))
            warnings.append(std::move(*warning));
    }
    return warnings;
}

} // namespace Dovrak
