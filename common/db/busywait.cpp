#include "common/db/busywait.h"

#include "common/db/sqlitestatement.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace Dovrak::Db {

Q_LOGGING_CATEGORY(busyWaitLog, "dovrak.db.busywait")

namespace Detail {
std::atomic<int> threadsInsideSign{0};
} // namespace Detail

namespace {

thread_local bool insideSign = false;

// A connection that waits through waitForLocks, as the guard of a sign needs it.
struct GuardedConnection
{
    sqlite3 *handle = nullptr;
    // The thread that opened it, which alone runs its statements (as Qt asks of a connection).
    std::thread::id thread;
    // Whether the guard is set on it now.
    bool guarded = false;
    // The progress handler its owner set through setProgressHandler, given back after a sign.
    int instructions = 0;
    int (*handler)(void *) = nullptr;
    void *context = nullptr;
};

// Every connection that waits through waitForLocks, until it closes. Read and changed by the thread
// that opens or closes a connection and by one that begins or ends a sign.
std::mutex guardedMutex;
std::vector<GuardedConnection *> guardedConnections;

// SQLite's authorizer of a guarded connection, set only while the sign runs: called as a statement is
// prepared, or prepared again when a statement prepared earlier starts.
int denyInsideSign(void *, int, const char *, const char *, const char *, const char *) noexcept
{
    if (!insideSign)
        return SQLITE_OK;
    qCCritical(busyWaitLog, "a statement was prepared or started inside the busy-wait sign");
    return SQLITE_DENY;
}

// SQLite's progress handler of a guarded connection, set only while the sign runs, at every step of its
// virtual machine: stops a statement that was already running when the sign began.
int stopInsideSign(void *) noexcept
{
    if (!insideSign)
        return 0;
    qCCritical(busyWaitLog, "a statement was stepped inside the busy-wait sign");
    return 1;
}

// Sets the guard on `connection`, or takes it off and gives the connection its own progress handler
// back. The statements of a connection become stale when the authorizer is set (SQLite prepares each
// again before its next start, here through the authorizer), but one that is running, such as the
// statement that waits, goes on.
void guard(GuardedConnection &connection, bool on)
{
    if (connection.guarded == on)
        return;
    connection.guarded = on;
    if (on) {
        sqlite3_set_authorizer(connection.handle, denyInsideSign, nullptr);
        sqlite3_progress_handler(connection.handle, 1, stopInsideSign, nullptr);
    } else {
        sqlite3_set_authorizer(connection.handle, nullptr, nullptr);
        sqlite3_progress_handler(connection.handle, connection.instructions, connection.handler, connection.context);
    }
}

// Sets or takes off the guard on every connection of the calling thread.
void guardConnectionsOfThread(bool on)
{
    const std::thread::id thread = std::this_thread::get_id();
    const std::lock_guard lock(guardedMutex);
    for (GuardedConnection *connection : guardedConnections) {
        if (connection->thread == thread)
            guard(*connection, on);
    }
}

// SQLite tells that a connection closes only to the destructors of what was registered on it: a
// collation that no statement names carries the connection's entry and takes it out of the list.
int compareAsBytes(void *, int leftSize, const void *left, int rightSize, const void *right) noexcept
{
    const int common = std::memcmp(left, right, size_t(std::min(leftSize, rightSize)));
    return common != 0 ? common : leftSize - rightSize;
}

void forgetGuardedConnection(void *entry) noexcept
{
    auto *connection = static_cast<GuardedConnection *>(entry);
    {
        const std::lock_guard lock(guardedMutex);
        std::erase(guardedConnections, connection);
    }
    delete connection;
}

// Lists `handle` among the connections that the sign of the calling thread guards, guarded at once
// when the thread is inside the sign now.
void listGuardedConnection(sqlite3 *handle)
{
    auto *connection = new GuardedConnection{.handle = handle, .thread = std::this_thread::get_id()};
    // Registered again (a second call for the same connection), the collation's former entry goes.
    if (sqlite3_create_collation_v2(handle, "dovrak_busy_wait_guard", SQLITE_UTF8, connection, compareAsBytes,
                                    forgetGuardedConnection)
        != SQLITE_OK) {
        // SQLite destroys nothing it could not register.
        delete connection;
        return;
    }
    const std::lock_guard lock(guardedMutex);
    guardedConnections.push_back(connection);
    if (insideSign)
        guard(*connection, true);
}

// The thread marked as inside the sign while it lives, and its connections guarded.
class InsideSign
{
public:
    InsideSign() : m_outer(insideSign)
    {
        if (m_outer)
            return;
        insideSign = true;
        ++Detail::threadsInsideSign;
        guardConnectionsOfThread(true);
    }
    ~InsideSign()
    {
        if (m_outer)
            return;
        guardConnectionsOfThread(false);
        --Detail::threadsInsideSign;
        insideSign = false;
    }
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
    listGuardedConnection(handle);
    if (milliseconds <= 0)
        sqlite3_busy_handler(handle, nullptr, nullptr);
    else
        sqlite3_busy_handler(handle, waitForLock, reinterpret_cast<void *>(std::intptr_t(milliseconds)));
}

void setProgressHandler(sqlite3 *handle, int instructions, int (*handler)(void *), void *context)
{
    const std::lock_guard lock(guardedMutex);
    const auto found = std::find_if(guardedConnections.cbegin(), guardedConnections.cend(),
                                    [handle](const GuardedConnection *connection) { return connection->handle == handle; });
    if (found != guardedConnections.cend()) {
        (*found)->instructions = instructions;
        (*found)->handler = handler;
        (*found)->context = context;
        // Set when the sign ends.
        if ((*found)->guarded)
            return;
    }
    sqlite3_progress_handler(handle, instructions, handler, context);
}

bool Detail::threadInsideSign()
{
    return insideSign;
}

QString refusedWhileWaiting(const QString &sql)
{
    if (!insideSign)
        return {};
    qCCritical(busyWaitLog).noquote() << "a statement was run inside the busy-wait sign:" << sql;
    return StatementRefusedWhileWaiting;
}

} // namespace Dovrak::Db
