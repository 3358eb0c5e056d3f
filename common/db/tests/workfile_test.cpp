/*
 * Exercises Db::WorkFile and the clean-up functions on real files in temporary folders. A work
 * file is followed from its creation through commit or destruction, with the target's folder and
 * the list folder examined afterwards. Dead programs are imitated by files that nobody has locked,
 * running ones by a live WorkFile or a lock taken by hand. The list folder is shared by the tests,
 * so those that count its entries rely on the others leaving none behind.
 */
#include "common/db/workfile.h"

#include "common/platform/settingsstore.h"

#include "testsupport/testenvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Dovrak;
using namespace Qt::StringLiterals;

namespace {

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// A file that cannot be opened reads as empty, so a comparison proves something only against
// content that is not empty.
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

// Must name the same folder as listFolder() in workfile.cpp, which is not reachable from here.
QString listFolder()
{
    return SettingsStore::folder() + u"/workfiles"_s;
}

} // namespace

TEST(WorkFile, IsNamedAfterItsTargetListedWhileItLivesAndGoneAfterwards)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"备份.kx"_s);
    QString path;
    {
        Db::WorkFile work(target);
        ASSERT_TRUE(work.isValid()) << work.error().toStdString();
        path = work.path();
        EXPECT_TRUE(path.startsWith(target + u'.'));
        EXPECT_TRUE(path.endsWith(u".dovrak-work"_s));
        EXPECT_TRUE(QFile::exists(path));
        EXPECT_EQ(filesIn(listFolder()).size(), 1);
        // Plays the journal SQLite would leave beside the work file; it has to go together with
        // it.
        writeFile(path + u"-journal"_s, "journal");
    }
    EXPECT_TRUE(filesIn(dir.path()).isEmpty());
    EXPECT_TRUE(filesIn(listFolder()).isEmpty());
}

TEST(WorkFile, CommitPutsItInPlaceWithThePermissionsAsked)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"set.kx"_s);
    writeFile(target, "old");
    const QFileDevice::Permissions privateToOwner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    {
        Db::WorkFile work(target);
        // Writing through the path truncates the file in place, so the descriptor and lock held by
        // `work` still belong to it.
        writeFile(work.path(), "new");
        ASSERT_TRUE(work.commit(privateToOwner | QFileDevice::ReadGroup, Db::WorkFile::Replace).ok());
    }
    EXPECT_EQ(contentOf(target), QByteArray("new"));
    // Qt also reports what the current user may do, on top of the owner, group and other bits;
    // those two flags were not asked for and are masked out.
    EXPECT_EQ(QFile::permissions(target) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              privateToOwner | QFileDevice::ReadGroup);
    EXPECT_EQ(filesIn(dir.path()), QStringList{u"set.kx"_s});
    EXPECT_TRUE(filesIn(listFolder()).isEmpty());

    // A file that appeared at the target is kept when the copy must not replace one.
    Db::WorkFile late(target);
    writeFile(late.path(), "late");
    EXPECT_FALSE(late.commit(privateToOwner, Db::WorkFile::NoReplace).ok());
    EXPECT_EQ(contentOf(target), QByteArray("new"));
}

// A work file whose program was killed: still there, still listed, but no longer locked.
TEST(WorkFile, LeftoversOfADeadProgramAreRemovedAtTheNextStartAndLiveOnesAreKept)
{
    QTemporaryDir dir;
    const QString killed = dir.filePath(u"a.kx.k1ll3d.dovrak-work"_s);
    writeFile(killed, QByteArray(4096, 'x'));
    writeFile(killed + u"-journal"_s, "journal");
    QDir().mkpath(listFolder());
    writeFile(listFolder() + u"/dead.path"_s, killed.toUtf8());
    // A listed file that is not a work file is never touched.
    const QString stranger = dir.filePath(u"a.kx"_s);
    writeFile(stranger, "account set");
    writeFile(listFolder() + u"/forged.path"_s, stranger.toUtf8());

    // Its constructor clears only names that begin with "b.kx.", so the leftover of a.kx is still
    // there for the call below.
    Db::WorkFile running(dir.filePath(u"b.kx"_s));
    ASSERT_TRUE(running.isValid());

    Db::removeLeftoverWorkFiles();
    EXPECT_FALSE(QFile::exists(killed));
    EXPECT_FALSE(QFile::exists(killed + u"-journal"_s));
    EXPECT_EQ(contentOf(stranger), QByteArray("account set"));
    EXPECT_TRUE(QFile::exists(running.path())) << "its program still runs";
    // Only the running file's entry is left. The forged entry is dropped as well, because a path
    // without the work file suffix counts as having nothing to remove.
    EXPECT_EQ(filesIn(listFolder()).size(), 1);
}

TEST(WorkFile, ANewWorkFileClearsTheLeftoversBesideItsTarget)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"set.kx"_s);
    const QString killed = target + u".abc.dovrak-work"_s;
    writeFile(killed, "half a copy");
    // Here the log has no work file beside it, so it is found by its own name.
    writeFile(target + u".gone.dovrak-work-wal"_s, "log of a work file that is gone");
    // One that another operation holds right now.
    const QString busy = target + u".busy.dovrak-work"_s;
    writeFile(busy, "in progress");
    // A flock belongs to the open file, not to the process, so this second descriptor blocks the
    // clean-up just as another program's would.
    const int fd = ::open(QFile::encodeName(busy).constData(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    Db::WorkFile work(target);
    ASSERT_TRUE(work.isValid());
    EXPECT_FALSE(QFile::exists(killed));
    EXPECT_FALSE(QFile::exists(target + u".gone.dovrak-work-wal"_s));
    EXPECT_TRUE(QFile::exists(busy));
    ::close(fd);
}
