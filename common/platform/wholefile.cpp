#include "common/platform/wholefile.h"

#include "common/platform/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QList>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace Dovrak {

namespace {

// The files SQLite keeps beside a database while it writes it: a named work file may be one.
const QString SideSuffixes[] = {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};
// The longest of them: a work file's name leaves room for it within the folder's bound on a name.
constexpr qsizetype LongestSideSuffix = 8;

const QString RecordSuffix = QStringLiteral(".path");
// A record while it is made: it becomes a ".path" once whole and locked.
const QString UnfinishedRecordSuffix = QStringLiteral(".new");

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

// Which file a name stands for, whatever the name: where it lies on the disk and, where the file
// system tells them, its generation and its birth, which tell a file apart from a later one that took
// the same place after it was removed.
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    quint64 generation = 0;
    qint64 bornSeconds = 0;
    quint64 bornNanoseconds = 0;

    static std::optional<FileIdentity> ofOpen(int fd)
    {
        struct statx status = {};
        if (::statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &status) != 0)
            return std::nullopt;
        FileIdentity identity;
        identity.device = quint64(makedev(status.stx_dev_major, status.stx_dev_minor));
        identity.inode = status.stx_ino;
        if (status.stx_mask & STATX_BTIME) {
            identity.bornSeconds = status.stx_btime.tv_sec;
            identity.bornNanoseconds = status.stx_btime.tv_nsec;
        }
        long generation = 0;
        if (::ioctl(fd, FS_IOC_GETVERSION, &generation) == 0)
            identity.generation = quint64(generation);
        return identity;
    }
    bool operator==(const FileIdentity &) const = default;
};

// Whether `path` still names the file open as `fd` (which, being open, no other file can take the
// place of).
bool namesFile(const QByteArray &path, int fd)
{
    struct stat named = {};
    struct stat opened = {};
    return ::stat(path.constData(), &named) == 0 && ::fstat(fd, &opened) == 0 && named.st_dev == opened.st_dev
        && named.st_ino == opened.st_ino;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

// A name for a work file of `target` beside it: the target's name, cut short where the whole would
// not fit the folder's bound on a name with room for SQLite's files of it, a random part and the
// suffix of work files.
QString workFileName(const QString &target)
{
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    const QString tail = u'.' + randomName() + WorkFileSuffix;
    long nameMax = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    if (nameMax <= 0)
        nameMax = NAME_MAX;
    const qsizetype room = qsizetype(nameMax) - LongestSideSuffix - QFile::encodeName(tail).size();
    QString stem = info.fileName();
    while (!stem.isEmpty() && QFile::encodeName(stem).size() > room)
        stem.chop(stem.size() > 1 && stem.back().isLowSurrogate() ? 2 : 1);
    return folder + u'/' + stem + tail;
}

// What a record holds: the work file's path, its target's and, once the file exists, its identity,
// each ended by a zero byte (which no path holds), so that a record cut short by a kill never reads
// as a whole one. A record of an earlier version of the program holds the work file's path alone.
struct RecordContent
{
    QString workFile;
    QString target;
    std::optional<FileIdentity> identity;

    static QByteArray field(const QString &path) { return QFile::encodeName(path) + '\0'; }
    static QByteArray field(const FileIdentity &identity)
    {
        return QByteArray::number(identity.device) + ':' + QByteArray::number(identity.inode) + ':'
            + QByteArray::number(identity.generation) + ':' + QByteArray::number(identity.bornSeconds) + ':'
            + QByteArray::number(identity.bornNanoseconds) + '\0';
    }

    static RecordContent read(const QByteArray &bytes)
    {
        if (!bytes.contains('\0'))
            return {QString::fromUtf8(bytes), QString(), std::nullopt};
        // The part after the last zero byte was cut short.
        QList<QByteArray> fields = bytes.split('\0');
        fields.removeLast();
        RecordContent content;
        content.workFile = QFile::decodeName(fields.value(0));
        content.target = QFile::decodeName(fields.value(1));
        const QList<QByteArray> numbers = fields.value(2).split(':');
        if (numbers.size() != 5)
            return content;
        bool read[5] = {};
        const FileIdentity identity{numbers.at(0).toULongLong(&read[0]), numbers.at(1).toULongLong(&read[1]),
                                    numbers.at(2).toULongLong(&read[2]), numbers.at(3).toLongLong(&read[3]),
                                    numbers.at(4).toULongLong(&read[4])};
        if (std::all_of(std::begin(read), std::end(read), [](bool ok) { return ok; }))
            content.identity = identity;
        return content;
    }
};

// Removes the work file of a record whose program has ended: only a file named as a work file, and
// only while it is the file recorded (a record made before its file holds no identity: its file, if
// any, was made and never written), with SQLite's files of it.
void removeRecordedWorkFile(const RecordContent &record)
{
    if (record.workFile.isEmpty() || !record.workFile.endsWith(WorkFileSuffix))
        return;
    const QByteArray name = QFile::encodeName(record.workFile);
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // The file is gone (removed, or put in place); SQLite's files named after it are its own.
        if (errno == ENOENT && record.identity) {
            for (const QString &suffix : SideSuffixes)
                QFile::remove(record.workFile + suffix);
        }
        return;
    }
    struct stat status = {};
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    const bool recorded = record.identity ? FileIdentity::ofOpen(fd) == record.identity : status.st_size == 0;
    ::close(fd);
    if (regular && recorded)
        removeWithSideFiles(record.workFile);
}

std::function<int(int, int)> &recordLockHook()
{
    static std::function<int(int, int)> lock;
    return lock;
}

// flock on a record of the user's list, or what a test has in its place.
int lockRecord(int fd, int operation)
{
    return recordLockHook() ? recordLockHook()(fd, operation) : ::flock(fd, operation);
}

// Goes through the records of the user's list whose program has ended (no lock held on them): the
// work file of each that `concerns` is removed, and then its record. Unfinished records are removed
// too where `unfinished`: their work files were never made.
void removeEndedRecords(const std::function<bool(const RecordContent &)> &concerns, bool unfinished)
{
    const QDir list(listFolder());
    QStringList patterns{u'*' + RecordSuffix};
    if (unfinished)
        patterns.append(u'*' + UnfinishedRecordSuffix);
    const QStringList entries = list.entryList(patterns, QDir::Files | QDir::Hidden);
    for (const QString &entry : entries) {
        const QByteArray path = QFile::encodeName(list.filePath(entry));
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        const int refused = lockRecord(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
        // Where the file system takes no lock at all (ENOLCK), an unfinished record is one whose
        // program was refused the lock as well: that program removes it at once and never goes on
        // with it (WorkFileRecord::make), or was ended before it could. It goes, whoever made it.
        const bool unlockable = refused != 0 && refused != EWOULDBLOCK && entry.endsWith(UnfinishedRecordSuffix);
        // A record that its program still holds, or one that another program's clean-up took meanwhile.
        if ((refused != 0 && !unlockable) || !namesFile(path, fd)) {
            ::close(fd);
            continue;
        }
        if (entry.endsWith(RecordSuffix)) {
            QFile file;
            QByteArray bytes;
            if (file.open(fd, QIODevice::ReadOnly))
                bytes = file.readAll();
            file.close();
            const RecordContent record = RecordContent::read(bytes);
            if (!concerns(record)) {
                ::close(fd);
                continue;
            }
            removeRecordedWorkFile(record);
        }
        ::unlink(path.constData());
        ::close(fd);
    }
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

std::function<void(const QString &)> &pauseBeforePlacingHook()
{
    static std::function<void(const QString &)> pause;
    return pause;
}

bool unsupportedWithoutName(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

} // namespace

// A work file's record in the user's list: a file "<random>.path" in the list's folder, made whole
// under another name and locked before it takes that name, so that another program's clean-up never
// takes a record whose program still runs, nor a record cut short. Removed, and its lock let go, when
// the object ends.
class WorkFileRecord
{
public:
    // Records the work file `workFile` of `target`, with its identity where the file exists already.
    // None where the list cannot take it: the work file is then written all the same, and only a kill
    // leaves it behind.
    static std::unique_ptr<WorkFileRecord> make(const QString &workFile, const QString &target,
                                                const std::optional<FileIdentity> &identity)
    {
        QDir().mkpath(listFolder());
        QByteArray content = RecordContent::field(workFile) + RecordContent::field(target);
        if (identity)
            content += RecordContent::field(*identity);
        for (int attempt = 0; attempt < 10; ++attempt) {
            const QString name = listFolder() + u'/' + randomName();
            const QByteArray unfinished = QFile::encodeName(name + UnfinishedRecordSuffix);
            const int fd = ::open(unfinished.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0) {
                if (errno == EEXIST)
                    continue;
                return nullptr;
            }
            // Where the file system takes no lock, the record cannot be kept from another program's
            // clean-up while this one runs: it goes again, and this write is not recorded.
            const int refused = lockRecord(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
            if (refused != 0 && refused != EWOULDBLOCK) {
                ::unlink(unfinished.constData());
                ::close(fd);
                return nullptr;
            }
            // Another program's clean-up may have taken the file before the lock (it holds the lock, or
            // the file was removed): then another name.
            if (refused != 0 || !namesFile(unfinished, fd)) {
                ::close(fd);
                continue;
            }
            const QString finished = name + RecordSuffix;
            if (!writeAll(fd, content) || ::rename(unfinished.constData(), QFile::encodeName(finished).constData()) != 0) {
                ::unlink(unfinished.constData());
                ::close(fd);
                return nullptr;
            }
            return std::unique_ptr<WorkFileRecord>(new WorkFileRecord(finished, fd));
        }
        return nullptr;
    }

    ~WorkFileRecord()
    {
        ::unlink(QFile::encodeName(m_path).constData());
        ::close(m_fd);
    }
    WorkFileRecord(const WorkFileRecord &) = delete;
    WorkFileRecord &operator=(const WorkFileRecord &) = delete;

    // The identity of the work file once it exists. Added at the end in one write: a kill leaves the
    // record with it or without it, never with a part of it that reads as another.
    void addIdentity(const FileIdentity &identity) { writeAll(m_fd, RecordContent::field(identity)); }

private:
    WorkFileRecord(QString path, int fd) : m_path(std::move(path)), m_fd(fd) { }

    QString m_path;
    int m_fd;
};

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
        if (!unsupportedWithoutName(errno)) {
            fail(errno);
            return;
        }
    }
    createNamed();
}

void WholeFile::createNamed()
{
    const QByteArray folder = QFile::encodeName(QFileInfo(m_target).absolutePath());
    // Where the file system keeps a file without a name, the work file is made so and recorded with its
    // identity before it takes its name (a link, which never replaces a file): no kill leaves it named
    // and unrecorded.
    const int unnamed = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (unnamed < 0 && !unsupportedWithoutName(errno)) {
        fail(errno);
        return;
    }
    for (int attempt = 0; attempt < 10; ++attempt) {
        const QString path = workFileName(m_target);
        const QByteArray name = QFile::encodeName(path);
        if (unnamed >= 0) {
            m_record = WorkFileRecord::make(path, m_target, FileIdentity::ofOpen(unnamed));
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(unnamed);
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) != 0) {
                const int error = errno;
                m_record.reset();
                if (error == EEXIST)
                    continue;
                ::close(unnamed);
                fail(error);
                return;
            }
            m_fd = unnamed;
            m_path = path;
            return;
        }
        // Elsewhere it is recorded before it exists, and its identity is added once it does: a record
        // without one names a file that was made and never written, or none.
        m_record = WorkFileRecord::make(path, m_target, std::nullopt);
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            const int error = errno;
            m_record.reset();
            if (error == EEXIST)
                continue;
            fail(error);
            return;
        }
        if (m_record) {
            if (const std::optional<FileIdentity> identity = FileIdentity::ofOpen(fd))
                m_record->addIdentity(*identity);
        }
        m_fd = fd;
        m_path = path;
        return;
    }
    if (unnamed >= 0)
        ::close(unnamed);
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
    if (m_fd >= 0) {
        if (!m_committed && !m_path.isEmpty())
            removeWithSideFiles(m_path);
        ::close(m_fd);
        m_fd = -1;
    }
    // The record goes last: a kill before leaves it, and the next start removes what is left.
    m_record.reset();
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

Status WholeFile::checkRoom(qint64 bytes)
{
    if (!isValid() || m_fd < 0)
        return m_status;
    struct stat status = {};
    if (::fstat(m_fd, &status) != 0)
        return fail(errno);
    // Reserved, not written (where the file system cannot reserve, the system writes them), and
    // given back at once.
    int reserved = 0;
    do {
        reserved = ::posix_fallocate(m_fd, status.st_size, off_t(std::max<qint64>(bytes, 1)));
    } while (reserved == EINTR);
    if (reserved != 0)
        return fail(reserved);
    if (::ftruncate(m_fd, status.st_size) != 0)
        return fail(errno);
    return {};
}

void WholeFile::pauseBeforePlacing(std::function<void(const QString &)> pause)
{
    pauseBeforePlacingHook() = std::move(pause);
}

void WholeFile::lockRecordsWith(std::function<int(int, int)> lock)
{
    recordLockHook() = std::move(lock);
}

Status WholeFile::place()
{
    const QByteArray to = QFile::encodeName(m_target);
    const auto pause = [](const QString &workFile) {
        if (pauseBeforePlacingHook())
            pauseBeforePlacingHook()(workFile);
    };
    if (!m_path.isEmpty()) {
        const QByteArray from = QFile::encodeName(m_path);
        pause(m_path);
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
    // linked under a work file's name, recorded first, and renamed over the target.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
    if (m_options.placement == NoReplace)
        return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, to.constData(), AT_SYMLINK_FOLLOW) == 0 ? Status() : fail(errno);
    for (int attempt = 0; attempt < 10; ++attempt) {
        const QString workFile = workFileName(m_target);
        const QByteArray linked = QFile::encodeName(workFile);
        m_record = WorkFileRecord::make(workFile, m_target, FileIdentity::ofOpen(m_fd));
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, linked.constData(), AT_SYMLINK_FOLLOW) != 0) {
            const int error = errno;
            m_record.reset();
            if (error == EEXIST)
                continue;
            return fail(error);
        }
        pause(workFile);
        if (::rename(linked.constData(), to.constData()) != 0) {
            const int error = errno;
            ::unlink(linked.constData());
            m_record.reset();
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
    removeEndedRecords([](const RecordContent &) { return true; }, true);
}

void removeLeftoverWorkFilesBeside(const QString &target)
{
    const QString written = fileWritten(target);
    removeEndedRecords([&written](const RecordContent &record) { return record.target == written; }, false);
}

} // namespace Dovrak
