#pragma once

#include "common/platform/result.h"
#include "common/platform/wholefile.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

// Whole-file operations on account-set files. A copy is a consistent snapshot taken through SQLite
// (VACUUM INTO), whatever other programs write meanwhile; it is written as a work file beside its
// target, checked, given the source's permissions and only then put in the target's place, so that a
// failed or killed copy never leaves a half-written target behind. A copy whose file could not be
// written (a full disk, the file size limit, a folder that takes no file) says MsgFileNotWritten and
// the target, with the system's reason as its technical cause, as every file of the program does.
namespace Dovrak::AccountSets {

inline const QString MsgNoPermission = QStringLiteral("没有写入所选位置的权限，请检查文件和文件夹的权限，或另选位置。");
inline const QString MsgCopyFailed = QStringLiteral("复制账套文件没有成功，文件没有改变。");
// A copy that the check after copying refused (the source is damaged or no account set).
inline const QString MsgCopyNotSound = QStringLiteral(
    "账套文件已损坏或不是本系统的账套，复制没有完成。请从备份恢复账套，或联系系统管理员。");

struct FileStatus
{
    enum Kind {
        Ok,
        Failed,
        OpenFile, // the target is the open account set, which backups and restores never touch
        InUse,    // another program has the target open
    };
    Kind kind = Ok;
    QString message; // what the user is told (Failed)
    QString error;   // the technical cause

    bool ok() const { return kind == Ok; }
    static FileStatus failed(const QString &message, const QString &error) { return {Failed, message, error}; }
    // A failure whose message follows from its technical text (a database or file-system error).
    static FileStatus failed(const QString &error);
};

struct CopyOptions
{
    WholeFile::Placement placement = WholeFile::Replace;
    // The copy gets the permissions of its source. A copy that is an account set to work in (a new or
    // restored set) is in addition not more open than any new file of the user (the umask) and its
    // owner may read and write it; backups and safety copies keep the source's permissions as they are.
    bool workingSet = false;
    // Runs on the finished copy before it is checked (the new account set is emptied here).
    std::function<Status(const QSqlDatabase &)> prepare;
};

// Copies the account set `source` to `target`. An existing target is replaced only when no other
// program has it open (InUse otherwise). The copy must pass the full check of an account set before
// it takes the target's place.
FileStatus copyAccountSet(const QString &source, const QString &target, const CopyOptions &options = {});

// Whether the two paths name the same file (through links and relative parts); two paths of which
// neither exists are compared as cleaned absolute paths.
bool isSameFile(const QString &a, const QString &b);

} // namespace Dovrak::AccountSets
