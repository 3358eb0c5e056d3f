#pragma once

#include "selfreport/core/reportrows.h"

#include "common/platform/childprocess.h"

#include <optional>

// What the window's side takes of the records the report's program sends (reportchannel.h): the
// result's columns once, then rows of as many values as there are columns, then the end or the
// problem that ended the run. It checks them as it would read a file: a record out of its order, a
// second set of columns, a row of another length, a problem the program does not send (another code,
// other words, a cancel no one asked for) or a frame no record can be ends the run as a failed one
// (MsgRunnerFailed), never as a result or a message the window would trust. Each row is weighed from
// its frame before it is decoded, and the frames still to come are bounded by what the limits leave
// (ReportChannel::longestFrame), so that a result beyond them is refused before its bytes are held
// twice; a longer length ends the run as soon as it is read, since the program sends none.
namespace Dovrak::SelfReport {

class ReportRunStop;

class RunnerRecords
{
public:
    // Bounds `frames` by the limits at once, and lowers the bound as rows are kept. `stop` is told
    // when the columns come: the statement then runs.
    RunnerRecords(ReportRunStop &stop, const ResultLimits &limits, FrameChannel::Reader &frames);

    // Takes one whole frame: More while rows may follow, Last at the end; the problem that ended the
    // run, a refusal of a result beyond the limits, or MsgRunnerFailed for a stream out of order.
    Result<FrameTaken> take(const QByteArray &frame);
    // The result, once the last frame was taken.
    QueryResult result() { return std::move(m_rows.result()); }

private:
    Result<FrameTaken> takeColumns(QStringList columns);
    Result<FrameTaken> takeRow(const QByteArray &frame, qsizetype values, qint64 heldBytes);
    // Why a row of `values` values cannot come now: before the columns, or of another length.
    std::optional<Problem> misplacedRow(qsizetype values) const;
    Problem refusal(HeldReportRows::Refusal refusal) const;
    // Bounds the next frame by the bytes a row may still take.
    void boundFrames();

    ReportRunStop &m_stop;
    ResultLimits m_limits;
    FrameChannel::Reader &m_frames;
    HeldReportRows m_rows;
    bool m_hasColumns = false;
};

} // namespace Dovrak::SelfReport
