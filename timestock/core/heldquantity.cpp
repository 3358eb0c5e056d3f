/*
 * Decides whether a listed stock figure is a real quantity, with the cheap tests first. read sets
 * the rule that holds judges by, so it has to succeed before the first call of holds. The
 * warehouses' figures are read just for doubtful quantities.
 */
#include "timestock/core/heldquantity.h"

namespace Dovrak::TimeStock {

HeldQuantity::HeldQuantity(const QSqlDatabase &db) : m_db(db) { }

HeldQuantity::~HeldQuantity() = default;

Status HeldQuantity::read(int shownDecimals)
{
    const Result<Stock::ZeroRule> stored = Stock::ZeroRule::read(m_db);
    if (!stored)
        return stored.problem();
    m_rule = Stock::ZeroRule(shownDecimals, stored->heldQuantityDecimals());
    return {};
}

Result<bool> HeldQuantity::holds(double qty, qint64 itemId, const Warehouses &warehouses)
{
    if (m_rule.isNoQuantity(qty))
        return false;
    if (!m_rule.mayBeResidue(qty))
        return true;
    if (!m_figures) {
        auto figures = std::make_unique<Stock::ItemStockRebuild>(m_db);
        if (const Status prepared = figures->prepare(); !prepared)
            return prepared.problem();
        // Stored after prepare has succeeded, so a failed prepare leaves the member null and the
        // next doubtful figure tries again.
        m_figures = std::move(figures);
    }
    const Result<QVariantList> places = warehouses();
    if (!places)
        return places.problem();
    Stock::StockSum sum;
    for (const QVariant &stockId : *places) {
        const Result<Stock::PlaceSums> place = m_figures->placeSums(itemId, stockId);
        if (!place)
            return place.problem();
        sum.add(place->qty);
    }
    return !m_rule.isNoQuantity(sum);
}

} // namespace Dovrak::TimeStock
