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
    if (const std::optional<double> n = number(r, c))
        return QString::number(cleanZero(*n), 'g', 15);
    return text(r, c);
}

QString CompactRows::displayText(int r, int c) const
{
    // Compact reports give their number columns number formats only (no date patterns).
    const QString &format = column(c).format;
    if (const std::optional<double> n = number(r, c); n && !format.isEmpty())
        return formatNumber(cleanZero(*n), format);
    return cellText(r, c);
}

Table CompactRows::toTable() const
{
    Table table = header();
    table.reserveRows(rowCount());
    for (int r = 0; r < rowCount(); ++r) {
        const int row = table.appendRow(rowKind(r), drillKeys(r));
        table.row(row).hidden = rowHidden(r);
        table.setRowShade(row, rowShade(r));
        for (int c = 0; c < columnCount(); ++c)
            table.setValue(row, c, value(r, c));
    }
    return table;
}

} // namespace Dovrak::Report
