#pragma once

#include "common/db/sqlitestatement.h"
#include "common/platform/result.h"
#include "common/stock/stockrebuild.h"
#include "common/stock/zerorule.h"
#include "setup/core/importstatement.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

namespace Dovrak::Setup {

// The opening figures the item rows of the import give, written as the items' opening stock, inside
// the transaction of the import's batch. What the items' opening rows come to is read once a batch,
// and the current stock of the items whose opening changed is rebuilt once, at the batch's end, by
// the stock rebuild's own rule (Stock::ItemStockRebuild): current stock equals a rebuild whenever a
// batch commits.
//
//   ImportOpeningStock opening(db);
//   opening.prepare();
//   opening.beginBatch(itemsTheBatchFound, lastIdTaken);     // after the batch's BEGIN
//   opening.write(itemId, qty, amount);                       // the last write of each item row
//   opening.endBatch();                                       // before the batch's COMMIT
class ImportOpeningStock
{
public:
    explicit ImportOpeningStock(const QSqlDatabase &db);

    // Reads the opening-stock rule and the zero rule of the account set and prepares the statements.
    Status prepare();

    // A batch begins: what the opening rows come to of the items `itemIds` (those its rows found by
    // code) and of every item after `lastId` (the ids it may take for new items) is read.
    Status beginBatch(const QList<qint64> &itemIds, qint64 lastId);

    // The item's opening rows are replaced by one row of the opening data, without warehouse; period
    // rows stay. Figures that the item's opening rows already come to (ZeroRule::isEmptyRow of the
    // difference: the quantity to the decimals stock is held with, the amount as stored) keep the rows
    // as they are, with their warehouses, and so leave current stock as it is: the rebuild of the
    // item's stock reads all its bill lines, which is most of an import's time where an item has many.
    // `itemId` is an item the batch found or one it added (an id after the one beginBatch was given).
    // To be the last write of its row: what it wrote counts from then on.
    Status write(qint64 itemId, double qty, double amount);

    // The batch ends, before its commit: the current stock of every item whose opening it changed is
    // rebuilt, in the order the rows changed them.
    Status endBatch();

private:
    struct Figures
    {
        double qty = 0;
        double amount = 0;
    };

    QSqlDatabase m_db;
    Stock::ZeroRule m_zeroRule;
    Db::SqliteStatement m_sums; // what the opening rows of the batch's items come to, by item
    QVariantList m_openingValues;
    ImportStatement m_openingDelete;
    ImportStatement m_openingInsert;
    QHash<qint64, Figures> m_figures; // what each item's opening rows come to now
    QList<qint64> m_changed;          // the items whose opening the batch changed, in order
    QSet<qint64> m_changedItems;      // the same, to find them
    Stock::ItemStockRebuild m_itemStock;
};

} // namespace Dovrak::Setup
