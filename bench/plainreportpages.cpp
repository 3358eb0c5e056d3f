#include "bench/plainreportpages.h"

#include "bench/benchtiming.h"
#include "bench/writtenfigures.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QHash>
#include <QLineF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

namespace Dovrak::Bench {

namespace {

constexpr double PlainInnerMarginMm = 0.6;
constexpr double PlainFloorPoints = 7;
// Sizes are found to a twentieth of a point.
constexpr double PlainSizeStep = 0.05;

// A number pattern such as "#,###0.00": its most and least decimals, and whether thousands are grouped.
struct PlainNumberPattern
{
    bool valid = false;
    int mostDecimals = 0;
    int leastDecimals = 0;
    bool grouped = false;
};

PlainNumberPattern plainNumberPattern(const QString &format)
{
    PlainNumberPattern pattern;
    if (format.isEmpty())
        return pattern;
    for (const QChar c : format) {
        if (c != u'#' && c != u',' && c != u'0' && c != u'.')
            return pattern;
    }
    const qsizetype point = format.indexOf(u'.');
    const QString decimals = point < 0 ? QString() : format.mid(point + 1);
    pattern.valid = true;
    pattern.mostDecimals = int(decimals.size());
    pattern.leastDecimals = int(decimals.count(u'0'));
    pattern.grouped = format.left(point < 0 ? format.size() : point).contains(u',');
    return pattern;
}

// The figure rounded on the decimal it stands for (a tie such as 2.675 a tie, however the double misses
// it), with the decimals the pattern always shows.
QString plainPatternedNumber(double value, const PlainNumberPattern &pattern)
{
    QString text = writtenFigure(value, pattern.mostDecimals);
    const qsizetype written = text.indexOf(u'.');
    const qsizetype decimals = written < 0 ? 0 : text.size() - written - 1;
    if (decimals < pattern.leastDecimals)
        text += (written < 0 ? QStringLiteral(".") : QString()) + QString(pattern.leastDecimals - decimals, u'0');
    if (pattern.grouped) {
        const qsizetype digitsStart = text.startsWith(u'-') ? 1 : 0;
        qsizetype point = text.indexOf(u'.');
        if (point < 0)
            point = text.size();
        for (qsizetype at = point - 3; at > digitsStart; at -= 3)
            text.insert(at, u',');
    }
    return text;
}

// Whether a value holds a number (of an integer or floating-point type): texts, truth values, dates and
// empty values print as they are.
bool plainHoldsNumber(const QVariant &value)
{
    static constexpr int NumberTypes[] = {QMetaType::Short,    QMetaType::UShort,    QMetaType::Int,  QMetaType::UInt,
                                          QMetaType::LongLong, QMetaType::ULongLong, QMetaType::Long, QMetaType::ULong,
                                          QMetaType::Double,   QMetaType::Float};
    return std::find(std::begin(NumberTypes), std::end(NumberTypes), value.typeId()) != std::end(NumberTypes);
}

// The text a value prints as in a column of `format`.
QString plainValueText(const QVariant &value, const QString &format, const PlainNumberPattern &pattern)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (plainHoldsNumber(value))
        return pattern.valid ? plainPatternedNumber(value.toDouble(), pattern)
                             : QString::number(value.toDouble() == 0 ? 0.0 : value.toDouble(), 'g', 15);
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(format.isEmpty() ? QStringLiteral("yyyy-MM-dd") : format);
    QString text = value.toString();
    if (pattern.valid) {
        bool isNumber = false;
        const double number = QString(text).remove(u',').trimmed().toDouble(&isNumber);
        if (isNumber)
            return plainPatternedNumber(number, pattern);
    }
    return text;
}

int plainAlignment(PlainAlign align)
{
    switch (align) {
    case PlainAlign::Left:
        return Qt::AlignLeft;
    case PlainAlign::Center:
        return Qt::AlignHCenter;
    case PlainAlign::Right:
        return Qt::AlignRight;
    }
    return Qt::AlignLeft;
}

} // namespace

// Where a page goes: drawn on a painter, or its texts kept.
struct PlainReportPages::PageOut
{
    const QPaintDevice *device = nullptr;
    double unitsPerMm = 1;
    QPainter *painter = nullptr;
    PlainPage *kept = nullptr;
    QPen rulePen;
    // The fonts of other sizes, made once: a painter given the very font it had need not look it up.
    mutable QHash<std::pair<QString, int>, QFont> sizedFonts;

    // The font at `points` as the page's device sets it: in the nearest whole pixels, and never in fewer
    // than the least whole pixels at or above the floor (or `points`, where smaller), so that no type
    // prints below the floor.
    QFont sizedFont(const QFont &font, double points) const
    {
        const std::pair<QString, int> key(font.key(), qRound(points * 100));
        auto found = sizedFonts.find(key);
        if (found == sizedFonts.end()) {
            QFont sized = font;
            sized.setPointSizeF(pointsOnDevice(points));
            found = sizedFonts.insert(key, sized);
        }
        return *found;
    }

    double pointsOnDevice(double points) const
    {
        const double pixelsPerPoint = device ? device->logicalDpiY() / 72.0 : 0;
        if (pixelsPerPoint <= 0)
            return points;
        // A size of whole pixels (7 pt at 1200 dpi) is not taken for one pixel more.
        const double leastPixels = std::ceil(std::min(points, PlainFloorPoints) * pixelsPerPoint - 1e-6);
        return std::round(points * pixelsPerPoint) >= leastPixels ? points : leastPixels / pixelsPerPoint;
    }

    double mm(double millimetres) const { return millimetres * unitsPerMm; }

    void line(const QRectF &box, int flags, const QString &text, const QFont &font) const
    {
        if (kept) {
            kept->lines.append({box, flags, text, font});
            return;
        }
        if (painter->font() != font)
            painter->setFont(font);
        painter->drawText(box, flags, text);
    }

    // The largest size from `floor` up to the font's own, to a twentieth of a point, at which `fits`
    // holds; none when it does not hold at the floor. Halving the sizes between the floor and the
    // font's own takes few measures and finds the same size on every device of one resolution.
    static std::optional<double> largestSize(double own, double floor, const std::function<bool(double)> &fits)
    {
        if (fits(own))
            return own;
        if (floor >= own || !fits(floor))
            return std::nullopt;
        double fitting = floor;
        double tooLarge = own;
        while (tooLarge - fitting > PlainSizeStep) {
            const double tried = (fitting + tooLarge) / 2;
            if (fits(tried))
                fitting = tried;
            else
                tooLarge = tried;
        }
        return fitting;
    }

    // The lines of `text` broken at the box's width in `font`, between words or within one, each
    // without blanks at its end, and where each starts in the text; whether each is as wide as the box
    // at most and the box holds them.
    struct Wrapped
    {
        QStringList lines;
        QList<qsizetype> starts;
        qsizetype room = 1; // the lines the box holds
        bool fits = true;
    };
    Wrapped wrapped(const QString &text, const QFont &font, const QRectF &box) const
    {
        const QFontMetricsF metrics(font, device);
        Wrapped result;
        QTextLayout layout(text, font, device);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine wrappedLine = layout.createLine(); wrappedLine.isValid(); wrappedLine = layout.createLine()) {
            wrappedLine.setLineWidth(box.width());
            QString lineText = text.mid(wrappedLine.textStart(), wrappedLine.textLength());
            while (!lineText.isEmpty() && lineText.back().isSpace())
                lineText.chop(1);
            result.fits = result.fits && metrics.horizontalAdvance(lineText) <= box.width();
            result.lines.append(lineText);
            result.starts.append(wrappedLine.textStart());
        }
        layout.endLayout();
        result.room = 1 + qsizetype(std::max(0.0, box.height() - metrics.height()) / metrics.lineSpacing());
        result.fits = result.fits && result.lines.size() <= result.room;
        return result;
    }

    // The lines the box holds, the last taking the rest of the text cut short.
    QStringList cutShort(const QString &text, const QFont &font, const Wrapped &lines, double width) const
    {
        const qsizetype kept = std::min(lines.lines.size(), lines.room);
        QStringList shown = lines.lines.mid(0, kept - 1);
        shown.append(QFontMetricsF(font, device).elidedText(text.mid(lines.starts.at(kept - 1)), Qt::ElideRight, width));
        return shown;
    }

    // Lines set one under another, the block in the middle of the box.
    void lines(const QRectF &box, int flags, const QStringList &texts, const QFont &font) const
    {
        const QFontMetricsF metrics(font, device);
        double top = box.top() + (box.height() - metrics.height() - (texts.size() - 1) * metrics.lineSpacing()) / 2;
        for (const QString &lineText : texts) {
            line(QRectF(box.left(), top, box.width(), metrics.height()), flags, lineText, font);
            top += metrics.lineSpacing();
        }
    }

    // The text in its cell less the inner margins: on one line at the largest size down to the floor at
    // which it fits; else a text with letters over lines at the largest size down to the floor at which
    // the cell holds them, at the floor the last line the cell holds cut short; a figure at the floor on
    // one line, cut short.
    void fittedText(const QRectF &cell, int align, const QString &text, const QFont &font) const
    {
        if (text.isEmpty())
            return;
        const double margin = mm(PlainInnerMarginMm);
        const QRectF inner = cell.adjusted(margin, 0, -margin, 0);
        const int flags = align | Qt::AlignVCenter | Qt::TextSingleLine;
        const double own = font.pointSizeF();
        const double floor = std::min(PlainFloorPoints, own);
        const auto onOneLine = [&](double points) {
            const QFontMetricsF metrics(sizedFont(font, points), device);
            return metrics.horizontalAdvance(text) <= inner.width() && metrics.height() <= inner.height();
        };
        if (const std::optional<double> points = largestSize(own, floor, onOneLine)) {
            line(inner, flags, text, sizedFont(font, *points));
            return;
        }
        const QFont atFloor = sizedFont(font, floor);
        if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); })) {
            const auto overLines = [&](double points) { return wrapped(text, sizedFont(font, points), inner).fits; };
            if (const std::optional<double> points = largestSize(own, floor, overLines)) {
                const QFont sized = sizedFont(font, *points);
                lines(inner, flags, wrapped(text, sized, inner).lines, sized);
            } else {
                lines(inner, flags, cutShort(text, atFloor, wrapped(text, atFloor, inner), inner.width()), atFloor);
            }
            return;
        }
        line(inner, flags, QFontMetricsF(atFloor, device).elidedText(text, Qt::ElideRight, inner.width()), atFloor);
    }

    void rules(const QList<QLineF> &lines) const
    {
        if (kept) {
            kept->grids.append(lines);
            return;
        }
        painter->setPen(rulePen);
        painter->drawLines(lines);
        painter->setPen(Qt::black);
    }
};

PlainReportPages::PlainReportPages(PlainLayout layout, PlainRecords records, QFont titleFont, QFont contentFont,
                                   QString itemFamily, QDate today)
    : m_layout(std::move(layout)), m_records(std::move(records)), m_titleFont(std::move(titleFont)),
      m_contentFont(std::move(contentFont)), m_itemFamily(std::move(itemFamily)), m_today(today)
{
    // The rows that fill each page: the first below the title, the rest below the column titles alone.
    // Where the last page has no room left for the report's footer, its last row goes with the footer
    // to a page of their own, so that no page holds the footer alone; only where the footer has a page
    // to itself all the same (a last page of one row, or a row and the footer taller than a page).
    const double room = m_layout.pageHeight() - m_layout.marginTop - m_layout.marginBottom - m_layout.pageHeader.height
        - m_layout.columnHeader.height - m_layout.pageFooter.height;
    const double row = m_layout.rowHeight;
    const double reportHeader = m_layout.reportHeader.height;
    const int recordCount = m_records.count;
    int next = 0;
    double left = 0;
    do {
        const double here = room - (m_pageRecords.isEmpty() ? reportHeader : 0);
        const int rows = std::min(recordCount - next, int(std::floor(here / row + 1e-6)));
        m_pageRecords.append({next, rows});
        next += rows;
        left = here - rows * row;
    } while (next < recordCount);
    const double footer = m_layout.reportFooter.height;
    if (left + 1e-6 >= footer)
        return;
    if (m_pageRecords.last().second > 1 && row + footer <= room + 1e-6) {
        --m_pageRecords.last().second;
        m_pageRecords.append({next - 1, 1});
    } else {
        m_pageRecords.append({next, -1});
    }
}

void PlainReportPages::workOutPage(PageOut &out, int index) const
{
    const PlainLayout &layout = m_layout;
    const auto [firstRecord, recordCount] = m_pageRecords.at(index);
    const double left = out.mm(layout.marginLeft);
    double top = layout.marginTop;

    const auto bandTexts = [&](const PlainBand &band, double bandTop) {
        for (const PlainBandText &item : band.texts) {
            QString text;
            switch (item.kind) {
            case PlainBandText::Text:
                text = item.text;
                break;
            case PlainBandText::Title:
                text = item.text + layout.title;
                break;
            case PlainBandText::PageNumber:
                text = QString(item.text)
                           .replace(QStringLiteral("{pages}"), QString::number(pageCount()))
                           .replace(QStringLiteral("{page}"), QString::number(index + 1));
                break;
            case PlainBandText::PrintDate:
                text = item.text + m_today.toString(item.dateFormat.isEmpty() ? QStringLiteral("yyyy-MM-dd") : item.dateFormat);
                break;
            }
            QFont font(m_itemFamily);
            font.setPointSizeF(item.points);
            font.setBold(item.bold);
            out.fittedText(QRectF(left + out.mm(item.x), out.mm(bandTop + item.y), out.mm(item.width), out.mm(item.height)),
                           plainAlignment(item.align), text, font);
        }
    };
    // A row of the table: each visible column's text in its cell, and the grid round the cells.
    const auto tableRow = [&](double rowTop, double height, const auto &textOf, const QFont &font, bool titles) {
        QList<QLineF> grid;
        const double y = out.mm(rowTop);
        const double bottom = out.mm(rowTop + height);
        double x = left;
        for (qsizetype c = 0; c < layout.columns.size(); ++c) {
            const PlainColumn &column = layout.columns.at(c);
            const double width = out.mm(column.widthMm);
            if (!column.visible || width <= 0)
                continue;
            out.fittedText(QRectF(x, y, width, bottom - y), titles ? int(Qt::AlignHCenter) : plainAlignment(column.align),
                           textOf(c), font);
            grid.append(QLineF(x, y, x, bottom));
            x += width;
        }
        if (!layout.gridLines || x <= left)
            return;
        grid.append({QLineF(x, y, x, bottom), QLineF(left, y, x, y), QLineF(left, bottom, x, bottom)});
        out.rules(grid);
    };

    bandTexts(layout.pageHeader, top);
    top += layout.pageHeader.height;
    if (index == 0) {
        bandTexts(layout.reportHeader, top);
        top += layout.reportHeader.height;
    }
    if (recordCount >= 0) {
        const double height = layout.columnHeader.height;
        tableRow(
            top, height, [&](qsizetype c) { return layout.columns.at(c).title; }, m_titleFont, true);
        bandTexts(layout.columnHeader, top);
        top += height;
    }
    QList<PlainNumberPattern> patterns;
    for (const PlainColumn &column : layout.columns)
        patterns.append(plainNumberPattern(column.format));
    for (int record = firstRecord; record < firstRecord + recordCount; ++record) {
        const QVector<QVariant> &values = m_records.values(record);
        tableRow(
            top, layout.rowHeight,
            [&](qsizetype c) {
                const PlainColumn &column = layout.columns.at(c);
                return column.field < 0 || column.field >= values.size()
                    ? QString()
                    : plainValueText(values.at(column.field), column.format, patterns.at(c));
            },
            m_contentFont, false);
        top += layout.rowHeight;
    }
    if (index == pageCount() - 1)
        bandTexts(layout.reportFooter, top);
    bandTexts(layout.pageFooter, layout.pageHeight() - layout.marginBottom - layout.pageFooter.height);
}

QPen PlainReportPages::rulePen(double unitsPerMm) const
{
    QPen pen(Qt::black);
    pen.setWidthF(m_layout.lineWidth * unitsPerMm);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

bool PlainReportPages::beginOn(QPagedPaintDevice &device, QPainter &painter) const
{
    device.setPageLayout(QPageLayout(
        QPageSize(QSizeF(m_layout.paperWidth, m_layout.paperHeight), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
        m_layout.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    if (!painter.begin(&device))
        return false;
    painter.setRenderHint(QPainter::Antialiasing, true);
    return true;
}

bool PlainReportPages::draw(QPagedPaintDevice &device) const
{
    QPainter painter;
    if (!beginOn(device, painter))
        return false;
    PageOut out;
    out.device = &device;
    out.unitsPerMm = device.logicalDpiX() / 25.4;
    out.painter = &painter;
    out.rulePen = rulePen(out.unitsPerMm);
    for (int index = 0; index < pageCount(); ++index) {
        if (index > 0 && !device.newPage())
            return false;
        workOutPage(out, index);
    }
    return painter.end();
}

std::optional<PlainReportPages::Drawing> PlainReportPages::drawWorkedOut(QPagedPaintDevice &device) const
{
    QPainter painter;
    if (!beginOn(device, painter))
        return std::nullopt;
    const QPen pen = rulePen(device.logicalDpiX() / 25.4);
    Drawing drawing;
    QElapsedTimer clock;
    for (int index = 0; index < pageCount(); ++index) {
        const PlainPage page = workedOutPage(device, index);
        clock.start();
        const double processorStart = Bench::processorMs();
        if (index > 0 && !device.newPage())
            return std::nullopt;
        for (const PlainLine &line : page.lines) {
            if (painter.font() != line.font)
                painter.setFont(line.font);
            painter.drawText(line.box, line.flags, line.text);
        }
        painter.setPen(pen);
        for (const QList<QLineF> &grid : page.grids)
            painter.drawLines(grid);
        painter.setPen(Qt::black);
        drawing.wallMs += clock.nsecsElapsed() / 1e6;
        drawing.processorMs += Bench::processorMs() - processorStart;
    }
    clock.start();
    const double processorStart = Bench::processorMs();
    if (!painter.end())
        return std::nullopt;
    drawing.wallMs += clock.nsecsElapsed() / 1e6;
    drawing.processorMs += Bench::processorMs() - processorStart;
    return drawing;
}

PlainPage PlainReportPages::workedOutPage(const QPaintDevice &device, int index) const
{
    PlainPage page;
    PageOut out;
    out.device = &device;
    out.unitsPerMm = device.logicalDpiX() / 25.4;
    out.kept = &page;
    workOutPage(out, index);
    return page;
}

} // namespace Dovrak::Bench
