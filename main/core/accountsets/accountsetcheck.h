#pragma once

#include "common/platform/result.h"

#include <QSqlDatabase>
#include <QString>

// Whether a file is a sound account set: checked when a user logs in to it and for every copy the
// program makes, before the copy is reported as made.
namespace Dovrak::AccountSets {

inline const QString MsgAccountSetBusy = QStringLiteral("账套文件正在被其他程序整理压缩或恢复，请稍后再试!");

enum class CheckDepth {
    Quick, // PRAGMA quick_check: every page and record readable (at login)
    Full,  // PRAGMA integrity_check: also every index matches its table (copies)
};

// The file's pages pass the check of `depth`; the failure lists what the check found.
Status checkPages(const QSqlDatabase &db, CheckDepth depth);

// The file's pages pass the check of `depth`, its schema version is one this program knows, and it
// has every table of that version. The failure names what is wrong (for the details).
Status checkAccountSet(const QSqlDatabase &db, CheckDepth depth);

// Opens the account set at `path` for a login: refused with MsgAccountSetBusy while another program
// compacts or restores it, as busy (Db::openProblem) while another program holds it locked, with
// "数据库文件不存在或读取错误!" when it is missing, damaged (the quick check) or not an account set (a
// foreign database, a file of zero bytes). The file is checked
// before anything in it is changed. On failure `message` is what the user is told and the result's
// error the technical cause.
Result<QSqlDatabase> openCheckedAccountSet(const QString &path, const QString &connectionName, QString *message);

} // namespace Dovrak::AccountSets
