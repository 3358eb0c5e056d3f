#include "main/core/accountsets/backuprestore.h"

namespace Dovrak::AccountSets {

QString proposedBackupName(const QDate &today)
{
    return QStringLiteral("backup") + today.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".kx");
}

static FileStatus copyUnlessOpen(const QString &source, const QString &target, const QString &openFile)
{
    if (isSameFile(target, openFile))
        return {FileStatus::OpenFile, QString()};
    return copyFileReplacing(source, target);
}

FileStatus backupAccountSet(const QString &openFile, const QString &target)
{
    return copyUnlessOpen(openFile, target.trimmed(), openFile);
}

FileStatus restoreAccountSet(const QString &backupFile, const QString &target, const QString &openFile)
{
    return copyUnlessOpen(backupFile, target.trimmed(), openFile);
}

} // namespace Dovrak::AccountSets
