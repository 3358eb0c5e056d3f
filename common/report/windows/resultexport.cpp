#include "common/report/windows/resultexport.h"

#include "common/io/spreadsheetwriter.h"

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

QVariantList exportDataRow(const TableSource &table, int r, ExportCells cells)
{
    QVariantList row;
    row.reserve(table.columnCount() - 1);
    for (int c = 1; c < table.columnCount(); ++c) {
        if (cells == ExportCells::AsText) {
            const QString text = table.cellText(r, c);
            row.append(text.isEmpty() ? QVariant() : QVariant(text));
        } else {
            row.append(table.value(r, c));
        }
    }
    return row;
}

// Sheet row `row`: the header rows first, then the table's rows.
QVariantList exportSheetRow(const TableSource &table, int row, ExportCells cells)
{
    return row < table.headerRows() ? exportHeaderRow(table, row) : exportDataRow(table, row - table.headerRows(), cells);
}

} // namespace

QList<QVariantList> exportRows(const TableSource &table, ExportCells cells)
{
    QList<QVariantList> rows;
    const int count = table.headerRows() + table.rowCount();
    rows.reserve(count);
    for (int row = 0; row < count; ++row)
        rows.append(exportSheetRow(table, row, cells));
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
    return writeSpreadsheet(
        path, table.headerRows() + table.rowCount(), [&](int row) { return exportSheetRow(table, row, cells); },
        cells == ExportCells::Typed ? exportFormats(table) : QStringList(), columnWidths);
}

} // namespace Dovrak::Report
