#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace Dovrak {

// Refuses a second running copy of the program on this machine. The first copy holds a lock file for
// as long as it runs; a lock left behind by a copy that died is taken over.
class SingleInstance
{
public:
    // `lockPath` defaults to a file in the system's temporary folder.
    explicit SingleInstance(const QString &lockPath = QString());
    ~SingleInstance();

    // True when this process is the only running copy (it then holds the lock until it ends).
    bool tryAcquire();

    static QString defaultLockPath();

private:
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace Dovrak
