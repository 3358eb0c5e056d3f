#pragma once

#include "common/db/sqlitestatement.h"
#include "common/platform/result.h"
#include "common/stock/postingplan.h"
#include "common/stock/stockposting.h"
#include "common/stock/zerorule.h"
#include "setup/core/importstatement.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

namespace Dovrak::Setup {

// The opening figures the item rows of the import give, written as the items' opening stock, inside
// the transaction of the import's batch. What the items' opening rows come to is read once a batch.
// A row that changes an item's opening posts the change to current stock as every write does
// (Stock::PostingPlan): what the item's old opening rows moved at each warehouse taken away, the new
// row added. Where negative stock is refused, a row that leaves a place it lowers below zero is
// refused with the places and their stock, and its savepoint takes back what it wrote. Current stock
// equals a rebuild whenever a batch commits: the rows the batch's postings left empty are removed at
// its end.
//
//   ImportOpeningStock opening(db, negativeStockRefused);
//   opening.prepare();
//   opening.beginBatch(itemsTheBatchFound, lastIdTaken);     // after the batch's BEGIN
//   opening.write(itemId, qty, amount);                       // the last write of each item row
//   opening.endBatch();                                       // before the batch's COMMIT
class ImportOpeningStock
{
public:
    // `negativeStockRefused`: whether the account set refuses negative stock (允许负库存 off), as the
    // import's caller knows it.
    ImportOpeningStock(const QSqlDatabase &db, bool negativeStockRefused);

    // Reads the opening-stock rule of the account set and prepares the statements.
    Status prepare();

    // A batch begins: the zero rule is read, and what the opening rows come to of the items `itemIds`
    // (those its rows found by code) and of every item after `lastId` (the ids it may take for new
    // items).
    Status beginBatch(const QList<qint64> &itemIds, qint64 lastId);

    // The item's opening rows are replaced by one row of the opening data, without warehouse; period
    // rows stay. Figures that the item's opening rows already come to (ZeroRule::isEmptyRow of the
    // difference: the quantity to the decimals stock is held with, the amount as stored) keep the rows
    // as they are, with their warehouses, and so leave current stock as it is. What the replacement
    // moves is posted to current stock; where negative stock is refused and that leaves a place it
    // lowers below zero (at the held decimals), the row is refused with the reason, to be rolled back
    // by its savepoint. `itemId` is an item the batch found or one it added (an id after the one
    // beginBatch was given). To be the last write of its row: what it wrote counts from then on.
    Status write(qint64 itemId, double qty, double amount);

    // The batch ends, before its commit: the current-stock rows its postings left empty are removed,
    // as every write removes them (StockPoster::removeZeroRows).
    Status endBatch();

private:
    struct Figures
    {
        double qty = 0;
        double amount = 0;
    };

    // What the item's opening rows move, taken away in `plan`: one movement a row, at its warehouse.
    Status takeOldOpening(qint64 itemId, Stock::PostingPlan &plan);
    // The refusal of a row whose posting leaves the places `below` below zero.
    Status negativeStockRefusal(const QList<Stock::NegativeStockRow> &below);

    QSqlDatabase m_db;
    bool m_negativeStockRefused;
    Stock::ZeroRule m_zeroRule;
    Db::SqliteStatement m_sums;        // what the opening rows of the batch's items come to, by item
    Db::SqliteStatement m_openingRows; // an item's opening rows, one by one
    QVariantList m_openingValues;
    ImportStatement m_openingDelete;
    ImportStatement m_openingInsert;
    QHash<qint64, Figures> m_figures; // what each item's opening rows come to now, of items that have them
    Stock::StockPoster m_poster;
    bool m_posted = false; // whether the batch has posted to current stock
};

} // namespace Dovrak::Setup
