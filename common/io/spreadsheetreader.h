#pragma once

#include "common/platform/result.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace Dovrak {

// Reads the first sheet of a workbook: .xlsx (by any program that writes the format) or the older
// .xls. Rows come back from the sheet's first row down, each row as wide as the widest row, one
// value per cell: a QString for text, a double for a number, a QDate for a date (a QDateTime when it
// has a time of day), a bool for a truth value, an invalid QVariant for an empty cell. Which of the
// two formats a file is in is told by its content, not by its name.
//
//   auto rows = readSpreadsheet(fileName);
//   if (!rows) { error(rows.error()); return; }
Result<QList<QVariantList>> readSpreadsheet(const QString &path);

namespace SpreadsheetDetail {
Result<QList<QVariantList>> readXlsx(const QString &path);
Result<QList<QVariantList>> readXls(const QString &path);
// Makes every row as wide as the widest and drops empty rows at the end.
void squareRows(QList<QVariantList> &rows);
} // namespace SpreadsheetDetail

} // namespace Dovrak
