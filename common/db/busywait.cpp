#include "common/db/busywait.h"

#include "common/db/sqlitestatement.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>

namespace Dovrak::Db {

Q_LOGGING_CATEGORY(busyWaitLog, "dovrak.db.busywait")

namespace {

thread_local bool insideSign = false;

// The thread marked as inside the sign while it lives.
class InsideSign
{
public:
    InsideSign() : m_outer(insideSign) { insideSign = true; }
    ~InsideSign() { insideSign = m_outer; }
    InsideSign(const InsideSign &) = delete;
    InsideSign &operator=(const InsideSign &) = delete;

private:
    const bool m_outer;
};

// Runs the sign with the thread marked, and keeps anything it throws from SQLite, which is C and
// would not unwind.
void runSign(const BusyWaitSign &sign, BusyWait moment) noexcept
{
    const InsideSign inside;
    try {
        sign(moment);
    } catch (const std::exception &error) {
        qCCritical(busyWaitLog, "the busy-wait sign threw: %s", error.what());
    } catch (...) {
        qCCritical(busyWaitLog, "the busy-wait sign threw");
    }
}

// SQLite's authorizer of every connection that waits through waitForLocks: called as a statement is
// prepared, it refuses every statement inside the sign (those not run through this layer's helpers).
int denyInsideSign(void *, int, const char *, const char *, const char *, const char *) noexcept
{
    if (!insideSign)
        return SQLITE_OK;
    qCCritical(busyWaitLog, "a statement was prepared inside the busy-wait sign");
    return SQLITE_DENY;
}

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
    runSign(sign, wait.toldAt < 0 ? BusyWait::Begins : BusyWait::Lasts);
    wait.toldAt = wait.since.elapsed();
}

// SQLite's busy handler: `limit` holds the milliseconds the connection waits in all, `attempt` counts
// the calls for the same lock from 0. Returns 0 to give up (the statement fails as busy), 1 to try again.
int waitForLock(void *limit, int attempt) noexcept
{
    // A statement that the sign itself runs on another connection (one prepared before the wait)
    // and that finds the set locked gives up at once: a wait inside the wait would tell the sign again.
    if (insideSign) {
        qCCritical(busyWaitLog, "a statement run inside the busy-wait sign found the set locked");
        return 0;
    }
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
    // Refused inside a sign that another connection's wait runs too.
    sqlite3_set_authorizer(handle, denyInsideSign, nullptr);
    if (milliseconds <= 0)
        sqlite3_busy_handler(handle, nullptr, nullptr);
    else
        sqlite3_busy_handler(handle, waitForLock, reinterpret_cast<void *>(std::intptr_t(milliseconds)));
}

bool insideBusyWaitSign()
{
    return insideSign;
}

QString refusedWhileWaiting(const QString &sql)
{
    if (!insideSign)
        return {};
    qCCritical(busyWaitLog).noquote() << "a statement was run inside the busy-wait sign:" << sql;
    return QStringLiteral("statement refused: its thread is waiting for a lock on the account set");
}

} // namespace Dovrak::Db
