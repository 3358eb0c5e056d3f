#include "common/platform/singleinstance.h"

#include "common/platform/settingsstore.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Qt::StringLiterals;

TEST(SingleInstance, SecondCopyIsRefusedAndTheFirstKeepsItsLock)
{
    QTemporaryDir dir;
    const QString lock = dir.filePath(u"program.lock"_s);
    SingleInstance first(lock);
    ASSERT_TRUE(first.tryAcquire());
    {
        SingleInstance second(lock);
        EXPECT_FALSE(second.tryAcquire());
    }
    EXPECT_TRUE(first.tryAcquire()); // still held after the refused copy went away
    SingleInstance third(lock);
    EXPECT_FALSE(third.tryAcquire());
}

TEST(SingleInstance, LockIsFreeAgainWhenTheRunningCopyEnds)
{
    QTemporaryDir dir;
    const QString lock = dir.filePath(u"program.lock"_s);
    {
        SingleInstance first(lock);
        ASSERT_TRUE(first.tryAcquire());
    }
    SingleInstance next(lock);
    EXPECT_TRUE(next.tryAcquire());
}

// Each user has a lock of their own: one user's running (or crashed) program, whose lock file others
// may not remove, never stops another user of the machine from starting.
TEST(SingleInstance, EachUserHasALockOfTheirOwn)
{
    QTemporaryDir homes;
    const QString firstUser = homes.filePath(u"first/.config/Dovrak"_s);
    const QString secondUser = homes.filePath(u"second/.config/Dovrak"_s);

    SettingsStore::setFolder(firstUser);
    const QString firstLock = SingleInstance::defaultLockPath();
    SingleInstance first;
    ASSERT_TRUE(first.tryAcquire());
    EXPECT_TRUE(QFileInfo::exists(firstLock));
    EXPECT_TRUE(firstLock.startsWith(firstUser + u'/')) << firstLock.toStdString();
    EXPECT_NE(QFileInfo(firstLock).absolutePath(), QDir::tempPath()) << "not in the folder every user shares";
    {
        SingleInstance again;
        EXPECT_FALSE(again.tryAcquire()) << "the same user still runs one copy";
    }

    SettingsStore::setFolder(secondUser);
    SingleInstance second;
    EXPECT_TRUE(second.tryAcquire()) << "another user starts although the first one's copy runs";
    EXPECT_NE(SingleInstance::defaultLockPath(), firstLock);
}
