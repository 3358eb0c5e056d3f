#include "common/db/workfile.h"

#include "common/platform/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Dovrak::Db {

namespace {

// The files SQLite keeps beside a database while it writes it.
const QString SideSuffixes[] = {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};

QString listFolder()
{
    return SettingsStore::folder() + QStringLiteral("/workfiles");
}

QString workFileSystemError(int error)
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

} // namespace

WorkFile::WorkFile(const QString &target) : m_target(QFileInfo(target).absoluteFilePath())
{
    removeLeftoverWorkFilesBeside(m_target);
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
            m_errno = error;
            m_error = path + QStringLiteral(": ") + workFileSystemError(error);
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
    m_error = m_target + QStringLiteral(": 无法建立工作文件");
}

WorkFile::~WorkFile()
{
    discard();
}

void WorkFile::discard()
{
    if (m_fd < 0)
        return;
    if (!m_committed)
        removeWithSideFiles(m_path);
    ::close(m_fd);
    m_fd = -1;
    QFile::remove(m_entry);
}

Status WorkFile::commit(QFileDevice::Permissions permissions, Placement placement)
{
    if (!isValid())
        return Status::failure(m_error);
    const auto failed = [this](const QString &path) {
        m_errno = errno;
        m_error = path + QStringLiteral(": ") + workFileSystemError(m_errno);
        return Status::failure(m_error);
    };
    if (!QFile::setPermissions(m_path, permissions))
        return failed(m_path);
    if (::fsync(m_fd) != 0)
        return failed(m_path);
    const QByteArray from = QFile::encodeName(m_path);
    const QByteArray to = QFile::encodeName(m_target);
    int placed = 0;
    if (placement == Replace) {
        placed = ::rename(from.constData(), to.constData());
    } else {
        placed = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
        // File systems without the flag: a hard link never replaces a file either.
        if (placed != 0 && (errno == EINVAL || errno == ENOSYS)) {
            placed = ::link(from.constData(), to.constData());
            if (placed == 0)
                ::unlink(from.constData());
        }
    }
    if (placed != 0)
        return failed(m_target);
    m_committed = true;
    syncFolderOf(m_target);
    discard();
    return {};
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

} // namespace Dovrak::Db
