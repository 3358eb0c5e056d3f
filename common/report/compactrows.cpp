/*
 * Works out a cell's three forms from the derived report's number and text, asking number first so
 * that a figure wins over a text, and copies a source's rows into a Table.
 */
#include "common/report/compactrows.h"

#include "common/db/numbers.h"

namespace Dovrak::Report {

QVariant CompactRows::value(int r, int c) const
{
    if (const std::optional<double> n = number(r, c))
        return *n;
    const QString t = text(r, c);
    return t.isEmpty() ? QVariant() : QVariant(t);
}

QString CompactRows::cellText(int r, int c) const
{
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 reads 0.3.
    if (const std::optional<double> n = number(r, c))
        return QString::number(cleanZero(*n), 'g', 15);
    return text(r, c);
}

QString CompactRows::displayText(int r, int c) const
{
    // Compact reports give their number columns number formats only (no date patterns).
    const QString &format = column(c).format;
    if (const std::optional<double> n = number(r, c); n && !format.isEmpty())
        return heldFigureText(cleanZero(*n), format);
    // Reached by text and empty cells, and by numbers whose column has no format.
    return cellText(r, c);
}

Table CompactRows::toTable() const
{
    return tableOfRows(*this, header());
}

Table tableOfRows(const TableSource &rows, Table header)
{
    Table table = std::move(header);
    table.reserveRows(rows.rowCount());
    for (int r = 0; r < rows.rowCount(); ++r) {
        const int row = table.appendRow(rows.rowKind(r), rows.drillKeys(r));
        // Hidden rows are copied and flagged rather than skipped, so row numbers match the
        // source's when header comes without rows.
        table.row(row).hidden = rows.rowHidden(r);
        table.setRowShade(row, rows.rowShade(r));
        for (int c = 0; c < rows.columnCount(); ++c)
            table.setValue(row, c, rows.value(r, c));
    }
    return table;
}

} // namespace Dovrak::Report
