#include "common/report/windows/resultexport.h"

#include "common/db/numbers.h"
#include "common/io/spreadsheetwriter.h"

#include <cmath>

namespace Dovrak::Report {

namespace {

QVariantList exportHeaderRow(const TableSource &table, int h)
{
    QVariantList header;
    for (int c = 1; c < table.columnCount(); ++c) {
        const HeaderSpan *span = table.spanAt(h, c);
        // A merged block shows its title once, in its top-left cell.
        if (span && (span->row != h || span->column != c)) {
            // Column 0 is not in the sheet: a block starting there begins in the sheet's first column.
            if (span->row == h && span->column == 0 && c == 1)
                header.append(table.column(0).title(h));
            else
                header.append(QVariant());
            continue;
        }
        header.append(table.column(c).title(h));
    }
    return header;
}

// The decimals each column's format shows its figures with (none for a column without a format).
QList<int> exportDecimals(const TableSource &table)
{
    QList<int> decimals(table.columnCount(), -1);
    for (int c = 1; c < table.columnCount(); ++c) {
        if (const QString &format = table.column(c).format; !format.isEmpty())
            decimals[c] = NumberFormat(format).decimals();
    }
    return decimals;
}

QVariantList exportDataRow(const TableSource &table, int r, ExportCells cells, const QList<int> &decimals)
{
    QVariantList row;
    row.reserve(table.columnCount() - 1);
    for (int c = 1; c < table.columnCount(); ++c) {
        if (cells == ExportCells::AsText) {
            const QString text = table.cellText(r, c);
            row.append(text.isEmpty() ? QVariant() : QVariant(text));
            continue;
        }
        QVariant value = table.value(r, c);
        // A figure no cell holds goes as the words the window shows for it (a sum past the bound, and
        // the price worked out of it), not as digits the window never shows.
        if (decimals.at(c) >= 0 && holdsNumber(value) && std::isfinite(value.toDouble())
            && !isHeldFigure(value.toDouble(), decimals.at(c)))
            value = table.displayText(r, c);
        row.append(value);
    }
    return row;
}

// Sheet row `row`: the header rows first, then the table's rows.
QVariantList exportSheetRow(const TableSource &table, int row, ExportCells cells, const QList<int> &decimals)
{
    return row < table.headerRows() ? exportHeaderRow(table, row)
                                    : exportDataRow(table, row - table.headerRows(), cells, decimals);
}

} // namespace

QList<QVariantList> exportRows(const TableSource &table, ExportCells cells)
{
    QList<QVariantList> rows;
    const int count = table.headerRows() + table.rowCount();
    rows.reserve(count);
    const QList<int> decimals = exportDecimals(table);
    for (int row = 0; row < count; ++row)
        rows.append(exportSheetRow(table, row, cells, decimals));
    return rows;
}

QStringList exportFormats(const TableSource &table)
{
    QStringList formats;
    for (int c = 1; c < table.columnCount(); ++c)
        formats.append(table.column(c).format);
    return formats;
}

Status exportTable(const TableSource &table, const QString &path, ExportCells cells, const QList<double> &columnWidths)
{
    // Row by row from the table: a large table is never copied whole into the sheet's values.
    const QList<int> decimals = exportDecimals(table);
    return writeSpreadsheet(
        path, table.headerRows() + table.rowCount(), [&](int row) { return exportSheetRow(table, row, cells, decimals); },
        cells == ExportCells::Typed ? exportFormats(table) : QStringList(), columnWidths);
}

} // namespace Dovrak::Report
