#include "main/core/accountsets/compaction.h"

#include "main/core/accountsets/accountsetconnection.h"
#include "main/core/accountsets/filecopy.h"

#include "common/db/query.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Dovrak::AccountSets {

QString safetyCopyPath(const QString &accountSetPath)
{
    return accountSetPath + QStringLiteral(".bak");
}

static Status compactInto(const QString &path, const QString &workPath)
{
    return withAccountSet(path, [&workPath](const QSqlDatabase &db) {
        return Db::execute(db, QStringLiteral("VACUUM INTO ?"), {workPath});
    });
}

static Status checkIntegrity(const QString &path)
{
    return withAccountSet(path, [](const QSqlDatabase &db) {
        auto verdict = Db::scalar(db, QStringLiteral("PRAGMA integrity_check"));
        if (!verdict)
            return Status::failure(verdict.error());
        if (verdict.value().toString() != QLatin1String("ok"))
            return Status::failure(verdict.value().toString());
        return Status();
    });
}

// rename(2) replaces the target in one step: the path always names either the old or the new file.
static Status replaceFile(const QString &from, const QString &to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return Status::failure(QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

Status compactAccountSet(const QString &path, bool keepCopy)
{
    if (!QFileInfo(path).isFile())
        return {};
    if (keepCopy) {
        const FileStatus saved = copyFileReplacing(path, safetyCopyPath(path));
        if (!saved.ok())
            return Status::failure(saved.error);
    }
    // VACUUM INTO writes into an empty file; the temporary file reserves a fresh name beside the
    // account set and removes it again on any failure.
    QTemporaryFile work(path + QStringLiteral(".XXXXXX"));
    if (!work.open())
        return Status::failure(work.errorString());
    work.close();
    if (const Status compacted = compactInto(path, work.fileName()); !compacted)
        return compacted;
    if (const Status checked = checkIntegrity(work.fileName()); !checked)
        return checked;
    QFile::setPermissions(work.fileName(), QFile::permissions(path));
    if (const Status replaced = replaceFile(work.fileName(), path); !replaced)
        return replaced;
    work.setAutoRemove(false);
    return {};
}

} // namespace Dovrak::AccountSets
