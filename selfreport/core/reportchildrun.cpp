/*
 * Runs one report statement in a separate process and collects its answer. The request goes out as
 * a single frame on the child's input. Frames coming back pass through one reader to the
 * RunnerRecords, while readChildFrames drives the loop and calls back for the stop test, each
 * frame and a lost stream. The result is taken from the records only when that loop ends well.
 */
#include "selfreport/core/reportchildrun.h"

#include "selfreport/core/reportchannel.h"
#include "selfreport/core/runnerrecords.h"

#include "common/platform/apppath.h"
#include "common/platform/childprocess.h"

namespace Dovrak::SelfReport {

namespace {

// The wait for the program to start.
constexpr int RunnerStartMs = 30'000;

// How the program's output failed the run. The program sends no frame beyond the bound
// (ReportChannel::longestFrame): a length beyond it is a broken stream.
Status runnerLost(ChildOutputLoss loss, const QProcess &process, const FrameChannel::Reader &frames)
{
    switch (loss) {
    case ChildOutputLoss::TooLong:
        return Status::failure(MsgRunnerFailed, QStringLiteral("送来的记录长度 %1 不是记录的长度").arg(frames.longFrameLength()));
    case ChildOutputLoss::Broken:
        return Status::failure(MsgRunnerFailed, QStringLiteral("送来的不是记录"));
    case ChildOutputLoss::NoExit:
        return Status::failure(MsgRunnerFailed, QStringLiteral("查询程序送完结果后没有退出"));
    case ChildOutputLoss::EndedEarly:
    case ChildOutputLoss::NotClean:
        break;
    }
    // The exit status is tested first because QProcess's exit code means something only after a
    // normal exit.
    if (process.exitStatus() == QProcess::CrashExit)
        return Status::failure(MsgRunnerFailed, QStringLiteral("查询程序异常中止"));
    return Status::failure(MsgRunnerFailed, QStringLiteral("查询程序的退出码 %1").arg(process.exitCode()));
}

} // namespace

QString reportRunnerPath()
{
    return programInstallPath() + QStringLiteral("/dovrak_reportrunner");
}

qint64 runnerMemoryBytes(const ResultLimits &limits)
{
    // With bytes at 100 MiB and valueBytes at 10 MiB this gives 100 + 80 + 512 = 692 MiB.
    return limits.bytes + 8 * limits.valueBytes + (qint64(512) << 20);
}

Result<QueryResult> runReportInChild(const QString &accountSetPath, const BoundStatement &statement, ReportRunStop &stop,
                                     const ResultLimits &limits, const QString &runnerPath, int exitWaitMs)
{
    // A stop set before the call returns here, so no process is started for it.
    if (stop.isStopped())
        return Result<QueryResult>::cancelled();
    ChildProcess runner(runnerPath, {}, ChildLimits{.memoryBytes = runnerMemoryBytes(limits), .writesFiles = true});
    if (!runner.start(RunnerStartMs, true))
        return Result<QueryResult>::failure(MsgRunnerMissing, runner.process().errorString());
    QProcess &process = runner.process();
    FrameChannel::Writer request(&process, ReportChannel::channelTag());
    request.write(ReportChannel::encodeRequest({accountSetPath, statement, limits}));
    // QProcess closes the channel once the written data has gone out, so the child gets the whole
    // request and then end of input.
    process.closeWriteChannel();

    FrameChannel::Reader frames(ReportChannel::channelTag(), 0);
    RunnerRecords records(stop, limits, frames);
    // The callbacks hold references to stop, records and frames, which all outlive this call.
    const Status read = readChildFrames(
        process, frames,
        {.keepGoing = [&stop] { return stop.isStopped() ? Status::cancelled() : Status(); },
         .take = [&records](const QByteArray &frame) { return records.take(frame); },
         .lost = [&frames](ChildOutputLoss loss, const QProcess &ended) { return runnerLost(loss, ended, frames); },
         .exitWaitMs = exitWaitMs});
    if (!read)
        return read.problem();
    return records.result();
}

} // namespace Dovrak::SelfReport
