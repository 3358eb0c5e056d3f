/*
 * Makes a label act as a link by counting a click on release and sending pointer entry and exit
 * through setHighlighted.
 */
#include "common/ui/linklabel.h"

#include <QMouseEvent>

namespace Dovrak {

LinkLabel::LinkLabel(QWidget *parent) : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // Qt sends the release to the widget that was pressed even when the pointer has left it, so
    // dragging off the label cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void LinkLabel::enterEvent(QEnterEvent *event)
{
    QLabel::enterEvent(event);
    setHighlighted(true);
}

void LinkLabel::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    setHighlighted(false);
}

void LinkLabel::setHighlighted(bool highlighted)
{
    // A picture has no text to embolden.
    if (!pixmap().isNull())
        return;
    QFont f = font();
    f.setBold(highlighted);
    setFont(f);
}

} // namespace Dovrak

#include "moc_linklabel.cpp"
