#include "main/windows/enterastab.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace Dovrak {

void EnterAsTab::installOn(QWidget *widget)
{
    widget->installEventFilter(new EnterAsTab(widget));
}

bool EnterAsTab::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    if (auto *button = qobject_cast<QAbstractButton *>(watched)) {
        if (button->isEnabled())
            button->click();
        return true;
    }
    // The widget's own Tab handling walks the tab order, skipping what cannot take the focus.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(watched, &tab);
    return true;
}

} // namespace Dovrak

#include "moc_enterastab.cpp"
