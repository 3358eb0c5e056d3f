#pragma once

#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QString>

#include <functional>

// How a statement waits for another program's lock on the account set. SQLite's own busy timeout
// sleeps inside the statement, and on the window's thread the windows then neither paint nor show
// that anything is happening. Every connection that openAccountSet and openDatabaseFile open waits
// through waitForLocks instead: it sleeps in short steps, as SQLite's timeout does, for as long as
// busyTimeout() said when the connection opened, and on the thread of the application object it tells
// the busy-wait sign when a wait begins and every BusyWaitSignMilliseconds while it lasts, so that the
// windows can show the wait (common/ui/busywaitsigns.h). Nothing else runs meanwhile: the statement
// that waits is in the middle of its command, and SQLite forbids its busy handler to use the connection.
// A sign therefore must not touch a database nor let the user's input, a timer or any other work of
// the windows through; it may paint.
//
// That a sign touches no database is kept, not only asked for: while it runs, every statement of the
// thread is refused (refusedWhileWaiting), whatever it goes through: the helpers of this layer
// (query.h, sqlitestatement.h) refuse it before it reaches SQLite, and a connection opened by
// openAccountSet or openDatabaseFile refuses to prepare one (SQLite's error "not authorized"). Each
// refusal is logged as critical under the category busyWaitLog, which the tests take for a failure:
// a delegate or a model that looks something up while it paints fails the test that shows it. A sign
// that throws is caught and logged too: nothing thrown may pass through SQLite, which is C.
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
// (0: not at all, a locked set fails at once), and refuse statements while the sign runs.
void waitForLocks(const QSqlDatabase &db, int milliseconds);

// Where a statement is refused and a throwing sign is reported.
Q_DECLARE_LOGGING_CATEGORY(busyWaitLog)

// Whether the calling thread is inside the busy-wait sign, where no statement may run.
bool insideBusyWaitSign();

// Refuses a statement run inside the sign: logs it (`sql`, the statement) and returns the error the
// statement fails with; an empty text outside the sign, where it may run.
QString refusedWhileWaiting(const QString &sql);

} // namespace Dovrak::Db
