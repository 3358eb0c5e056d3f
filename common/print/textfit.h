#pragma once

#include <QFont>
#include <QSizeF>
#include <QStringList>

class QPaintDevice;

// Setting a printed text in the box it is given, so that no text is cut at the box without a sign: a
// text that does not fit first takes a smaller font, down to a readable floor, then wraps within the
// box, and only when its lines outrun the box even at the floor does its last line end in "…".
namespace Dovrak::Print {

// Below this size type is not made smaller to fit a box; a type designed smaller keeps its size.
inline constexpr double ReadableFloorPoints = 7;

enum class Wrapping {
    // A figure (a number, a date, a code) is read whole or not at all: it is never split over lines.
    Never,
    // A text takes a smaller font before it wraps.
    AfterShrinking,
    // An item designed to wrap wraps at its own size before it takes a smaller font.
    First,
};

// A text as it is set in its box: the font it takes and its lines, each as wide as the box at most
// (the last ending in "…" when the text was cut short).
struct SetText
{
    QFont font;
    QStringList lines;
};

// Sets `text` in a box of `box` device units on `device`, in `font` or smaller.
SetText setTextInBox(const QString &text, const QFont &font, QSizeF box, const QPaintDevice *device, Wrapping wrapping);

} // namespace Dovrak::Print
