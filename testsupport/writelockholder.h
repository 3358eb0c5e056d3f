#pragma once

#include "testsupport/otherprocess.h"

#include <QString>

#include <functional>

namespace Dovrak::Testing {

// Another program that holds the write lock of an account set, as a cost run holds it for its whole
// length: a write transaction begun (BEGIN IMMEDIATE) and not committed. While it lives, every write
// of this process waits for the lock and then fails as busy (Db::setBusyTimeout says how long it
// waits); reads go on. It rolls back when it ends.
//
//     WriteLockHolder other(m_path);
//     ASSERT_TRUE(other.isHolding());
class WriteLockHolder
{
public:
    explicit WriteLockHolder(const QString &accountSetPath);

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

} // namespace Dovrak::Testing
