#include "common/stock/postingplan.h"

#include "common/stock/billtypes.h"

#include <cmath>

namespace Dovrak::Stock {

PostingPlan::PostingPlan(const ZeroRule &rule)
    : m_qtyBound(ZeroRule::zeroBound(rule.heldQuantityDecimals())), m_amountBound(ZeroRule::zeroBound(rule.heldAmountDecimals()))
{ }

void PostingPlan::add(qint64 itemId, const QVariant &stockId, double qty, double amount)
{
    // A row without warehouse sorts first, as billMovements orders them.
    const Key key{itemId, {!stockId.isNull(), stockId.isNull() ? 0 : stockId.toLongLong()}};
    auto place = m_places.find(key);
    if (place == m_places.end())
        place = m_places.insert(key, StockMovement{itemId, stockId, 0, 0});
    place->qty += qty;
    place->amount += amount;
}

void PostingPlan::addLine(int billType, const QVariant &stock1, const QVariant &stock2, qint64 itemId, double qty, double amount,
                          double factor)
{
    const BillType type = Stock::billType(billType);
    if (type.signStock1 != 0)
        add(itemId, stock1, factor * type.signStock1 * qty, factor * type.signStock1 * amount);
    if (type.signStock2 != 0)
        add(itemId, stock2, factor * type.signStock2 * qty, factor * type.signStock2 * amount);
}

void PostingPlan::addMovements(const QList<StockMovement> &movements, double factor)
{
    for (const StockMovement &movement : movements)
        add(movement.itemId, movement.stockId, factor * movement.qty, factor * movement.amount);
}

QList<StockMovement> PostingPlan::changes() const
{
    QList<StockMovement> changes;
    for (const StockMovement &place : m_places) {
        StockMovement change = place;
        if (std::fabs(change.qty) < m_qtyBound)
            change.qty = 0;
        if (std::fabs(change.amount) < m_amountBound)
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
