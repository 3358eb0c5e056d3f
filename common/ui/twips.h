#pragma once

#include <QRect>
#include <QSize>

namespace Dovrak {

// Places and sizes in the windows' designs, and the column widths the column-width store keeps, are
// in twips; the screen shows 15 twips to a pixel.
inline constexpr int TwipsPerPixel = 15;
// A page set-up's margins are kept in twips too: 1,440 to an inch.
inline constexpr double MillimetresPerTwip = 25.4 / 1440.0;

constexpr int twipsToPixels(int twips)
{
    return twips / TwipsPerPixel;
}

constexpr int pixelsToTwips(int pixels)
{
    return pixels * TwipsPerPixel;
}

constexpr QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

constexpr QSize twipsSize(int width, int height)
{
    return QSize(twipsToPixels(width), twipsToPixels(height));
}

} // namespace Dovrak
