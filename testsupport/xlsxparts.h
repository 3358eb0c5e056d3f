#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// What a test reads back from a written .xlsx beyond its cells.
namespace Dovrak::Testing {

// The bytes of one part of the archive ("xl/worksheets/sheet1.xml"); empty when there is none.
QByteArray xlsxPart(const QString &path, const char *name);

// The width of each column of the first sheet as its <cols> gives it, in characters, by column
// (0 for A); a column the sheet gives no width is not in it.
QMap<int, double> xlsxColumnWidths(const QString &path);

} // namespace Dovrak::Testing
