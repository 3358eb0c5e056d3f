#pragma once

#include "common/platform/result.h"

#include <QFileDevice>
#include <QString>

// Work files of the whole-file operations (new account set, backup, restore, safety copy): the copy
// is written under a name of its own beside its target and gets the target's name only when it is
// complete and checked, so that the target is never half written.
//
// A work file is recognisable by its name, "<target>.<random>.dovrak-work". While its operation runs
// the program holds a lock on it and lists it in the user's list of work files in progress (the
// folder "workfiles" in the per-user settings folder). A work file that a killed program left behind
// is removed at the program's next start (removeLeftoverWorkFiles) and by the next operation on the
// same target; one that a running program still holds is never touched.
namespace Dovrak::Db {

inline const QString WorkFileSuffix = QStringLiteral(".dovrak-work");

class WorkFile
{
public:
    enum Placement {
        Replace,   // the work file replaces a file at the target in one step
        NoReplace, // a file that appeared at the target meanwhile is kept and the commit fails
    };

    // Creates an empty work file beside `target`, after removing the leftovers beside it.
    explicit WorkFile(const QString &target);
    // Removes the work file (and SQLite's journal files beside it) unless it was committed.
    ~WorkFile();
    WorkFile(const WorkFile &) = delete;
    WorkFile &operator=(const WorkFile &) = delete;

    bool isValid() const { return m_fd >= 0; }
    const QString &error() const { return m_error; }
    // The system's error number of the last failure (errno), 0 when there was none.
    int errorNumber() const { return m_errno; }
    const QString &path() const { return m_path; }
    const QString &target() const { return m_target; }

    // Gives the finished work file `permissions`, writes it to the disk and puts it at the target.
    // Every connection to the work file must be closed by then.
    Status commit(QFileDevice::Permissions permissions, Placement placement);

private:
    void discard();

    QString m_target;
    QString m_path;
    QString m_entry; // this work file's line in the user's list
    QString m_error;
    int m_fd = -1;
    int m_errno = 0;
    bool m_committed = false;
};

// Removes the work files listed in the user's list whose program has ended. Called at the start.
void removeLeftoverWorkFiles();

// Removes the abandoned work files beside `target`.
void removeLeftoverWorkFilesBeside(const QString &target);

} // namespace Dovrak::Db
