#pragma once

#include "main/core/accountsets/filecopy.h"

#include <QDate>
#include <QString>

// Backups and restores copy whole account-set files through SQLite, so that a backup taken while other
// programs save is a sound copy. Neither ever writes the open account set nor a set that another
// program has open, and a copy replaces its target only once it is complete and checked. Copies get
// the permissions of their source.
namespace Dovrak::AccountSets {

inline const QString MsgEnterBackupName = QStringLiteral("请输入要备份的文件名！");
inline const QString MsgBackupDone = QStringLiteral("数据备份成功！");
inline const QString MsgBackupIsOpenFile = QStringLiteral("选定的文件是当前登陆的账套文件,不能备份!");
inline const QString MsgChooseBackup = QStringLiteral("请选择备份文件！");
inline const QString MsgEnterAccountSetName = QStringLiteral("请输入账套文件名！");
inline const QString MsgRestoreExists = QStringLiteral("账套文件已经存在,是否覆盖?");
inline const QString MsgRestoreIsOpenFile = QStringLiteral("选定的账套文件是当前登陆的文件,不能恢复!");
inline const QString MsgRestoreDone = QStringLiteral("数据恢复成功！");
inline const QString MsgInUseRestore = QStringLiteral("数据库正在使用，请关闭所有数据窗口，重新开始恢复");
inline const QString MsgInUseBackup = QStringLiteral("数据库正在使用，请关闭所有数据窗口，重新开始备份");

// The name the backup window proposes: "backup", the date as yyyyMMdd, ".kx".
QString proposedBackupName(const QDate &today);

// Copies the open account set `openFile` to `target` (not the open file itself, nor a file that
// another program has open: InUse), with the permissions of the open set.
FileStatus backupAccountSet(const QString &openFile, const QString &target);

// Copies the backup `backupFile` to the account set `target`, which must be neither the open one nor
// one that another program has open (InUse).
FileStatus restoreAccountSet(const QString &backupFile, const QString &target, const QString &openFile);

} // namespace Dovrak::AccountSets
