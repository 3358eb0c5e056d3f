#include "common/print/textfit.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace Dovrak::Print {

namespace {

// Sizes are searched to a twentieth of a point.
constexpr double SizePrecision = 0.05;
// The texts a TextSetter keeps for one box: a report of a hundred columns, previewed and printed,
// keeps a few megabytes.
constexpr qsizetype KeptTextsPerBox = 128;

QFont sized(const QFont &font, double points)
{
    if (points == font.pointSizeF())
        return font;
    QFont resized = font;
    resized.setPointSizeF(points);
    return resized;
}

// The font at `points` as the device sets it.
QFont sizedOn(const QFont &font, double points, const QPaintDevice *device)
{
    return fontOnDevice(sized(font, points), device);
}

// A line of a wrapped text: where it starts in the text and what it prints.
struct WrappedLine
{
    int start = 0;
    QString text;
};

// The text with its line breaks as the layout takes them.
QString flowingText(const QString &text)
{
    if (!text.contains(u'\n'))
        return text;
    const QChar lineBreak(QChar::LineSeparator);
    return QString(text).replace(QStringLiteral("\r\n"), lineBreak).replace(u'\n', lineBreak);
}

// A text's lines joined by blanks.
QString oneLineOf(const QString &flowing)
{
    const QChar lineBreak(QChar::LineSeparator);
    return flowing.contains(lineBreak) ? QString(flowing).replace(lineBreak, u' ') : flowing;
}

QString withoutTrailingSpace(QString text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

// The lines of a text broken at `width`: between words, between Chinese characters, and within a
// word (a model such as "HW200×200×8×12") only when the word alone is wider than the box.
QList<WrappedLine> wrapText(const QString &flowing, const QFont &font, double width, const QPaintDevice *device)
{
    QTextLayout layout(flowing, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<WrappedLine> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines.append({line.textStart(), withoutTrailingSpace(flowing.mid(line.textStart(), line.textLength()))});
    }
    layout.endLayout();
    return lines;
}

// A text and the box it is set in, on its device, and where the part of it read whole begins
// (LineBreaks::wholeFrom).
class Setting
{
public:
    Setting(const QString &text, const QFont &font, QSizeF box, const QPaintDevice *device, qsizetype wholeFrom = -1)
        : m_font(font), m_box(box), m_device(device)
    {
        if (wholeFrom > 0 && wholeFrom < text.size()) {
            // The part read whole is one line, whatever line breaks it holds.
            const QString caption = flowingText(text.left(wholeFrom));
            m_flowing = caption + oneLineOf(flowingText(text.mid(wholeFrom)));
            m_wholeFrom = caption.size();
        } else {
            m_flowing = flowingText(text);
        }
        m_oneLine = oneLineOf(m_flowing);
    }

    double designedPoints() const { return m_font.pointSizeF(); }

    bool fitsOnOneLine(double points) const
    {
        const QFontMetricsF metrics(sizedOn(m_font, points, m_device), m_device);
        return metrics.horizontalAdvance(m_oneLine) <= m_box.width() && metrics.height() <= m_box.height();
    }
    bool fitsWrapped(double points) const
    {
        const QFont font = sizedOn(m_font, points, m_device);
        const QList<WrappedLine> lines = wrappedLines(font);
        const QFontMetricsF metrics(font, m_device);
        for (const WrappedLine &line : lines) {
            if (metrics.horizontalAdvance(line.text) > m_box.width())
                return false;
        }
        return linesThatFit(metrics) >= lines.size();
    }

    SetText oneLine(double points) const { return {sizedOn(m_font, points, m_device), {m_oneLine}, 0, 0}; }
    SetText wrapped(double points) const
    {
        SetText set{sizedOn(m_font, points, m_device), {}, 0, 0};
        for (const WrappedLine &line : wrappedLines(set.font))
            set.lines.append(line.text);
        return set;
    }
    // At `points`, the lines the box holds, the last ending in "…"; one line when the text may not wrap.
    SetText cutShort(double points, Wrapping wrapping) const
    {
        SetText set{sizedOn(m_font, points, m_device), {}, 0, 0};
        const QFontMetricsF metrics(set.font, m_device);
        const QList<WrappedLine> lines = wrapping == Wrapping::Never ? QList<WrappedLine>{{0, m_oneLine}}
                                                                     : wrappedLines(set.font);
        const qsizetype kept = std::min(lines.size(), linesThatFit(metrics));
        for (qsizetype k = 0; k + 1 < kept; ++k)
            set.lines.append(lines.at(k).text);
        const QString rest = m_flowing.mid(lines.at(kept - 1).start).replace(QChar(QChar::LineSeparator), u' ');
        set.lines.append(metrics.elidedText(rest, Qt::ElideRight, m_box.width()));
        return set;
    }

private:
    // The lines of the text broken at the box's width in `font`: anywhere wrapText breaks it, but for
    // the part read whole, which follows the last line before it where it fits there and else takes a
    // line of its own.
    QList<WrappedLine> wrappedLines(const QFont &font) const
    {
        if (m_wholeFrom < 0)
            return wrapText(m_flowing, font, m_box.width(), m_device);
        QList<WrappedLine> lines = wrapText(m_flowing.left(m_wholeFrom), font, m_box.width(), m_device);
        if (!lines.isEmpty()) {
            const QString joined = m_flowing.mid(lines.last().start);
            if (QFontMetricsF(font, m_device).horizontalAdvance(joined) <= m_box.width()) {
                lines.last().text = joined;
                return lines;
            }
            // A caption's last line of blanks alone is no line.
            if (lines.last().text.isEmpty())
                lines.removeLast();
        }
        lines.append({int(m_wholeFrom), m_flowing.mid(m_wholeFrom)});
        return lines;
    }

    // How many lines the box's height holds; always one.
    qsizetype linesThatFit(const QFontMetricsF &metrics) const
    {
        const double below = m_box.height() - metrics.height();
        return below <= 0 ? 1 : 1 + qsizetype(below / metrics.lineSpacing());
    }

    QString m_flowing;
    QString m_oneLine;
    qsizetype m_wholeFrom = -1; // in m_flowing; -1: none
    QFont m_font;
    QSizeF m_box;
    const QPaintDevice *m_device;
};

// The largest size from `floor` up to `designed` at which `fits` holds, when it holds at the floor.
std::optional<double> largestFitting(double designed, double floor, const std::function<bool(double)> &fits)
{
    if (fits(designed))
        return designed;
    if (floor >= designed || !fits(floor))
        return std::nullopt;
    double low = floor;
    double high = designed;
    while (high - low > SizePrecision) {
        const double middle = (low + high) / 2;
        (fits(middle) ? low : high) = middle;
    }
    return low;
}

// The text's lines in their font, with that font's line height and spacing on the device.
SetText withMetrics(SetText set, const QPaintDevice *device)
{
    const QFontMetricsF metrics(set.font, device);
    set.lineHeight = metrics.height();
    set.lineSpacing = metrics.lineSpacing();
    return set;
}

// The smallest size a text is set in before it is cut short.
double floorPoints(const Setting &setting)
{
    return std::min(setting.designedPoints(), ReadableFloorPoints);
}

// The text set whole in its box: at its size, smaller, or over lines; nothing when it would be cut short.
std::optional<SetText> setWhole(const Setting &setting, Wrapping wrapping)
{
    const double designed = setting.designedPoints();
    const double floor = floorPoints(setting);
    const auto oneLine = [&](double points) { return setting.fitsOnOneLine(points); };
    const auto wrapped = [&](double points) { return setting.fitsWrapped(points); };
    if (oneLine(designed))
        return setting.oneLine(designed);
    if (wrapping == Wrapping::First && wrapped(designed))
        return setting.wrapped(designed);
    if (const std::optional<double> points = largestFitting(designed, floor, oneLine))
        return setting.oneLine(*points);
    if (wrapping != Wrapping::Never) {
        if (const std::optional<double> points = largestFitting(designed, floor, wrapped))
            return setting.wrapped(*points);
    }
    return std::nullopt;
}

SetText setTextLines(const QString &text, const QFont &font, QSizeF box, const QPaintDevice *device, LineBreaks breaks)
{
    const Setting setting(text, font, box, device, breaks.wholeFrom);
    if (std::optional<SetText> set = setWhole(setting, breaks.wrapping))
        return *set;
    return setting.cutShort(floorPoints(setting), breaks.wrapping);
}

} // namespace

QFont fontOnDevice(const QFont &font, const QPaintDevice *device)
{
    const double points = font.pointSizeF();
    if (!device || points <= 0)
        return font;
    const double pixelsPerPoint = device->logicalDpiY() / 72.0;
    // The fewest whole pixels at or above the least size the text may print in; the hair taken off
    // keeps a size that is a whole number of pixels (7 pt at 1200 dpi, 116.67…) from counting as one
    // more.
    const double least = std::ceil(std::min(points, ReadableFloorPoints) * pixelsPerPoint - 1e-6);
    // The device takes the nearest whole pixels, halves up (after rounding to hundredths, which can
    // only give more): at least this many.
    if (std::floor(points * pixelsPerPoint + 0.5) >= least)
        return font;
    QFont set = font;
    set.setPointSizeF(least / pixelsPerPoint);
    return set;
}

double typeScaleThatFits(double scale, double floorScale, const std::function<double(double)> &overflowAt)
{
    for (int attempt = 0; attempt < 4 && scale < 1; ++attempt) {
        const double worst = overflowAt(scale);
        if (worst <= 1)
            break;
        const double smaller = scale * 0.99 / worst;
        if (scale > floorScale && smaller < floorScale && overflowAt(floorScale) <= 1)
            return floorScale;
        scale = smaller;
    }
    return scale;
}

SetText setTextInBox(const QString &text, const QFont &font, QSizeF box, const QPaintDevice *device, LineBreaks breaks)
{
    return withMetrics(setTextLines(text, font, box, device, breaks), device);
}

bool setsWhole(const QString &text, const QFont &font, QSizeF box, const QPaintDevice *device, LineBreaks breaks)
{
    return setWhole(Setting(text, font, box, device, breaks.wholeFrom), breaks.wrapping).has_value();
}

double narrowestWholeWidth(const QString &text, const QFont &font, double height, const QPaintDevice *device, LineBreaks breaks,
                           double precision, double atLeast)
{
    const auto whole = [&](double width) {
        return setWhole(Setting(text, font, QSizeF(width, height), device, breaks.wholeFrom), breaks.wrapping).has_value();
    };
    // Each step sets the text at several sizes; most titles are set whole in the width their column
    // has anyway, which one step tells.
    if (atLeast > 0 && whole(atLeast))
        return atLeast;
    const double oneLine = QFontMetricsF(fontOnDevice(font, device), device).horizontalAdvance(oneLineOf(flowingText(text)));
    if (!whole(oneLine))
        return oneLine;
    double cut = std::max(0.0, atLeast);
    double kept = oneLine;
    while (kept - cut > precision) {
        const double middle = (cut + kept) / 2;
        (whole(middle) ? kept : cut) = middle;
    }
    return kept;
}

const SetText &TextSetter::set(const QString &text, const QFont &font, QSizeF box, const QPaintDevice *device, LineBreaks breaks)
{
    const int dpi = device->logicalDpiY();
    const auto sameBox = [&](const Box &kept) {
        return kept.size == box && kept.dpi == dpi && kept.breaks == breaks && kept.font == font;
    };
    // The boxes are looked for from the one used last on: the cells of a row come in the order of
    // their columns, so that the next cell's box is the next one, also in a table of many columns.
    const qsizetype boxes = m_boxes.size();
    qsizetype boxFound = boxes;
    for (qsizetype k = 0; k < boxes && boxFound == boxes; ++k) {
        const qsizetype at = (m_lastBox + k) % boxes;
        if (sameBox(m_boxes.at(at)))
            boxFound = at;
    }
    if (boxFound == boxes)
        m_boxes.append(Box{font, fontOnDevice(font, device), box, dpi, breaks, {}, {}});
    m_lastBox = boxFound;
    Box &kept = m_boxes[m_lastBox];
    QHash<QString, SetText> &texts = kept.texts;
    const auto found = texts.constFind(text);
    if (found != texts.constEnd())
        return *found;
    if (texts.size() >= KeptTextsPerBox)
        texts.clear();
    // What setTextInBox finds first, found with the box's metrics: a text without line breaks that
    // fits on one line at the font's own size.
    if (!kept.metrics)
        kept.metrics.emplace(kept.shown, device);
    const QFontMetricsF &metrics = *kept.metrics;
    if (!text.contains(u'\n') && !text.contains(QChar(QChar::LineSeparator)) && metrics.horizontalAdvance(text) <= box.width()
        && metrics.height() <= box.height())
        return *texts.insert(text, SetText{kept.shown, {text}, metrics.height(), metrics.lineSpacing()});
    return *texts.insert(text, setTextInBox(text, font, box, device, breaks));
}

} // namespace Dovrak::Print
