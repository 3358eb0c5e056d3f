#include "common/db/setlock.h"

#include <QFile>
#include <QHash>
#include <QMutex>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Dovrak::Db {

namespace {

struct FileKey
{
    dev_t device;
    ino_t inode;
    bool operator==(const FileKey &other) const { return device == other.device && inode == other.inode; }
};

size_t qHash(const FileKey &key, size_t seed = 0)
{
    return qHashMulti(seed, quint64(key.device), quint64(key.inode));
}

// This process's hold on one file: one descriptor carries the lock, whatever the number of holds.
struct Entry
{
    int fd = -1;
    int shared = 0;
    bool exclusive = false;
};

// The holds of this process, by file (not by path, so that two spellings of one file are one set).
// Never destroyed: locks kept in statics are released while the process ends.
QHash<FileKey, Entry> &registry()
{
    static auto *holds = new QHash<FileKey, Entry>;
    return *holds;
}

QMutex &registryMutex()
{
    static QMutex mutex;
    return mutex;
}

std::function<int(int, int)> &lockHook()
{
    static std::function<int(int, int)> lock;
    return lock;
}

// flock, or what a test has in its place.
int lockFile(int fd, int operation)
{
    int result = 0;
    do
        result = lockHook() ? lockHook()(fd, operation) : ::flock(fd, operation);
    while (result != 0 && errno == EINTR);
    return result;
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

SetLock::SetLock(const QString &path, Mode mode, bool wait) : m_mode(mode)
{
    const QByteArray name = QFile::encodeName(path);
    QMutexLocker locker(&registryMutex());
    // A few rounds: the path may name another file by the time the lock is granted.
    for (int round = 0; round < 5; ++round) {
        struct stat named = {};
        if (::stat(name.constData(), &named) != 0) {
            m_state = Failed;
            m_errno = errno;
            m_error = path + QStringLiteral(": ") + systemError(m_errno);
            return;
        }
        const FileKey key{named.st_dev, named.st_ino};
        m_device = key.device;
        m_inode = key.inode;
        // A file this process holds already is never opened a second time: closing a second
        // descriptor would drop the POSIX locks that SQLite holds on the file in this process.
        if (const auto held = registry().find(key); held != registry().end()) {
            Entry &entry = held.value();
            if (entry.exclusive) {
                m_state = InUse;
            } else if (mode == Shared) {
                ++entry.shared;
                m_state = Held;
            } else if (lockFile(entry.fd, LOCK_EX | LOCK_NB) == 0) {
                entry.exclusive = true;
                m_state = Held;
            } else {
                // A refused conversion may have dropped the shared lock: take it again.
                if (lockFile(entry.fd, LOCK_SH | LOCK_NB) != 0)
                    lockFile(entry.fd, LOCK_SH);
                m_state = InUse;
            }
            return;
        }
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            m_state = Failed;
            m_errno = errno;
            m_error = path + QStringLiteral(": ") + systemError(m_errno);
            return;
        }
        struct stat opened = {};
        if (::fstat(fd, &opened) != 0 || opened.st_dev != key.device || opened.st_ino != key.inode) {
            ::close(fd);
            continue;
        }
        const int operation = (mode == Shared ? LOCK_SH : LOCK_EX) | (wait ? 0 : LOCK_NB);
        if (lockFile(fd, operation) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK) {
                m_state = InUse;
            } else {
                m_state = Failed;
                m_errno = error;
                m_error = path + QStringLiteral(": ") + systemError(error);
            }
            return;
        }
        // A restore or backup replaces a file by renaming its finished copy over it: the lock must be
        // on the file that the path names now, not on one that was replaced while this one waited.
        struct stat now = {};
        if (::stat(name.constData(), &now) != 0 || now.st_dev != key.device || now.st_ino != key.inode) {
            ::close(fd);
            continue;
        }
        registry().insert(key, Entry{fd, mode == Shared ? 1 : 0, mode == Exclusive});
        m_state = Held;
        return;
    }
    m_state = InUse;
}

SetLock::~SetLock()
{
    release();
}

SetLock::SetLock(SetLock &&other) noexcept
    : m_state(other.m_state), m_mode(other.m_mode), m_device(other.m_device), m_inode(other.m_inode),
      m_error(std::move(other.m_error)), m_errno(other.m_errno)
{
    other.m_state = Unlocked;
}

SetLock &SetLock::operator=(SetLock &&other) noexcept
{
    if (this != &other) {
        release();
        m_state = other.m_state;
        m_mode = other.m_mode;
        m_device = other.m_device;
        m_inode = other.m_inode;
        m_error = std::move(other.m_error);
        m_errno = other.m_errno;
        other.m_state = Unlocked;
    }
    return *this;
}

void SetLock::release()
{
    if (m_state != Held) {
        m_state = Unlocked;
        return;
    }
    m_state = Unlocked;
    QMutexLocker locker(&registryMutex());
    const auto held = registry().find(FileKey{m_device, m_inode});
    if (held == registry().end())
        return;
    Entry &entry = held.value();
    if (m_mode == Shared) {
        --entry.shared;
    } else {
        entry.exclusive = false;
        // Back to the shared lock that this process's session still holds.
        if (entry.shared > 0)
            lockFile(entry.fd, LOCK_SH);
    }
    if (entry.shared <= 0 && !entry.exclusive) {
        ::close(entry.fd);
        registry().erase(held);
    }
}

void SetLock::lockFilesWith(std::function<int(int, int)> lock)
{
    lockHook() = std::move(lock);
}

static SetLock &sessionLock()
{
    static SetLock lock;
    return lock;
}

void holdSessionAccountSet(const QString &path)
{
    SetLock next(path, SetLock::Shared, true);
    sessionLock() = std::move(next);
}

void releaseSessionAccountSet()
{
    sessionLock().release();
}

} // namespace Dovrak::Db
