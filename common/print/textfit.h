#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QSizeF>
#include <QStringList>

#include <functional>
#include <optional>

class QPaintDevice;

// Setting a printed text in the box it is given, so that no text is cut at the box without a sign: a
// text that does not fit first takes a smaller font, down to a readable floor, then wraps within the
// box, and only when its lines outrun the box even at the floor does its last line end in "…".
namespace Dovrak::Print {

// Below this size type is not made smaller to fit a box; a type designed smaller keeps its size.
inline constexpr double ReadableFloorPoints = 7;

// What a printed column of words holds at its least: one Chinese character and "…", so that a text cut
// short still shows how it begins (two Latin letters' width holds no Chinese character, and leaves "…"
// alone). The least of such a column is this text's width in the column's type, beside the cell's margins.
inline const QString LeastWordsText = QStringLiteral("汉…");

// The font as `device` sets it. A device sets type in whole pixels, the nearest to its size: 7 pt is 29
// pixels at 300 dpi, 6.96 pt, and 58 at 600. A size that would come out below the readable floor (or
// below its own size where that is smaller) is set in the fewest whole pixels that are not: 7 pt at
// 300 dpi in 30 pixels (7.2 pt), at 600 in 59, at 1200 in 117 as it is. Every text is measured and
// painted in it, so that what is measured is what prints, and no type prints smaller than the floor.
QFont fontOnDevice(const QFont &font, const QPaintDevice *device);

// The resolutions pages are painted at: a PDF a report writes (300 dpi), a printer's (600), and the
// preview's and a PDF printed through the print dialog (1200). Type measures alike on every device of
// one resolution, but not quite in proportion from one resolution to another (fontOnDevice): the room
// a page needs across is measured at each, and the most any needs is the room it needs.
inline constexpr int PaintedResolutions[] = {300, 600, 1200};

// The scale a table's type is set at where its columns were set `scale` smaller to fit the paper
// (printcolumns.h). Type does not shrink exactly in proportion, and the cells' margins may not shrink
// with it: it shrinks further until `overflowAt(scale)`, the most any figure is wider than the room its
// column leaves it (1 where it just fits), is 1 or less, in steps that may overshoot the readable floor
// `floorScale`: where the figures fit at the floor, it stops there. In the room a narrowest fit
// measured in the type of the floor gives, or more, every figure fits its column at the floor
// (narrowestTableWidth, GridPrinter::checkPageRoom).
double typeScaleThatFits(double scale, double floorScale, const std::function<double(double)> &overflowAt);

enum class Wrapping {
    // A figure (a number, a date, a code) is read whole or not at all: it is never split over lines.
    Never,
    // A text takes a smaller font before it wraps.
    AfterShrinking,
    // An item designed to wrap wraps at its own size before it takes a smaller font.
    First,
};

// How a text may be broken over lines: its wrapping, and where a part of it that is read whole or not
// at all begins — a code, a date or a figure after its caption ("单据编号: RK26110005"). The caption may
// wrap as `wrapping` says; the part from `wholeFrom` on is never broken: it follows the caption's last
// line where it fits there, else takes a line of its own, set smaller where even that is too narrow.
// -1 (or a part that is all the text or none of it): no such part. A Wrapping converts to it.
struct LineBreaks
{
    LineBreaks(Wrapping wrapping = Wrapping::AfterShrinking, qsizetype wholeFrom = -1) : wrapping(wrapping), wholeFrom(wholeFrom)
    { }
    Wrapping wrapping;
    qsizetype wholeFrom;
    friend bool operator==(const LineBreaks &, const LineBreaks &) = default;
};

// A text as it is set in its box: the font it takes and its lines, each as wide as the box at most
// (the last ending in "…" when the text was cut short), and in that font on the device the height of a
// line and the distance from one line to the next.
struct SetText
{
    QFont font;
    QStringList lines;
    double lineHeight = 0;
    double lineSpacing = 0;
};

// Sets `text` in a box of `box` device units on `device`, in `font` or smaller, broken over lines only
// where `breaks` lets it.
SetText setTextInBox(const QString &text, const QFont &font, QSizeF box, const QPaintDevice *device, LineBreaks breaks);

// Whether setTextInBox sets `text` whole in `box`: at its size, smaller or over lines, but not cut short.
bool setsWhole(const QString &text, const QFont &font, QSizeF box, const QPaintDevice *device, LineBreaks breaks);

// The narrowest width (device units, to within `precision`), no narrower than `atLeast`, of a box
// `height` units high in which setTextInBox sets `text` whole, smaller or over lines but not cut short;
// the text's width on one line at its own size when it is cut short even there.
double narrowestWholeWidth(const QString &text, const QFont &font, double height, const QPaintDevice *device, LineBreaks breaks,
                           double precision, double atLeast = 0);

// setTextInBox for the many texts of a report, keeping what it set: a text that comes again in a box of
// the same size and font (a column's title on every page, a bill's number on each of its lines, a unit)
// is set once. A hundred or so texts are kept per box; when a box has that many, it starts over. The
// font's metrics are made once per box, and a text of one line that fits its box at its font's size,
// as most do, is set with one measure of its width.
class TextSetter
{
public:
    const SetText &set(const QString &text, const QFont &font, QSizeF box, const QPaintDevice *device, LineBreaks breaks);
    void clear() { m_boxes.clear(); }

private:
    struct Box
    {
        QFont font;
        QFont shown; // the font as the box's device sets it (fontOnDevice)
        QSizeF size;
        int dpi = 0;
        LineBreaks breaks;
        QHash<QString, SetText> texts;
        // The font on the box's device, once a text was set in it.
        std::optional<QFontMetricsF> metrics;
    };
    QList<Box> m_boxes;
    qsizetype m_lastBox = 0;
};

} // namespace Dovrak::Print
