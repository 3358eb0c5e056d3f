#pragma once

#include <QString>

class QFileDevice;

// Whole-file operations on account-set files. A copy never leaves a half-written target: it is
// written under a temporary name beside the target and renamed over it only when complete.
namespace Dovrak::AccountSets {

struct FileStatus
{
    // OpenFile: the target is the open account set, which backups and restores never touch.
    enum Kind { Ok, PermissionDenied, Failed, OpenFile };
    Kind kind = Ok;
    QString error; // the platform's description

    bool ok() const { return kind == Ok; }
    static FileStatus failed(const QFileDevice &file);
    static FileStatus failed(const QString &error) { return {Failed, error}; }
};

// Copies `source` to `target`, replacing a file there only once the copy is complete; a failed copy
// (no space, no permission) leaves the target as it was.
FileStatus copyFileReplacing(const QString &source, const QString &target);

// Copies `source` into the already open `target` device from its start.
FileStatus copyInto(const QString &source, QFileDevice &target);

// Whether the two paths name the same file (through links and relative parts); two paths of which
// neither exists are compared as cleaned absolute paths.
bool isSameFile(const QString &a, const QString &b);

} // namespace Dovrak::AccountSets
