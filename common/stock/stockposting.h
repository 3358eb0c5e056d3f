#pragma once

#include "common/db/statements.h"
#include "common/platform/result.h"
#include "common/stock/zerorule.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace Dovrak::Stock {

// Posting of bills to current stock (tblTimeStock: one row per item and warehouse). Everything here
// writes inside the caller's transaction, so that a bill's rows, its numbers and its effect on
// current stock are committed or rolled back together.
//
//   Stock::StockPoster poster(db);                 // one per connection; statements prepared once
//   auto moves = poster.billMovements(interId, Stock::Posting::Apply);
//   poster.post(*moves);
//   poster.removeZeroRows();
//   auto negative = poster.negativeStock(*moves);

enum class Posting { Apply = 1, Reverse = -1 };

// The change of one item's stock in one warehouse (`stockId` null for stock kept without one).
struct StockMovement
{
    qint64 itemId = 0;
    QVariant stockId;
    double qty = 0;
    double amount = 0;
};

// An item whose stock in a warehouse that a write lowers is below zero after the posting: the
// columns of the negative-stock list (货品代码, 货品名称, 规格型号, 计量单位, 出库数, 出库后库存,
// 出库前库存) and the item and warehouse they are about.
struct NegativeStockRow
{
    QString number;
    QString name;
    QString model;
    QString unit;
    double billQty = 0;     // 出库数: what the write takes out there
    double stockQty = 0;    // 出库后库存: the stock after the posting
    double stockBefore = 0; // 出库前库存: stockQty + billQty
    qint64 itemId = 0;
    QVariant stockId;
    // The decimals stock was judged at (ZeroRule::heldQuantityDecimals): a list shows its figures to
    // them, so that -0.0035 judged below zero does not show as 0.00.
    int heldDecimals = 0;
};

// The rows that may count as empty under any decimals (ZeroRule: a quantity below half a unit of
// no decimals, an amount below half a cent). The text is also the condition of the partial
// index ix_tblTimeStock_zero, which the clean-up reaches them by: keep the two the same.
inline const QString ZeroStockRowCondition = QStringLiteral("abs(ifnull(fqty, 0)) < 0.5 AND abs(ifnull(famount, 0)) < 0.005");

// The current-stock rows that are empty under `rule`: ZeroStockRowCondition, so that the index
// serves, narrowed by the rule itself.
Query::Condition emptyStockRows(const ZeroRule &rule);

// The posting statements of one connection, prepared once and reused. Keep it no longer than the
// connection it was made for.
class StockPoster
{
public:
    explicit StockPoster(const QSqlDatabase &db);
    StockPoster(const StockPoster &) = delete;
    StockPoster &operator=(const StockPoster &) = delete;

    // The movements of the stored lines of bill `interId` by its type's posting signs (billtypes.h),
    // summed per item and warehouse, in the order of item and warehouse; negated for Reverse.
    // Whether the bill is cancelled is the caller's to judge.
    Result<QList<StockMovement>> billMovements(qint64 interId, Posting posting);

    // Adds each movement to the current-stock row of its item and warehouse, inserting the row when
    // there is none.
    Status post(const QList<StockMovement> &movements);

    // Deletes every current-stock row of the account set that holds nothing as the account set's
    // ZeroRule judges it (or `rule`, read by the caller in the same transaction).
    Status removeZeroRows();
    Status removeZeroRows(const ZeroRule &rule);

    // The negative-stock check of a write, after its posting: of `movements` (the changes a write
    // makes, PostingPlan), those that take stock away (quantity below zero) at an item and warehouse
    // that holds less than nothing now, ordered by item code. The stock is judged by the account set's
    // ZeroRule (or `rule`); a place the write does not lower is never listed, whatever it holds.
    Result<QList<NegativeStockRow>> negativeStock(const QList<StockMovement> &movements);
    Result<QList<NegativeStockRow>> negativeStock(const QList<StockMovement> &movements, const ZeroRule &rule);

private:
    Db::Statements m_statements;
};

// One-off forms of the above, for callers that post a single bill on a connection.

// Posts the stored lines of bill `interId` (applied on save and uncancel, reversed on delete and
// cancel), then removes the rows left at zero.
Status postBill(const QSqlDatabase &db, qint64 interId, Posting posting);

// Adds `qty` and `amount` to the current-stock row of an item and warehouse, inserting it when missing.
Status postStockChange(const QSqlDatabase &db, qint64 itemId, const QVariant &stockId, double qty, double amount);

// Deletes every current-stock row whose quantity and amount are both zero (ZeroRule).
Status removeZeroStockRows(const QSqlDatabase &db);

// The negative-stock check of a posted bill: every (item, warehouse) that the bill's posting lowers
// and whose current stock is now below zero, in the order of the item code.
Result<QList<NegativeStockRow>> negativeStockAfterPosting(const QSqlDatabase &db, qint64 interId);

} // namespace Dovrak::Stock
