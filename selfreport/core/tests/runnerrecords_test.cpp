// What the window's side takes of the report's program: a stream out of order or with rows of
// another length ends the run as a failed one, never as a result; each row is weighed from its frame
// before it is decoded, so that a row beyond the bytes left is refused before it is held; a problem
// still comes through once the rows' budget is spent.

#include "selfreport/core/reportchannel.h"
#include "selfreport/core/reportchildrun.h"
#include "selfreport/core/runnerrecords.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/qstringprinting.h"

#include "common/platform/databaseerrors.h"
#include "common/platform/framechannel.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <errno.h>
#include <malloc.h>
#include <signal.h>
#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace selfreport_records_test {

using namespace Dovrak;
using namespace Dovrak::SelfReport;
using namespace Qt::StringLiterals;

// How long a stand-in that stays after its stream is given to exit: it never does, so any wait shows
// it is ended.
constexpr int StandInExitWaitMs = 200;

// The frame of the one row `select` gives, as the report's program writes it.
QByteArray rowFrameOf(const char *select)
{
    sqlite3 *db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_stmt *stmt = nullptr;
    QByteArray frame;
    if (sqlite3_prepare_v2(db, select, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        frame = ReportChannel::rowFrame(stmt, sqlite3_column_count(stmt));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    EXPECT_FALSE(frame.isEmpty()) << select;
    return frame;
}

// The stream of the channel: its tag, then the frames.
QByteArray channelStream(const QList<QByteArray> &frames)
{
    QByteArray stream;
    QBuffer buffer(&stream);
    buffer.open(QIODevice::WriteOnly);
    FrameChannel::Writer writer(&buffer, ReportChannel::channelTag());
    for (const QByteArray &frame : frames)
        writer.write(frame);
    return stream;
}

// The bytes the heap holds for the program now, in every arena.
qint64 recordsHeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks) + qint64(info.hblkhd);
}

class SelfReportRunnerRecords : public Testing::AccountSetTest
{
protected:
    // A report's program of the test's own: a script that sends `stream` whatever it is asked, and
    // ends, or, with `stays`, notes its process id in `pidFile` and stays after its stream.
    QString standInRunner(const QByteArray &stream, bool stays = false)
    {
        const QString streamPath = m_dir.filePath(u"stream%1"_s.arg(++m_standIns));
        QFile streamFile(streamPath);
        EXPECT_TRUE(streamFile.open(QIODevice::WriteOnly));
        streamFile.write(stream);
        streamFile.close();
        const QString path = m_dir.filePath(u"runner%1"_s.arg(m_standIns));
        QFile script(path);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        if (stays)
            script.write("#!/bin/sh\necho $$ > '" + QFile::encodeName(pidFile()) + "'\ncat '" + QFile::encodeName(streamPath)
                         + "'\nexec sleep 600\n");
        else
            script.write("#!/bin/sh\nexec cat '" + QFile::encodeName(streamPath) + "'\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    Result<QueryResult> runStandIn(const QList<QByteArray> &frames, const ResultLimits &limits = {})
    {
        return runStandInStream(channelStream(frames), limits);
    }
    // A run on a stand-in that sends `stream` as it is. A run that would wait for ever is stopped
    // after a minute, and so fails as cancelled.
    Result<QueryResult> runStandInStream(const QByteArray &stream, const ResultLimits &limits = {}, bool stays = false)
    {
        ReportRunStop stop;
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
        std::thread watchdog([&] {
            std::unique_lock lock(mutex);
            if (!ended.wait_for(lock, std::chrono::minutes(1), [&] { return done; }))
                stop.stop();
        });
        Result<QueryResult> result = runReportInChild(m_path, {u"select 1"_s, {}}, stop, limits, standInRunner(stream, stays),
                                                      stays ? StandInExitWaitMs : RunnerExitWaitMs);
        {
            const std::lock_guard lock(mutex);
            done = true;
        }
        ended.notify_one();
        watchdog.join();
        return result;
    }
    QString pidFile() const { return m_dir.filePath(u"runner.pid"_s); }
    // Expects the run failed as one that did not end normally, for `details`.
    static void expectRunnerFailed(const Result<QueryResult> &result, const QString &details)
    {
        ASSERT_FALSE(result.ok());
        EXPECT_FALSE(result.wasCancelled());
        EXPECT_FALSE(result.is(RunProblem::ResultTooLarge));
        EXPECT_EQ(result.error(), u"报表查询没有正常结束,请修改报表SQL语句后再试!"_s);
        EXPECT_EQ(result.details(), details);
    }

    QTemporaryDir m_dir;
    int m_standIns = 0;
};

TEST_F(SelfReportRunnerRecords, AStreamOutOfOrderOrWithRowsOfAnotherLengthEndsTheRunAsAFailedOne)
{
    const QByteArray twoColumns = ReportChannel::columnsFrame({u"a"_s, u"b"_s});
    const QByteArray oneColumn = ReportChannel::columnsFrame({u"a"_s});
    const QByteArray rowOfOne = rowFrameOf("select 1");
    const QByteArray rowOfTwo = rowFrameOf("select 1, 'x'");
    const QByteArray rowOfThree = rowFrameOf("select 1, 'x', 2.5");
    const QByteArray end = ReportChannel::endFrame();
    const struct
    {
        const char *what;
        QList<QByteArray> frames;
        QString details;
    } cases[] = {
        {"rows shorter than the columns", {twoColumns, rowOfTwo, rowOfOne, end}, u"一行有 1 个值,结果有 2 列"_s},
        {"rows longer than the columns", {twoColumns, rowOfThree, end}, u"一行有 3 个值,结果有 2 列"_s},
        {"an empty row",
         {oneColumn, rowFrameOf("select 1 limit 1").left(1) + QByteArray(4, '\0'), end},
         u"一行有 0 个值,结果有 1 列"_s},
        {"a row before the columns", {rowOfOne, oneColumn, end}, u"结果的行在列之前送来"_s},
        {"a second set of columns", {oneColumn, rowOfOne, oneColumn, rowOfOne, end}, u"结果的列送来了两次"_s},
        {"the end without columns", {end}, u"结果没有列就结束了"_s},
        {"a row cut short", {oneColumn, rowOfTwo.left(rowOfTwo.size() - 1), end}, u"送来的不是记录"_s},
        {"a record of no kind", {oneColumn, QByteArray(1, '\x09'), end}, u"送来的不是记录"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Result<QueryResult> result = runStandIn(c.frames);
        ASSERT_FALSE(result.ok());
        EXPECT_FALSE(result.wasCancelled());
        EXPECT_EQ(result.error(), u"报表查询没有正常结束,请修改报表SQL语句后再试!"_s);
        EXPECT_EQ(result.details(), c.details);
    }
    // The same records in their order are a result.
    const Result<QueryResult> sound = runStandIn({twoColumns, rowOfTwo, rowOfTwo, end});
    ASSERT_TRUE(sound.ok()) << sound.error().toStdString() << sound.details().toStdString();
    EXPECT_EQ(sound->columns, (QStringList{u"a"_s, u"b"_s}));
    EXPECT_EQ(sound->rows, (QList<QVariantList>{{qlonglong(1), u"x"_s}, {qlonglong(1), u"x"_s}}));
    // A problem the program sends after rows is the run's answer.
    const Problem problem{Failure::Error, MsgStatementError, u"integer overflow"_s, int(RunProblem::StatementError), {}};
    const Result<QueryResult> failed = runStandIn({twoColumns, rowOfTwo, ReportChannel::problemFrame(problem)});
    EXPECT_TRUE(failed.is(RunProblem::StatementError));
    EXPECT_EQ(failed.details(), u"integer overflow"_s);
}

TEST_F(SelfReportRunnerRecords, ARowIsWeighedFromItsFrameAndOneBeyondTheBytesLeftIsRefusedBeforeItIsDecoded)
{
    // Ten million characters: twenty million bytes once decoded.
    const QByteArray row = rowFrameOf("select printf('%.*c', 10000000, 'x')");
    const std::optional<ReportChannel::RowShape> shape = ReportChannel::rowShape(row);
    ASSERT_TRUE(shape.has_value());
    EXPECT_EQ(shape->values, 1);
    EXPECT_GT(shape->heldBytes, 20'000'000);
    const QByteArray columns = ReportChannel::columnsFrame({u"t"_s});
    for (const qint64 megabytes : {16, 32}) {
        SCOPED_TRACE(megabytes);
        ReportRunStop stop;
        FrameChannel::Reader frames(ReportChannel::channelTag(), 0);
        const ResultLimits limits{1'000, megabytes * 1024 * 1024};
        RunnerRecords records(stop, limits, frames);
        ASSERT_TRUE(records.take(columns).ok());
        EXPECT_TRUE(stop.isRunning());
        const qint64 before = recordsHeapInUse();
        const Result<FrameTaken> taken = records.take(row);
        const qint64 grown = recordsHeapInUse() - before;
        if (shape->heldBytes > limits.bytes) {
            EXPECT_TRUE(taken.is(RunProblem::ResultTooLarge)) << taken.error().toStdString();
            EXPECT_EQ(taken.error(), u"报表查询结果太大(最多1000行、16MB),请加上条件缩小查询范围后再试!"_s);
            EXPECT_LT(grown, 1024 * 1024); // never decoded
            continue;
        }
        ASSERT_TRUE(taken.ok()) << taken.error().toStdString();
        // Decoded once, as weighed.
        EXPECT_GE(grown, shape->heldBytes * 95 / 100);
        EXPECT_LE(grown, shape->heldBytes * 105 / 100);
        EXPECT_EQ(records.result().rows.at(0).at(0).toString().size(), 10'000'000);
    }
}

TEST_F(SelfReportRunnerRecords, TheFramesStillToComeAreBoundByTheBytesLeftButAProblemAlwaysComesThrough)
{
    const QByteArray columns = ReportChannel::columnsFrame({u"t"_s});
    // A problem whose details are long: the engine's reason quotes the statement.
    const Problem problem{
        Failure::Error, MsgStatementError, u"no such table: "_s + QString(300'000, u'x'), int(RunProblem::StatementError), {}};
    const QByteArray problemFrame = ReportChannel::problemFrame(problem);
    EXPECT_LE(problemFrame.size(), ReportChannel::MaxProblemFrameBytes);
    const QByteArray bigRow = rowFrameOf("select printf('%.*c', 3000000, 'x')");
    // A budget all but spent: the problem's frame is a thousand times what is left.
    const ResultLimits limits{1'000, 512};
    const struct
    {
        const char *what;
        QByteArray frame;
        FrameChannel::Reader::Step step;
    } cases[] = {
        {"a row beyond the bytes left", bigRow, FrameChannel::Reader::Step::TooLong},
        {"a problem", problemFrame, FrameChannel::Reader::Step::Frame},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ReportRunStop stop;
        FrameChannel::Reader frames(ReportChannel::channelTag(), 0);
        RunnerRecords records(stop, limits, frames);
        frames.append(channelStream({columns, c.frame}));
        QByteArray frame;
        ASSERT_EQ(frames.next(frame), FrameChannel::Reader::Step::Frame);
        ASSERT_TRUE(records.take(frame).ok());
        EXPECT_EQ(frames.next(frame), c.step);
        if (c.step != FrameChannel::Reader::Step::Frame)
            continue;
        const Result<FrameTaken> taken = records.take(frame);
        EXPECT_TRUE(taken.is(RunProblem::StatementError));
        EXPECT_TRUE(taken.details().startsWith(u"no such table: xxx"_s));
    }
}

// A problem's frame as the channel writes it, its texts as they are: what a broken program could send.
QByteArray rawProblemFrame(const Problem &problem)
{
    QByteArray frame;
    QDataStream out(&frame, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << quint8(ReportChannel::Record::Problem) << quint8(problem.kind) << qint32(problem.code) << problem.text
        << problem.details;
    return frame;
}

// The refusals and failures the report's program gives, each as it words it for the run's limits.
QList<Problem> problemsTheRunnerSends(const ResultLimits &limits)
{
    const auto refused = [](RunProblem code, const QString &text) { return Problem{Failure::Refused, text, {}, int(code), {}}; };
    return {
        refused(RunProblem::NotOneQuery, MsgOnlyOneQuery),
        refused(RunProblem::ReadsPasswords, MsgReadsPasswords),
        resultTooLarge(limits),
        refused(RunProblem::ResultTooLarge, MsgValueTooLarge.arg(limits.valueBytes / (1024 * 1024))),
        refused(RunProblem::ResultTooLarge, MsgTempTooLarge.arg(limits.tempBytes / (1024 * 1024))),
        {Failure::Error,
         MsgStatementError,
         u"near \"frm\": syntax error\n\tno such table: 货品"_s,
         int(RunProblem::StatementError),
         {}},
        {Failure::Error, MsgDatabaseBusy, u"database is locked"_s, 0, {}},
        {Failure::Error, MsgDatabaseDamaged, u"file is not a database"_s, 0, {}},
        {Failure::Error, MsgDatabaseCannotOpen, u"out of memory"_s, 0, {}},
    };
}

TEST_F(SelfReportRunnerRecords, AProblemTheProgramDoesNotSendOrACancelNoOneAskedForIsARunThatDidNotEndNormally)
{
    const ResultLimits limits;
    const QByteArray columns = ReportChannel::columnsFrame({u"a"_s});
    // Every problem the program sends ends the run with itself, before the columns and after them.
    for (const Problem &sent : problemsTheRunnerSends(limits)) {
        SCOPED_TRACE(sent.text.toStdString());
        for (const QList<QByteArray> &frames : {QList<QByteArray>{}, QList<QByteArray>{columns}}) {
            const Result<QueryResult> result = runStandIn(frames + QList<QByteArray>{ReportChannel::problemFrame(sent)}, limits);
            ASSERT_FALSE(result.ok());
            EXPECT_EQ(result.kind(), sent.kind);
            EXPECT_EQ(result.problem().code, sent.code);
            EXPECT_EQ(result.error(), sent.text);
            EXPECT_EQ(result.details(), sent.details);
        }
    }
    const QString garbled = QString(MsgStatementError).replace(u"错误"_s, u"锚误"_s);
    ASSERT_NE(garbled, MsgStatementError);
    const struct
    {
        const char *what;
        Problem problem;
    } cases[] = {
        {"a code the program has not", {Failure::Refused, MsgOnlyOneQuery, {}, 99, {}}},
        {"the rows' refusal, which only the window's side makes", resultTooLarge(limits, RunProblem::TooManyRows)},
        {"an empty text", {Failure::Error, QString(), u"no such table: t"_s, int(RunProblem::StatementError), {}}},
        {"garbled words", {Failure::Error, garbled, u"no such table: t"_s, int(RunProblem::StatementError), {}}},
        {"the words of another code", {Failure::Refused, MsgReadsPasswords, {}, int(RunProblem::NotOneQuery), {}}},
        {"an error with the words of a refusal", {Failure::Error, MsgOnlyOneQuery, {}, int(RunProblem::NotOneQuery), {}}},
        {"a cancel", {Failure::Cancelled, {}, {}, 0, {}}},
        {"a cancel with words", {Failure::Cancelled, u"查询已取消"_s, {}, 0, {}}},
        {"details that are no text",
         {Failure::Error, MsgStatementError, u"no such table: "_s + QChar(0xd800), int(RunProblem::StatementError), {}}},
        {"details with a control character",
         {Failure::Error, MsgStatementError, u"no such table: \x01"_s, int(RunProblem::StatementError), {}}},
        {"a set's failure in words its reason does not give", {Failure::Error, MsgDatabaseBusy, u"disk I/O error"_s, 0, {}}},
        {"a set's failure without words", {Failure::Error, QString(), u"database is locked"_s, 0, {}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QList<QByteArray> &frames : {QList<QByteArray>{}, QList<QByteArray>{columns}}) {
            expectRunnerFailed(runStandIn(frames + QList<QByteArray>{rawProblemFrame(c.problem)}, limits),
                               u"送来的问题不是查询程序的问题"_s);
        }
    }
}

// The program sends a statement error whose reason holds what no reason may (a control character, half
// of a character pair) readable, as a statement error: the character's code, the replacement character.
TEST_F(SelfReportRunnerRecords, AStatementErrorIsSentWithItsReasonMadeReadable)
{
    const struct
    {
        QString reason;
        QString sent;
    } cases[] = {
        {u"unrecognized token: \"'a\x01\""_s, u"unrecognized token: \"'a<U+0001>\""_s},
        {u"no such table: \x7f\tx\ny"_s, u"no such table: <U+007F>\tx\ny"_s},
        {u"no such table: "_s + QChar(0xd800) + u"x"_s, u"no such table: \ufffdx"_s},
        {u"no such table: 😀"_s, u"no such table: 😀"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sent.toStdString());
        const Problem sent{Failure::Error, MsgStatementError, c.reason, int(RunProblem::StatementError), {}};
        const Result<QueryResult> result = runStandIn({ReportChannel::problemFrame(sent)});
        EXPECT_TRUE(result.is(RunProblem::StatementError)) << result.error().toStdString();
        EXPECT_EQ(result.details(), c.sent);
    }
    // Cut to the bound between two characters: a pair that would be cut goes whole.
    const QString reason = u"no such table: "_s;
    const QString upToThePair = reason + QString(ReportChannel::MaxProblemChars - reason.size() - 1, u'x');
    const Problem sent{Failure::Error, MsgStatementError, upToThePair + u"😀y"_s, int(RunProblem::StatementError), {}};
    const Result<QueryResult> result = runStandIn({ReportChannel::problemFrame(sent)});
    EXPECT_TRUE(result.is(RunProblem::StatementError)) << result.error().toStdString();
    EXPECT_EQ(result.details(), upToThePair);
}

// The program sends no frame longer than the window's side takes next (ReportChannel::longestFrame),
// the rows' bytes left as it weighs them: a longer length ends the run as soon as it is read, whatever
// the bytes after it would say (garbage, or the head of a row or of columns), and as well when the
// program then sends nothing more and stays.
TEST_F(SelfReportRunnerRecords, ALengthBeyondTheFramesBoundEndsTheRunAsSoonAsItIsRead)
{
    const QByteArray opening = channelStream({});
    const QByteArray oneColumn = channelStream({ReportChannel::columnsFrame({u"a"_s})});
    // A length word, and the head of a record as the channel writes it: its kind and its count.
    const auto lengthWord = [](qint64 length) {
        QByteArray word(4, '\0');
        qToBigEndian(quint32(length), word.data());
        return word;
    };
    const auto head = [](quint8 kind, quint32 count) {
        QByteArray bytes(1, char(kind));
        bytes += QByteArray(4, '\0');
        qToBigEndian(count, bytes.data() + 1);
        bytes += QByteArray(64, 'x');
        return bytes;
    };
    const ResultLimits limits;
    // Four megabytes keep a blob of 2.5 MB, which leaves them 1.5 MB.
    const ResultLimits fourMegabytes{1'000, 4 * 1024 * 1024};
    const QByteArray blobKept = channelStream({ReportChannel::columnsFrame({u"a"_s}), rowFrameOf("select zeroblob(2500000)")});
    // A row and columns beyond the bytes a run of one megabyte keeps, which the program refuses itself.
    const ResultLimits oneMegabyte{1'000, 1024 * 1024};
    const QByteArray bigRow = rowFrameOf("select printf('%.*c', 2000000, 'x')");
    const QByteArray longNames = ReportChannel::columnsFrame({QString(600'000, u'名')});
    const struct
    {
        const char *what;
        ResultLimits limits;
        QByteArray before; // the stream before the length
        qint64 length;
        QByteArray after; // what a program that ends sends after the length
    } cases[] = {
        {"garbage after the opening", limits, opening, 0xdeadbeef, " garbage, not a record at all"},
        {"a long row before the columns", limits, opening, 100'000'000, head(2, 1)},
        {"a row just longer than the bytes of a result", limits, oneColumn, limits.bytes + 65, head(2, 1)},
        {"a long row of another length", limits, oneColumn, 100'000'000, head(2, 3)},
        {"long columns after the columns", limits, oneColumn, 100'000'000, head(1, 1)},
        {"a row as long as the program's whole memory", limits, oneColumn, runnerMemoryBytes(limits), head(2, 1)},
        {"a row of many values longer than the program can write", limits, oneColumn, 0xffffffff, head(2, 1000)},
        {"a row longer than the bytes the rows kept leave", fourMegabytes, blobKept, 3'000'000, head(2, 1)},
        {"a row beyond the bytes a run keeps", oneMegabyte, channelStream({ReportChannel::columnsFrame({u"t"_s})}), bigRow.size(),
         bigRow},
        {"columns beyond the bytes a run keeps", oneMegabyte, opening, longNames.size(), longNames},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString details = u"送来的记录长度 %1 不是记录的长度"_s.arg(c.length);
        const QByteArray stream = c.before + lengthWord(c.length);
        expectRunnerFailed(runStandInStream(stream + c.after, c.limits), details);
        // A run that waited for more would be cancelled by the watchdog.
        expectRunnerFailed(runStandInStream(stream, c.limits, true), details);
    }
}

// A problem record whose texts are longer than the program ever sends them (it cuts each to
// MaxProblemChars) is bounded like every other record: no answer of the program, whatever its words.
TEST_F(SelfReportRunnerRecords, AProblemLongerThanTheProgramSendsDidNotEndNormally)
{
    const auto statementError = [](const QString &details) {
        return Problem{Failure::Error, MsgStatementError, details, int(RunProblem::StatementError), {}};
    };
    const QString reason = u"no such table: "_s;
    const QString longest = reason + QString(ReportChannel::MaxProblemChars - reason.size(), u'x');
    // As the program sends it, the longest is its answer.
    const Result<QueryResult> answered = runStandIn({rawProblemFrame(statementError(longest))});
    EXPECT_TRUE(answered.is(RunProblem::StatementError)) << answered.error().toStdString();
    EXPECT_EQ(answered.details(), longest);
    const struct
    {
        const char *what;
        Problem problem;
    } cases[] = {
        {"details one character longer", statementError(longest + u'x')},
        {"details of 600,000 characters", statementError(reason + QString(600'000, u'x'))},
        {"a set's failure with long details",
         {Failure::Error, MsgDatabaseBusy, u"database is locked"_s + QString(300'000, u' '), 0, {}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QList<QByteArray> &frames : {QList<QByteArray>{}, QList<QByteArray>{ReportChannel::columnsFrame({u"a"_s})}})
            expectRunnerFailed(runStandIn(frames + QList<QByteArray>{rawProblemFrame(c.problem)}), u"送来的不是记录"_s);
    }
}

TEST_F(SelfReportRunnerRecords, AProgramThatHasEndedItsStreamIsGivenAShortWhileToExitAndIsThenEnded)
{
    const QByteArray stream = channelStream(
        {ReportChannel::columnsFrame({u"a"_s}), rowFrameOf("select 1"), ReportChannel::endFrame()});
    const Result<QueryResult> result = runStandInStream(stream, {}, true);
    expectRunnerFailed(result, u"查询程序送完结果后没有退出"_s);
    QFile noted(pidFile());
    ASSERT_TRUE(noted.open(QIODevice::ReadOnly));
    const pid_t pid = pid_t(noted.readAll().trimmed().toInt());
    ASSERT_GT(pid, 0);
    // Ended and reaped: no such process is left.
    errno = 0;
    EXPECT_EQ(kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

} // namespace selfreport_records_test
