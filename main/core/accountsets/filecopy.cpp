#include "main/core/accountsets/filecopy.h"

#include "main/core/accountsets/accountsetcheck.h"

#include "common/db/connection.h"
#include "common/db/query.h"
#include "common/db/setlock.h"
#include "common/platform/databaseerrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSqlError>
#include <QSqlQuery>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace Dovrak::AccountSets {

namespace {

const QString SourceConnection = QStringLiteral("Dovrak.copySource");
const QString CopyConnection = QStringLiteral("Dovrak.copy");
const QString TargetConnection = QStringLiteral("Dovrak.copyTarget");

// How long the replacement waits for another connection's save to end before it refuses.
constexpr int TargetBusyMilliseconds = 2000;

// SQLite's result codes that the replacement tells apart (the primary codes, without the extended bits).
constexpr int SqliteBusy = 5;
constexpr int SqliteLocked = 6;
constexpr int SqliteNotADatabase = 26;

// The files SQLite keeps beside a database: its rollback journal, its write-ahead log and the log's index.
const QString SideSuffixes[] = {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};

// Runs `work` on the file at `path` opened as it is, and closes it again.
Status withDatabaseFile(const QString &path, const QString &connectionName, Db::FileAccess access,
                        const std::function<Status(const QSqlDatabase &)> &work)
{
    Status result;
    {
        const Result<QSqlDatabase> db = Db::openDatabaseFile(path, connectionName, access);
        if (!db)
            return Status::failure(db.error());
        result = work(*db);
    }
    Db::closeConnection(connectionName);
    return result;
}

// A copy whose file could not be written says so as every file does: MsgFileNotWritten and the
// target, the system's reason as the technical cause.
FileStatus notWritten(const WholeFile &copy)
{
    return FileStatus::failed(copy.status().error(), copy.status().details());
}

// A step of SQLite's on the copy failed in SQLite's words ("database or disk is full", "disk I/O
// error"): where the copy's file cannot grow to what the source holds, which a copy takes at most,
// that is why, in the system's words.
FileStatus copyStepFailed(WholeFile &copy, const QString &source, const QString &error)
{
    const qint64 held = QFileInfo(source).size() + QFileInfo(source + QStringLiteral("-wal")).size();
    if (!copy.checkRoom(held))
        return notWritten(copy);
    return FileStatus::failed(error);
}

// A file beside the target (an old log) or the target's lock that the copy could not deal with, told
// by the system's error number: a want of permissions as such, any other reason (a lock refused) as a
// failed copy, the system's words of it the technical cause.
FileStatus systemFailure(int error, const QString &technical)
{
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return FileStatus::failed(MsgNoPermission, technical);
    default:
        return FileStatus::failed(MsgCopyFailed, technical);
    }
}

// The permissions of the copy: those of the source; a set to work in is in addition not more open
// than any new file of the user (the umask) and readable and writable by its owner.
QFileDevice::Permissions copyPermissions(const QString &source, bool workingSet)
{
    QFileDevice::Permissions permissions = QFile::permissions(source);
    if (workingSet) {
        const mode_t mask = fileCreationMask();
        const QFileDevice::Permissions masked[] = {QFileDevice::ReadOwner, QFileDevice::WriteOwner, QFileDevice::ExeOwner,
                                                   QFileDevice::ReadGroup, QFileDevice::WriteGroup, QFileDevice::ExeGroup,
                                                   QFileDevice::ReadOther, QFileDevice::WriteOther, QFileDevice::ExeOther};
        const mode_t bits[] = {S_IRUSR, S_IWUSR, S_IXUSR, S_IRGRP, S_IWGRP, S_IXGRP, S_IROTH, S_IWOTH, S_IXOTH};
        for (int i = 0; i < 9; ++i) {
            if (mask & bits[i])
                permissions &= ~QFileDevice::Permissions(masked[i]);
        }
        permissions |= QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    }
    // The "user" flags describe the calling user, not the file: setPermissions takes the owner's.
    return permissions & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

// SQLite finds a database's log by the database's name: a "<file>-wal" or "<file>-journal" beside a
// file is read into whatever file has that name when it is next opened. A file that takes a target's
// name must therefore never find the old target's log there.
//
// Before the rename the old target is opened through SQLite, which reads its log back into it; the
// log is then checkpointed and ended (the file is switched to a rollback journal, which removes the
// log and its index), and an exclusive transaction is begun, which SQLite grants only when no other
// connection has the file open. That transaction is held until the new file has the name, so no
// connection can write a new log for the old file meanwhile, and it is let go without a write, which
// touches no file by name. Where there is no target (or a file that is no database) the side files
// of that name belong to nothing: they are removed. Any failure refuses the replacement, and the old
// target keeps its content.
class TargetHold
{
public:
    explicit TargetHold(const QString &target) : m_target(target) { m_status = take(); }
    ~TargetHold() { release(); }
    TargetHold(const TargetHold &) = delete;
    TargetHold &operator=(const TargetHold &) = delete;

    const FileStatus &status() const { return m_status; }

private:
    FileStatus take()
    {
        if (!QFileInfo::exists(m_target))
            return removeSideFiles();
        const FileStatus ended = endLog();
        if (m_notADatabase) {
            release();
            return removeSideFiles();
        }
        if (!ended.ok())
            release();
        return ended;
    }

    FileStatus endLog()
    {
        QSqlDatabase db = Db::openConnection(TargetConnection, Db::existingFileName(m_target, Db::FileAccess::ReadWrite),
                                             TargetBusyMilliseconds);
        m_open = true;
        if (!db.isOpen())
            return failure(db.lastError());
        QSqlQuery query(db);
        // The first read recovers the log (or rolls back a journal left by a killed program).
        if (!query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
            return failure(query.lastError());
        query.finish();
        if (!query.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")))
            return failure(query.lastError());
        // The first column says whether another connection kept the checkpoint from finishing.
        if (query.next() && query.value(0).toInt() != 0)
            return inUse(QStringLiteral("wal_checkpoint: busy"));
        query.finish();
        if (!query.exec(QStringLiteral("PRAGMA journal_mode = DELETE")))
            return failure(query.lastError());
        const QString mode = query.next() ? query.value(0).toString() : QString();
        query.finish();
        if (mode.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
            return inUse(QStringLiteral("journal_mode: ") + mode);
        if (!query.exec(QStringLiteral("BEGIN EXCLUSIVE")))
            return failure(query.lastError());
        m_inTransaction = true;
        // With the exclusive lock held no other connection uses the file: its log must be gone, and
        // a journal or index still there is a stale one.
        if (QFileInfo::exists(m_target + QStringLiteral("-wal")))
            return FileStatus::failed(MsgCopyFailed, m_target + QStringLiteral("-wal: 日志没有结束"));
        return removeSideFiles();
    }

    FileStatus removeSideFiles() const
    {
        for (const QString &suffix : SideSuffixes) {
            const QString side = m_target + suffix;
            if (::unlink(QFile::encodeName(side).constData()) != 0 && errno != ENOENT) {
                const int error = errno;
                return systemFailure(error, side + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)));
            }
        }
        return {};
    }

    FileStatus failure(const QSqlError &error)
    {
        const int code = error.nativeErrorCode().toInt() & 0xff;
        if (code == SqliteNotADatabase) {
            m_notADatabase = true;
            return {};
        }
        const QString text = m_target + QStringLiteral(": ") + error.text();
        if (code == SqliteBusy || code == SqliteLocked)
            return inUse(text);
        if (const std::optional<DatabaseProblem> problem = databaseProblem(error.text());
            problem && problem->message == MsgDatabaseReadOnly)
            return FileStatus::failed(MsgNoPermission, text);
        return FileStatus::failed(text);
    }

    FileStatus inUse(const QString &error) const
    {
        return {FileStatus::InUse, QString(), m_target + QStringLiteral(": 另一程序正在使用 (") + error + u')'};
    }

    void release()
    {
        if (!m_open)
            return;
        {
            QSqlDatabase db = QSqlDatabase::database(TargetConnection, false);
            if (m_inTransaction && db.isOpen()) {
                // Nothing was written: the rollback ends the lock without touching a file.
                QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            }
        }
        m_inTransaction = false;
        m_open = false;
        Db::closeConnection(TargetConnection);
    }

    QString m_target;
    FileStatus m_status;
    bool m_open = false;
    bool m_inTransaction = false;
    bool m_notADatabase = false;
};

} // namespace

FileStatus FileStatus::failed(const QString &error)
{
    if (const std::optional<DatabaseProblem> problem = databaseProblem(error))
        return failed(problem->message, error);
    return failed(MsgCopyFailed, error);
}

FileStatus copyAccountSet(const QString &source, const QString &target, const CopyOptions &options)
{
    if (!QFileInfo(source).isFile())
        return FileStatus::failed(Db::MsgCannotOpen, QStringLiteral("%1: 文件不存在").arg(QDir::toNativeSeparators(source)));

    // A file that exists is replaced only while no other program has it open. One that does not is
    // never replaced by one that appears meanwhile.
    Db::SetLock targetLock;
    WholeFile::Options work;
    work.named = true; // SQLite writes the copy by its name
    work.placement = options.placement;
    work.permissions = copyPermissions(source, options.workingSet);
    if (QFileInfo::exists(target)) {
        targetLock = Db::SetLock(target, Db::SetLock::Exclusive);
        if (targetLock.state() == Db::SetLock::InUse)
            return {FileStatus::InUse, QString(), target + QStringLiteral(": 另一程序正在使用")};
        // The system's own reason: a lock that the file system refuses (NFS without its lock daemon)
        // is no matter of permissions.
        if (targetLock.state() == Db::SetLock::Failed)
            return systemFailure(targetLock.errorNumber(), targetLock.error());
    } else {
        work.placement = WholeFile::NoReplace;
    }

    WholeFile copy(target, work);
    if (!copy.isValid())
        return notWritten(copy);

    // VACUUM INTO builds the copy's indexes anew from the tables, so a source whose index pages are
    // damaged would give a sound copy and its damage would go unnoticed: its pages are checked first.
    if (const Status sound = withDatabaseFile(source, SourceConnection, Db::FileAccess::ReadWrite,
                                              [](const QSqlDatabase &db) { return checkPages(db, CheckDepth::Quick); });
        !sound) {
        const std::optional<DatabaseProblem> problem = databaseProblem(sound.error());
        return FileStatus::failed(problem ? problem->message : MsgCopyNotSound, sound.error());
    }
    // VACUUM INTO reads one consistent state of the source, committed saves of other programs
    // (and their write-ahead log) included, and writes it compacted into the empty work file.
    if (const Status copied = withDatabaseFile(
            source, SourceConnection, Db::FileAccess::ReadWrite,
            [&copy](const QSqlDatabase &db) { return Db::execute(db, QStringLiteral("VACUUM INTO ?"), {copy.path()}); });
        !copied)
        return copyStepFailed(copy, source, copied.error());
    if (options.prepare) {
        if (const Status prepared = withDatabaseFile(copy.path(), CopyConnection, Db::FileAccess::ReadWrite, options.prepare);
            !prepared)
            return copyStepFailed(copy, source, prepared.error());
    }
    if (const Status sound = withDatabaseFile(copy.path(), CopyConnection, Db::FileAccess::ReadOnly,
                                              [](const QSqlDatabase &db) { return checkAccountSet(db, CheckDepth::Full); });
        !sound) {
        const std::optional<DatabaseProblem> problem = databaseProblem(sound.error());
        return FileStatus::failed(problem ? problem->message : MsgCopyNotSound, sound.error());
    }
    // Held from here until the new file has the target's name (see TargetHold).
    const TargetHold hold(target);
    if (!hold.status().ok())
        return hold.status();
    if (const Status placed = copy.commit(); !placed)
        return notWritten(copy);
    return {};
}

bool isSameFile(const QString &a, const QString &b)
{
    const QFileInfo first(a.trimmed());
    const QFileInfo second(b.trimmed());
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return QDir::cleanPath(first.absoluteFilePath()) == QDir::cleanPath(second.absoluteFilePath());
}

} // namespace Dovrak::AccountSets
