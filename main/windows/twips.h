#pragma once

#include "common/ui/formlayout.h"

#include <QRect>
#include <QSize>

namespace Dovrak {

// Places and sizes of the windows' designs are given in twips.
constexpr QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(left / TwipsPerPixel, top / TwipsPerPixel, width / TwipsPerPixel, height / TwipsPerPixel);
}

constexpr QSize twipsSize(int width, int height)
{
    return QSize(width / TwipsPerPixel, height / TwipsPerPixel);
}

} // namespace Dovrak
