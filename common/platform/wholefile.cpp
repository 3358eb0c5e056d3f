#include "common/platform/wholefile.h"

#include "common/platform/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QList>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Dovrak {

namespace {

// The files SQLite keeps beside a database while it writes it: a named work file may be one.
const QString SideSuffixes[] = {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};

QString listFolder()
{
    return SettingsStore::folder() + QStringLiteral("/workfiles");
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString randomName()
{
    return QString::number(QRandomGenerator::system()->generate64(), 36);
}

void removeWithSideFiles(const QString &path)
{
    QFile::remove(path);
    for (const QString &suffix : SideSuffixes)
        QFile::remove(path + suffix);
}

// Removes a work file whose program has ended; true when none is left at `path`, false when a
// running program still holds it. Only names of work files are ever touched.
bool removeIfAbandoned(const QString &path)
{
    if (!path.endsWith(WorkFileSuffix))
        return true;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT)
            return false;
        removeWithSideFiles(path);
        return true;
    }
    const bool abandoned = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (abandoned)
        removeWithSideFiles(path);
    ::close(fd);
    return abandoned;
}

void syncFolderOf(const QString &path)
{
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

mode_t modeOf(QFileDevice::Permissions permissions)
{
    const std::pair<QFileDevice::Permission, mode_t> bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR}, {QFileDevice::WriteOwner, S_IWUSR}, {QFileDevice::ExeOwner, S_IXUSR},
        {QFileDevice::ReadGroup, S_IRGRP}, {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH}, {QFileDevice::WriteOther, S_IWOTH}, {QFileDevice::ExeOther, S_IXOTH},
    };
    mode_t mode = 0;
    for (const auto &[permission, bit] : bits) {
        if (permissions.testFlag(permission))
            mode |= bit;
    }
    return mode;
}

// What the streaming writers write to: every byte goes through WholeFile::write, which keeps the
// system's reason of a failed write.
class WholeFileDevice final : public QIODevice
{
public:
    explicit WholeFileDevice(WholeFile &file) : m_file(file) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (m_file.write(QByteArrayView(data, size)))
            return size;
        setErrorString(m_file.status().details());
        return -1;
    }

private:
    WholeFile &m_file;
};

// The file that a write of `target` replaces: the one a link at `target` points to, as when the file
// is written in place.
QString fileWritten(const QString &target)
{
    const QFileInfo info(target);
    if (info.isSymLink() && info.exists())
        return info.canonicalFilePath();
    return info.absoluteFilePath();
}

} // namespace

WholeFile::WholeFile(const QString &target) : WholeFile(target, Options()) { }

WholeFile::WholeFile(const QString &target, const Options &options)
    : m_target(fileWritten(target)), m_shownTarget(QFileInfo(target).absoluteFilePath()), m_options(options)
{
    removeLeftoverWorkFilesBeside(m_target);
    // A file the user keeps from being written is not replaced, even where the folder would let it be.
    const QByteArray name = QFile::encodeName(m_target);
    if (!m_options.permissions && ::access(name.constData(), F_OK) == 0 && ::access(name.constData(), W_OK) != 0) {
        fail(errno);
        return;
    }
    if (!m_options.named) {
        const QByteArray folder = QFile::encodeName(QFileInfo(m_target).absolutePath());
        m_fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (m_fd >= 0)
            return;
        // File systems that cannot keep a file without a name take a named one; any other reason
        // (no such folder, no right to write in it) is the failure.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            fail(errno);
            return;
        }
    }
    createNamed();
}

void WholeFile::createNamed()
{
    QDir().mkpath(listFolder());
    for (int attempt = 0; attempt < 10; ++attempt) {
        const QString path = m_target + u'.' + randomName() + WorkFileSuffix;
        // Listed before it exists, so that no kill can leave it unlisted.
        const QString entry = listFolder() + u'/' + randomName() + QStringLiteral(".path");
        QFile list(entry);
        if (list.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            list.write(path.toUtf8());
            list.close();
        }
        const QByteArray name = QFile::encodeName(path);
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            const int error = errno;
            QFile::remove(entry);
            if (error == EEXIST)
                continue;
            fail(error);
            return;
        }
        // The lock tells the next start that this file's program is still running. Another
        // program's clean-up may have taken the file between its creation and the lock: then the
        // path no longer names it, and another name is tried.
        struct stat opened = {};
        struct stat named = {};
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &opened) != 0 || ::stat(name.constData(), &named) != 0
            || opened.st_ino != named.st_ino || opened.st_dev != named.st_dev) {
            ::close(fd);
            QFile::remove(entry);
            continue;
        }
        m_fd = fd;
        m_path = path;
        m_entry = entry;
        return;
    }
    fail(EEXIST, QStringLiteral("无法建立工作文件"));
}

WholeFile::~WholeFile()
{
    discard();
}

Status WholeFile::fail(int error, const QString &reason)
{
    // The first failure is the one to tell: what follows is its consequence.
    if (m_status.ok()) {
        m_errno = error;
        m_status = Status::failure(MsgFileNotWritten + m_shownTarget, reason.isEmpty() ? systemReason(error) : reason);
    }
    return m_status;
}

void WholeFile::discard()
{
    m_device.reset();
    if (m_fd < 0)
        return;
    if (!m_committed && !m_path.isEmpty())
        removeWithSideFiles(m_path);
    ::close(m_fd);
    m_fd = -1;
    if (!m_entry.isEmpty())
        QFile::remove(m_entry);
}

bool WholeFile::write(QByteArrayView bytes)
{
    if (!isValid())
        return false;
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

QIODevice &WholeFile::device()
{
    if (!m_device)
        m_device = std::make_unique<WholeFileDevice>(*this);
    return *m_device;
}

Status WholeFile::givePermissions()
{
    if (m_options.permissions) {
        if (::fchmod(m_fd, modeOf(*m_options.permissions)) != 0)
            return fail(errno);
        return {};
    }
    struct stat earlier = {};
    if (::stat(QFile::encodeName(m_target).constData(), &earlier) != 0) {
        if (::fchmod(m_fd, 0666 & ~mode_t(fileCreationMask())) != 0)
            return fail(errno);
        return {};
    }
    // The earlier file's group, where the user may give it (the work file has the group of any new
    // file of the user), and its mode, given after the group, whose change drops the set-id bits.
    struct stat written = {};
    if (::fstat(m_fd, &written) == 0 && written.st_gid != earlier.st_gid) {
        [[maybe_unused]] const int grouped = ::fchown(m_fd, uid_t(-1), earlier.st_gid);
    }
    if (::fchmod(m_fd, earlier.st_mode & 07777) != 0)
        return fail(errno);
    return {};
}

Status WholeFile::place()
{
    const QByteArray to = QFile::encodeName(m_target);
    if (!m_path.isEmpty()) {
        const QByteArray from = QFile::encodeName(m_path);
        if (m_options.placement == Replace)
            return ::rename(from.constData(), to.constData()) == 0 ? Status() : fail(errno);
        int placed = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
        // File systems without the flag: a hard link never replaces a file either.
        if (placed != 0 && (errno == EINVAL || errno == ENOSYS)) {
            placed = ::link(from.constData(), to.constData());
            if (placed == 0)
                ::unlink(from.constData());
        }
        return placed == 0 ? Status() : fail(errno);
    }
    // A file without a name gets one by a link, which never replaces a file: where it must, it is
    // linked under a work file's name and renamed over the target.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
    if (m_options.placement == NoReplace)
        return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, to.constData(), AT_SYMLINK_FOLLOW) == 0 ? Status() : fail(errno);
    for (int attempt = 0; attempt < 10; ++attempt) {
        const QByteArray linked = QFile::encodeName(m_target + u'.' + randomName() + WorkFileSuffix);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, linked.constData(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST)
                continue;
            return fail(errno);
        }
        if (::rename(linked.constData(), to.constData()) != 0) {
            const int error = errno;
            ::unlink(linked.constData());
            return fail(error);
        }
        return {};
    }
    return fail(EEXIST);
}

Status WholeFile::commit()
{
    if (!isValid())
        return m_status;
    // The lock of the work file (against the clean-up of other programs) also covers the name it
    // takes for a moment below.
    if (m_path.isEmpty())
        ::flock(m_fd, LOCK_EX | LOCK_NB);
    if (const Status permitted = givePermissions(); !permitted)
        return permitted;
    if (::fsync(m_fd) != 0)
        return fail(errno);
    if (const Status placed = place(); !placed)
        return placed;
    m_committed = true;
    syncFolderOf(m_target);
    discard();
    return {};
}

Status writeWholeFile(const QString &path, QByteArrayView bytes)
{
    WholeFile file(path);
    file.write(bytes);
    return file.commit();
}

unsigned fileCreationMask()
{
    // umask() reads the mask only by setting another, and in that moment a file that another thread
    // creates would get the mode it asks for unmasked: the kernel gives the mask in /proc/self/status
    // ("Umask:\t0022") instead. Where it does not, the strictest mask is taken.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        // A file of /proc has no size: it is read to its end, not by its length.
        const QList<QByteArray> lines = status.readAll().split('\n');
        for (const QByteArray &line : lines) {
            if (!line.startsWith("Umask:"))
                continue;
            bool ok = false;
            const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok)
                return mask & 0777;
        }
    }
    return 077;
}

void removeLeftoverWorkFiles()
{
    const QDir list(listFolder());
    const QStringList entries = list.entryList({QStringLiteral("*.path")}, QDir::Files);
    for (const QString &entry : entries) {
        QFile file(list.filePath(entry));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString path = QString::fromUtf8(file.readAll());
        file.close();
        if (removeIfAbandoned(path))
            file.remove();
    }
}

void removeLeftoverWorkFilesBeside(const QString &target)
{
    const QFileInfo info(target);
    const QDir folder = info.absoluteDir();
    const QString prefix = info.fileName() + u'.';
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!name.startsWith(prefix))
            continue;
        const QString path = folder.filePath(name);
        if (name.endsWith(WorkFileSuffix)) {
            removeIfAbandoned(path);
            continue;
        }
        // SQLite's files of a work file that is gone already.
        for (const QString &suffix : SideSuffixes) {
            if (name.endsWith(WorkFileSuffix + suffix) && !QFileInfo::exists(path.chopped(suffix.size())))
                QFile::remove(path);
        }
    }
}

} // namespace Dovrak
