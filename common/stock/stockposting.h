#pragma once

#include "common/db/statements.h"
#include "common/platform/result.h"
#include "common/stock/stocksum.h"
#include "common/stock/zerorule.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <memory>
#include <set>
#include <utility>
#include <vector>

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
    // Where the change sums several figures (the lines of a bill), those figures as summed, by which a
    // residue of the sum is told from a change (PostingPlan) and posting tells the decimal a row comes
    // to; qty and amount are their values. Without figures, the change is the one figure qty or amount.
    StockSum qtySum{};
    StockSum amountSum{};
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

// The rows that may count as empty under any decimals (ZeroRule::mayBeResidueRow: a quantity below
// half a unit of no decimals, an amount below half a cent). The text is also the condition of the partial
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
    ~StockPoster();
    StockPoster(const StockPoster &) = delete;
    StockPoster &operator=(const StockPoster &) = delete;

    // The movements of the stored lines of bill `interId` by its type's posting signs (billtypes.h),
    // summed per item and warehouse, in the order of item and warehouse; negated for Reverse.
    // Whether the bill is cancelled is the caller's to judge.
    Result<QList<StockMovement>> billMovements(qint64 interId, Posting posting);

    // Adds each movement to the current-stock row of its item and warehouse, inserting the row when
    // there is none, as the rebuild writes a place (StockSum::decimal): the row holds the decimal that
    // it and the movement's figures come to, or their sum where a figure is no short decimal (a cost
    // run's amounts). A row the doubles cannot place within a few units in its last place (most of what
    // it held went, and the rounding of its larger past would be left in it) has its item written
    // afresh from its bills by the next clean-up (removeZeroRows).
    Status post(const QList<StockMovement> &movements);

    // Deletes every current-stock row of the account set that surely holds nothing as the account
    // set's ZeroRule judges it (or `rule`, read by the caller in the same transaction): isEmptyRow.
    // A row that the postings since the last clean-up left with less than half a unit and half a cent
    // may be a residue of its sums, or stock held finer, or an amount a cost run left (0.003333…): only
    // its sums tell (ZeroRule::isEmptySum), so its item's stock is written afresh from its bills
    // (ItemStockRebuild), as a rebuild writes it; so is the stock of the items whose rows a posting
    // took most of (post).
    Status removeZeroRows();
    Status removeZeroRows(const ZeroRule &rule);
    // The same with every row left without quantity and with less than half a cent judged by its sums,
    // whatever wrote it.
    Status removeAllZeroRows(const ZeroRule &rule);

    // The negative-stock check of a write, after its posting: of `movements` (the changes a write
    // makes, PostingPlan), those that take stock away (quantity below zero) at an item and warehouse
    // that holds less than nothing now, ordered by item code. The stock is judged by the account set's
    // ZeroRule (or `rule`), a row a little below zero by its sums (a residue of large figures is no
    // stock below zero); a place the write does not lower is never listed, whatever it holds.
    Result<QList<NegativeStockRow>> negativeStock(const QList<StockMovement> &movements);
    Result<QList<NegativeStockRow>> negativeStock(const QList<StockMovement> &movements, const ZeroRule &rule);

private:
    // An item and warehouse, a row without warehouse first.
    using Place = std::pair<qint64, std::pair<bool, qint64>>;

    struct RowStatements;
    struct PlaceRow;

    // The rows of the place of `movement`.
    Result<PlaceRow> readRow(const StockMovement &movement);
    // The rows of the places of `movements`, in their order, in one pass; none where a place comes
    // twice or where the movements are fewer than the items of their range.
    Status readRows(const QList<StockMovement> &movements, std::vector<PlaceRow> &rows);
    // Adds `movement` to its place's rows as they stand (post).
    Status write(const StockMovement &movement, const PlaceRow &row);
    // removeZeroRows of the rows of `posted`, or of every row, and of the items `afresh`.
    Status removeEmptyRows(const ZeroRule &rule, const std::set<Place> *posted, std::set<qint64> afresh);

    Db::Statements m_statements;
    std::unique_ptr<RowStatements> m_rows; // prepared by the first post
    double m_finestQuantity = 0;           // half a unit of the held decimals, as the post at hand reads them
    std::set<Place> m_posted;              // the places posted to since the last clean-up
    std::set<qint64> m_afresh;             // the items whose rows a posting since then could not place surely
};

// Whether two negative-stock lists name the same items and warehouses with the same quantities, in
// any order: the list the user agreed to and the one the same write leaves when it is done again.
bool sameNegativeStock(QList<NegativeStockRow> agreed, QList<NegativeStockRow> now);

// Deletes every current-stock row that holds nothing (ZeroRule): as StockPoster::removeZeroRows, with
// every row left without quantity and with less than half a cent judged by its sums; for a one-off
// clean-up on a connection.
Status removeZeroStockRows(const QSqlDatabase &db);

} // namespace Dovrak::Stock
