#include "main/core/accountsets/filecopy.h"

#include "main/core/accountsets/accountsetcheck.h"

#include "common/db/connection.h"
#include "common/db/query.h"
#include "common/db/setlock.h"
#include "common/platform/databaseerrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace Dovrak::AccountSets {

namespace {

const QString SourceConnection = QStringLiteral("Dovrak.copySource");
const QString CopyConnection = QStringLiteral("Dovrak.copy");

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

FileStatus systemFailure(int error, const QString &technical)
{
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return FileStatus::failed(MsgNoPermission, technical);
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return FileStatus::failed(MsgDatabaseFull, technical);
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
        const mode_t mask = ::umask(0);
        ::umask(mask);
        const QFileDevice::Permissions masked[] = {
            QFileDevice::ReadOwner, QFileDevice::WriteOwner, QFileDevice::ExeOwner, QFileDevice::ReadGroup,
            QFileDevice::WriteGroup, QFileDevice::ExeGroup, QFileDevice::ReadOther, QFileDevice::WriteOther,
            QFileDevice::ExeOther};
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
    Db::WorkFile::Placement placement = options.placement;
    if (QFileInfo::exists(target)) {
        targetLock = Db::SetLock(target, Db::SetLock::Exclusive);
        if (targetLock.state() == Db::SetLock::InUse)
            return {FileStatus::InUse, QString(), target + QStringLiteral(": 另一程序正在使用")};
        if (targetLock.state() == Db::SetLock::Failed)
            return systemFailure(EACCES, targetLock.error());
    } else {
        placement = Db::WorkFile::NoReplace;
    }

    Db::WorkFile work(target);
    if (!work.isValid())
        return systemFailure(work.errorNumber(), work.error());

    // VACUUM INTO reads one consistent state of the source, committed saves of other programs
    // (and their write-ahead log) included, and writes it compacted into the empty work file.
    if (const Status copied = withDatabaseFile(source, SourceConnection, Db::FileAccess::ReadWrite,
            [&work](const QSqlDatabase &db) { return Db::execute(db, QStringLiteral("VACUUM INTO ?"), {work.path()}); });
        !copied)
        return FileStatus::failed(copied.error());
    if (options.prepare) {
        if (const Status prepared = withDatabaseFile(work.path(), CopyConnection, Db::FileAccess::ReadWrite, options.prepare);
            !prepared)
            return FileStatus::failed(prepared.error());
    }
    if (const Status sound = withDatabaseFile(work.path(), CopyConnection, Db::FileAccess::ReadOnly,
            [](const QSqlDatabase &db) { return checkAccountSet(db, CheckDepth::Full); });
        !sound) {
        const std::optional<DatabaseProblem> problem = databaseProblem(sound.error());
        return FileStatus::failed(problem ? problem->message : MsgCopyNotSound, sound.error());
    }
    if (const Status placed = work.commit(copyPermissions(source, options.workingSet), placement); !placed)
        return systemFailure(work.errorNumber(), placed.error());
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
