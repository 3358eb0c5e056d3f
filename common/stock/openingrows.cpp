/*
 * Spreads new opening figures for an item over its tblStockbal rows, writes the rows that changed
 * and notes in a PostingPlan what each warehouse gains or loses. changeOpening gets its target
 * rows from spreadOpening, which works on lists in memory alone, and compares them with the rows
 * read, index by index, so the spread must keep the count and order of the rows. The caller posts
 * the plan afterwards. The price functions work out the price and amount figures that go into such
 * a change.
 */
#include "common/stock/openingrows.h"

#include "common/db/numbers.h"
#include "common/db/statements.h"
#include "common/stock/openingstock.h"

#include <algorithm>
#include <cmath>

namespace Dovrak::Stock {

namespace {

// The price stays 0, because prices of several rows do not add up; callers take only quantity and
// amount from the result.
OpeningFigures sumOf(const QList<OpeningDataRow> &rows)
{
    OpeningFigures sum;
    for (const OpeningDataRow &row : rows) {
        sum.qty += row.qty;
        sum.amount += row.amount;
    }
    return sum;
}

// Takes up to `wanted` of quantity from the rows, from the last up, each row no more than it holds,
// with the row's own amount per unit. Returns the quantity and amount taken.
OpeningFigures takeFromRows(QList<OpeningDataRow> &rows, double wanted, const OpeningPrecision &precision)
{
    OpeningFigures taken;
    // Ends once what is still wanted is within the quantity bound, or when the rows run out. In
    // the second case taken.qty stays below `wanted`, and spreadOpening leaves the shortfall on
    // the first row.
    for (qsizetype i = rows.size() - 1; i >= 0 && !precision.isSameQuantity(wanted - taken.qty); --i) {
        OpeningDataRow &row = rows[i];
        // A row at zero or below has nothing to give, and skipping it also keeps a zero quantity
        // out of the division below.
        if (precision.isSameQuantity(row.qty) || row.qty < 0)
            continue;
        // Taking 1 from a row of 4 worth 10 takes 10 × 1 / 4 = 2.5 and leaves 3 worth 7.5.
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

// Writes what one opening row holds after the change: the first row its figures and price (and the
// memo where one is given), a further row its figures, or nothing where it is left holding nothing.
Status writeOpeningRow(Db::Statements &statements, const OpeningDataRow &after, bool first, const std::optional<QString> &memo)
{
    if (first && memo) {
        return statements.execute(
            QStringLiteral("UPDATE tblStockbal SET fqty = ?, fprice = ?, famount = ?, fmemory = ? WHERE rowid = ?"),
            {after.qty, after.price, after.amount, *memo, after.rowId});
    }
    // Both branches for the first row come ahead of the empty check, so that row is updated even
    // when its figures are zero, and its price and memo have a row to stand in.
    if (first) {
        return statements.execute(QStringLiteral("UPDATE tblStockbal SET fqty = ?, fprice = ?, famount = ? WHERE rowid = ?"),
                                  {after.qty, after.price, after.amount, after.rowId});
    }
    if (isEmptyOpening(after.qty, after.amount))
        return statements.execute(QStringLiteral("DELETE FROM tblStockbal WHERE rowid = ?"), {after.rowId});
    // fprice is left out: a further row keeps the price it was stored with, even though its amount
    // per unit may differ.
    return statements.execute(QStringLiteral("UPDATE tblStockbal SET fqty = ?, famount = ? WHERE rowid = ?"),
                              {after.qty, after.amount, after.rowId});
}

// The first opening of an item: one row without warehouse, its figures moving the item's stock
// without warehouse.
Status writeFirstOpening(Db::Statements &statements, const OpeningChange &change, PostingPlan &plan)
{
    const OpeningFigures &figures = change.figures;
    // The INSERT names neither warehouse nor period type, so those columns take the table's
    // defaults.
    const Status inserted = statements.execute(
        QStringLiteral("INSERT INTO tblStockbal (fitemid, fqty, fprice, famount, fmemory) VALUES (?, ?, ?, ?, ?)"),
        {change.itemId, figures.qty, figures.price, figures.amount, change.memo.value_or(QString())});
    // Planned only once the row is in, so that a failed insert moves no stock. The null QVariant
    // stands for the place without warehouse.
    if (inserted)
        plan.addMovements({StockMovement{change.itemId, QVariant(), figures.qty, figures.amount}}, 1);
    return inserted;
}

} // namespace

QString openingDataCondition(const QString &alias)
{
    // A default OpeningStock has no carry-forward, so its condition tests the period type alone
    // and binds no values. That is why the bare SQL text is enough here, and why callers add no
    // bound values for it.
    return OpeningStock().balanceCondition(alias).sql();
}

bool isEmptyOpening(double qty, double amount)
{
    // Both must be zero: an amount of 12.50 left on a quantity of 0 still counts as an opening.
    return isZero(qty) && isZero(amount);
}

OpeningPrecision OpeningPrecision::shown(const ZeroRule &rule)
{
    return {ZeroRule::zeroBound(rule.quantityDecimals()), ZeroRule::zeroBound(ZeroRule::AmountDecimals)};
}

OpeningPrecision OpeningPrecision::held(const ZeroRule &rule)
{
    return {ZeroRule::zeroBound(rule.heldQuantityDecimals()), ZeroTolerance};
}

bool OpeningPrecision::isSameQuantity(double difference) const
{
    // The comparison is strict, so a difference of exactly the bound counts as a change.
    return std::fabs(difference) < quantity;
}

bool OpeningPrecision::isSameAmount(double difference) const
{
    return std::fabs(difference) < amount;
}

bool OpeningPrecision::isSame(const OpeningFigures &held, const OpeningFigures &figures) const
{
    // The price is not compared, so figures that differ in price alone count as the same;
    // spreadOpening deals with that case for a single row.
    return isSameQuantity(figures.qty - held.qty) && isSameAmount(figures.amount - held.amount);
}

QList<OpeningDataRow> spreadOpening(const QList<OpeningDataRow> &rows, const OpeningFigures &figures,
                                    const OpeningPrecision &precision)
{
    const OpeningFigures before = sumOf(rows);
    const double qtyChange = figures.qty - before.qty;
    const double amountChange = figures.amount - before.amount;
    const bool same = precision.isSame(before, figures);
    QList<OpeningDataRow> after = rows;
    if (after.size() == 1) {
        // The given figures are copied rather than added as differences, so no floating-point
        // residue gets into the row. The row id and warehouse stay.
        if (!same)
            after[0] = {after[0].rowId, after[0].stockId, figures.qty, figures.price, figures.amount};
        else if (precision.isSameQuantity(figures.qty))
            after[0].price = figures.price; // typed without a quantity, the price changes no figure
        return after;
    }
    if (same)
        return after;
    // A drop smaller than the quantity bound is no decrease: no row gives anything, and the small
    // difference goes to the first row with the amount change.
    const bool decrease = qtyChange < 0 && !precision.isSameQuantity(qtyChange);
    const OpeningFigures taken = decrease ? takeFromRows(after, -qtyChange, precision) : OpeningFigures();
    OpeningDataRow &first = after[0];
    // The change is added in full and what the rows gave is added back, so the sums come to the
    // given figures. Rows of 5 for 50 and 3 for 36, changed to 6 for 60, differ by -2 and -26. The
    // last row gives 2 for 24 and keeps 1 for 12; the first becomes 5 - 2 + 2 = 5 and 50 - 26 + 24
    // = 48. If the first row gave some itself, its figures are already lower here, and adding
    // `taken` back evens that out.
    first.qty = cleanZero(first.qty + qtyChange + taken.qty);
    first.amount = cleanZero(first.amount + amountChange + taken.amount);
    // Without a quantity there is nothing to divide by, so the given price stands. In the example
    // above it is 48 / 5 = 9.6.
    first.price = precision.isSameQuantity(first.qty) ? figures.price : first.amount / first.qty;
    return after;
}

QList<OpeningDataRow> spreadOpening(const QList<OpeningDataRow> &rows, const OpeningFigures &figures, const ZeroRule &rule)
{
    return spreadOpening(rows, figures, OpeningPrecision::shown(rule));
}

// Rows of 5 for 50 and 3 for 36 are listed at 86 / 8 = 10.75, whatever price the first row stores.
double listedOpeningPrice(qsizetype rowCount, double firstPrice, double qty, double amount)
{
    // Several rows show one price: what the sums come to.
    return rowCount > 1 && !isZero(qty) ? amount / qty : firstPrice;
}

double openingAmountOf(double qty, double price)
{
    // 3 at 1.375 comes to 4.125 and gives 4.13.
    return roundShown(qty * price, 2);
}

std::optional<double> openingPriceFromAmount(std::optional<double> qty, double price, std::optional<double> amount)
{
    if (!qty || !amount || isZero(*qty))
        return std::nullopt;
    // For a quantity of 3 and an amount of 10, a price of 3.333333 works out to 10.00 and is kept,
    // while 3.33 works out to 9.99 and is replaced by 3.33333333333333.
    if (isZero(*amount - openingAmountOf(*qty, price)))
        return std::nullopt;
    return toFifteenDigits(*amount / *qty);
}

OpeningFigures givenOpening(const QList<OpeningDataRow> &rows, double qty, double amount)
{
    const OpeningFigures sums = sumOf(rows);
    // Without rows the listed price is 0, so 4 for 10 gets the price 2.5, and a quantity of 0
    // keeps the price 0.
    const double listed = rows.isEmpty() ? 0 : listedOpeningPrice(rows.size(), rows.first().price, sums.qty, sums.amount);
    return {qty, openingPriceFromAmount(qty, listed, amount).value_or(listed), amount};
}

Result<QList<OpeningDataRow>> readOpeningRows(Db::Statements &statements, qint64 itemId)
{
    QList<OpeningDataRow> rows;
    // The order by rowid decides which row is the first, the one that takes price, memo and
    // remainders. Null figures are read as 0, but a null warehouse stays null, since a PostingPlan
    // keeps it apart from warehouse 0.
    const Status read = statements.forEachRow(
        QStringLiteral("SELECT s.rowid, s.fstockid, ifnull(s.fqty, 0), ifnull(s.fprice, 0), ifnull(s.famount, 0) "
                       "FROM tblStockbal AS s WHERE s.fitemid = ? AND %1 ORDER BY s.rowid")
            .arg(openingDataCondition(QStringLiteral("s"))),
        {itemId}, [&rows](const Db::SqliteStatement &row) {
            rows.append({row.integer(0), row.isNull(1) ? QVariant() : QVariant(row.integer(1)), row.number(2), row.number(3),
                         row.number(4)});
            return true;
        });
    if (!read)
        return read.problem();
    return rows;
}

bool isNothingTyped(const OpeningChange &change)
{
    return isEmptyOpening(change.figures.qty, change.figures.amount) && isZero(change.figures.price)
        && (!change.memo || change.memo->trimmed().isEmpty());
}

Status changeOpening(Db::Statements &statements, const QList<OpeningDataRow> &rows, const OpeningChange &change,
                     PostingPlan &plan)
{
    if (rows.isEmpty() && isNothingTyped(change))
        return {};
    // Looked up inside the write: another window may have deleted the item since it was listed.
    const Result<QVariant> item = statements.scalar(QStringLiteral("SELECT 1 FROM icitem WHERE fitemid = ?"), {change.itemId});
    if (!item)
        return item.problem();
    // An invalid value means that the query found no row, which is told apart from a query that
    // failed.
    if (!item->isValid())
        return Status::refused(OpeningRefusal::ItemGone, MsgOpeningItemGone);
    if (rows.isEmpty())
        return writeFirstOpening(statements, change, plan);
    const QList<OpeningDataRow> spread = spreadOpening(rows, change.figures, change.precision);
    for (qsizetype i = 0; i < spread.size(); ++i) {
        const OpeningDataRow &before = rows.at(i);
        const OpeningDataRow &after = spread.at(i);
        const double qtyChange = after.qty - before.qty;
        const double amountChange = after.amount - before.amount;
        // Compared exactly, because spreadOpening has already applied the precision: a row it left
        // alone is a plain copy, whose differences are exactly 0.
        const bool moved = qtyChange != 0 || amountChange != 0;
        const bool first = i == 0;
        if (!moved && !(first && (change.memo || after.price != before.price)))
            continue;
        // On a failure the rows before this one are already written and in the plan, so the caller
        // must undo the write and not post the plan.
        if (const Status written = writeOpeningRow(statements, after, first, change.memo); !written)
            return written;
        // The row's figures before and after, so that the plan judges what they move by the figures
        // themselves, as it judges a bill line typed over.
        if (moved) {
            // Both entries fall on the same place, as the spread never changes a row's warehouse:
            // a row going from 5 to 3 adds -5 and +3, a change of -2.
            plan.addMovements({StockMovement{change.itemId, before.stockId, before.qty, before.amount}}, -1);
            plan.addMovements({StockMovement{change.itemId, after.stockId, after.qty, after.amount}}, 1);
        }
    }
    return {};
}

Result<bool> hasStockHistory(Db::Statements &statements, qint64 itemId)
{
    // The opening condition binds nothing, so the three placeholders are all the item id. Its
    // negation finds the period rows.
    const Result<QVariant> found = statements.scalar(
        QStringLiteral("SELECT EXISTS (SELECT 1 FROM icstockbillentry WHERE fitemid = ?) "
                       "OR EXISTS (SELECT 1 FROM tblTimeStock WHERE fitemid = ?) "
                       "OR EXISTS (SELECT 1 FROM tblStockbal AS s WHERE s.fitemid = ? AND NOT (%1))")
            .arg(openingDataCondition(QStringLiteral("s"))),
        {itemId, itemId, itemId});
    if (!found)
        return found.problem();
    if (found->toInt() != 0)
        return true;
    // Opening rows are judged here and not in the SQL, so that isEmptyOpening decides with the
    // same tolerance as when rows are written.
    const Result<QList<OpeningDataRow>> openings = readOpeningRows(statements, itemId);
    if (!openings)
        return openings.problem();
    return std::any_of(openings->cbegin(), openings->cend(),
                       [](const OpeningDataRow &row) { return !isEmptyOpening(row.qty, row.amount); });
}

} // namespace Dovrak::Stock
