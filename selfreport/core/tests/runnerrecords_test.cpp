// What the window's side takes of the report's program: a stream out of order or with rows of
// another length ends the run as a failed one, never as a result; each row is weighed from its frame
// before it is decoded, so that a row beyond the bytes left is refused before it is held; a problem
// still comes through once the rows' budget is spent.

#include "selfreport/core/reportchannel.h"
#include "selfreport/core/reportchildrun.h"
#include "selfreport/core/runnerrecords.h"
#include "testsupport/accountsetfixture.h"

#include "common/platform/framechannel.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <malloc.h>
#include <sqlite3.h>

#include <optional>

namespace selfreport_records_test {

using namespace Dovrak;
using namespace Dovrak::SelfReport;
using namespace Qt::StringLiterals;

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
    // A report's program of the test's own: a script that sends `stream` whatever it is asked.
    QString standInRunner(const QByteArray &stream)
    {
        const QString streamPath = m_dir.filePath(u"stream%1"_s.arg(++m_standIns));
        QFile streamFile(streamPath);
        EXPECT_TRUE(streamFile.open(QIODevice::WriteOnly));
        streamFile.write(stream);
        streamFile.close();
        const QString path = m_dir.filePath(u"runner%1"_s.arg(m_standIns));
        QFile script(path);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nexec cat '" + QFile::encodeName(streamPath) + "'\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    Result<QueryResult> runStandIn(const QList<QByteArray> &frames, const ResultLimits &limits = {})
    {
        ReportRunStop stop;
        return runReportInChild(m_path, {u"select 1"_s, {}}, stop, limits, standInRunner(channelStream(frames)));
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

} // namespace selfreport_records_test
