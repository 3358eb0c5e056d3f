/*
 * Draws a built-in SVG drawing into a pixmap. A name without a valid drawing gives a null pixmap.
 */
#include "main/windows/pictures.h"

#include <QPainter>
#include <QSvgRenderer>

namespace Dovrak::Pictures {

QPixmap picture(const QString &name, QSize size)
{
    QSvgRenderer renderer(QStringLiteral(":/dovrak/") + name + QStringLiteral(".svg"));
    if (!renderer.isValid())
        return QPixmap();
    if (size.isEmpty())
        size = renderer.defaultSize();
    QPixmap pixmap(size);
    // A new pixmap has undefined contents, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    return pixmap;
}

} // namespace Dovrak::Pictures
