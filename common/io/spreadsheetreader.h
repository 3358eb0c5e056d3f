#pragma once

#include "common/io/sheetreading.h"
#include "common/platform/result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <stop_token>

namespace Dovrak {

// Reads the first sheet of a workbook: .xlsx (by any program that writes the format) or the older
// .xls. Rows come back from the sheet's first row down, each row as wide as the widest row, one
// value per cell: a QString for text, a double for a number, a QDate for a date (a QDateTime when it
// has a time of day), a bool for a truth value, a FormulaWithoutResult for a formula that holds no
// result (sheetreading.h), an invalid QVariant for an empty cell. Which of the two formats a file is
// in is told by its content, not by its name. A file that cannot be read is refused with a Chinese
// text that names its cause and no path ("文件格式不正确" for a damaged or hostile file, "电子表格太大,
// 不能读取 (…)" for one that asks for more than a read may hold), the technical cause as the failure's
// details.
//
//   auto rows = readSpreadsheet(fileName);
//   if (!rows) { error(rows.error()); return; }
Result<QList<QVariantList>> readSpreadsheet(const QString &path);

// The names of a workbook's sheets in the order the workbook keeps them (.xlsx or .xls). Names may
// repeat or be empty in a file no spreadsheet program wrote: choose a sheet by its place.
Result<QStringList> listSpreadsheetSheets(const QString &path);

// The same as readSpreadsheet for the sheet named `sheetName` (as listSpreadsheetSheets gives it);
// a name the workbook does not hold, or holds for more than one sheet, is refused.
Result<QList<QVariantList>> readSpreadsheet(const QString &path, const QString &sheetName);

// The same for the sheet and the stop of `request` (sheetreading.h).
Result<QList<QVariantList>> readSpreadsheet(const QString &path, const SheetRequest &request);
Result<QStringList> listSpreadsheetSheets(const QString &path, std::stop_token stop);

} // namespace Dovrak
