#pragma once

#include <QString>

namespace Dovrak {

// Refuses a second running copy of the program for the same user on this machine. The first copy
// holds a lock on a file in the user's own settings folder for as long as it runs. The lock is held
// by the running process itself (flock(2)), not by what the file says: the system lets go of it when
// the process ends in whatever way, so a lock file that a dead copy left behind, or one that is empty
// or garbled (a power cut while it was written, a full disk), is taken over at the next start, and
// only a copy that is still running keeps another out. Other users of the machine have their own
// lock and are never stopped by it.
class SingleInstance
{
public:
    // `lockPath` defaults to defaultLockPath().
    explicit SingleInstance(const QString &lockPath = QString());
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // True when this process is the only running copy (it then holds the lock until it ends).
    bool tryAcquire();

    // The user's lock: in the per-user settings folder, named after this machine, so that a home
    // folder shared by several machines lets the user run the program once on each.
    static QString defaultLockPath();

private:
    QString m_path;
    int m_fd = -1;
};

} // namespace Dovrak
