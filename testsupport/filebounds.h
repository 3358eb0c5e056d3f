#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace Dovrak::Testing {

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

} // namespace Dovrak::Testing
