/*
 * Turns the frames of a report run into a held result, one frame for each call of take. Row frames
 * are told apart by their shape and go to takeRow; the others are decoded first and then handled
 * by kind. Columns and rows end up in m_rows, and after each one kept the reader's frame limit is
 * set again from the bytes left. m_hasColumns carries the order: rows and the end need it set, and
 * a second set of columns is refused because of it.
 */
#include "selfreport/core/runnerrecords.h"

#include "selfreport/core/reportchannel.h"
#include "selfreport/core/reportchildrun.h"

namespace Dovrak::SelfReport {

namespace {

// Why a frame that is no record of the channel breaks the stream.
const QString NotARecord = QStringLiteral("送来的不是记录");

Problem runnerStreamBroken(const QString &why)
{
    return Status::failure(MsgRunnerFailed, why).problem();
}

} // namespace

RunnerRecords::RunnerRecords(ReportRunStop &stop, const ResultLimits &limits, FrameChannel::Reader &frames)
    : m_stop(stop), m_limits(limits), m_frames(frames), m_rows(limits)
{
    boundFrames();
}

Result<FrameTaken> RunnerRecords::take(const QByteArray &frame)
{
    // A row is weighed from the sizes its frame gives, before its values are decoded.
    if (const std::optional<ReportChannel::RowShape> shape = ReportChannel::rowShape(frame))
        return takeRow(frame, shape->values, shape->heldBytes);
    ReportChannel::Record record;
    // Rows were already handled by their shape above, so a record that still decodes as a row had
    // no valid shape and is refused.
    if (!ReportChannel::decodeRecord(frame, record) || record.kind == ReportChannel::Record::Row)
        return runnerStreamBroken(NotARecord);
    switch (record.kind) {
    case ReportChannel::Record::Columns:
        return takeColumns(std::move(record.columns));
    case ReportChannel::Record::End:
        if (!m_hasColumns)
            return runnerStreamBroken(QStringLiteral("结果没有列就结束了"));
        return FrameTaken::Last;
    case ReportChannel::Record::Problem:
        // Checked against the same limits the run was given, since the texts of some problems have
        // those limits filled in.
        if (!isReportRunProblem(record.problem, m_limits))
            return runnerStreamBroken(QStringLiteral("送来的问题不是查询程序的问题"));
        return record.problem;
    case ReportChannel::Record::Row:
        break;
    }
    return runnerStreamBroken(NotARecord);
}

Result<FrameTaken> RunnerRecords::takeColumns(QStringList columns)
{
    if (m_hasColumns)
        return runnerStreamBroken(QStringLiteral("结果的列送来了两次"));
    m_hasColumns = true;
    if (const HeldReportRows::Refusal kept = m_rows.keepColumns(std::move(columns)); kept != HeldReportRows::Refusal::None)
        return refusal(kept);
    // Told only after the columns were kept, so a result refused for its columns is not reported
    // as running.
    m_stop.setRunning();
    boundFrames();
    return FrameTaken::More;
}

std::optional<Problem> RunnerRecords::misplacedRow(qsizetype values) const
{
    if (!m_hasColumns)
        return runnerStreamBroken(QStringLiteral("结果的行在列之前送来"));
    // A result of 3 columns takes rows of exactly 3 values; 2 or 4 break the stream.
    if (values != m_rows.result().columns.size())
        return runnerStreamBroken(QStringLiteral("一行有 %1 个值,结果有 %2 列").arg(values).arg(m_rows.result().columns.size()));
    return std::nullopt;
}

Result<FrameTaken> RunnerRecords::takeRow(const QByteArray &frame, qsizetype values, qint64 heldBytes)
{
    if (const std::optional<Problem> misplaced = misplacedRow(values))
        return *misplaced;
    // Asked before decoding, so a row that does not fit costs no memory for its values.
    if (const HeldReportRows::Refusal fits = m_rows.refusalOf(heldBytes); fits != HeldReportRows::Refusal::None)
        return refusal(fits);
    ReportChannel::Record record;
    if (!ReportChannel::decodeRecord(frame, record))
        return runnerStreamBroken(NotARecord);
    if (const HeldReportRows::Refusal kept = m_rows.keep(std::move(record.row), heldBytes); kept != HeldReportRows::Refusal::None)
        return refusal(kept);
    // The kept row used up some of the bytes, so the next frame may be no longer than what is left
    // allows.
    boundFrames();
    return FrameTaken::More;
}

Problem RunnerRecords::refusal(HeldReportRows::Refusal refusal) const
{
    // Both refusals carry a code of their own; whatever is not TooManyRows counts as too many
    // bytes.
    return resultTooLarge(m_limits,
                          refusal == HeldReportRows::Refusal::TooManyRows ? RunProblem::TooManyRows : RunProblem::ResultTooLarge);
}

void RunnerRecords::boundFrames()
{
    m_frames.setMaxFrameBytes(ReportChannel::longestFrame(m_rows.bytesLeft()));
}

} // namespace Dovrak::SelfReport
