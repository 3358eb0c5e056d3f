#pragma once

#include "common/platform/result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace Dovrak::Stock {

// Every function here writes inside the caller's transaction (Db::Transaction), so that a bill's
// rows, its numbers and its effect on current stock are committed or rolled back together.

enum class Posting { Apply = 1, Reverse = -1 };

// Posts the stored lines of bill `interId` to current stock (tblTimeStock, one row per item and
// warehouse) by the bill type's rule (billMovementsSql), applied on save and uncancel, reversed on
// delete and cancel; then removes the rows left at zero. Whether the bill is cancelled is the
// caller's to judge: a cancelled bill is never applied.
Status postBill(const QSqlDatabase &db, int interId, Posting posting);

// Adds `qty` and `amount` to the current-stock row of an item and warehouse (`stockId` null for
// stock kept without a warehouse), inserting the row when there is none.
Status postStockChange(const QSqlDatabase &db, int itemId, const QVariant &stockId, double qty, double amount);

// Deletes every current-stock row whose quantity and amount are both zero (within ZeroTolerance),
// as every posting does after a bill's lines.
Status removeZeroStockRows(const QSqlDatabase &db);

// An item of a bill whose stock is below zero, after the bill was posted, in a warehouse that the
// bill takes stock from: the bill's quantity taken there and the stock left.
struct NegativeStockRow
{
    QString number;
    QString name;
    QString model;
    QString unit;
    double billQty = 0;
    double stockQty = 0;
};

// The negative-stock check before a save commits: every (item, warehouse) that the bill's posting
// lowers and whose current stock is now below zero, in the order of the item code.
Result<QList<NegativeStockRow>> negativeStockAfterPosting(const QSqlDatabase &db, int interId);

} // namespace Dovrak::Stock
