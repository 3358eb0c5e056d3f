#include "main/core/admin/openingrows.h"

#include "common/db/numbers.h"

#include <algorithm>

namespace Dovrak::Admin {

namespace {

OpeningFigures sumOf(const QList<OpeningRow> &rows)
{
    OpeningFigures sum;
    for (const OpeningRow &row : rows) {
        sum.qty += row.qty;
        sum.amount += row.amount;
    }
    return sum;
}

// Takes up to `wanted` of quantity from the rows, from the last up, each row no more than it holds,
// with the row's own amount per unit. Returns the quantity and amount taken.
OpeningFigures takeFromRows(QList<OpeningRow> &rows, double wanted, const Stock::ZeroRule &rule)
{
    OpeningFigures taken;
    for (qsizetype i = rows.size() - 1; i >= 0 && !rule.isZeroQuantity(wanted - taken.qty); --i) {
        OpeningRow &row = rows[i];
        if (rule.isZeroQuantity(row.qty) || row.qty < 0)
            continue;
        const double qty = std::min(wanted - taken.qty, row.qty);
        // A row given up whole gives its whole amount, with no residue of the division.
        const double amount = qty == row.qty ? row.amount : row.amount * qty / row.qty;
        row.qty -= qty;
        row.amount -= amount;
        taken.qty += qty;
        taken.amount += amount;
    }
    return taken;
}

} // namespace

QList<OpeningRow> spreadOpening(const QList<OpeningRow> &rows, const OpeningFigures &figures, const Stock::ZeroRule &rule)
{
    const OpeningFigures before = sumOf(rows);
    const double qtyChange = figures.qty - before.qty;
    const double amountChange = figures.amount - before.amount;
    QList<OpeningRow> after = rows;
    if (after.size() == 1) {
        if (!rule.isZeroQuantity(qtyChange) || !rule.isZeroAmount(amountChange))
            after[0] = {after[0].rowId, after[0].stockId, figures.qty, figures.price, figures.amount};
        else if (rule.isZeroQuantity(figures.qty))
            after[0].price = figures.price; // typed without a quantity, the price changes no figure
        return after;
    }
    if (rule.isZeroQuantity(qtyChange) && rule.isZeroAmount(amountChange))
        return after;
    const bool decrease = qtyChange < 0 && !rule.isZeroQuantity(qtyChange);
    const OpeningFigures taken = decrease ? takeFromRows(after, -qtyChange, rule) : OpeningFigures();
    OpeningRow &first = after[0];
    first.qty = cleanZero(first.qty + qtyChange + taken.qty);
    first.amount = cleanZero(first.amount + amountChange + taken.amount);
    first.price = rule.isZeroQuantity(first.qty) ? figures.price : first.amount / first.qty;
    return after;
}

} // namespace Dovrak::Admin
