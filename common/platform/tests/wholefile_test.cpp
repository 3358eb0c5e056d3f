#include "common/platform/wholefile.h"

#include "common/platform/settingsstore.h"

#include "testsupport/otherprocess.h"
#include "testsupport/qstringprinting.h"
#include "testsupport/testfiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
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

namespace {

const QString Writer = QStringLiteral(DOVRAK_WHOLEFILE_WRITER);

// Kills the writer program as it puts the finished work file of `target` in place, once the work
// file has its name: what a crash at that moment leaves. The work file's path, empty when it did not
// get that far.
QString killedWhilePlacing(const QString &target, bool named)
{
    Testing::OtherProcess program;
    QStringList arguments{target, QString::number(64 * KiB), u"placing"_s};
    if (named)
        arguments.append(u"named"_s);
    const QString said = program.start(Writer, arguments);
    program.kill();
    return said.startsWith(u"named "_s) ? said.mid(6) : QString();
}

// Kills the named writer program half-way through its work file.
void killedWhileWriting(const QString &target)
{
    Testing::OtherProcess program;
    ASSERT_EQ(program.start(Writer, {target, QString::number(1024 * KiB), QString::number(512 * KiB), u"named"_s}), u"written"_s);
    program.kill();
}

QString nameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

} // namespace

// A program killed once its finished work file has a name, before it takes the target's — the setup
// file, a template, a PDF, a workbook — leaves the earlier file as it was and nothing else once the
// program starts again.
TEST(WholeFile, AWorkFileNamedByAProgramKilledBeforeItTookTheTargetsNameIsGoneAfterTheNextStart)
{
    const QByteArray earlier("an earlier file of this name");
    for (const bool named : {false, true}) {
        for (const bool earlierFile : {true, false}) {
            SCOPED_TRACE(named ? "named" : "unnamed");
            SCOPED_TRACE(earlierFile ? "over an earlier file" : "no earlier file");
            QTemporaryDir dir;
            const QString target = dir.filePath(u"setupInfo.ini"_s);
            if (earlierFile)
                Testing::writeFile(target, earlier);
            const QStringList before = Testing::filesIn(dir.path());
            const QString left = killedWhilePlacing(target, named);
            ASSERT_FALSE(left.isEmpty());
            EXPECT_EQ(Testing::filesIn(dir.path()), QStringList(before) << nameOf(left));
            EXPECT_EQ(Testing::contentOf(target), earlierFile ? earlier : QByteArray());

            removeLeftoverWorkFiles(); // what the program does at its start
            EXPECT_EQ(Testing::filesIn(dir.path()), before);
            EXPECT_EQ(Testing::contentOf(target), earlierFile ? earlier : QByteArray());
            EXPECT_TRUE(Testing::filesIn(listFolder()).isEmpty());
        }
    }
}

// Where the file system refuses locks (a home on NFS without its lock daemon answers ENOLCK), a record
// cannot be kept from another program's clean-up: each write goes on unrecorded and leaves no record
// in the user's list, while it is written or afterwards, committed or given up.
TEST(WholeFile, WhereTheSystemRefusesLocksAWriteLeavesNoRecordBehind)
{
    struct LocksRefused
    {
        LocksRefused()
        {
            WholeFile::lockRecordsWith([](int, int) {
                errno = ENOLCK;
                return -1;
            });
        }
        ~LocksRefused() { WholeFile::lockRecordsWith({}); }
    } refused;
    QTemporaryDir dir;
    const QString target = dir.filePath(u"备份.kx"_s);
    for (const QByteArray content : {"first", "second", "third, given up"}) {
        SCOPED_TRACE(content.constData());
        {
            WholeFile file(target, namedFile());
            ASSERT_TRUE(file.isValid()) << file.status().details().toStdString();
            EXPECT_EQ(Testing::filesIn(listFolder()), QStringList()) << "while it is written";
            ASSERT_TRUE(file.write(content));
            if (content != "third, given up")
                EXPECT_TRUE(file.commit().ok());
        }
        EXPECT_EQ(Testing::filesIn(listFolder()), QStringList());
        EXPECT_EQ(Testing::filesIn(dir.path()), QStringList{u"备份.kx"_s});
        EXPECT_EQ(Testing::contentOf(target), content == "third, given up" ? QByteArray("second") : content);
    }
}

// Where the file system refuses locks, a program killed between making its work file's record and the
// refusal of its lock leaves that record behind; the next start removes it, whatever program made it.
TEST(WholeFile, WhereTheSystemRefusesLocksTheRecordOfAKilledProgramIsGoneAfterTheNextStart)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"备份.kx"_s);
    for (int kill = 0; kill < 3; ++kill) {
        SCOPED_TRACE(kill);
        Testing::OtherProcess program;
        ASSERT_EQ(program.start(Writer, {target, QString::number(64 * KiB), u"locking"_s, u"named"_s}), u"locking"_s);
        program.kill();
    }
    EXPECT_EQ(Testing::filesIn(listFolder()).size(), 3) << "the records of the killed programs";
    EXPECT_EQ(Testing::filesIn(dir.path()), QStringList()) << "no work file was made";

    WholeFile::lockRecordsWith([](int, int) {
        errno = ENOLCK;
        return -1;
    });
    const auto locksBack = qScopeGuard([] { WholeFile::lockRecordsWith({}); });
    removeLeftoverWorkFiles(); // what the program does at its start
    EXPECT_EQ(Testing::filesIn(listFolder()), QStringList());
    EXPECT_EQ(Testing::filesIn(dir.path()), QStringList());
}

// Files that look like work files but that no program of the user made — the user's own, another
// user's, one put under a killed work file's name since — are never touched: not by the next write of
// their target, not at the next start. The work files that killed programs recorded are removed by
// either.
TEST(WholeFile, OnlyTheWorkFilesTheProgramRecordedAreRemoved)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"导出.xlsx"_s);
    Testing::writeFile(target, "earlier");
    const QStringList usersOwn = {u"导出.xlsx.foo.dovrak-work"_s, u"导出.xlsx.dovrak-work"_s, u"导出.xlsx.gone.dovrak-work-wal"_s,
                                  u"导出.xlsx.k1ll3d.dovrak-work-journal"_s, u"导出.xlsx.empty.dovrak-work"_s};
    for (const QString &name : usersOwn)
        Testing::writeFile(dir.filePath(name), name == usersOwn.last() ? QByteArray() : "the user's own");
    const auto expectUsersOwnKept = [&] {
        for (const QString &name : usersOwn) {
            EXPECT_TRUE(QFile::exists(dir.filePath(name))) << name.toStdString();
            if (name != usersOwn.last())
                EXPECT_EQ(Testing::contentOf(dir.filePath(name)), QByteArray("the user's own")) << name.toStdString();
        }
    };

    // The next write of the target.
    killedWhileWriting(target);
    ASSERT_EQ(Testing::filesIn(dir.path()).size(), usersOwn.size() + 2) << "the killed program's work file";
    ASSERT_TRUE(writeWholeFile(target, "new").ok());
    expectUsersOwnKept();
    EXPECT_EQ(Testing::filesIn(dir.path()).size(), usersOwn.size() + 1) << "the recorded work file is gone";
    EXPECT_EQ(Testing::contentOf(target), QByteArray("new"));

    // The next start; a killed work file that the user replaced by a file of his own since stays.
    const QString left = killedWhilePlacing(target, false);
    const QString replaced = killedWhilePlacing(dir.filePath(u"另一.pdf"_s), true);
    ASSERT_FALSE(left.isEmpty());
    // The killed program's file is kept aside, so that the user's one is another file for certain.
    const QString aside = dir.filePath(u"aside"_s);
    ASSERT_TRUE(QFile::rename(replaced, aside));
    Testing::writeFile(replaced, "the user's own");
    {
        // One that a running program writes is kept.
        WholeFile running(dir.filePath(u"b.kx"_s), namedFile());
        ASSERT_TRUE(running.isValid());
        removeLeftoverWorkFiles();
        EXPECT_TRUE(QFile::exists(running.path())) << "its program still runs";
        EXPECT_EQ(Testing::filesIn(listFolder()).size(), 1);
    }
    expectUsersOwnKept();
    EXPECT_FALSE(QFile::exists(left));
    EXPECT_EQ(Testing::contentOf(replaced), QByteArray("the user's own"));
    EXPECT_EQ(Testing::filesIn(dir.path()).size(), usersOwn.size() + 3);
    EXPECT_TRUE(Testing::filesIn(listFolder()).isEmpty());
}

// A file name of up to 255 bytes (the file systems' bound), however close to it, is written: a work
// file's name fits the bound, with room for SQLite's files beside a named one, whatever the target's.
TEST(WholeFile, EveryNameTheSystemTakesIsWritten)
{
    const struct
    {
        const char *what;
        QString name;
    } names[] = {
        {"75 Chinese characters and .xlsx, 230 bytes", QString(75, u'货') + u".xlsx"_s},
        {"254 bytes", QString(250, u'a') + u".pdf"_s},
        {"255 bytes", QString(251, u'b') + u".grf"_s},
        {"characters of four bytes, 252 bytes", QString(62, u' ').replace(u" "_s, u"𠀀"_s) + u".pdf"_s},
    };
    for (const auto &n : names) {
        for (const bool named : {false, true}) {
            for (const bool earlierFile : {false, true}) {
                SCOPED_TRACE(n.what);
                SCOPED_TRACE(named ? "named" : "unnamed");
                SCOPED_TRACE(earlierFile ? "over an earlier file" : "no earlier file");
                QTemporaryDir dir;
                const QString target = dir.filePath(n.name);
                if (earlierFile)
                    Testing::writeFile(target, "earlier");
                {
                    WholeFile file(target, named ? namedFile() : WholeFile::Options());
                    ASSERT_TRUE(file.isValid()) << file.status().details().toStdString();
                    if (named) {
                        Testing::writeFile(file.path(), "content");
                        QFile journal(file.path() + u"-journal"_s);
                        EXPECT_TRUE(journal.open(QIODevice::WriteOnly)) << "SQLite's journal of it has room";
                        journal.remove();
                    } else {
                        file.write("content");
                    }
                    const Status written = file.commit();
                    EXPECT_TRUE(written.ok()) << written.details().toStdString();
                }
                EXPECT_EQ(Testing::contentOf(target), QByteArray("content"));
                EXPECT_EQ(Testing::filesIn(dir.path()), QStringList{n.name});
            }
        }
    }
}

// A writer that writes its work file by its name and fails in words of its own — and may take back
// what it wrote, as SQLite does — learns from the system whether the file could not take what it
// needed, and why: past the file size limit, on a full disk. Where it can, the file is as the writer
// left it.
TEST(WholeFile, ANamedWritersFailureIsToldInTheSystemsWordsWhereTheFileCannotGrow)
{
    QTemporaryDir dir;
    const Testing::UnwritableTargets targets(dir.path(), {.fileLimit = 64 * KiB, .diskBytes = 256 * KiB});
    QList<Testing::UnwritableTarget> cases = targets.targets();
    cases.append({"with room left", dir.path(), 0, 0});
    for (const Testing::UnwritableTarget &c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = c.file(u"备份.kx"_s);
        Testing::writeFile(target, "earlier");
        {
            WholeFile file(target, namedFile());
            ASSERT_TRUE(file.isValid());
            qint64 size = -1;
            Status room;
            c.write([&] {
                // The writer's own writes, by the file's name, until the bound stops them (1 MiB at most).
                QFile own(file.path());
                ASSERT_TRUE(own.open(QIODevice::WriteOnly));
                const QByteArray piece(4 * KiB, 'x');
                qint64 written = 0;
                while (written < (c.error ? 1024 * KiB : 100 * KiB) && own.write(piece) == piece.size() && own.flush())
                    written += piece.size();
                if (c.error != 0)
                    own.resize(0); // what it wrote, taken back
                own.close();
                size = QFileInfo(file.path()).size();
                room = file.checkRoom(1024 * KiB);
            });
            if (c.error == 0) {
                EXPECT_TRUE(room.ok()) << room.details().toStdString();
                EXPECT_EQ(QFileInfo(file.path()).size(), size) << "as the writer left it";
                EXPECT_TRUE(file.commit().ok());
                EXPECT_EQ(QFileInfo(target).size(), 100 * KiB);
            } else {
                EXPECT_EQ(room.error(), u"无法写入文件: "_s + target);
                EXPECT_EQ(room.details(), reasonOf(c.error));
                EXPECT_EQ(file.commit().details(), reasonOf(c.error)) << "the commit fails with it";
                EXPECT_EQ(Testing::contentOf(target), QByteArray("earlier"));
            }
        }
        EXPECT_EQ(Testing::filesIn(c.folder), QStringList{u"备份.kx"_s});
        QFile::remove(target);
    }
}
