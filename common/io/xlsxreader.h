#pragma once

#include "common/io/sheetreading.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <stop_token>

// The reader of the workbook format of today (.xlsx): a zip archive of XML parts. Rows come back as
// readSpreadsheet (spreadsheetreader.h) gives them; a file that is no sound workbook, or asks for more
// than `limits` allow, is refused.
namespace Dovrak::SpreadsheetDetail {

// The sheet at `request.sheet`; the first without a request.
Result<QList<QVariantList>> readXlsx(const QString &path, const SheetRequest &request, const SheetLimits &limits = {});
// The same by the sheet's name, as readSpreadsheet takes it; a null `sheetName` reads the first sheet.
Result<QList<QVariantList>> readXlsx(const QString &path, const QString &sheetName = QString());
Result<QList<QVariantList>> readXlsx(const QString &path, const QString &sheetName, const SheetLimits &limits);
// The names of the workbook's sheets in the order the workbook keeps them.
Result<QStringList> xlsxSheetNames(const QString &path, std::stop_token stop = {});

} // namespace Dovrak::SpreadsheetDetail
