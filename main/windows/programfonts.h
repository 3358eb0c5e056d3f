#pragma once

#include <QFont>

namespace Dovrak {

// The Song faces the windows are drawn with, falling back to the Chinese face installed here.
QFont songFont(double pointSize, bool bold = false);
QFont newSongFont(double pointSize, bool bold = false);

} // namespace Dovrak
