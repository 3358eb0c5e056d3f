#pragma once

#include "common/platform/result.h"
#include "common/report/table.h"

#include <QList>
#include <QVariantList>

// 导出到Excel of a result window: one sheet holding every header row, then every row (subtotals,
// the total and rows hidden by a display choice included), every column but 0 (hidden ones
// included), from the sheet's first column. Numbers stay numbers, shown in their column's format, but
// for a figure no cell holds at its format's decimals, which goes as the words the window shows for it;
// texts stay texts, so codes such as "001" keep their zeros. A merged header title is written once,
// in its first cell.
namespace Dovrak::Report {

// How the cells go into the sheet: typed (numbers as numbers, texts as texts), or every cell as the
// text the row holds (the current-stock windows write their grids so).
enum class ExportCells { Typed, AsText };

// The sheet's rows, as writeSpreadsheet takes them.
QList<QVariantList> exportRows(const TableSource &table, ExportCells cells = ExportCells::Typed);
// The number format of each sheet column.
QStringList exportFormats(const TableSource &table);

// Writes the file; it exists under `path` only once it is complete. A failure says why. Each sheet
// column is at least `columnWidths` characters wide (the window's widths of columns 1, 2, ...; see
// columnWidthsInCharacters in common/ui) and as wide as its widest cell.
Status exportTable(const TableSource &table, const QString &path, ExportCells cells = ExportCells::Typed,
                   const QList<double> &columnWidths = {});

} // namespace Dovrak::Report
