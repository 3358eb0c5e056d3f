#pragma once

#include "common/platform/result.h"

#include <QByteArrayView>
#include <QFileDevice>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QIODevice;

// The one way the program writes a file: whole or not at all. Exports, PDFs, print templates, the setup
// file and the copies and backups of account sets all go through WholeFile.
//
// The content goes to a work file in the target's folder, which takes the target's name in one step
// (a rename) only when every write succeeded and the file is on the disk (commit). Until then a file of
// the target's name stays as it was, or there is none: a write that fails (a full disk, a file past the
// user's size limit, a folder that takes no file), a writer that gives up, and a program ended or
// killed in the middle all leave it alone. A failure says MsgFileNotWritten and the target's path, with
// the system's reason as the details ("File too large", "No space left on device").
//
// The work file has no name while it is written (a file the system removes with the process), except
// for a writer that opens it by its name (a database, a library that writes the file itself:
// Options::named) or where the file system cannot do that; a file without a name gets one for a moment
// at the commit, where it replaces a file. A work file's name is "<target>.<random>.dovrak-work", the
// target's name cut short where the whole would not fit the folder's bound on a name (255 bytes on
// the usual file systems), so that every name the system takes can be written.
//
// Before a work file has a name it is recorded in the user's list of work files in progress (the
// folder "workfiles" in the per-user settings folder), with its target and its identity on the disk,
// and the program holds a lock on the record while the work file may exist. A record that no program
// holds is one whose program ended: its work file is removed at the program's next start
// (removeLeftoverWorkFiles) and by the next write of the same target, and only while the file of
// that name is still the one recorded. A file that merely looks like a work file, the user's own or
// another program's, is never touched.
//
// The file put in place has the mode and group of the file it replaces, or the mode of any new file of
// the user (0666 less the umask) where there was none; a writer may ask for other permissions
// (Options::permissions). A file the user may not write is not replaced, unless the writer gives the
// permissions (as with every program that saves files). A target that is a link to a file replaces the
// file it links to, as a write in place would.
//
//   WholeFile file(path);
//   QPdfWriter writer(&file.device());   // or file.write(bytes)
//   ...
//   if (Status written = file.commit(); !written)
//       error(written.error(), written.details());
namespace Dovrak {

class WorkFileRecord;

inline const QString MsgFileNotWritten = QStringLiteral("无法写入文件: ");
inline const QString WorkFileSuffix = QStringLiteral(".dovrak-work");

class WholeFile
{
public:
    enum Placement {
        Replace,   // the work file replaces a file at the target in one step
        NoReplace, // a file that appeared at the target meanwhile is kept and the commit fails
    };

    struct Options
    {
        Placement placement = Replace;
        // The writer opens the work file by its name (path()) rather than writing through this object.
        bool named = false;
        // The permissions of the file put in place, in place of the earlier file's (or a new file's).
        std::optional<QFileDevice::Permissions> permissions;
    };

    // Creates the work file for `target` (after removing the leftovers of killed programs beside it).
    explicit WholeFile(const QString &target);
    WholeFile(const QString &target, const Options &options);
    // Removes the work file (and SQLite's journal files beside a named one) unless it was committed.
    ~WholeFile();
    WholeFile(const WholeFile &) = delete;
    WholeFile &operator=(const WholeFile &) = delete;

    // Ok, or the first failure: MsgFileNotWritten and the target, the system's reason as the details.
    const Status &status() const { return m_status; }
    bool isValid() const { return m_status.ok(); }
    // The system's error number of the first failure (errno), 0 when there was none.
    int errorNumber() const { return m_errno; }
    const QString &target() const { return m_target; }
    // The work file's name, for a Named writer.
    const QString &path() const { return m_path; }

    // Adds bytes to the work file. After a failed write every later one fails, and so does the commit.
    bool write(QByteArrayView bytes);
    // A device that writes through write(), for writers that stream (QPdfWriter).
    QIODevice &device();

    // A failure that the writer saw itself (a library that writes the work file by its name): the
    // commit then fails with it. `reason` in place of the system's text of `error`, where given.
    Status fail(int error, const QString &reason = QString());

    // For a writer that writes the work file by its name and failed in words of its own (SQLite's
    // "database or disk is full", which also takes back what it wrote): whether the work file can
    // take `bytes` more bytes past its end (what the writer needed at most), asked of the system by
    // reserving them and giving them back. Where it cannot (a full disk, the file size limit), the
    // failure, and the commit's, is the system's reason, and it is returned; where it can, Ok, and the
    // writer failed for a reason of its own.
    Status checkRoom(qint64 bytes = 4096);

    // Gives the finished work file its permissions, writes it to the disk and puts it at the target.
    // A Named writer must have closed every handle of its own on the work file by then.
    Status commit();

    // Tests of a program killed at the last step: `pause` is called with a work file's path once it
    // has its name, just before it takes the target's. None by default.
    static void pauseBeforePlacing(std::function<void(const QString &workFile)> pause);
    // Tests of a file system that refuses locks (a home on NFS without its lock daemon answers
    // ENOLCK): `lock` is called in place of flock on the records of the user's list, and sets errno
    // where it fails. Empty gives flock back.
    static void lockRecordsWith(std::function<int(int fd, int operation)> lock);

private:
    void createNamed();
    void discard();
    Status givePermissions();
    Status place();

    QString m_target;      // the file replaced: a link's target
    QString m_shownTarget; // the path the writer gave, for the user
    Options m_options;
    QString m_path;
    std::unique_ptr<WorkFileRecord> m_record; // the work file's record in the user's list, once it has a name
    Status m_status;
    std::unique_ptr<QIODevice> m_device;
    int m_fd = -1;
    int m_errno = 0;
    bool m_committed = false;
};

// Writes `bytes` as the file `path`, whole or not at all (see WholeFile).
Status writeWholeFile(const QString &path, QByteArrayView bytes);

// The process's umask (the permissions a new file of the user lacks), read without changing it.
unsigned fileCreationMask();

// Removes the work files recorded in the user's list whose program has ended. Called at the start.
void removeLeftoverWorkFiles();

// Removes the work files of `target` recorded in the user's list whose program has ended.
void removeLeftoverWorkFilesBeside(const QString &target);

} // namespace Dovrak
