// What one process sees of its own locks. Locks between two programs are tested with two processes
// beside the account-set operations (main/core/accountsets/tests/twoprograms_test.cpp).

#include "common/db/setlock.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Qt::StringLiterals;

namespace {

// Creates the file with a few bytes and returns its path; a lock on a file that does not exist
// ends as Failed.
QString makeFile(const QTemporaryDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("set");
    return path;
}

} // namespace

TEST(SetLock, HoldsOfOneProcessAreCountedAndItsSessionDoesNotBlockItsOwnCompaction)
{
    QTemporaryDir dir;
    const QString path = makeFile(dir, u"账套.kx"_s);
    Db::SetLock session(path, Db::SetLock::Shared);
    ASSERT_EQ(session.state(), Db::SetLock::Held);
    {
        Db::SetLock glance(path, Db::SetLock::Shared);
        // When glance goes out of scope only its own hold ends; the session's must remain.
        EXPECT_EQ(glance.state(), Db::SetLock::Held);
    }
    {
        // The session's shared hold is still in place here, and the exclusive one is granted all
        // the same because both belong to this process.
        Db::SetLock compaction(path, Db::SetLock::Exclusive);
        EXPECT_EQ(compaction.state(), Db::SetLock::Held);
        // While it runs, nothing else of this process gets the set.
        EXPECT_EQ(Db::SetLock(path, Db::SetLock::Shared).state(), Db::SetLock::InUse);
        EXPECT_EQ(Db::SetLock(path, Db::SetLock::Exclusive).state(), Db::SetLock::InUse);
    }
    // The end of the block gave the exclusive hold back. Each unnamed SetLock lives only for its
    // own statement, so it cannot disturb the next check.
    EXPECT_EQ(Db::SetLock(path, Db::SetLock::Shared).state(), Db::SetLock::Held);
    session.release();
    EXPECT_EQ(session.state(), Db::SetLock::Unlocked);
    EXPECT_EQ(Db::SetLock(path, Db::SetLock::Exclusive).state(), Db::SetLock::Held);
}

TEST(SetLock, TwoSpellingsOfOneFileAreOneSet)
{
    QTemporaryDir dir;
    const QString path = makeFile(dir, u"a.kx"_s);
    // The link and the /./ path below spell the same file differently, so a lock that compared the
    // path texts would wrongly grant both.
    ASSERT_TRUE(QFile::link(path, dir.filePath(u"link.kx"_s)));
    Db::SetLock exclusive(path, Db::SetLock::Exclusive);
    ASSERT_TRUE(exclusive.isHeld());
    EXPECT_EQ(Db::SetLock(dir.filePath(u"link.kx"_s), Db::SetLock::Shared).state(), Db::SetLock::InUse);
    EXPECT_EQ(Db::SetLock(dir.path() + u"/./a.kx"_s, Db::SetLock::Shared).state(), Db::SetLock::InUse);
    EXPECT_EQ(Db::SetLock(makeFile(dir, u"b.kx"_s), Db::SetLock::Exclusive).state(), Db::SetLock::Held)
        << "another file is another set";
}

TEST(SetLock, MissingFileFailsWithTheReason)
{
    QTemporaryDir dir;
    const Db::SetLock lock(dir.filePath(u"none.kx"_s), Db::SetLock::Exclusive);
    EXPECT_EQ(lock.state(), Db::SetLock::Failed);
    EXPECT_FALSE(lock.error().isEmpty());
    // A failed attempt must not leave a new, empty file behind at that path.
    EXPECT_FALSE(QFile::exists(dir.filePath(u"none.kx"_s)));
}

TEST(SetLock, TheSessionsHoldMovesWithTheSession)
{
    QTemporaryDir dir;
    const QString first = makeFile(dir, u"first.kx"_s);
    const QString second = makeFile(dir, u"second.kx"_s);
    Db::holdSessionAccountSet(first);
    // The session's hold on the same file does not stop this one. It is released before the
    // session moves on to the second file.
    Db::SetLock compaction(first, Db::SetLock::Exclusive);
    EXPECT_TRUE(compaction.isHeld());
    compaction.release();
    Db::holdSessionAccountSet(second);
    Db::holdSessionAccountSet(second); // a login again to the same set
    {
        Db::SetLock compactSecond(second, Db::SetLock::Exclusive);
        EXPECT_TRUE(compactSecond.isHeld());
        // The exclusive hold shuts out a new shared one, even though the session itself has the
        // set.
        EXPECT_EQ(Db::SetLock(second, Db::SetLock::Shared).state(), Db::SetLock::InUse);
    }
    // The session's hold belongs to no local object, so it is ended by hand, before `dir` goes out
    // of scope and deletes the files.
    Db::releaseSessionAccountSet();
}
