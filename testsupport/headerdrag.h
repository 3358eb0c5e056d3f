#pragma once

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>

// The user's drag of a column's right edge in a grid's header, as the mouse does it: press on the
// edge, move, release (header-only: the tests that use it link Qt Widgets).
namespace Dovrak::Testing {

// Drags the right edge of `column` in `header` until the column is `width` pixels wide.
inline void dragColumnEdge(QHeaderView &header, int column, int width)
{
    QWidget *viewport = header.viewport();
    const QPoint edge(header.sectionViewportPosition(column) + header.sectionSize(column) - 1, header.height() / 2);
    const QPoint to = edge + QPoint(width - header.sectionSize(column), 0);
    const auto send = [viewport](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, viewport->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    send(QEvent::MouseButtonPress, edge, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

} // namespace Dovrak::Testing
