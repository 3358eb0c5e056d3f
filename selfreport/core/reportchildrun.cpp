#include "selfreport/core/reportchildrun.h"

#include "selfreport/core/reportchannel.h"

#include "common/platform/apppath.h"
#include "common/platform/childprocess.h"

namespace Dovrak::SelfReport {

namespace {

// The wait for the program to start.
constexpr int RunnerStartMs = 30'000;
// A frame beyond the row that can still be held: its length word and the record's head.
constexpr qint64 FrameOverhead = 64;

// The program's address space: the values it makes on the way (each within the run's value bound)
// and the row it writes, besides its code and the database's pages.
ChildLimits runnerLimits(const ResultLimits &limits)
{
    return ChildLimits{.memoryBytes = limits.bytes + 8 * limits.valueBytes + (qint64(512) << 20), .writesFiles = true};
}

Status runnerLost(ChildOutputLoss loss, const QProcess &process, const ResultLimits &limits)
{
    switch (loss) {
    case ChildOutputLoss::TooLong:
        return resultTooLarge(limits);
    case ChildOutputLoss::Broken:
        return Status::failure(MsgRunnerFailed, QStringLiteral("送来的不是记录"));
    case ChildOutputLoss::EndedEarly:
    case ChildOutputLoss::NotClean:
        break;
    }
    if (process.exitStatus() == QProcess::CrashExit)
        return Status::failure(MsgRunnerFailed, QStringLiteral("查询程序异常中止"));
    return Status::failure(MsgRunnerFailed, QStringLiteral("查询程序的退出码 %1").arg(process.exitCode()));
}

// Takes the program's records: the columns, the rows within the limits, then the end or the
// problem that ended the run.
class RunnerRecords
{
public:
    RunnerRecords(ReportRunStop &stop, const ResultLimits &limits, FrameChannel::Reader &frames)
        : m_stop(stop), m_limits(limits), m_frames(frames), m_rows(limits)
    {
        m_frames.setMaxFrameBytes(m_rows.bytesLeft() + FrameOverhead);
    }

    Result<FrameTaken> take(const QByteArray &frame)
    {
        ReportChannel::Record record;
        if (!ReportChannel::decodeRecord(frame, record))
            return Status::failure(MsgRunnerFailed, QStringLiteral("送来的不是记录")).problem();
        switch (record.kind) {
        case ReportChannel::Record::Columns:
            m_rows.result().columns = std::move(record.columns);
            m_stop.setRunning();
            return FrameTaken::More;
        case ReportChannel::Record::Row:
            return keep(std::move(record.row));
        case ReportChannel::Record::End:
            return FrameTaken::Last;
        case ReportChannel::Record::Problem:
            return record.problem;
        }
        return FrameTaken::More;
    }

    QueryResult result() { return std::move(m_rows.result()); }

private:
    Result<FrameTaken> keep(QVariantList row)
    {
        const qint64 rowBytes = heldRowBytes(row);
        switch (m_rows.refusalOf(rowBytes)) {
        case HeldReportRows::Refusal::TooManyRows:
            return resultTooLarge(m_limits, RunProblem::TooManyRows);
        case HeldReportRows::Refusal::TooManyBytes:
            return resultTooLarge(m_limits);
        case HeldReportRows::Refusal::None:
            break;
        }
        if (m_rows.keep(std::move(row), rowBytes) != HeldReportRows::Refusal::None)
            return resultTooLarge(m_limits);
        m_frames.setMaxFrameBytes(m_rows.bytesLeft() + FrameOverhead);
        return FrameTaken::More;
    }

    ReportRunStop &m_stop;
    ResultLimits m_limits;
    FrameChannel::Reader &m_frames;
    HeldReportRows m_rows;
};

} // namespace

QString reportRunnerPath()
{
    return programInstallPath() + QStringLiteral("/dovrak_reportrunner");
}

Result<QueryResult> runReportInChild(const QString &accountSetPath, const BoundStatement &statement, ReportRunStop &stop,
                                     const ResultLimits &limits)
{
    if (stop.isStopped())
        return Result<QueryResult>::cancelled();
    ChildProcess runner(reportRunnerPath(), {}, runnerLimits(limits));
    if (!runner.start(RunnerStartMs, true))
        return Result<QueryResult>::failure(MsgRunnerMissing, runner.process().errorString());
    QProcess &process = runner.process();
    FrameChannel::Writer request(&process, ReportChannel::channelTag());
    request.write(ReportChannel::encodeRequest({accountSetPath, statement, limits}));
    process.closeWriteChannel();

    FrameChannel::Reader frames(ReportChannel::channelTag(), 0);
    RunnerRecords records(stop, limits, frames);
    const Status read = readChildFrames(
        process, frames,
        {.keepGoing = [&stop] { return stop.isStopped() ? Status::cancelled() : Status(); },
         .take = [&records](const QByteArray &frame) { return records.take(frame); },
         .lost = [&limits](ChildOutputLoss loss, const QProcess &ended) { return runnerLost(loss, ended, limits); }});
    if (!read)
        return read.problem();
    return records.result();
}

} // namespace Dovrak::SelfReport
