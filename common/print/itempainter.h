#pragma once

#include "common/print/printtemplate.h"
#include "common/print/textfit.h"
#include "common/ui/columnkind.h"

#include <QFont>
#include <QLineF>
#include <QList>
#include <QPen>
#include <QRectF>
#include <QStringList>

class QPainter;
class QPaintDevice;

// Painting of single items and table rows, shared by the renderer and the designer's canvas so that
// the design shows what prints.
namespace Dovrak::Print {

// The inner margin a text keeps from either side of its item's box or its cell, in mm.
inline constexpr double TextInnerMarginMm = 0.6;

struct PaintScale
{
    double unitsPerMm = 1;
    double mm(double millimetres) const { return millimetres * unitsPerMm; }
};

// A text in its rectangle, with a small inner margin, never cut at its edge: a text that does not fit
// is set smaller, then over lines, and only then ends in "…" (textfit.h). An item designed to wrap
// (`wordWrap`) wraps at its own size before it is set smaller. With `setter`, a text that comes again
// in a box of the same size and font is set once (textfit.h).
void paintText(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font, HAlign align, VAlign valign,
               bool wordWrap, PaintScale scale, TextSetter *setter = nullptr);

// How an item's `text` may be broken over lines: as its design says (`wordWrap` wraps at its own size
// first), but the value it prints after its caption — a field's, a summary's, the print date, the number
// of pages — never where it prints whole (printsWhole: numbers, dates and codes, and figures), its
// caption alone wrapping (LineBreaks). `kind` is the value's (itemKind).
LineBreaks itemLineBreaks(const Item &item, const QString &text, ColumnKind kind);

// An item whose content is `text`; lines and boxes ignore it.
void paintItem(QPainter &painter, const Item &item, const QRectF &rect, const QString &text, const QFont &font, PaintScale scale,
               TextSetter *setter = nullptr);

// A line of a text as it is painted: drawn into its box with its flags, in its font.
struct PaintedLine
{
    QRectF box;
    int flags = 0;
    QString text;
    QFont font;
};

// What an item or a row of the detail table paints: its texts' lines, then its rules and boxes in their
// pen.
struct PaintedPart
{
    QList<PaintedLine> lines;
    QList<QLineF> rules;
    QList<QRectF> boxes;
    QPen rulePen;
};

// What paintText, paintItem and paintTableRow paint on `device`, worked out without painting. An item's
// value is of `kind` (itemKind); a row's cells of `kinds`, indexed like table.columns (a cell without
// one is judged by its text, as a title is).
QList<PaintedLine> textPainting(const QPaintDevice *device, const QRectF &rect, const QString &text, const QFont &font,
                                HAlign align, VAlign valign, bool wordWrap, PaintScale scale, TextSetter *setter = nullptr);
PaintedPart itemPainting(const QPaintDevice *device, const Item &item, const QRectF &rect, const QString &text, const QFont &font,
                         PaintScale scale, TextSetter *setter = nullptr, ColumnKind kind = ColumnKind::Words);
PaintedPart tableRowPainting(const QPaintDevice *device, const Table &table, QPointF topLeft, double height,
                             const QStringList &texts, const QFont &font, bool titleRow, PaintScale scale,
                             TextSetter *setter = nullptr, const QList<ColumnKind> &kinds = {});
// Paints what was worked out; a painter with a clip paints only the texts that reach into it.
void paintLines(QPainter &painter, const QList<PaintedLine> &lines);
void paintPart(QPainter &painter, const PaintedPart &part);

// One row of the detail table, starting at `topLeft`, `height` high: one cell per visible column,
// `texts` indexed like table.columns, each set in its cell as paintText sets a text, except that a text
// of a column of numbers, dates or codes, and a figure, is never split over lines (printsWhole). Title
// rows centre their texts. With `setter`, a text that comes again in the same column is set once.
void paintTableRow(QPainter &painter, const Table &table, QPointF topLeft, double height, const QStringList &texts,
                   const QFont &font, bool titleRow, PaintScale scale, TextSetter *setter = nullptr);

} // namespace Dovrak::Print
