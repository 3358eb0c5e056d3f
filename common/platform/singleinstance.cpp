#include "common/platform/singleinstance.h"

#include <QDir>
#include <QLockFile>

namespace Dovrak {

SingleInstance::SingleInstance(const QString &lockPath)
    : m_lock(std::make_unique<QLockFile>(lockPath.isEmpty() ? defaultLockPath() : lockPath))
{
    m_lock->setStaleLockTime(0); // only a dead owner makes a lock stale, never its age
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultLockPath()
{
    return QDir::tempPath() + QStringLiteral("/dovrak-program.lock");
}

bool SingleInstance::tryAcquire()
{
    if (m_lock->isLocked())
        return true;
    return m_lock->tryLock(0);
}

} // namespace Dovrak
