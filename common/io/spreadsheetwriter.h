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
// empty value leaves the cell empty. The file is written whole or not at all (WholeFile): it takes the
// target's name only once it was read back whole, so that a failed write — a full disk, a file past the
// user's size limit, the program killed — leaves an earlier file as it was. Success is reported only
// after the file was written; a failure says MsgFileNotWritten and the path, with the reason.
//
// `numberFormats` gives, per column, the pattern the grids show its numbers with ("#,###0.00",
// "#,###.##", "#,###"; see formatNumber): the numbers of that column are then shown in the
// workbook as in the grid, while the cell keeps the number. Other patterns, and columns without
// one, show numbers as the spreadsheet program does by default.
//
// Each column opens at least as wide as its widest cell shows (in the digits of the sheet's font, a
// Chinese character counting two), so that no figure opens as "####", and at least as wide as
// `columnWidths` gives for it: the width the window shows it at, in the same characters (see
// columnWidthsInCharacters in common/ui). The file has the mode of the file it replaces, or of any new
// file of the user.
//
//   if (Status written = writeSpreadsheet(fileName, rows); !written)
//       error(written.error());
Status writeSpreadsheet(const QString &path, const QList<QVariantList> &rows, const QStringList &numberFormats = {},
                        const QList<double> &columnWidths = {});

// The same for `rowCount` rows that `rowAt` gives one at a time, each asked for once, from row 0 on:
// a large table is written without a second copy of it in memory. (Both forms write the sheet row by
// row to a work file, so that the workbook's size costs no memory.)
using SpreadsheetRowSource = std::function<QVariantList(int row)>;
Status writeSpreadsheet(const QString &path, int rowCount, const SpreadsheetRowSource &rowAt,
                        const QStringList &numberFormats = {}, const QList<double> &columnWidths = {});

// True for the value types that writeSpreadsheet writes as numbers (integers and floating point).
bool isSpreadsheetNumber(const QVariant &value);

} // namespace Dovrak
