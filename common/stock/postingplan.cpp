/*
 * Sums what a write moves into one Place per item and warehouse, then reports the places that
 * really change. Lines and movements may be added in any order, with factor -1 for before and 1
 * for after. Nothing is rounded or dropped while adding; only changes() settles the sums, and
 * lowered() filters its result.
 */
#include "common/stock/postingplan.h"

#include "common/stock/billtypes.h"

namespace Dovrak::Stock {

void PostingPlan::add(qint64 itemId, const QVariant &stockId, const StockSum &qty, const StockSum &amount, double factor)
{
    // A row without warehouse sorts first, as billMovements orders them.
    const Key key{itemId, {!stockId.isNull(), stockId.isNull() ? 0 : stockId.toLongLong()}};
    // The flag in the key keeps a null warehouse apart from a warehouse with id 0.
    auto place = m_places.find(key);
    if (place == m_places.end())
        place = m_places.insert(key, Place{itemId, stockId, {}, {}});
    place->qty.add(qty, factor);
    place->amount.add(amount, factor);
}

void PostingPlan::addLine(int billType, const QVariant &stock1, const QVariant &stock2, qint64 itemId, double qty, double amount,
                          double factor)
{
    const BillType type = Stock::billType(billType);
    const StockSum lineQty = StockSum::of(qty);
    const StockSum lineAmount = StockSum::of(amount);
    // For a transfer of 5 (signs +1 and -1), factor 1 adds 5 at stock1 and takes 5 from stock2;
    // factor -1 reverses both.
    if (type.signStock1 != 0)
        add(itemId, stock1, lineQty, lineAmount, factor * type.signStock1);
    if (type.signStock2 != 0)
        add(itemId, stock2, lineQty, lineAmount, factor * type.signStock2);
}

void PostingPlan::addMovements(const QList<StockMovement> &movements, double factor)
{
    // A movement that sums lines is judged by its lines: a stocktake's +0.3, -0.1 and -0.2 of one item
    // sum to a residue, which moves nothing.
    for (const StockMovement &movement : movements)
        add(movement.itemId, movement.stockId, movement.qtySum.terms() > 0 ? movement.qtySum : StockSum::of(movement.qty),
            movement.amountSum.terms() > 0 ? movement.amountSum : StockSum::of(movement.amount), factor);
}

QList<StockMovement> PostingPlan::changes() const
{
    QList<StockMovement> changes;
    for (const Place &place : m_places) {
        // The unsettled sums go along with the settled figures, so that a plan these changes are
        // added to can still judge them by their terms.
        const StockMovement change{place.itemId,           place.stockId, place.qty.settled(),
                                   place.amount.settled(), place.qty,     place.amount};
        if (change.qty != 0 || change.amount != 0)
            changes.append(change);
    }
    return changes;
}

QList<StockMovement> PostingPlan::lowered() const
{
    QList<StockMovement> lowered;
    for (const StockMovement &change : changes()) {
        if (change.qty < 0)
            lowered.append(change);
    }
    return lowered;
}

} // namespace Dovrak::Stock
