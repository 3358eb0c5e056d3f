#include "common/platform/singleinstance.h"

#include "common/platform/settingsstore.h"
#include "testsupport/otherprocess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Dovrak;
using namespace Qt::StringLiterals;

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Another copy of the program in a process of its own (singleinstance_holder), started on `lock`:
// its first line is "held" when it took the lock, "refused" when it did not. It keeps the lock until
// its input ends.
QString startOtherCopy(Testing::OtherProcess &copy, const QString &lock)
{
    return copy.start(QStringLiteral(DOVRAK_INSTANCE_HOLDER), {lock});
}

} // namespace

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

// A lock file that no running copy holds never keeps the program out, whatever is in it: a power cut
// between creating and writing it leaves it empty, a full disk or a broken disk leaves it garbled, a
// copy that crashed leaves its own process id, and that id may by now belong to another process.
TEST(SingleInstance, ALockFileThatNoRunningCopyHoldsIsTakenOver)
{
    qint64 deadPid = 0;
    {
        Testing::OtherProcess ended;
        QTemporaryDir scratch;
        ASSERT_EQ(startOtherCopy(ended, scratch.filePath(u"scratch.lock"_s)), u"held"_s);
        deadPid = ended.processId();
        ended.finish();
    }
    ASSERT_GT(deadPid, 0);
    const struct
    {
        const char *what;
        QByteArray content;
    } cases[] = {
        {"empty", QByteArray()},
        {"garbled", QByteArray("\x00\xff\xfe garbage \x01\n\n\n", 16)},
        {"a copy that has ended", QByteArray::number(deadPid) + "\nDovrak\n" + QSysInfo::machineHostName().toUtf8() + "\n"},
        {"a live process that holds no lock",
         QByteArray::number(qint64(::getpid())) + "\nDovrak\n" + QSysInfo::machineHostName().toUtf8() + "\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString lock = dir.filePath(u"program.lock"_s);
        writeFile(lock, c.content);
        {
            SingleInstance instance(lock);
            ASSERT_TRUE(instance.tryAcquire());
            EXPECT_TRUE(contentOf(lock).startsWith(QByteArray(QByteArray::number(qint64(::getpid())) + '\n')))
                << "the file now names this copy";
            Testing::OtherProcess second;
            EXPECT_EQ(startOtherCopy(second, lock), u"refused"_s) << "and the lock it took keeps a second copy out";
        }
        EXPECT_FALSE(QFileInfo::exists(lock)) << "the copy removes its lock as it ends";
    }
}

TEST(SingleInstance, ACopyThatWasKilledLeavesALockThatTheNextStartTakesOver)
{
    QTemporaryDir dir;
    const QString lock = dir.filePath(u"program.lock"_s);
    Testing::OtherProcess killed;
    ASSERT_EQ(startOtherCopy(killed, lock), u"held"_s);
    {
        SingleInstance whileItRuns(lock);
        EXPECT_FALSE(whileItRuns.tryAcquire());
    }
    killed.kill();
    ASSERT_TRUE(QFileInfo::exists(lock)) << "a killed copy does not clean up";
    SingleInstance next(lock);
    EXPECT_TRUE(next.tryAcquire());
}

// Only the lock decides: a running copy keeps the others out even when its file was emptied or
// overwritten, and lets them in once it ends.
TEST(SingleInstance, ARunningCopyKeepsTheOthersOutWhateverItsFileSays)
{
    QTemporaryDir dir;
    const QString lock = dir.filePath(u"program.lock"_s);
    Testing::OtherProcess running;
    ASSERT_EQ(startOtherCopy(running, lock), u"held"_s);
    for (const QByteArray &content : {QByteArray(), QByteArray("garbage"), QByteArray("999999999\nDovrak\nelsewhere\n")}) {
        writeFile(lock, content);
        SingleInstance second(lock);
        EXPECT_FALSE(second.tryAcquire()) << content.constData();
    }
    running.finish();
    SingleInstance next(lock);
    EXPECT_TRUE(next.tryAcquire());
}
