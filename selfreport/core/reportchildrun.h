#pragma once

#include "selfreport/core/reportrun.h"

#include <atomic>

// A report's run in a program of its own (dovrak_reportrunner, beside the executable). One call of a
// function may hold a statement for hours (a search through long texts with instr, replace, trim,
// like or glob; whatever SQLite adds later) and no step of the engine comes between to interrupt it;
// a process ends at once, and its memory and its read of the account set (which would keep the log
// of the account set from being checkpointed) go with it. The program checks and runs the statement
// (runReportInto); this side takes the rows as they come and holds them within the limits
// (runnerrecords.h), ending the program as soon as the result is too large.
namespace Dovrak::SelfReport {

// The program did not start, or ended before its answer (the details say how).
inline const QString MsgRunnerMissing = QStringLiteral("无法启动报表查询程序,请重新安装本系统后再试!");
inline const QString MsgRunnerFailed = QStringLiteral("报表查询没有正常结束,请修改报表SQL语句后再试!");

// Stops a run from any thread: its program is ended within a few milliseconds, or does not start,
// and the run fails as cancelled.
class ReportRunStop
{
public:
    void stop() { m_stopped = true; }
    bool isStopped() const { return m_stopped; }
    // Set by the run once the program says the statement is checked and runs.
    void setRunning() { m_running = true; }
    bool isRunning() const { return m_running; }

private:
    std::atomic<bool> m_stopped{false};
    std::atomic<bool> m_running{false};
};

QString reportRunnerPath();

// How long the report's program is given to exit once it has sent its answer: a sound one ends at once.
inline constexpr int RunnerExitWaitMs = 3000;

// The address space the report's program is given for a run with `limits`: the values it makes on the
// way (each within the run's value bound) and the row it writes, besides its code and the database's
// pages. No frame it writes can be longer.
qint64 runnerMemoryBytes(const ResultLimits &limits);

// Runs `statement` in the report's program at `runnerPath`, with the checks and answers of
// runReportInto; the rows are held here within `limits`. `stop` ends the program within a few
// milliseconds, whatever the statement does, and the run fails as cancelled; `stop` says when the
// statement runs (ReportRunStop::isRunning). The program's memory is bounded as well. Whatever the
// program sends is checked as a file would be: a stream that is no sound answer, or a program that
// does not exit within `exitWaitMs` after its answer (it is then ended), fails with MsgRunnerFailed.
Result<QueryResult> runReportInChild(const QString &accountSetPath, const BoundStatement &statement, ReportRunStop &stop,
                                     const ResultLimits &limits = {}, const QString &runnerPath = reportRunnerPath(),
                                     int exitWaitMs = RunnerExitWaitMs);

} // namespace Dovrak::SelfReport
