/*
 * Compacts an account set in place under an exclusive lock and turns a failure into a message for
 * the user. The steps run in a fixed order: lock, optional safety copy, quick check, VACUUM,
 * checkpoint, full check; the first failure ends the run. The work function records its progress
 * in a stage variable, from which failedAt() picks the message.
 */
#include "main/core/accountsets/compaction.h"

#include "main/core/accountsets/accountsetcheck.h"
#include "main/core/accountsets/accountsetconnection.h"

#include "common/db/connection.h"
#include "common/db/query.h"
#include "common/db/setlock.h"
#include "common/platform/databaseerrors.h"

#include <QDir>
#include <QFileInfo>

namespace Dovrak::AccountSets {

QString safetyCopyPath(const QString &accountSetPath)
{
    return accountSetPath + QStringLiteral(".bak");
}

namespace {

// What went wrong inside the compaction, for the message.
enum class Stage { Open, Before, Compact, After };

FileStatus failedAt(Stage stage, const QString &error, const QString &path)
{
    if (stage == Stage::Open)
        return FileStatus::failed(Db::openProblem(error).text, error);
    if (stage == Stage::Before)
        return FileStatus::failed(MsgDatabaseDamaged, error);
    // An error that databaseProblem() recognises skips this and gets its own message from the last
    // line.
    if (stage == Stage::After && !databaseProblem(error))
        return FileStatus::failed(MsgCompactedNotSound + QDir::toNativeSeparators(safetyCopyPath(path)), error);
    return FileStatus::failed(error);
}

} // namespace

FileStatus compactAccountSet(const QString &path, bool keepCopy)
{
    if (!QFileInfo(path).isFile())
        return FileStatus::failed(Db::MsgCannotOpen, QStringLiteral("%1: 文件不存在").arg(QDir::toNativeSeparators(path)));
    // Held before any connection to the set opens and let go after the last one closed.
    const Db::SetLock lock(path, Db::SetLock::Exclusive);
    if (lock.state() == Db::SetLock::InUse)
        return {FileStatus::InUse, QString(), path + QStringLiteral(": 另一程序正在使用")};
    if (lock.state() == Db::SetLock::Failed)
        return FileStatus::failed(Db::MsgCannotOpen, lock.error());

    if (keepCopy) {
        const FileStatus saved = copyAccountSet(path, safetyCopyPath(path));
        // InUse here concerns the safety copy's file. Passed on unchanged it would read as the
        // account set being in use, so it becomes a failed copy.
        if (!saved.ok())
            return saved.kind == FileStatus::InUse ? FileStatus::failed(MsgCopyFailed, saved.error) : saved;
    }
    // Still Open after the call means the work function never ran: the error came from opening the
    // set.
    Stage stage = Stage::Open;
    const Status compacted = withAccountSet(path, [&stage](const QSqlDatabase &db) {
        stage = Stage::Before;
        // Checked before VACUUM, so that a damaged or foreign file is refused while its content is
        // still unchanged.
        if (const Status sound = checkAccountSet(db, CheckDepth::Quick); !sound)
            return sound;
        stage = Stage::Compact;
        if (const Status done = Db::execute(db, QStringLiteral("VACUUM")); !done)
            return done;
        // The compacted pages are in the write-ahead log: move them into the file and let it shrink.
        if (const Status done = Db::execute(db, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")); !done)
            return done;
        stage = Stage::After;
        return checkAccountSet(db, CheckDepth::Full);
    });
    if (!compacted)
        return failedAt(stage, compacted.error(), path);
    return {};
}

} // namespace Dovrak::AccountSets
