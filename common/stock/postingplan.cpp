#include "common/stock/postingplan.h"

#include "common/stock/billtypes.h"

#include <algorithm>
#include <cmath>

namespace Dovrak::Stock {

void PostingPlan::add(qint64 itemId, const QVariant &stockId, double qty, double amount, double qtyMagnitude,
                      double amountMagnitude)
{
    // A row without warehouse sorts first, as billMovements orders them.
    const Key key{itemId, {!stockId.isNull(), stockId.isNull() ? 0 : stockId.toLongLong()}};
    auto place = m_places.find(key);
    if (place == m_places.end())
        place = m_places.insert(key, Place{StockMovement{itemId, stockId, 0, 0}});
    place->change.qty += qty;
    place->change.amount += amount;
    place->qtyMagnitude += qtyMagnitude;
    place->amountMagnitude += amountMagnitude;
}

void PostingPlan::addLine(int billType, const QVariant &stock1, const QVariant &stock2, qint64 itemId, double qty, double amount,
                          double factor)
{
    const BillType type = Stock::billType(billType);
    const double qtyMagnitude = std::fabs(qty);
    const double amountMagnitude = std::fabs(amount);
    if (type.signStock1 != 0)
        add(itemId, stock1, factor * type.signStock1 * qty, factor * type.signStock1 * amount, qtyMagnitude, amountMagnitude);
    if (type.signStock2 != 0)
        add(itemId, stock2, factor * type.signStock2 * qty, factor * type.signStock2 * amount, qtyMagnitude, amountMagnitude);
}

void PostingPlan::addMovements(const QList<StockMovement> &movements, double factor)
{
    // A movement that sums lines is judged by the magnitudes of its lines: a stocktake's +0.3, -0.1
    // and -0.2 of one item sum to a residue, which moves nothing.
    for (const StockMovement &movement : movements)
        add(movement.itemId, movement.stockId, factor * movement.qty, factor * movement.amount,
            std::max(std::fabs(movement.qty), movement.qtyMagnitude),
            std::max(std::fabs(movement.amount), movement.amountMagnitude));
}

QList<StockMovement> PostingPlan::changes() const
{
    QList<StockMovement> changes;
    for (const Place &place : m_places) {
        StockMovement change = place.change;
        change.qtyMagnitude = place.qtyMagnitude;
        change.amountMagnitude = place.amountMagnitude;
        if (std::fabs(change.qty) <= ZeroRule::residueBound(place.qtyMagnitude))
            change.qty = 0;
        if (std::fabs(change.amount) <= ZeroRule::residueBound(place.amountMagnitude))
            change.amount = 0;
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
