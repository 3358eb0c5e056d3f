#pragma once

#include "common/db/sqlitestatement.h"
#include "common/db/statements.h"
#include "common/platform/result.h"
#include "common/stock/postingplan.h"
#include "common/stock/stockposting.h"
#include "common/stock/zerorule.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

namespace Dovrak::Setup {

// The opening figures the item rows of the import give, written as the items' opening stock, inside
// the transaction of the import's batch. An item's opening rows change by the one rule 货品初始数据
// follows too (Stock::changeOpening, common/stock/openingrows.h): where they stand, each in its
// warehouse, and each row's change posted to the current stock of its warehouse as every write posts
// (Stock::PostingPlan); an item without opening rows gets one without warehouse, where a quantity or
// an amount is given. What the items' opening rows come to is read once a batch. Where negative stock
// is refused, a row that leaves a place it lowers below zero is refused with the places and their
// stock, and its savepoint takes back what it wrote; a place the row does not lower is never judged.
// Current stock equals a rebuild whenever a batch commits: the rows the batch's postings left empty
// are removed at its end.
//
//   ImportOpeningStock opening(statements, negativeStockRefused);
//   opening.prepare();
//   opening.beginBatch(itemsTheBatchFound, lastIdTaken);     // after the batch's BEGIN
//   opening.write(itemId, qty, amount);                       // the last write of each item row
//   opening.endBatch();                                       // before the batch's COMMIT
class ImportOpeningStock
{
public:
    // `statements`: the import's statements on its connection, which must outlive this.
    // `negativeStockRefused`: whether the account set refuses negative stock (允许负库存 off), as the
    // import's caller knows it.
    ImportOpeningStock(Db::Statements &statements, bool negativeStockRefused);

    // Reads the opening-stock rule of the account set and prepares the statements.
    Status prepare();

    // A batch begins: the zero rule is read, and what the opening rows come to of the items `itemIds`
    // (those its rows found by code) and of every item after `lastId` (the ids it may take for new
    // items).
    Status beginBatch(const QList<qint64> &itemIds, qint64 lastId);

    // The item's opening becomes `qty` and `amount`, as the sheet gives what all its opening rows come
    // to (OpeningStock: after a carry-forward the period-opening rows of its base period too, which stay
    // as they are; the opening-data rows take the rest). Figures that the item's opening rows already
    // come to, each as stored (Stock::OpeningPrecision::held: the quantity to the decimals stock is held
    // with, the amount within ZeroTolerance), keep the rows as they are. Otherwise the opening-data rows
    // change where they stand, as 货品初始数据 changes them for the same figures typed there
    // (Stock::givenOpening: the price the rows list, or one worked out from the amount; the memo kept);
    // an item without them gets one without warehouse unless both figures are zero. What that moves is
    // posted to current stock; where negative stock is refused and that leaves a place it lowers below
    // zero (at the held decimals), the row is refused with the reason, to be rolled back by its
    // savepoint. `itemId` is an item the batch found or one it added (an id after the one beginBatch was
    // given). To be the last write of its row: what it wrote counts from then on.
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
    // What an item's opening rows come to, and of it what the period-opening rows of a carry-forward
    // hold (none without a carry-forward).
    struct Opening
    {
        Figures all;
        Figures carried;
    };

    // The refusal of a row whose posting leaves the places `below` below zero.
    Status negativeStockRefusal(const QList<Stock::NegativeStockRow> &below);

    Db::Statements &m_statements;
    bool m_negativeStockRefused;
    Stock::ZeroRule m_zeroRule;
    Db::SqliteStatement m_sums; // what the opening rows of the batch's items come to, by item
    QVariantList m_openingValues;
    QHash<qint64, Opening> m_openings; // what each item's opening rows come to now, of items that have them
    Stock::StockPoster m_poster;
    bool m_posted = false; // whether the batch has posted to current stock
};

} // namespace Dovrak::Setup
