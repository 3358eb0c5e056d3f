#include "common/platform/singleinstance.h"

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
