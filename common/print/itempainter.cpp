#include "common/print/itempainter.h"

#include "common/print/fieldkind.h"
#include "common/print/textfit.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

namespace Dovrak::Print {

namespace {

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

// Sets the text in the rectangle (less its inner margins) and adds the lines it paints.
void appendFittedLines(QList<PaintedLine> &lines, const QPaintDevice *device, const QRectF &rect, const QString &text,
                       const QFont &font, HAlign align, VAlign valign, LineBreaks breaks, PaintScale scale, TextSetter *setter)
{
    if (text.isEmpty())
        return;
    const double margin = scale.mm(TextInnerMarginMm);
    const QRectF inner = rect.adjusted(margin, 0, -margin, 0);
    SetText setHere;
    if (!setter)
        setHere = setTextInBox(text, font, inner.size(), device, breaks);
    const SetText &set = setter ? setter->set(text, font, inner.size(), device, breaks) : setHere;
    const double height = set.lineHeight + double(set.lines.size() - 1) * set.lineSpacing;
    double top = blockTop(inner, height, valign);
    const int flags = horizontalFlags(align) | Qt::AlignVCenter | Qt::TextSingleLine;
    for (const QString &line : set.lines) {
        lines.append({QRectF(inner.left(), top, inner.width(), set.lineHeight), flags, line, set.font});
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

} // namespace

LineBreaks itemLineBreaks(const Item &item, const QString &text, ColumnKind kind)
{
    const Wrapping designed = item.wordWrap ? Wrapping::First : Wrapping::AfterShrinking;
    switch (item.kind) {
    case ItemKind::Field:
    case ItemKind::Summary:
    case ItemKind::PrintDate:
    case ItemKind::PageCount:
        break;
    default:
        return designed;
    }
    // The value follows the caption (itemContent); without a record a field prints its caption alone.
    const qsizetype caption = item.text.size();
    if (text.size() <= caption || !text.startsWith(item.text) || !printsWhole(kind, text.mid(caption)))
        return designed;
    if (item.text.trimmed().isEmpty())
        return Wrapping::Never;
    return LineBreaks(designed, caption);
}

QList<PaintedLine> textPainting(const QPaintDevice *device, const QRectF &rect, const QString &text, const QFont &font,
                                HAlign align, VAlign valign, bool wordWrap, PaintScale scale, TextSetter *setter)
{
    QList<PaintedLine> lines;
    appendFittedLines(lines, device, rect, text, font, align, valign, wordWrap ? Wrapping::First : Wrapping::AfterShrinking,
                      scale, setter);
    return lines;
}

void paintLines(QPainter &painter, const QList<PaintedLine> &lines)
{
    // A painter clipped to a part of the page (a tile of the preview) passes over the texts outside it,
    // which would be laid out and then cut away; a text's glyphs may reach a little beyond its box.
    const QRectF clip = painter.hasClipping() ? painter.clipBoundingRect() : QRectF();
    for (const PaintedLine &line : lines) {
        const double reach = line.box.height();
        if (!clip.isNull() && !line.box.adjusted(-reach, -reach, reach, reach).intersects(clip))
            continue;
        // Cells of a row mostly share one font: changing the painter's font costs a device its font's
        // look-up again.
        if (painter.font() != line.font)
            painter.setFont(line.font);
        painter.setPen(Qt::black);
        painter.drawText(line.box, line.flags, line.text);
    }
}

void paintText(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font, HAlign align, VAlign valign,
               bool wordWrap, PaintScale scale, TextSetter *setter)
{
    paintLines(painter, textPainting(painter.device(), rect, text, font, align, valign, wordWrap, scale, setter));
}

PaintedPart itemPainting(const QPaintDevice *device, const Item &item, const QRectF &rect, const QString &text, const QFont &font,
                         PaintScale scale, TextSetter *setter, ColumnKind kind)
{
    PaintedPart part;
    switch (item.kind) {
    case ItemKind::Line:
        part.rules.append(QLineF(rect.topLeft(), rect.bottomRight()));
        part.rulePen = linePen(item.lineWidth, scale);
        break;
    case ItemKind::Box:
        part.boxes.append(rect);
        part.rulePen = linePen(item.lineWidth, scale);
        break;
    default: {
        appendFittedLines(part.lines, device, rect, text, font, item.align, item.valign, itemLineBreaks(item, text, kind), scale,
                          setter);
        const Borders &b = item.borders;
        if (b.left)
            part.rules.append(QLineF(rect.topLeft(), rect.bottomLeft()));
        if (b.top)
            part.rules.append(QLineF(rect.topLeft(), rect.topRight()));
        if (b.right)
            part.rules.append(QLineF(rect.topRight(), rect.bottomRight()));
        if (b.bottom)
            part.rules.append(QLineF(rect.bottomLeft(), rect.bottomRight()));
        part.rulePen = linePen(b.width, scale);
        break;
    }
    }
    return part;
}

void paintItem(QPainter &painter, const Item &item, const QRectF &rect, const QString &text, const QFont &font, PaintScale scale,
               TextSetter *setter)
{
    paintPart(painter, itemPainting(painter.device(), item, rect, text, font, scale, setter));
}

PaintedPart tableRowPainting(const QPaintDevice *device, const Table &table, QPointF topLeft, double height,
                             const QStringList &texts, const QFont &font, bool titleRow, PaintScale scale, TextSetter *setter,
                             const QList<ColumnKind> &kinds)
{
    PaintedPart row;
    double x = topLeft.x();
    const double top = topLeft.y();
    const double bottom = top + height;
    for (qsizetype c = 0; c < table.columns.size(); ++c) {
        const Column &column = table.columns.at(c);
        if (!column.visible || column.width <= 0)
            continue;
        const double width = scale.mm(column.width);
        const QRectF cell(x, top, width, height);
        // The renderer fits a column to its figures; a text too long for its cell is set smaller, then
        // over lines, and only then ends in "…". A number, a date, a code or a figure is never split
        // over lines.
        const QString text = texts.value(c);
        const ColumnKind kind = titleRow ? ColumnKind::Words : kinds.value(c, ColumnKind::Words);
        appendFittedLines(row.lines, device, cell, text, font, titleRow ? HAlign::Center : column.align, VAlign::Middle,
                          printsWhole(kind, text) ? Wrapping::Never : Wrapping::AfterShrinking, scale, setter);
        // Each cell's left rule; the right one is the next cell's left, or the row's last rule.
        if (table.gridLines)
            row.rules.append(QLineF(x, top, x, bottom));
        x += width;
    }
    if (table.gridLines && x > topLeft.x()) {
        row.rules.append({QLineF(x, top, x, bottom), QLineF(topLeft.x(), top, x, top), QLineF(topLeft.x(), bottom, x, bottom)});
        row.rulePen = linePen(table.lineWidth, scale);
    }
    return row;
}

void paintPart(QPainter &painter, const PaintedPart &part)
{
    paintLines(painter, part.lines);
    if (part.rules.isEmpty() && part.boxes.isEmpty())
        return;
    painter.setPen(part.rulePen);
    if (painter.hasClipping()) {
        // Only the rules that reach into the clip (a tile of the preview): each would be stroked first.
        const QRectF clip = painter.clipBoundingRect();
        const double reach = std::max(1.0, part.rulePen.widthF());
        QList<QLineF> rules;
        for (const QLineF &rule : part.rules) {
            if (QRectF(rule.p1(), rule.p2()).normalized().adjusted(-reach, -reach, reach, reach).intersects(clip))
                rules.append(rule);
        }
        painter.drawLines(rules);
    } else {
        painter.drawLines(part.rules);
    }
    if (!part.boxes.isEmpty()) {
        painter.setBrush(Qt::NoBrush);
        painter.drawRects(part.boxes);
    }
}

void paintTableRow(QPainter &painter, const Table &table, QPointF topLeft, double height, const QStringList &texts,
                   const QFont &font, bool titleRow, PaintScale scale, TextSetter *setter)
{
    paintPart(painter, tableRowPainting(painter.device(), table, topLeft, height, texts, font, titleRow, scale, setter));
}

} // namespace Dovrak::Print
