#pragma once

#include "common/platform/result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace Dovrak {

// Writes rows to a new workbook of one sheet (.xlsx). Each value becomes one cell, row by row from
// A1: a text stays text (so the code "001" stays "001" and no text turns into a number or date), a
// number is written as a number, a QDate or QDateTime as a date, a bool as a truth value, and an
// empty value leaves the cell empty. The file is written beside the target under another name and
// put in place only when it is complete, so that a failed write leaves an earlier file as it was.
// Success is reported only after the file was written; a failure says why.
//
// `numberFormats` gives, per column, the pattern the grids show its numbers with ("#,###0.00",
// "#,###.##", "#,###"; see formatNumber): the numbers of that column are then shown in the
// workbook as in the grid, while the cell keeps the number. Other patterns, and columns without
// one, show numbers as the spreadsheet program does by default.
//
//   if (Status written = writeSpreadsheet(fileName, rows); !written)
//       error(written.error());
Status writeSpreadsheet(const QString &path, const QList<QVariantList> &rows, const QStringList &numberFormats = {});

// The same for `rowCount` rows that `rowAt` gives one at a time, each asked for once, from row 0 on:
// a large table is written without a second copy of it in memory. (Both forms write the sheet row by
// row to a work file, so that the workbook's size costs no memory.)
using SpreadsheetRowSource = std::function<QVariantList(int row)>;
Status writeSpreadsheet(const QString &path, int rowCount, const SpreadsheetRowSource &rowAt,
                        const QStringList &numberFormats = {});

// True for the value types that writeSpreadsheet writes as numbers (integers and floating point).
bool isSpreadsheetNumber(const QVariant &value);

} // namespace Dovrak
