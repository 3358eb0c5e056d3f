#include "common/print/itempainter.h"

#include "common/platform/widesttexts.h"
#include "common/print/textfit.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

namespace Dovrak::Print {

namespace {

constexpr double InnerMarginMm = 0.6;

int horizontalFlags(HAlign align)
{
    switch (align) {
    case HAlign::Left:
        return Qt::AlignLeft;
    case HAlign::Center:
        return Qt::AlignHCenter;
    case HAlign::Right:
        return Qt::AlignRight;
    }
    return Qt::AlignLeft;
}

// The top of a block of `height` set in `rect` as `valign` says.
double blockTop(const QRectF &rect, double height, VAlign valign)
{
    switch (valign) {
    case VAlign::Top:
        return rect.top();
    case VAlign::Middle:
        return rect.top() + (rect.height() - height) / 2;
    case VAlign::Bottom:
        return rect.bottom() - height;
    }
    return rect.top();
}

// Sets the text in the rectangle (less its inner margins) and paints its lines.
void paintFittedText(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font, HAlign align, VAlign valign,
                     Wrapping wrapping, PaintScale scale, TextSetter *setter)
{
    if (text.isEmpty())
        return;
    const double margin = scale.mm(InnerMarginMm);
    const QRectF inner = rect.adjusted(margin, 0, -margin, 0);
    SetText setHere;
    if (!setter)
        setHere = setTextInBox(text, font, inner.size(), painter.device(), wrapping);
    const SetText &set = setter ? setter->set(text, font, inner.size(), painter.device(), wrapping) : setHere;
    const double height = set.lineHeight + double(set.lines.size() - 1) * set.lineSpacing;
    double top = blockTop(inner, height, valign);
    // Cells of a row mostly share one font: changing the painter's font costs a device its font's
    // look-up again.
    if (painter.font() != set.font)
        painter.setFont(set.font);
    painter.setPen(Qt::black);
    for (const QString &line : set.lines) {
        painter.drawText(QRectF(inner.left(), top, inner.width(), set.lineHeight),
                         horizontalFlags(align) | Qt::AlignVCenter | Qt::TextSingleLine, line);
        top += set.lineSpacing;
    }
}

QPen linePen(double widthMm, PaintScale scale)
{
    QPen pen(Qt::black);
    pen.setWidthF(std::max(0.0, scale.mm(widthMm)));
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

void paintBorders(QPainter &painter, const QRectF &r, const Borders &b, PaintScale scale)
{
    if (!b.any())
        return;
    painter.setPen(linePen(b.width, scale));
    if (b.left)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    if (b.top)
        painter.drawLine(r.topLeft(), r.topRight());
    if (b.right)
        painter.drawLine(r.topRight(), r.bottomRight());
    if (b.bottom)
        painter.drawLine(r.bottomLeft(), r.bottomRight());
}

} // namespace

void paintText(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font, HAlign align, VAlign valign,
               bool wordWrap, PaintScale scale, TextSetter *setter)
{
    paintFittedText(painter, rect, text, font, align, valign, wordWrap ? Wrapping::First : Wrapping::AfterShrinking, scale,
                    setter);
}

void paintItem(QPainter &painter, const Item &item, const QRectF &rect, const QString &text, const QFont &font, PaintScale scale,
               TextSetter *setter)
{
    switch (item.kind) {
    case ItemKind::Line:
        painter.setPen(linePen(item.lineWidth, scale));
        painter.drawLine(rect.topLeft(), rect.bottomRight());
        return;
    case ItemKind::Box:
        painter.setPen(linePen(item.lineWidth, scale));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect);
        return;
    default:
        paintText(painter, rect, text, font, item.align, item.valign, item.wordWrap, scale, setter);
        paintBorders(painter, rect, item.borders, scale);
        return;
    }
}

void paintTableRow(QPainter &painter, const Table &table, QPointF topLeft, double height, const QStringList &texts,
                   const QFont &font, bool titleRow, PaintScale scale, TextSetter *setter)
{
    double x = topLeft.x();
    const double top = topLeft.y();
    const double bottom = top + height;
    QList<QLineF> lines;
    for (qsizetype c = 0; c < table.columns.size(); ++c) {
        const Column &column = table.columns.at(c);
        if (!column.visible || column.width <= 0)
            continue;
        const double width = scale.mm(column.width);
        const QRectF cell(x, top, width, height);
        // The renderer fits a column to its figures; a text too long for its cell is set smaller, then
        // over lines, and only then ends in "…". A figure is never split over lines.
        const QString text = texts.value(c);
        paintFittedText(painter, cell, text, font, titleRow ? HAlign::Center : column.align, VAlign::Middle,
                        isFigureText(text) ? Wrapping::Never : Wrapping::AfterShrinking, scale, setter);
        if (table.gridLines)
            lines.append({QLineF(x, top, x, bottom), QLineF(x + width, top, x + width, bottom)});
        x += width;
    }
    if (table.gridLines && x > topLeft.x()) {
        lines.append({QLineF(topLeft.x(), top, x, top), QLineF(topLeft.x(), bottom, x, bottom)});
        painter.setPen(linePen(table.lineWidth, scale));
        painter.drawLines(lines);
    }
}

} // namespace Dovrak::Print
