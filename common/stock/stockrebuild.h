#pragma once

#include "common/platform/result.h"
#include "common/stock/stocksum.h"

#include <QList>
#include <QSqlDatabase>
#include <QVariant>

#include <memory>

namespace Dovrak::Stock {

// One row of current stock: an item in a warehouse (fstockid null for opening data kept without one).
struct StockRow
{
    qint64 itemId = 0;
    QVariant stockId;
    double qty = 0;
    double amount = 0;
};

// Current stock computed from scratch: the opening rows (OpeningStock) plus the lines of every bill
// that is not cancelled — receipts (1), stocktakes (5) and the receiving side of transfers (9) at
// fstockid1, less issues (3) at fstockid1 and the sending side of transfers at fstockid2 — summed
// per item and warehouse, in the order of item and warehouse. A group whose quantity and amount
// both add up to zero (ZeroRule::isEmptySum) is left out, exactly as posting deletes such rows. The balance rows
// and the lines are read once each, side by side in the order of the item through their item
// indexes, and summed item by item as StockSums, to the decimal the figures come to whatever their
// order (StockSum::decimal), as posting writes a row: an empty value adds nothing, a group of empty
// values has an empty sum, and a row without warehouse is a group of its own.
Result<QList<StockRow>> computeCurrentStock(const QSqlDatabase &db);

// Replaces tblTimeStock by the computed stock, written row by row in the order of item and warehouse
// as it is computed; runs inside the caller's transaction.
Status rebuildTimeStock(const QSqlDatabase &db);

// The rebuild as one unit of work (updateStock): in its own transaction, rolled back on failure so
// that the old current stock stays.
Status updateStock(const QSqlDatabase &db);

// Current stock as tblTimeStock holds it, summed per item and warehouse, in the same order.
Result<QList<StockRow>> readTimeStock(const QSqlDatabase &db);

// The figures an item's stock at one warehouse sums, as the rebuild adds them: its opening rows and
// the lines of its bills that count. What a stock row alone cannot tell (whether it holds a residue of
// large figures) they tell (ZeroRule).
struct PlaceSums
{
    StockSum qty;
    StockSum amount;
};

// The current stock of single items written afresh as rebuildTimeStock writes every item's: from the
// item's opening rows and the lines of its bills that count, summed by the same rule, inside the
// caller's transaction. For the few items whose stock rows a write has left without quantity but with
// less than half a cent (StockPoster::removeZeroRows), which only the sums of their bills can judge,
// where a rebuild of every item would cost far more. The rules of the account set are read and the
// statements prepared once; destroy it before its connection closes.
//
//   Stock::ItemStockRebuild itemStock(db);
//   if (const Status prepared = itemStock.prepare(); !prepared)
//       return prepared;
//   ...                                        // the item's opening rows written
//   if (const Status rebuilt = itemStock.rebuild(itemId); !rebuilt)
//       return rebuilt;
class ItemStockRebuild
{
public:
    explicit ItemStockRebuild(const QSqlDatabase &db);
    ~ItemStockRebuild();
    ItemStockRebuild(const ItemStockRebuild &) = delete;
    ItemStockRebuild &operator=(const ItemStockRebuild &) = delete;

    // Reads the opening-stock rule and the zero rule and prepares the statements.
    Status prepare();
    // Replaces the rows of tblTimeStock of the item by its current stock computed from scratch.
    Status rebuild(qint64 itemId);
    // The figures the item's stock at warehouse `stockId` (null: none) sums, computed from scratch.
    Result<PlaceSums> placeSums(qint64 itemId, const QVariant &stockId);

private:
    struct Statements;
    // Sums the item's opening rows and lines per warehouse.
    Status sum(qint64 itemId);
    QSqlDatabase m_db;
    std::unique_ptr<Statements> m_statements;
};

// ItemStockRebuild::placeSums once, on a connection: for the few places whose stock row alone cannot
// be judged.
Result<PlaceSums> placeSums(const QSqlDatabase &db, qint64 itemId, const QVariant &stockId);

} // namespace Dovrak::Stock
