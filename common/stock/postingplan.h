#pragma once

#include "common/stock/stockposting.h"
#include "common/stock/stocksum.h"

#include <QList>
#include <QMap>
#include <QVariant>

#include <utility>

namespace Dovrak::Stock {

// What one write does to current stock, per item and warehouse: what the bill's lines move after the
// write less what they moved before it. Every write of a bill judges stock through it: a new bill
// (nothing before), a change (the changed lines before and after), a delete or a cancel (nothing
// after) and a restore (nothing before).
//
// A write moves stock by exactly what its lines move, a cost run's unrounded amount of 0.003333…
// included, however small beside its figures (400,000,000,000.00 typed over as 400,000,000,000.01
// moves a cent): a place's change is nothing only where it is a residue of its own figures
// (StockSum), such as the same lines in another order (0.3 + 0.2 + 0.1 is not 0.1 + 0.3 + 0.2 as
// doubles) or a line deleted and typed again. Such a change moves nothing and takes no place below
// zero.
//
//   Stock::PostingPlan plan;
//   plan.addMovements(*poster.billMovements(interId, Stock::Posting::Apply), -1); // what the stored lines moved
//   plan.addLine(type, stock1, stock2, itemId, qty, amount, 1);                  // what each line moves now
//   poster.post(plan.changes());
//   poster.removeZeroRows(rule);
//   auto below = poster.negativeStock(plan.lowered(), rule);
//
// A change is judged by its own figures alone, never by a rule of decimals: the plan takes none.
class PostingPlan
{
public:
    // Adds `factor` times one bill line of `billType` (its posting signs, billtypes.h) whose header
    // names warehouses `stock1` and `stock2`: factor 1 for what a line moves after the write, -1 for
    // what it moved before.
    void addLine(int billType, const QVariant &stock1, const QVariant &stock2, qint64 itemId, double qty, double amount,
                 double factor);
    // Adds `factor` times movements summed per item and warehouse (StockPoster::billMovements).
    void addMovements(const QList<StockMovement> &movements, double factor);

    // The change of each item and warehouse that the write moves, in the order of item and warehouse,
    // with the figures it sums: a quantity or an amount that is a residue of its figures taken as 0,
    // and the places whose quantity and amount both are such left out.
    QList<StockMovement> changes() const;
    // Of those, the changes that lower a place's quantity: there alone the write can leave stock below
    // zero (StockPoster::negativeStock).
    QList<StockMovement> lowered() const;

private:
    using Key = std::pair<qint64, std::pair<bool, qint64>>;
    // What the write moves at one place: the figures it sums.
    struct Place
    {
        qint64 itemId = 0;
        QVariant stockId;
        StockSum qty;
        StockSum amount;
    };
    void add(qint64 itemId, const QVariant &stockId, const StockSum &qty, const StockSum &amount, double factor);

    QMap<Key, Place> m_places;
};

} // namespace Dovrak::Stock
