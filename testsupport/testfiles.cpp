/*
 * Reads and writes small files and sets up the conditions under which a write fails.
 * UnwritableTargets builds the table of cases and owns the mounted disk; each target's write then
 * applies its file limit just around the call. The limit acts on the whole process, so it is held
 * as briefly as possible.
 */
#include "testsupport/testfiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <optional>
#include <sys/mount.h>

namespace Dovrak::Testing {

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

FileSizeLimit::FileSizeLimit(long long bytes)
{
    // By default SIGXFSZ ends the process; ignored, it lets the write return EFBIG. It comes
    // before the limit so that no write meets the default action.
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_previous);
    rlimit limited = m_previous;
    // Only the soft limit drops. The hard one stays, so the destructor may raise the soft one
    // again without privileges.
    limited.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &limited);
}

FileSizeLimit::~FileSizeLimit()
{
    // Undone in reverse: the limit is lifted while the signal is still ignored.
    setrlimit(RLIMIT_FSIZE, &m_previous);
    std::signal(SIGXFSZ, m_previousHandler);
}

std::function<void()> fileSizeLimit(qint64 bytes)
{
    // Runs in the child process, so the limit of the test process stays as it is.
    return [bytes] {
        rlimit bound{};
        ::getrlimit(RLIMIT_FSIZE, &bound);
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
    // MNT_DETACH takes the folder out of the tree even while a file on it is open.
    if (m_mounted)
        ::umount2(m_folder.constData(), MNT_DETACH);
}

void UnwritableTarget::write(const std::function<void()> &write) const
{
    // Outlives the call below and restores the old limit on return, also when the write throws.
    std::optional<FileSizeLimit> limit;
    if (fileLimit > 0)
        limit.emplace(fileLimit);
    write();
}

namespace {

std::string bytesText(qint64 bytes)
{
    // 65536 gives "64 KiB", 1000 gives "1000 bytes".
    if (bytes % 1024 == 0)
        return std::to_string(bytes / 1024) + " KiB";
    return std::to_string(bytes) + " bytes";
}

} // namespace

UnwritableTargets::UnwritableTargets(const QString &folder, const Bounds &bounds)
{
    if (bounds.missingFolder)
        m_targets.append({"a folder that is not there", folder + QStringLiteral("/无此目录"), 0, ENOENT});
    if (bounds.fileLimit > 0)
        m_targets.append({"past a file limit of " + bytesText(bounds.fileLimit), folder, bounds.fileLimit, EFBIG});
    if (bounds.diskBytes > 0) {
        const std::string what = (bounds.diskFilled ? "on a full disk of " : "on a disk of ") + bytesText(bounds.diskBytes);
        const QString disk = folder + QStringLiteral("/disk");
        QDir().mkpath(disk);
        m_disk = std::make_unique<SmallDisk>(disk, bounds.diskBytes);
        if (!m_disk->isMounted()) {
            std::printf("[ SKIPPED  ] %s: mounting a small disk (tmpfs) takes the superuser\n", what.c_str());
        } else {
            if (bounds.diskFilled) // as much as the disk takes
                writeFile(disk + QStringLiteral("/filler"), QByteArray(bounds.diskBytes, 'f'));
            m_targets.append({what, disk, 0, ENOSPC});
        }
    }
}

// Destroying m_disk unmounts the disk, so a target on it is of use only while this object lives.
UnwritableTargets::~UnwritableTargets() = default;

QStringList linesOfProgram(const QString &program, const QStringList &arguments, const std::function<void()> &inChild)
{
    QProcess process;
    if (inChild)
        process.setChildProcessModifier(inChild);
    // Error output goes to the test's own, and only standard output is returned.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    // For a crashed process on Unix, exitCode() is the signal's number. A normal end with a
    // non-zero code still gives its lines.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {QStringLiteral("ended by signal ") + QString::number(process.exitCode())};
    // A program that prints nothing gives one empty line, not an empty list.
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed().split(u'\n');
}

} // namespace Dovrak::Testing
