#pragma once

#include "common/io/xlschannel.h"

#include <QByteArray>
#include <QString>

// The reading of an .xls workbook through libfreexl. Only the .xls reading program runs it: the
// library trusts what it reads and may fail on a hostile file in ways no caller can catch.
namespace Dovrak::XlsWorkbook {

// Writes the names of the workbook's sheets in workbook order, or why there are none.
void writeSheetNames(const QByteArray &path, XlsChannel::Writer &out);

// Writes the values of the sheet named `sheetName` (the first sheet when it is null) cell by cell,
// or why it cannot be read.
void writeSheet(const QByteArray &path, const QString &sheetName, XlsChannel::Writer &out);

} // namespace Dovrak::XlsWorkbook
