/*
 * Names backups and turns backup and restore into copyAccountSet() calls, after refusing a target
 * that is the open account set.
 */
#include "main/core/accountsets/backuprestore.h"

namespace Dovrak::AccountSets {

QString proposedBackupName(const QDate &today)
{
    // 5 March 2024 gives "backup20240305.kx".
    return QStringLiteral("backup") + today.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".kx");
}

FileStatus backupAccountSet(const QString &openFile, const QString &target)
{
    const QString cleaned = target.trimmed();
    if (isSameFile(cleaned, openFile))
        return {FileStatus::OpenFile, QString(), QString()};
    return copyAccountSet(openFile, cleaned);
}

FileStatus restoreAccountSet(const QString &backupFile, const QString &target, const QString &openFile)
{
    const QString cleaned = target.trimmed();
    if (isSameFile(cleaned, openFile))
        return {FileStatus::OpenFile, QString(), QString()};
    CopyOptions options;
    // A restored set is worked in: from a backup with mode 0444 its owner still gets a writable
    // file.
    options.workingSet = true;
    return copyAccountSet(backupFile, cleaned, options);
}

} // namespace Dovrak::AccountSets
