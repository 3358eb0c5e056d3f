#include "testsupport/writelockholder.h"

#include "common/platform/databaseerrors.h"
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

WriteLockHolder::WriteLockHolder(const QString &accountSetPath)
{
    m_holding = m_process.start(QStringLiteral(DOVRAK_WRITE_LOCK_HOLDER), {accountSetPath}) == u"ready";
}

void expectBusyThenDone(const QString &path, const WriteCommand &command, const std::function<QString()> &written)
{
    MessageRecorder &recorder = messages();
    command.prepare();
    const QString before = written();
    {
        const WriteLockHolder other(path);
        ASSERT_TRUE(other.isHolding());
        recorder.clear();
        command.run();
        QCoreApplication::processEvents();
        EXPECT_EQ(recorder.lastText(), MsgDatabaseBusy);
        for (const QString &text : recorder.texts())
            EXPECT_FALSE(isDatabaseText(text)) << qPrintable(text);
        EXPECT_EQ(written(), before) << "nothing was written";
        command.kept();
    }
    recorder.clear();
    command.run();
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.lastText(), command.done);
    EXPECT_NE(written(), before);
}

} // namespace Dovrak::Testing
