#pragma once

#include "common/ui/busywaitsigns.h"

#include <QCursor>
#include <QGuiApplication>

namespace Dovrak {

// The wait cursor (or `shape`) over the program while work runs on the window's thread, put back on
// every way out of its scope; scope it to the work alone, so that it is gone before a message shows.
// A message or question the work itself must show is answered with the ordinary pointer
// (PointerWhileAsking).
class WaitCursor
{
public:
    explicit WaitCursor(Qt::CursorShape shape = Qt::WaitCursor) { QGuiApplication::setOverrideCursor(shape); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// While a message or a question waits for the user: the ordinary pointer above the cursor of the work
// that shows it (a wait cursor would tell the user the program is busy while it waits for them), that
// cursor back once it is answered. Where no such cursor is set it does nothing. The wait cursor of a
// wait for another program's lock (busywaitsigns.h) is over by then: it is taken back for good, so
// that the event loop of the message, which would take it back otherwise, cannot take the pointer.
class PointerWhileAsking
{
public:
    PointerWhileAsking() : m_lifted(workCursorLeft())
    {
        if (m_lifted)
            QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~PointerWhileAsking()
    {
        if (m_lifted)
            QGuiApplication::restoreOverrideCursor();
    }
    PointerWhileAsking(const PointerWhileAsking &) = delete;
    PointerWhileAsking &operator=(const PointerWhileAsking &) = delete;

private:
    // Whether a cursor of the work stays up once the wait cursor of a lock is taken back.
    static bool workCursorLeft()
    {
        takeBackBusyWaitCursor();
        return QGuiApplication::overrideCursor() != nullptr;
    }

    const bool m_lifted;
};

} // namespace Dovrak
