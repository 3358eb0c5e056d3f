#include "common/report/windows/resultexport.h"

#include "common/io/spreadsheetwriter.h"

namespace Dovrak::Report {

QList<QVariantList> exportRows(const Table &table)
{
    QList<QVariantList> rows;
    rows.reserve(table.headerRows() + table.rowCount());
    for (int h = 0; h < table.headerRows(); ++h) {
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
        rows.append(header);
    }
    for (int r = 0; r < table.rowCount(); ++r) {
        QVariantList cells;
        cells.reserve(table.columnCount() - 1);
        for (int c = 1; c < table.columnCount(); ++c)
            cells.append(table.value(r, c));
        rows.append(cells);
    }
    return rows;
}

QStringList exportFormats(const Table &table)
{
    QStringList formats;
    for (int c = 1; c < table.columnCount(); ++c)
        formats.append(table.column(c).format);
    return formats;
}

Status exportTable(const Table &table, const QString &path)
{
    return writeSpreadsheet(path, exportRows(table), exportFormats(table));
}

} // namespace Dovrak::Report
