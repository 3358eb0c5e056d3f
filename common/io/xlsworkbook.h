#pragma once

#include "common/io/xlschannel.h"

#include <QByteArray>
#include <QString>

// The reading of an .xls workbook through libfreexl. Only the .xls reading program runs it: the
// library trusts what it reads and may fail on a hostile file in ways no caller can catch.
namespace Dovrak::XlsWorkbook {

// Writes the names of the workbook's sheets in workbook order, or why there are none.
void writeSheetNames(const QByteArray &path, XlsChannel::Writer &out);

// Writes the values of the sheet at `sheet` (from 0, in workbook order) cell by cell, or why it
// cannot be read.
void writeSheet(const QByteArray &path, unsigned short sheet, XlsChannel::Writer &out);

} // namespace Dovrak::XlsWorkbook
