// The report's own program: runs one user report's statement and writes what it gives to its
// standard output (selfreport/core/reportchannel.h). The run window's side starts it as a process of
// its own (reportchildrun.h), so that 取消 ends any statement at once with its process, even one
// inside a single long call of a function, and its memory and its read of the account set go with it.
//
//   dovrak_reportrunner       reads the request from its standard input
#include "selfreport/core/reportchannel.h"
#include "selfreport/core/reportrun.h"

#include "common/platform/commandline.h"
#include "common/platform/framechannel.h"

#include <QFile>

#include <cstdio>

namespace {

using namespace Dovrak;
using namespace Dovrak::SelfReport;

// The longest request taken: the statement and its values.
constexpr qint64 MaxRequestBytes = qint64(64) * 1024 * 1024;

// Writes the result as the statement gives it; the window's side holds it within the limits. It
// counts what that side holds as that side does, and sends no frame longer than that side takes next
// (ReportChannel::longestFrame): columns or a row that would need one end the run as a result too
// large, the answer that side would give them.
class ChannelSink : public ReportRowSink
{
public:
    ChannelSink(QFile &out, FrameChannel::Writer &writer, const ResultLimits &limits)
        : m_out(out), m_writer(writer), m_limits(limits), m_held(limits.bytes)
    { }

    Status begin(const QStringList &columns) override
    {
        const QByteArray frame = ReportChannel::columnsFrame(columns);
        if (const Status sent = send(frame); !sent)
            return sent;
        // Weighed as the window's side decodes them.
        ReportChannel::Record record;
        ReportChannel::decodeRecord(frame, record);
        m_held.addColumns(record.columns);
        // The columns tell the window's side that the statement runs.
        m_out.flush();
        return {};
    }
    Status row(sqlite3_stmt *stmt, int columns) override
    {
        const QByteArray frame = ReportChannel::rowFrame(stmt, columns);
        if (const Status sent = send(frame); !sent)
            return sent;
        m_held.addRow(ReportChannel::rowShape(frame)->heldBytes);
        return {};
    }

private:
    Status send(const QByteArray &frame)
    {
        if (frame.size() > ReportChannel::longestFrame(m_held.bytesLeft()))
            return resultTooLarge(m_limits);
        m_writer.write(frame);
        return {};
    }

    QFile &m_out;
    FrameChannel::Writer &m_writer;
    ResultLimits m_limits;
    ResultBytes m_held;
};

std::optional<ReportChannel::Request> readRequest()
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return std::nullopt;
    FrameChannel::Reader frames(ReportChannel::channelTag(), MaxRequestBytes);
    for (;;) {
        QByteArray frame;
        switch (frames.next(frame)) {
        case FrameChannel::Reader::Step::Frame:
            return ReportChannel::decodeRequest(frame);
        case FrameChannel::Reader::Step::More:
            break;
        case FrameChannel::Reader::Step::Broken:
        case FrameChannel::Reader::Step::TooLong:
            return std::nullopt;
        }
        const QByteArray bytes = in.read(64 * 1024);
        if (bytes.isEmpty())
            return std::nullopt;
        frames.append(bytes);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (CommandLine::answeredHelp(argc, argv,
                                  "usage: dovrak_reportrunner\n"
                                  "Runs one user report's statement: reads the request from standard input and writes\n"
                                  "the result to standard output. The program starts it; it is not run by hand.\n"))
        return 0;
    const std::optional<ReportChannel::Request> request = readRequest();
    if (!request)
        return 2;
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 2;
    FrameChannel::Writer writer(&out, ReportChannel::channelTag());
    ChannelSink sink(out, writer, request->limits);
    Status run = Status();
    // Memory that runs out ends the run with its message, not with a failure of this program.
    try {
        run = runReportInto(request->accountSetPath, request->statement, request->limits, sink);
    } catch (const std::bad_alloc &) {
        run = resultTooLarge(request->limits);
    }
    writer.write(run ? ReportChannel::endFrame() : ReportChannel::problemFrame(run.problem()));
    out.close();
    return 0;
}
