#pragma once

#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QString>

#include <atomic>
#include <functional>

struct sqlite3;

// How a statement waits for another program's lock on the account set. SQLite's own busy timeout sleeps
// inside the statement, and on the window's thread the windows then neither paint nor show that anything
// is happening. Every connection of the program opens through Db::openConnection (connection.h) and waits
// through waitForLocks instead: it sleeps in short steps, as SQLite's timeout does, for as long as its
// opening said (busyTimeout() unless the opening names its own), and on the thread of the application
// object it tells the busy-wait sign when a wait begins and every BusyWaitSignMilliseconds while it lasts,
// so that the windows can show the wait (common/ui/busywaitsigns.h). Nothing else runs meanwhile: the
// statement that waits is in the middle of its command, and SQLite forbids its busy handler to use the
// connection. A sign therefore must not touch a database nor let the user's input, a timer or any other
// work of the windows through; it may paint.
//
// That a sign touches no database is kept, not only asked for: while it runs, every statement of the
// thread is refused (refusedWhileWaiting), whatever it goes through and whenever it was prepared. The
// helpers of this layer (query.h, sqlitestatement.h) refuse it before it reaches SQLite, at every step
// too. For statements that Qt runs, every connection of the thread opened through openConnection is
// guarded at SQLite's level for as long as the sign runs, and only then: an authorizer refuses every
// statement prepared, and every statement prepared earlier and started now, which SQLite prepares again
// since a new authorizer makes its statements stale (SQLite's error "not authorized"); a progress handler
// stops a statement that was already running at its next step ("interrupted"). A statement of the waiting
// connection is thus refused before it touches the connection's locks, and the statement that waits goes
// on once the other program lets go. Outside a sign neither is set, and a statement pays nothing for the
// guard; the statements of a connection that a sign found prepared are prepared again at their next run.
//
// Each refusal is logged as critical under the category busyWaitLog, which the tests take for a failure: a
// delegate or a model that looks something up while it paints fails the test that shows it. A sign that
// throws is caught and logged too: nothing thrown may pass through SQLite, which is C.
namespace Dovrak::Db {

enum class BusyWait {
    Begins, // a statement has found the set locked and begins to wait
    Lasts,  // it is still waiting
};
using BusyWaitSign = std::function<void(BusyWait moment)>;

// The sign of the process (one for all its connections); none by default.
void setBusyWaitSign(BusyWaitSign sign);

// When a wait is first told (a lock another program holds for a moment passes unseen), and how often
// then while it lasts.
inline constexpr int BusyWaitShownAfterMilliseconds = 50;
inline constexpr int BusyWaitSignMilliseconds = 100;

// Makes the open SQLite connection `db` wait for locks as described above, for up to `milliseconds`
// (0: not at all, a locked set fails at once), and refuse statements while a sign of its thread runs.
void waitForLocks(const QSqlDatabase &db, int milliseconds);

// Sets SQLite's progress handler of `handle` (sqlite3_progress_handler): `handler` is called with
// `context` every `instructions` steps of its virtual machine, none for a null handler. A connection
// that waits through waitForLocks lends its handler to the guard while a sign runs; set through here,
// the handler is given back after it.
void setProgressHandler(sqlite3 *handle, int instructions, int (*handler)(void *), void *context);

// Where a statement is refused and a throwing sign is reported.
Q_DECLARE_LOGGING_CATEGORY(busyWaitLog)

namespace Detail {
// How many threads are inside a sign now, and whether the calling thread is one of them.
extern std::atomic<int> threadsInsideSign;
bool threadInsideSign();
} // namespace Detail

// Whether the calling thread is inside the busy-wait sign, where no statement may run. Asked at every
// step of a statement: outside a wait it reads one number.
inline bool insideBusyWaitSign()
{
    return Detail::threadsInsideSign.load(std::memory_order_relaxed) > 0 && Detail::threadInsideSign();
}

// The error of a statement refused inside the sign.
inline const QString StatementRefusedWhileWaiting = QStringLiteral(
    "statement refused: its thread is waiting for a lock on the account set");

// Refuses a statement run inside the sign: logs it (`sql`, the statement) and returns the error the
// statement fails with; an empty text outside the sign, where it may run.
QString refusedWhileWaiting(const QString &sql);

} // namespace Dovrak::Db
