/*
 * Checks how a window's commands behave while a second process holds the account set. Each check
 * keeps a WriteLockHolder in an inner block, so the hold ends with the block, and then repeats the
 * command on the free set. What the user was told is read from the shared recorder of messages(),
 * which is cleared before each run so that earlier messages cannot count.
 */
#include "testsupport/writelockholder.h"

#include "common/platform/databaseerrors.h"
#include "testsupport/qstringprinting.h"
#include "testsupport/testenvironment.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace Dovrak::Testing {

namespace {

// SQLite's words for a failure, or Qt's that it adds ("Unable to execute statement").
bool isDatabaseText(const QString &text)
{
    return databaseProblem(text).has_value() || text.contains(QStringLiteral("Unable to"));
}

} // namespace

WriteLockHolder::WriteLockHolder(const QString &accountSetPath, HeldLock lock)
{
    const QString what = lock == HeldLock::WholeSet ? QStringLiteral("whole-set") : QStringLiteral("write");
    // start() gives the other program's answer. Anything but "ready" leaves m_holding false, so
    // callers must test isHolding() before relying on the lock.
    m_holding = m_process.start(QStringLiteral(DOVRAK_WRITE_LOCK_HOLDER), {accountSetPath, what}) == u"ready";
}

void expectBusyThenDone(const QString &path, const WriteCommand &command, const std::function<QString()> &written)
{
    MessageRecorder &recorder = messages();
    command.prepare();
    const QString before = written();
    {
        const WriteLockHolder other(path);
        // A failed ASSERT leaves only this function; the calling test goes on.
        ASSERT_TRUE(other.isHolding());
        recorder.clear();
        command.run();
        // Lets events the command has queued run before the messages are read.
        QCoreApplication::processEvents();
        EXPECT_EQ(recorder.lastText(), MsgDatabaseBusy);
        for (const QString &text : recorder.texts())
            EXPECT_FALSE(isDatabaseText(text)) << qPrintable(text);
        // Reading still works here because only the write lock is held.
        EXPECT_EQ(written(), before) << "nothing was written";
        command.kept();
    }
    recorder.clear();
    command.run();
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.lastText(), command.done);
    EXPECT_NE(written(), before);
}

void expectBusyNotMissing(const QString &path, const SetOpening &opening)
{
    MessageRecorder &recorder = messages();
    const auto open = [&] {
        recorder.clear();
        opening.open();
        QCoreApplication::processEvents();
    };
    opening.prepare(path + QStringLiteral(".missing"));
    open();
    EXPECT_EQ(recorder.lastText(), opening.missing) << "a set that is not there";
    opening.prepare(path);
    {
        const WriteLockHolder other(path, HeldLock::WholeSet);
        ASSERT_TRUE(other.isHolding());
        open();
        // Asserted because last() below needs a message to exist.
        ASSERT_FALSE(recorder.messages().isEmpty()) << "a set held by another program";
        EXPECT_EQ(recorder.lastText(), MsgDatabaseBusy);
        EXPECT_TRUE(recorder.messages().last().details.contains(QStringLiteral("locked")))
            << qPrintable(recorder.messages().last().details);
        EXPECT_FALSE(recorder.contains(opening.missing));
    }
    opening.prepare(path);
    open();
    EXPECT_TRUE(recorder.messages().isEmpty()) << qPrintable(recorder.lastText());
}

void expectBusyNotOpened(const QString &path, const std::function<bool()> &open, const std::function<void()> &prepare)
{
    MessageRecorder &recorder = messages();
    // Calling an empty std::function throws, so the optional step is tested first.
    if (prepare)
        prepare();
    {
        const WriteLockHolder other(path, HeldLock::WholeSet);
        ASSERT_TRUE(other.isHolding());
        recorder.clear();
        EXPECT_FALSE(open()) << "a window opened on a set it could not read";
        // Comparing the whole list also rules out a second message.
        EXPECT_EQ(recorder.texts(), QStringList{MsgDatabaseBusy});
    }
    if (prepare)
        prepare();
    recorder.clear();
    EXPECT_TRUE(open()) << "the window opens on the free set";
    EXPECT_TRUE(recorder.messages().isEmpty()) << qPrintable(recorder.lastText());
}

} // namespace Dovrak::Testing
