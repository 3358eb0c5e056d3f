#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

namespace Dovrak::Pictures {

// The program's own pictures, drawn as SVG and built into the program ("login", "banner", "stock",
// …). Rendered at `size`, or at the drawing's own size when `size` is empty.
QPixmap picture(const QString &name, QSize size = QSize());

} // namespace Dovrak::Pictures
