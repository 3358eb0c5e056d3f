#include "common/ui/busywaitsigns.h"

#include "common/db/busywait.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace Dovrak {

namespace {

bool &busyCursorShown()
{
    static bool shown = false;
    return shown;
}

// The wait cursor, once for all the waits of one command: taken back by the event loop, which runs
// again only once the command has returned or shows its message.
void showBusyCursor()
{
    if (busyCursorShown())
        return;
    busyCursorShown() = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QTimer::singleShot(0, qApp, [] {
        busyCursorShown() = false;
        QApplication::restoreOverrideCursor();
    });
}

// Every window drawn now, directly: repaint() paints without going through the event loop.
void paintWindowsNow()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->isVisible() && !window->isMinimized())
            window->repaint();
    }
}

} // namespace

void installBusyWaitSigns()
{
    Db::setBusyWaitSign([](Db::BusyWait moment) {
        if (moment == Db::BusyWait::Begins)
            showBusyCursor();
        paintWindowsNow();
    });
}

} // namespace Dovrak
