#include "common/platform/wholefile.h"

#include "common/platform/settingsstore.h"

#include "testsupport/otherprocess.h"
#include "testsupport/testfiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Dovrak;
using namespace Qt::StringLiterals;

namespace {

QString listFolder()
{
    return SettingsStore::folder() + u"/workfiles"_s;
}

} // namespace

WholeFile::Options namedFile(std::optional<QFileDevice::Permissions> permissions = {},
                             WholeFile::Placement placement = WholeFile::Replace)
{
    WholeFile::Options options;
    options.named = true;
    options.permissions = permissions;
    options.placement = placement;
    return options;
}

TEST(WholeFile, ANamedWorkFileIsNamedAfterItsTargetListedWhileItLivesAndGoneAfterwards)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"备份.kx"_s);
    QString path;
    {
        WholeFile work(target, namedFile());
        ASSERT_TRUE(work.isValid()) << work.status().details().toStdString();
        path = work.path();
        EXPECT_TRUE(path.startsWith(target + u'.'));
        EXPECT_TRUE(path.endsWith(u".dovrak-work"_s));
        EXPECT_TRUE(QFile::exists(path));
        EXPECT_EQ(Testing::filesIn(listFolder()).size(), 1);
        Testing::writeFile(path + u"-journal"_s, "journal");
    }
    EXPECT_TRUE(Testing::filesIn(dir.path()).isEmpty());
    EXPECT_TRUE(Testing::filesIn(listFolder()).isEmpty());
}

TEST(WholeFile, CommitPutsANamedWorkFileInPlaceWithThePermissionsAsked)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"set.kx"_s);
    Testing::writeFile(target, "old");
    const QFileDevice::Permissions privateToOwner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    {
        WholeFile work(target, namedFile(privateToOwner | QFileDevice::ReadGroup));
        Testing::writeFile(work.path(), "new");
        ASSERT_TRUE(work.commit().ok());
    }
    EXPECT_EQ(Testing::contentOf(target), QByteArray("new"));
    EXPECT_EQ(QFile::permissions(target) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              privateToOwner | QFileDevice::ReadGroup);
    EXPECT_EQ(Testing::filesIn(dir.path()), QStringList{u"set.kx"_s});
    EXPECT_TRUE(Testing::filesIn(listFolder()).isEmpty());

    // A file that appeared at the target is kept when the copy must not replace one.
    WholeFile late(target, namedFile(privateToOwner, WholeFile::NoReplace));
    Testing::writeFile(late.path(), "late");
    EXPECT_FALSE(late.commit().ok());
    EXPECT_EQ(Testing::contentOf(target), QByteArray("new"));
}

// A work file whose program was killed: still there, still listed, but no longer locked.
TEST(WholeFile, LeftoversOfADeadProgramAreRemovedAtTheNextStartAndLiveOnesAreKept)
{
    QTemporaryDir dir;
    const QString killed = dir.filePath(u"a.kx.k1ll3d.dovrak-work"_s);
    Testing::writeFile(killed, QByteArray(4096, 'x'));
    Testing::writeFile(killed + u"-journal"_s, "journal");
    QDir().mkpath(listFolder());
    Testing::writeFile(listFolder() + u"/dead.path"_s, killed.toUtf8());
    // A listed file that is not a work file is never touched.
    const QString stranger = dir.filePath(u"a.kx"_s);
    Testing::writeFile(stranger, "account set");
    Testing::writeFile(listFolder() + u"/forged.path"_s, stranger.toUtf8());

    WholeFile running(dir.filePath(u"b.kx"_s), namedFile());
    ASSERT_TRUE(running.isValid());

    removeLeftoverWorkFiles();
    EXPECT_FALSE(QFile::exists(killed));
    EXPECT_FALSE(QFile::exists(killed + u"-journal"_s));
    EXPECT_EQ(Testing::contentOf(stranger), QByteArray("account set"));
    EXPECT_TRUE(QFile::exists(running.path())) << "its program still runs";
    EXPECT_EQ(Testing::filesIn(listFolder()).size(), 1);
}

TEST(WholeFile, ANewWorkFileClearsTheLeftoversBesideItsTarget)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"set.kx"_s);
    const QString killed = target + u".abc.dovrak-work"_s;
    Testing::writeFile(killed, "half a copy");
    Testing::writeFile(target + u".gone.dovrak-work-wal"_s, "log of a work file that is gone");
    // One that another operation holds right now.
    const QString busy = target + u".busy.dovrak-work"_s;
    Testing::writeFile(busy, "in progress");
    const int fd = ::open(QFile::encodeName(busy).constData(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    WholeFile work(target);
    ASSERT_TRUE(work.isValid());
    EXPECT_FALSE(QFile::exists(killed));
    EXPECT_FALSE(QFile::exists(target + u".gone.dovrak-work-wal"_s));
    EXPECT_TRUE(QFile::exists(busy));
    ::close(fd);
}

namespace {

constexpr qint64 KiB = 1024;

QString reasonOf(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// What the writer program says of writing `bytes` bytes as `target`: "ok", or "failed <text>" and the
// details. `inChild` runs in its process before it starts.
QStringList writtenByProgram(const QString &target, qint64 bytes, const std::function<void()> &inChild = {})
{
    return Testing::linesOfProgram(QStringLiteral(DOVRAK_WHOLEFILE_WRITER), {target, QString::number(bytes)}, inChild);
}

} // namespace

// A write that fails part-way — past the user's limit on the size of a file (ulimit -f) or on a disk
// that fills up — says that the file could not be written and why, and leaves the earlier file of
// that name as it was and nothing beside it; the same write without the bound puts the whole file in
// place.
TEST(WholeFile, AFileLimitOrAFullDiskFailsTheWriteSaysWhyAndLeavesTheEarlierFile)
{
    QTemporaryDir dir;
    const QString disk = dir.filePath(u"disk"_s);
    ASSERT_TRUE(QDir().mkpath(disk));
    const Testing::SmallDisk small(disk, 256 * KiB);
    const struct
    {
        const char *what;
        QString folder;
        std::function<void()> inChild;
        qint64 bytes;
        int error; // 0: written whole
    } cases[] = {
        {"past a file limit of 64 KiB", dir.path(), Testing::fileSizeLimit(64 * KiB), 1024 * KiB, EFBIG},
        {"within a file limit of 64 KiB", dir.path(), Testing::fileSizeLimit(64 * KiB), 60 * KiB, 0},
        {"on a disk of 256 KiB", disk, {}, 1024 * KiB, ENOSPC},
        {"within a disk of 256 KiB", disk, {}, 100 * KiB, 0},
    };
    const QByteArray earlier("an earlier file of this name");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.folder == disk && !small.isMounted()) {
            std::printf("[ SKIPPED  ] %s: mounting a small disk (tmpfs) takes the superuser\n", c.what);
            continue;
        }
        const QString target = c.folder + u"/导出.xlsx"_s;
        Testing::writeFile(target, earlier);
        const QStringList said = writtenByProgram(target, c.bytes, c.inChild);
        if (c.error == 0) {
            EXPECT_EQ(said, QStringList{u"ok"_s});
            EXPECT_EQ(QFileInfo(target).size(), c.bytes);
            EXPECT_EQ(Testing::contentOf(target).left(4), QByteArray("abcd"));
        } else {
            EXPECT_EQ(said, (QStringList{u"failed 无法写入文件: "_s + target, reasonOf(c.error)}));
            EXPECT_EQ(Testing::contentOf(target), earlier);
        }
        EXPECT_EQ(Testing::filesIn(c.folder), QStringList{u"导出.xlsx"_s}) << "no work file is left";
        QFile::remove(target);
    }
}

// A program killed while it writes leaves the earlier file as it was, or no file where there was
// none: the work file has no name, or one that the next write of the target (or the next start)
// removes.
TEST(WholeFile, AProgramKilledWhileItWritesLeavesTheEarlierFileOrNone)
{
    const QByteArray earlier("an earlier file of this name");
    for (const bool named : {false, true}) {
        for (const bool earlierFile : {true, false}) {
            SCOPED_TRACE(named ? "named" : "unnamed");
            SCOPED_TRACE(earlierFile ? "over an earlier file" : "no earlier file");
            QTemporaryDir dir;
            const QString target = dir.filePath(u"收发明细表.pdf"_s);
            if (earlierFile)
                Testing::writeFile(target, earlier);
            const QStringList before = Testing::filesIn(dir.path());
            Testing::OtherProcess program;
            QStringList arguments{target, QString::number(1024 * KiB), QString::number(512 * KiB)};
            if (named)
                arguments.append(u"named"_s);
            ASSERT_EQ(program.start(QStringLiteral(DOVRAK_WHOLEFILE_WRITER), arguments), u"written"_s);
            program.kill();
            EXPECT_EQ(Testing::contentOf(target), earlierFile ? earlier : QByteArray());
            EXPECT_EQ(Testing::filesIn(dir.path()).size(), before.size() + (named ? 1 : 0))
                << Testing::filesIn(dir.path()).join(u' ').toStdString();
            removeLeftoverWorkFilesBeside(target);
            EXPECT_EQ(Testing::filesIn(dir.path()), before);
        }
    }
}

// The file put in place has the mode and group of the file it replaces — a file kept read-only
// stays so —, or the mode of any new file of the user where there was none. A file the user may not
// write is not replaced.
TEST(WholeFile, TheFilePutInPlaceKeepsTheEarlierFilesModeOrHasANewFilesMode)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"模板.grf"_s);
    const QByteArray name = QFile::encodeName(target);
    const auto modeOf = [&] {
        struct stat written = {};
        return ::stat(name.constData(), &written) == 0 ? written.st_mode & 07777 : 0;
    };
    const mode_t mask = ::umask(027);
    EXPECT_TRUE(writeWholeFile(target, "new").ok());
    EXPECT_EQ(modeOf(), 0640u) << "0666 less the umask";
    ::umask(mask);
    for (const mode_t mode : {mode_t(0600), mode_t(0664), mode_t(0444), mode_t(0755)}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(name.constData(), mode), 0);
        const Status written = writeWholeFile(target, "again");
        if (mode == 0444 && ::geteuid() != 0) {
            EXPECT_EQ(written.error(), u"无法写入文件: "_s + target);
            EXPECT_EQ(written.details(), reasonOf(EACCES));
            EXPECT_EQ(Testing::contentOf(target), QByteArray("new"));
        } else {
            EXPECT_TRUE(written.ok()) << written.details().toStdString();
            EXPECT_EQ(Testing::contentOf(target), QByteArray("again"));
        }
        EXPECT_EQ(modeOf(), mode);
        Testing::writeFile(target, "new");
    }
}

// A folder that does not exist or takes no file fails with the system's reason and leaves nothing.
TEST(WholeFile, AFolderThatTakesNoFileFailsWithTheSystemsReason)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(u"无此目录/报表.pdf"_s);
    const Status notThere = writeWholeFile(missing, "x");
    EXPECT_EQ(notThere.error(), u"无法写入文件: "_s + missing);
    EXPECT_EQ(notThere.details(), reasonOf(ENOENT));

    // The target's name is taken by a folder: nothing can be put in its place, and the folder stays.
    const QString taken = dir.filePath(u"taken.pdf"_s);
    ASSERT_TRUE(QDir().mkdir(taken));
    const Status replaced = writeWholeFile(taken, "x");
    EXPECT_EQ(replaced.error(), u"无法写入文件: "_s + taken);
    EXPECT_EQ(replaced.details(), reasonOf(EISDIR));
    EXPECT_TRUE(QFileInfo(taken).isDir());
    EXPECT_EQ(Testing::filesIn(dir.path()), QStringList()) << "no work file is left";
}
