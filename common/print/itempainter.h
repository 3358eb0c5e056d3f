#pragma once

#include "common/print/printtemplate.h"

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

class TextSetter;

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

// What paintText, paintItem and paintTableRow paint on `device`, worked out without painting.
QList<PaintedLine> textPainting(const QPaintDevice *device, const QRectF &rect, const QString &text, const QFont &font,
                                HAlign align, VAlign valign, bool wordWrap, PaintScale scale, TextSetter *setter = nullptr);
PaintedPart itemPainting(const QPaintDevice *device, const Item &item, const QRectF &rect, const QString &text, const QFont &font,
                         PaintScale scale, TextSetter *setter = nullptr);
PaintedPart tableRowPainting(const QPaintDevice *device, const Table &table, QPointF topLeft, double height,
                             const QStringList &texts, const QFont &font, bool titleRow, PaintScale scale,
                             TextSetter *setter = nullptr);
// Paints what was worked out; a painter with a clip paints only the texts that reach into it.
void paintLines(QPainter &painter, const QList<PaintedLine> &lines);
void paintPart(QPainter &painter, const PaintedPart &part);

// One row of the detail table, starting at `topLeft`, `height` high: one cell per visible column,
// `texts` indexed like table.columns, each set in its cell as paintText sets a text, except that a
// figure is never split over lines. Title rows centre their texts. With `setter`, a text that comes
// again in the same column is set once.
void paintTableRow(QPainter &painter, const Table &table, QPointF topLeft, double height, const QStringList &texts,
                   const QFont &font, bool titleRow, PaintScale scale, TextSetter *setter = nullptr);

} // namespace Dovrak::Print
