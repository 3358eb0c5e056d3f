#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace Dovrak {

// Refuses a second running copy of the program for the same user on this machine. The first copy
// holds a lock file in the user's own settings folder for as long as it runs; a lock left behind by
// a copy that died is taken over. Other users of the machine have their own lock and are never
// stopped by it.
class SingleInstance
{
public:
    // `lockPath` defaults to defaultLockPath().
    explicit SingleInstance(const QString &lockPath = QString());
    ~SingleInstance();

    // True when this process is the only running copy (it then holds the lock until it ends).
    bool tryAcquire();

    // The user's lock: in the per-user settings folder, named after this machine, so that a home
    // folder shared by several machines lets the user run the program once on each.
    static QString defaultLockPath();

private:
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace Dovrak
