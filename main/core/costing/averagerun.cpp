#include "main/core/costing/averagerun.h"

#include "common/db/dates.h"
#include "common/db/query.h"
#include "common/db/systeminfo.h"
#include "common/db/transaction.h"
#include "common/stock/billmovements.h"
#include "common/stock/billtypes.h"
#include "common/stock/openingstock.h"
#include "common/stock/stockposting.h"
#include "common/stock/zerorule.h"
#include "main/core/costing/runsupport.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace Dovrak::Costing {

namespace {

struct Pool
{
    double qty = 0;
    double amount = 0;
};

struct IssueToPrice
{
    qint64 itemId = 0;
    qint64 billId = 0;
    qint64 lineId = 0;
    qint64 stockId = 0;
    double qty = 0;    // as on the line
    double amount = 0; // as on the line before the run
};

// The pools of every item and the issue lines to price, from one pass over the bills that count.
Status readPools(const QSqlDatabase &db, const DateRange &range, QHash<qint64, Pool> &pools, QList<IssueToPrice> &issues)
{
    const Result<Stock::OpeningStock> opening = Stock::OpeningStock::read(db);
    if (!opening)
        return opening.status();
    const Result<Stock::PlaceTotals> openings = Stock::openingSums(db, {}, QDate());
    if (!openings)
        return openings.status();
    for (auto it = openings->cbegin(); it != openings->cend(); ++it) {
        Pool &pool = pools[it.key().itemId];
        pool.qty += it.value().qty;
        pool.amount += it.value().amount;
    }

    Stock::MovementQuery query;
    query.to = range.end;
    // Transfers never count.
    query.bills = opening->billCondition(QStringLiteral("a"))
        && billsOfTypes({Stock::BillTypeId::Receipt, Stock::BillTypeId::Stocktake, Stock::BillTypeId::Issue});
    return Stock::forEachMovement(db, query, [&](const Stock::Movement &line) {
        const QDate date = Db::parseDate(line.date);
        const bool pooled = line.type == Stock::BillTypeId::Receipt || line.type == Stock::BillTypeId::Stocktake
            || (line.type == Stock::BillTypeId::Issue && range.start.isValid() && date < range.start);
        if (pooled) {
            // Movements are signed as they move stock: an issue line already counts negated.
            Pool &pool = pools[line.itemId];
            pool.qty += line.qty;
            pool.amount += line.amount;
        }
        if (line.type == Stock::BillTypeId::Issue && (!range.start.isValid() || date >= range.start))
            issues.append({line.itemId, line.billId, line.lineId, line.stockId, -line.qty, -line.amount});
        return true;
    });
}

// Writes the price of every issue line whose item has a pool, in bill-line order, and posts the changes
// of the lines' amounts to current stock through `poster`.
Status writePrices(const QSqlDatabase &db, const QHash<qint64, Pool> &pools, QList<IssueToPrice> &issues,
                   const Stock::ZeroRule &zero, Stock::StockPoster &poster)
{
    std::sort(issues.begin(), issues.end(), [](const IssueToPrice &a, const IssueToPrice &b) {
        return std::pair(a.billId, a.lineId) < std::pair(b.billId, b.lineId);
    });
    Stock::LinePriceWriter update(db);
    IssueAmountChanges changes;
    for (const IssueToPrice &line : std::as_const(issues)) {
        const auto pool = pools.constFind(line.itemId);
        if (pool == pools.cend() || zero.isZeroQuantity(pool->qty))
            continue;
        const double price = pool->amount / pool->qty;
        if (const Status written = update.write(line.billId, line.lineId, price); !written)
            return written;
        changes.add(line.itemId, line.stockId, line.amount, line.qty * price);
    }
    return changes.post(poster);
}

} // namespace

Status checkAverageRange(const DateRange &range)
{
    return checkRunEnd(range.end);
}

Status calcAverageOutPrice(const QSqlDatabase &db, const DateRange &range)
{
    if (const Status taken = checkAverageRange(range); !taken)
        return taken;
    const RunPageCache cache(db);
    return Db::inTransaction(db, [&]() -> Status {
        // Everything the run prices by is read inside its write transaction, so that no other
        // program can change it between the read and the write.
        const Result<Stock::ZeroRule> zero = Stock::ZeroRule::read(db);
        if (!zero)
            return zero.status();
        QHash<qint64, Pool> pools;
        QList<IssueToPrice> issues;
        if (const Status read = readPools(db, range, pools, issues); !read)
            return read;
        Stock::StockPoster poster(db);
        if (const Status priced = writePrices(db, pools, issues, *zero, poster); !priced)
            return priced;
        // Empty rows go by the one zero rule of posting and the rebuild: a row whose quantity is 0 but
        // whose amount is not stays, as a rebuild keeps it.
        if (const Status removed = poster.removeZeroRows(); !removed)
            return removed;
        return Db::SystemInfo::write(db, Db::SystemInfo::LastCostRunDate, range.end.toString(QStringLiteral("yyyy-MM-dd")));
    });
}

} // namespace Dovrak::Costing
