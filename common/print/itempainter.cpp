#include "common/print/itempainter.h"

#include "common/platform/widesttexts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

namespace Dovrak::Print {

namespace {

constexpr double InnerMarginMm = 0.6;

int alignmentFlags(HAlign align, VAlign valign)
{
    int flags = 0;
    switch (align) {
    case HAlign::Left:
        flags |= Qt::AlignLeft;
        break;
    case HAlign::Center:
        flags |= Qt::AlignHCenter;
        break;
    case HAlign::Right:
        flags |= Qt::AlignRight;
        break;
    }
    switch (valign) {
    case VAlign::Top:
        flags |= Qt::AlignTop;
        break;
    case VAlign::Middle:
        flags |= Qt::AlignVCenter;
        break;
    case VAlign::Bottom:
        flags |= Qt::AlignBottom;
        break;
    }
    return flags;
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
               bool wordWrap, PaintScale scale)
{
    if (text.isEmpty())
        return;
    const double margin = scale.mm(InnerMarginMm);
    const QRectF inner = rect.adjusted(margin, 0, -margin, 0);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const int flags = alignmentFlags(align, valign) | (wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine);
    // drawText clips to the rectangle only when the text overflows it.
    painter.drawText(inner, flags, text);
}

void paintItem(QPainter &painter, const Item &item, const QRectF &rect, const QString &text, const QFont &font, PaintScale scale)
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
        paintText(painter, rect, text, font, item.align, item.valign, item.wordWrap, scale);
        paintBorders(painter, rect, item.borders, scale);
        return;
    }
}

void paintTableRow(QPainter &painter, const Table &table, QPointF topLeft, double height, const QStringList &texts,
                   const QFont &font, bool titleRow, PaintScale scale)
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
        // A text too long for its cell ends in "…" rather than being cut at the cell's edge; a figure
        // is printed whole (the renderer fits its column to it).
        QString text = texts.value(c);
        if (!isFigureText(text))
            text = QFontMetricsF(font, painter.device()).elidedText(text, Qt::ElideRight, width - 2 * scale.mm(InnerMarginMm));
        paintText(painter, cell, text, font, titleRow ? HAlign::Center : column.align, VAlign::Middle, false, scale);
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
