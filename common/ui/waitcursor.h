#pragma once

#include <QCursor>
#include <QGuiApplication>

namespace Dovrak {

// The wait cursor (or `shape`) over the program while work runs on the window's thread, put back on
// every way out of its scope; scope it to the work alone, so that it is gone before a message shows.
class WaitCursor
{
public:
    explicit WaitCursor(Qt::CursorShape shape = Qt::WaitCursor) { QGuiApplication::setOverrideCursor(shape); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace Dovrak
