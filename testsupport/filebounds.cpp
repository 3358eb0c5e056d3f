/*
 * Bounds what a process can write, through a file size limit or a small mounted tmpfs.
 */
#include "testsupport/filebounds.h"

#include <QFile>

#include <sys/mount.h>
#include <sys/resource.h>

namespace Dovrak::Testing {

std::function<void()> fileSizeLimit(qint64 bytes)
{
    return [bytes] {
        rlimit bound{};
        ::getrlimit(RLIMIT_FSIZE, &bound);
        // Only the soft limit changes; the hard one keeps the value just read.
        bound.rlim_cur = rlim_t(bytes);
        ::setrlimit(RLIMIT_FSIZE, &bound);
    };
}

SmallDisk::SmallDisk(const QString &folder, qint64 bytes) : m_folder(QFile::encodeName(folder))
{
    const QByteArray size = "size=" + QByteArray::number(bytes);
    m_mounted = ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, size.constData()) == 0;
}

SmallDisk::~SmallDisk()
{
    // MNT_DETACH lets the unmount succeed while files are still open there.
    if (m_mounted)
        ::umount2(m_folder.constData(), MNT_DETACH);
}

} // namespace Dovrak::Testing
