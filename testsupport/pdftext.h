#pragma once

#include <QSizeF>
#include <QString>

namespace Dovrak::Testing {

// The text of a PDF as a reader gets it (poppler's pdftotext, layout mode); empty when the tool is
// missing or does not finish within 30 seconds.
QString pdfLayoutText(const QString &path);

// The text of a PDF in the order it was drawn (pdftotext's raw mode): the lines of a text set over
// lines in its cell follow each other, and a table's cells come row by row, each cell's after the one
// to its left. Empty as pdfLayoutText.
QString pdfDrawnText(const QString &path);

// The size of the first page of a PDF in points, as poppler's pdfinfo reads it (its paper, turned as it
// prints); empty when the tool is missing, does not finish within 30 seconds or reads no size.
QSizeF pdfPageSize(const QString &path);

} // namespace Dovrak::Testing
