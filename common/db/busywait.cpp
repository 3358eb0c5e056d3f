#include "common/db/busywait.h"

#include "common/db/sqlitestatement.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace Dovrak::Db {

namespace {

BusyWaitSign &busyWaitSign()
{
    static BusyWaitSign sign;
    return sign;
}

bool onWindowThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return application && application->thread() == QThread::currentThread();
}

// The sleeps between the attempts, as SQLite's own timeout takes them: short at first, so that a lock
// held for a moment costs a moment, then 100 ms each.
qint64 busySleepMilliseconds(int attempt)
{
    static constexpr std::array<int, 12> Sleeps{1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    return Sleeps[size_t(std::min(attempt, int(Sleeps.size()) - 1))];
}

// One wait of the thread: since when it waits, and when it last told the sign (-1: not yet).
struct ThreadWait
{
    QElapsedTimer since;
    qint64 toldAt = -1;
};

// Tells the sign, on the window's thread, once the wait has lasted BusyWaitShownAfterMilliseconds
// (a lock that another program holds for a moment passes unseen), then every BusyWaitSignMilliseconds.
void tellBusyWaitSign(ThreadWait &wait)
{
    const BusyWaitSign &sign = busyWaitSign();
    if (!sign || !onWindowThread())
        return;
    const qint64 waited = wait.since.elapsed();
    if (wait.toldAt < 0 ? waited < BusyWaitShownAfterMilliseconds : waited - wait.toldAt < BusyWaitSignMilliseconds)
        return;
    sign(wait.toldAt < 0 ? BusyWait::Begins : BusyWait::Lasts);
    wait.toldAt = wait.since.elapsed();
}

// SQLite's busy handler: `limit` holds the milliseconds the connection waits in all, `attempt` counts
// the calls for the same lock from 0. Returns 0 to give up (the statement fails as busy), 1 to try again.
int waitForLock(void *limit, int attempt)
{
    thread_local ThreadWait wait;
    if (attempt == 0) {
        wait.since.start();
        wait.toldAt = -1;
    }
    tellBusyWaitSign(wait);
    const qint64 left = qint64(reinterpret_cast<std::intptr_t>(limit)) - wait.since.elapsed();
    if (left <= 0)
        return 0;
    QThread::msleep(std::min(busySleepMilliseconds(attempt), left));
    return 1;
}

} // namespace

void setBusyWaitSign(BusyWaitSign sign)
{
    busyWaitSign() = std::move(sign);
}

void waitForLocks(const QSqlDatabase &db, int milliseconds)
{
    sqlite3 *handle = sqliteHandle(db);
    if (!handle)
        return;
    if (milliseconds <= 0)
        sqlite3_busy_handler(handle, nullptr, nullptr);
    else
        sqlite3_busy_handler(handle, waitForLock, reinterpret_cast<void *>(std::intptr_t(milliseconds)));
}

} // namespace Dovrak::Db
