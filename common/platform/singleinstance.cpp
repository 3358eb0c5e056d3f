#include "common/platform/singleinstance.h"

#include "common/platform/settingsstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Dovrak {

namespace {

int lockFile(int fd)
{
    int result = 0;
    do
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    return result;
}

// What the lock file says about its holder, for a person who looks at it: the process id, the
// program and the machine. Nothing reads it back; the lock alone decides.
QByteArray holderText()
{
    const QString program = QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
    return QByteArray::number(qint64(::getpid())) + '\n' + program.toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
}

} // namespace

SingleInstance::SingleInstance(const QString &lockPath) : m_path(lockPath.isEmpty() ? defaultLockPath() : lockPath) { }

SingleInstance::~SingleInstance()
{
    if (m_fd < 0)
        return;
    // Removed while still locked: a copy that opened the file meanwhile finds, once it gets the
    // lock, that the name no longer leads to it and starts over with a new file.
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
}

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
    if (m_fd >= 0)
        return true;
    // The settings folder may not exist before the first start.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    const QByteArray name = QFile::encodeName(m_path);
    // A few rounds: the file may be removed by the copy that ends while this one takes it.
    for (int round = 0; round < 5; ++round) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        if (lockFile(fd) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                return false; // a running copy holds it
            // The file system keeps no locks (some network folders): nothing can tell a running
            // copy from a dead one, and nobody is kept out on a guess.
            return true;
        }
        struct stat locked = {};
        struct stat named = {};
        if (::fstat(fd, &locked) != 0 || ::stat(name.constData(), &named) != 0 || locked.st_dev != named.st_dev
            || locked.st_ino != named.st_ino) {
            ::close(fd);
            continue;
        }
        // Whatever a dead copy left in the file is replaced by this copy's own line.
        const QByteArray text = holderText();
        if (::ftruncate(fd, 0) == 0 && ::write(fd, text.constData(), size_t(text.size())) < 0) {
            // The text is only for people; the lock holds without it (a full disk, for example).
        }
        m_fd = fd;
        return true;
    }
    return false;
}

} // namespace Dovrak
