#include "common/ui/busywaitsigns.h"

#include "common/db/busywait.h"

#include <QApplication>
#include <QBackingStore>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace Dovrak {

namespace {

bool &busyCursorShown()
{
    static bool shown = false;
    return shown;
}

// The wait cursor, once for all the waits of one command: taken back by the event loop, which runs
// again only once the command has returned or shows its message (which takes it back first).
void showBusyCursor()
{
    if (busyCursorShown())
        return;
    busyCursorShown() = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QTimer::singleShot(0, qApp, [] { takeBackBusyWaitCursor(); });
}

// Every window shown on the screen as it is, without the event loop. A window that another one
// uncovers meanwhile is told so by an expose event, which waits in the platform's queue with the
// user's input until the event loop runs again; and a window's own repaint() draws only the window,
// not the grids and boxes laid over it. So the paints already asked for are done (the requests
// alone: no other posted event is delivered), and then each window's whole picture, as its backing
// store holds it, is put on the screen, whatever part of it was uncovered.
void showWindowsNow()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (!window->isVisible() || window->isMinimized())
            continue;
        QWindow *shown = window->windowHandle();
        QBackingStore *picture = window->backingStore();
        if (shown && shown->isExposed() && picture)
            picture->flush(QRegion(window->rect()), shown);
    }
}

} // namespace

void takeBackBusyWaitCursor()
{
    if (!busyCursorShown())
        return;
    busyCursorShown() = false;
    QApplication::restoreOverrideCursor();
}

void installBusyWaitSigns()
{
    Db::setBusyWaitSign([](Db::BusyWait moment) {
        if (moment == Db::BusyWait::Begins)
            showBusyCursor();
        showWindowsNow();
    });
}

} // namespace Dovrak
