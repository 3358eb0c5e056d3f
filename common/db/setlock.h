#pragma once

#include <QString>

#include <functional>

#include <sys/types.h>

namespace Dovrak::Db {

// How programs know that another one has an account set open: every program holds a shared lock on
// the set's file for as long as its session is on that set, and the whole-file operations that
// rewrite or replace a set (compaction, restore, a backup written over an existing file) take the
// lock exclusively. They never wait: a set that another program holds is refused at once.
//
// The lock is flock(2) on the set file itself: it needs no file of its own, a program that dies lets
// go at once, and it is independent of the locks SQLite takes on the same file. (Like SQLite's own
// locking it holds only on a local disk, which is why an account set must not live on a network
// share.)
//
// Within one process the holds on one file are counted, and the process's own shared hold does not
// stand in the way of its exclusive one: the session compacts its own set when no other program has
// it open. Take a lock before this process opens a connection to the set and release it after the
// connection is closed: the last release closes the lock's descriptor, and closing a descriptor of a
// file drops every POSIX lock the process holds on it, SQLite's among them.
//
//     Db::SetLock lock(path, Db::SetLock::Exclusive);
//     if (lock.state() == Db::SetLock::InUse)
//         return refuse(MsgInUse);
class SetLock
{
public:
    enum Mode { Shared, Exclusive };
    enum State {
        Unlocked, // nothing asked, or released
        Held,
        InUse,  // another program (or, for Exclusive, another operation of this one) holds it
        Failed, // the file could not be opened; error() says why
    };

    SetLock() = default;
    // Takes the lock at once or not at all; `wait` waits instead while another program holds the set
    // exclusively (a session that starts while another program compacts the set waits for it to end).
    SetLock(const QString &path, Mode mode, bool wait = false);
    ~SetLock();
    SetLock(SetLock &&other) noexcept;
    SetLock &operator=(SetLock &&other) noexcept;
    SetLock(const SetLock &) = delete;
    SetLock &operator=(const SetLock &) = delete;

    State state() const { return m_state; }
    bool isHeld() const { return m_state == Held; }
    const QString &error() const { return m_error; }
    // The system's error number of a failure (errno): a file that could not be opened, or a lock that
    // the file system refuses (ENOLCK on NFS without its lock daemon); 0 when there was none.
    int errorNumber() const { return m_errno; }
    void release();

    // Tests of a file system that refuses locks: `lock` is called in place of flock on the sets'
    // files, and sets errno where it fails. Empty gives flock back.
    static void lockFilesWith(std::function<int(int fd, int operation)> lock);

private:
    State m_state = Unlocked;
    Mode m_mode = Shared;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    QString m_error;
    int m_errno = 0;
};

// The shared lock of the session's account set: taken when a session starts on `path` (waiting while
// another program holds the set exclusively), kept until the next session starts or the program
// ends. The previous set is let go only once the new one is held.
void holdSessionAccountSet(const QString &path);
void releaseSessionAccountSet();

} // namespace Dovrak::Db
