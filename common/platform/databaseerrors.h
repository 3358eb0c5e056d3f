#pragma once

#include <QString>

#include <optional>

namespace Dovrak {

// What the user is told about a database failure that the user can do something about: the account
// set is busy, read-only, on a full disk, unreadable or damaged. The text the database gave (English,
// for a technician) goes into the details.
struct DatabaseProblem
{
    QString message; // Chinese: what happened and what to do
    QString details; // the database's own text
};

inline const QString MsgDatabaseBusy = QStringLiteral("账套正在被其他用户或程序使用，请稍后再试。");
inline const QString MsgDatabaseReadOnly = QStringLiteral(
    "账套文件是只读的，不能保存。请检查账套文件及其所在文件夹的写入权限，然后再试。");
inline const QString MsgDatabaseFull = QStringLiteral("磁盘空间已满，不能保存。请清理磁盘空间，然后再试。");
inline const QString MsgDatabaseIoError = QStringLiteral("读写账套文件时出错。请检查磁盘和账套文件所在的位置，然后再试。");
inline const QString MsgDatabaseDamaged = QStringLiteral(
    "账套文件已损坏或不是本系统的账套。请从备份恢复账套，或联系系统管理员。");
inline const QString MsgDatabaseCannotOpen = QStringLiteral("无法打开账套文件。请检查文件是否存在、是否有读写权限，然后再试。");

// The problem behind a raw database error text (as SQLite and Qt word it, for example
// "database is locked Unable to fetch row"); nothing for texts that are not such an error, which are
// shown as they are.
std::optional<DatabaseProblem> databaseProblem(const QString &technicalText);

} // namespace Dovrak
