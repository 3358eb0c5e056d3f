#pragma once

#include "testsupport/otherprocess.h"

#include <QString>

#include <functional>

namespace Dovrak::Testing {

// What another program holds of an account set.
enum class HeldLock {
    // The write lock, as a cost run holds it for its whole length: a write transaction begun (BEGIN
    // IMMEDIATE) and not committed. Every write of this process waits for it and then fails as busy;
    // reads go on.
    Write,
    // The whole set, as a program that keeps it to itself does (exclusive locking mode, BEGIN
    // EXCLUSIVE and a write): every opening and read of this process waits for it and then fails as
    // busy.
    WholeSet,
};

// Another program that holds an account set (Db::setBusyTimeout says how long this process waits
// for it). It rolls back when it ends.
//
//     WriteLockHolder other(m_path);
//     ASSERT_TRUE(other.isHolding());
class WriteLockHolder
{
public:
    explicit WriteLockHolder(const QString &accountSetPath, HeldLock lock = HeldLock::Write);

    bool isHolding() const { return m_holding; }

private:
    OtherProcess m_process;
    bool m_holding = false;
};

// A write command of a window, for expectBusyThenDone.
struct WriteCommand
{
    const char *name;
    std::function<void()> prepare; // the window as the user has it before the command
    std::function<void()> run;
    std::function<void()> kept; // checks what the window still shows after the refusal
    QString done;               // the message once the other program is done
};

// Prepares `command` and runs it while another program holds the write lock of the set at `path`:
// the last message must say that the set is busy (MsgDatabaseBusy), none may show a database's own
// text, `written` (what the command may write) must stay as it was and the window must keep what it
// had (`kept`). Then, the other program done, runs it again: it must go through (its message, and a
// change in `written`).
void expectBusyThenDone(const QString &path, const WriteCommand &command, const std::function<QString()> &written);

// What a window does that opens an account set, for expectBusyNotMissing.
struct SetOpening
{
    std::function<void(const QString &path)> prepare; // the window as the user has it, on the set at `path`
    std::function<void()> open;                       // what opens the set
    QString missing;                                  // what the window says of a set that is not there
};

// A set that another program keeps to itself is not a lost one. Prepares and opens `opening` on a
// path where no file is: the last message must be `missing`. Prepares it on `path`, then another
// program takes the whole set and it opens: the last message must say that the set is busy
// (MsgDatabaseBusy) with the database's cause as details, and none may be `missing`. Then, the other
// program done, prepared and opened again: no message at all. No connection of this process may be
// open on the set meanwhile (SQLite gives no program the whole set beside an open one).
void expectBusyNotMissing(const QString &path, const SetOpening &opening);

// A window that could not read its set does not open empty. `open` runs the command that opens the
// window and returns whether a window opened (a ModalCloser of the caller's closes it); `prepare`, when
// given, makes ready on the free set what the command starts from, before each run. It runs while
// another program holds the whole set at `path`: no window may open, and its one message must say that
// the set is busy (MsgDatabaseBusy). Then, the other program done, it runs again: the window opens,
// without a message. No connection of this process may be open on the set meanwhile.
//
//     expectBusyNotOpened(m_path, [&] {
//         const ModalCloser closer;
//         stock->timeStock3(CallerToken::TimeStock_timeStock3);
//         return closer.closed() > 0;
//     });
void expectBusyNotOpened(const QString &path, const std::function<bool()> &open, const std::function<void()> &prepare = {});

} // namespace Dovrak::Testing
