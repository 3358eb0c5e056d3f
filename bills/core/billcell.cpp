/*
 * Builds line-grid cells and reads them back by the type they hold. The factories choose which
 * alternative of the variant is set, and each typed getter answers only for its own, giving an
 * empty result otherwise instead of converting. storedCell picks the factory by the column's kind.
 */
#include "bills/core/billcell.h"

#include "common/billlayout/billlayout.h"
#include "common/db/dates.h"

namespace Dovrak::Bills {

BillCell BillCell::number(double number, const std::optional<FilledPrice> &filled)
{
    BillCell cell;
    cell.value = number;
    cell.filled = filled;
    return cell;
}

BillCell BillCell::date(const QDate &date)
{
    BillCell cell;
    // A blank date leaves the variant at monostate, which isEmpty and sheetValue take as nothing
    // held.
    if (!Db::isBlankDate(date))
        cell.value = date;
    return cell;
}

BillCell BillCell::text(const QString &text, const RecordRef &record)
{
    BillCell cell;
    cell.value = text;
    cell.record = record;
    return cell;
}

bool BillCell::isEmpty() const
{
    // A figure of 0 is not empty; only a text of blanks or no value at all is.
    if (const QString *shown = std::get_if<QString>(&value))
        return shown->trimmed().isEmpty();
    return std::holds_alternative<std::monostate>(value);
}

std::optional<double> BillCell::number() const
{
    if (const double *figure = std::get_if<double>(&value))
        return *figure;
    return std::nullopt;
}

QDate BillCell::date() const
{
    if (const QDate *day = std::get_if<QDate>(&value))
        return *day;
    return {};
}

QString BillCell::text() const
{
    if (const QString *shown = std::get_if<QString>(&value))
        return *shown;
    return {};
}

QVariant BillCell::sheetValue() const
{
    return std::visit(
        [](const auto &held) -> QVariant {
            // The branch is settled at compile time because a QVariant cannot be built from
            // monostate.
            if constexpr (std::is_same_v<std::decay_t<decltype(held)>, std::monostate>)
                return QVariant();
            else
                return QVariant(held);
        },
        value);
}

bool BillCell::holdsSameAs(const BillCell &other) const
{
    // `filled` is left out on purpose of the comparison. Differing types are unequal: the figure 5
    // is not the text "5".
    return value == other.value && record == other.record;
}

BillCell storedCell(const GridColumn &column, const QVariant &stored)
{
    if (column.isNumeric()) {
        bool ok = false;
        // For NULL, `ok` stays false, so the cell is empty and does not show 0.
        const double figure = stored.isNull() ? 0.0 : stored.toDouble(&ok);
        return ok ? BillCell::number(figure) : BillCell();
    }
    if (column.cellKind == CellKind::Date)
        return BillCell::date(Db::parseDate(stored.toString()));
    return BillCell::text(stored.toString());
}

} // namespace Dovrak::Bills
