#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

// Reads a PDF back through poppler's pdftotext, so that tests check what a reader of the file gets.
namespace Dovrak::Print::Testing {

bool havePdfToText();
// The text of each page, in layout mode.
QStringList pdfPages(const QString &path);
// The box (in points) of the first word on a page equal to `word`; empty when there is none.
QRectF wordBox(const QString &path, int page, const QString &word);

// A word as pdftotext reads it: its text and its box, in points from the page's top left corner.
struct PdfWord
{
    QString text;
    QRectF box;
};
// Every word of every page, page by page (pages from `first`, to `last` where given).
QList<QList<PdfWord>> pdfWords(const QString &path, int first = 1, int last = 0);

// The sizes, in points, of the type a PDF that Qt wrote sets its texts in: every size its pages'
// contents give a font (Tf), in the units the page is drawn in (its writer's pixels), times the scale
// the page's first transformation (cm) gives those units.
QList<double> pdfTypeSizes(const QString &path);

// The boxes (rectangles stroked: a grid's cells) a PDF that Qt wrote draws on its pages, in points from
// the paper's top left corner, as pdfTypeSizes reads its pages' contents.
QList<QRectF> pdfStrokedBoxes(const QString &path);

} // namespace Dovrak::Print::Testing
