#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <sys/resource.h>

#include <functional>
#include <memory>
#include <string>

// Files for the tests of what writes them: their names and bytes, and the bounds a write meets (a
// limit on the size of a file, a disk that fills up).
namespace Dovrak::Testing {

// The names of the files in `folder`, hidden ones too, sorted.
QStringList filesIn(const QString &folder);
// The bytes of the file at `path`; none when there is no such file.
QByteArray contentOf(const QString &path);
void writeFile(const QString &path, const QByteArray &content);

// While alive, no file of this process may grow beyond `bytes`, and a write past it fails (EFBIG) as
// on a full disk rather than ending the process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(long long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

// A child process's limit on the size of the files it writes (ulimit -f), for QProcess's
// setChildProcessModifier: every write past it fails (EFBIG) in a process that ignores SIGXFSZ, as
// the program does.
//
//     program.setChildProcessModifier(fileSizeLimit(64 * 1024));
std::function<void()> fileSizeLimit(qint64 bytes);

// A file system of `bytes` bytes (a tmpfs) mounted on `folder` while the object lives, for a disk that
// fills up. Mounting takes the superuser: isMounted() says whether it was.
class SmallDisk
{
public:
    SmallDisk(const QString &folder, qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool isMounted() const { return m_mounted; }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

// A place where the write of a file fails, and the system's reason then, for the tests of what a
// program says: a folder that is not there, a file past the user's limit on the size of a file, a
// full disk. A case that is written (error 0) may stand beside them in a test's table.
struct UnwritableTarget
{
    std::string what;
    QString folder;       // the folder the file is written into
    qint64 fileLimit = 0; // the limit on a file's size while it is written (ulimit -f); 0: none
    int error = 0;        // the system's reason (errno) the write fails with; 0: it is written

    // `name` in the folder.
    QString file(const QString &name) const { return folder + u'/' + name; }
    // Runs `write` with the file size limit, if any, held in this process.
    void write(const std::function<void()> &write) const;
};

// The unwritable targets beside `folder`, those asked for in this order: a folder that is not there
// (ENOENT), `folder` itself with a limit on a file's size (EFBIG), and a small disk mounted in
// `folder` while the object lives (ENOSPC), filled at once or left for the write to fill. Mounting
// takes the superuser: without one the disk's case is left out, and a line says it was skipped.
class UnwritableTargets
{
public:
    struct Bounds
    {
        bool missingFolder = false;
        qint64 fileLimit = 0; // 0: no case of a file limit
        qint64 diskBytes = 0; // 0: no case of a full disk
        bool diskFilled = false;
    };

    UnwritableTargets(const QString &folder, const Bounds &bounds);
    ~UnwritableTargets();
    UnwritableTargets(const UnwritableTargets &) = delete;
    UnwritableTargets &operator=(const UnwritableTargets &) = delete;

    const QList<UnwritableTarget> &targets() const { return m_targets; }

private:
    std::unique_ptr<SmallDisk> m_disk;
    QList<UnwritableTarget> m_targets;
};

// The lines a program writes, run to its end with `arguments`; `inChild` runs in its process before
// it starts. A program that does not end within two minutes, or ends by a signal, gives the one line
// "ended by signal <n>".
QStringList linesOfProgram(const QString &program, const QStringList &arguments, const std::function<void()> &inChild = {});

} // namespace Dovrak::Testing
