#include "common/platform/singleinstance.h"

#include "common/platform/settingsstore.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

namespace Dovrak {

SingleInstance::SingleInstance(const QString &lockPath)
    : m_lock(std::make_unique<QLockFile>(lockPath.isEmpty() ? defaultLockPath() : lockPath))
{
    m_lock->setStaleLockTime(0); // only a dead owner makes a lock stale, never its age
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultLockPath()
{
    QString host = QSysInfo::machineHostName();
    host.replace(u'/', u'_');
    if (host.isEmpty())
        host = QStringLiteral("local");
    return SettingsStore::folder() + QStringLiteral("/program-") + host + QStringLiteral(".lock");
}

bool SingleInstance::tryAcquire()
{
    if (m_lock->isLocked())
        return true;
    // QLockFile needs its folder; the settings folder may not exist before the first start.
    QDir().mkpath(QFileInfo(m_lock->fileName()).absolutePath());
    return m_lock->tryLock(0);
}

} // namespace Dovrak
