#include "common/print/textfit.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <functional>
#include <optional>

namespace Dovrak::Print {

namespace {

// Sizes are searched to a twentieth of a point.
constexpr double SizePrecision = 0.05;

QFont sized(const QFont &font, double points)
{
    QFont resized = font;
    resized.setPointSizeF(points);
    return resized;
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
    const QChar lineBreak(QChar::LineSeparator);
    return QString(text).replace(QStringLiteral("\r\n"), lineBreak).replace(u'\n', lineBreak);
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

// A text and the box it is set in, on its device.
class Setting
{
public:
    Setting(const QString &text, const QFont &font, QSizeF box, const QPaintDevice *device)
        : m_flowing(flowingText(text)), m_oneLine(QString(m_flowing).replace(QChar(QChar::LineSeparator), u' ')), m_font(font),
          m_box(box), m_device(device)
    { }

    double designedPoints() const { return m_font.pointSizeF(); }

    bool fitsOnOneLine(double points) const
    {
        const QFontMetricsF metrics(sized(m_font, points), m_device);
        return metrics.horizontalAdvance(m_oneLine) <= m_box.width() && metrics.height() <= m_box.height();
    }
    bool fitsWrapped(double points) const
    {
        const QFont font = sized(m_font, points);
        const QList<WrappedLine> lines = wrapText(m_flowing, font, m_box.width(), m_device);
        const QFontMetricsF metrics(font, m_device);
        for (const WrappedLine &line : lines) {
            if (metrics.horizontalAdvance(line.text) > m_box.width())
                return false;
        }
        return linesThatFit(metrics) >= lines.size();
    }

    SetText oneLine(double points) const { return {sized(m_font, points), {m_oneLine}}; }
    SetText wrapped(double points) const
    {
        SetText set{sized(m_font, points), {}};
        for (const WrappedLine &line : wrapText(m_flowing, set.font, m_box.width(), m_device))
            set.lines.append(line.text);
        return set;
    }
    // At `points`, the lines the box holds, the last ending in "…"; one line when the text may not wrap.
    SetText cutShort(double points, Wrapping wrapping) const
    {
        SetText set{sized(m_font, points), {}};
        const QFontMetricsF metrics(set.font, m_device);
        const QList<WrappedLine> lines =
            wrapping == Wrapping::Never ? QList<WrappedLine>{{0, m_oneLine}} : wrapText(m_flowing, set.font, m_box.width(), m_device);
        const qsizetype kept = std::min(lines.size(), linesThatFit(metrics));
        for (qsizetype k = 0; k + 1 < kept; ++k)
            set.lines.append(lines.at(k).text);
        const QString rest = m_flowing.mid(lines.at(kept - 1).start).replace(QChar(QChar::LineSeparator), u' ');
        set.lines.append(metrics.elidedText(rest, Qt::ElideRight, m_box.width()));
        return set;
    }

private:
    // How many lines the box's height holds; always one.
    qsizetype linesThatFit(const QFontMetricsF &metrics) const
    {
        const double below = m_box.height() - metrics.height();
        return below <= 0 ? 1 : 1 + qsizetype(below / metrics.lineSpacing());
    }

    QString m_flowing;
    QString m_oneLine;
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

} // namespace

SetText setTextInBox(const QString &text, const QFont &font, QSizeF box, const QPaintDevice *device, Wrapping wrapping)
{
    const Setting setting(text, font, box, device);
    const double designed = setting.designedPoints();
    const double floor = std::min(designed, ReadableFloorPoints);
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
    return setting.cutShort(floor, wrapping);
}

} // namespace Dovrak::Print
