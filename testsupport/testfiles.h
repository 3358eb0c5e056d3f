#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/resource.h>

#include <functional>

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

// The lines a program writes, run to its end with `arguments`; `inChild` runs in its process before
// it starts. A program that does not end within two minutes, or ends by a signal, gives the one line
// "ended by signal <n>".
QStringList linesOfProgram(const QString &program, const QStringList &arguments, const std::function<void()> &inChild = {});

} // namespace Dovrak::Testing
