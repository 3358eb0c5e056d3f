#pragma once

#include "selfreport/core/reportchildrun.h"

#include <functional>
#include <memory>
#include <thread>

class QObject;

// A report's run on a thread of its own, so that the thread that starts it — the window's — waits on
// its events, never on the database. The thread runs the statement in the report's own program
// (reportchildrun.h), which stop() ends whatever the statement is doing.
//
//     QEventLoop loop;
//     BackgroundReportRun run(path, statement);
//     run.start(&loop, [&loop] { loop.quit(); });
//     loop.exec();                     // 取消 calls run.stop(); the run then ends within moments
//     if (run.hasEnded()) result = run.takeResult();
//
// Destroying the run stops it and waits for its thread, which ends at once once stopped.
namespace Dovrak::SelfReport {

class BackgroundReportRun
{
public:
    // The work of the thread: a run stopped by the stop it is given, which ends soon after it.
    using Work = std::function<Result<QueryResult>(ReportRunStop &stop)>;

    BackgroundReportRun(const QString &accountSetPath, const BoundStatement &statement, const ResultLimits &limits = {});
    explicit BackgroundReportRun(Work work);
    // Stops the run when it is still going, and waits for its thread.
    ~BackgroundReportRun();
    BackgroundReportRun(const BackgroundReportRun &) = delete;
    BackgroundReportRun &operator=(const BackgroundReportRun &) = delete;

    // Starts the thread; `ended` is called on `receiver`'s thread once the run has ended, unless
    // this object is gone by then. Once only.
    void start(QObject *receiver, std::function<void()> ended);
    // Safe from any thread, at any time.
    void stop();
    bool hasEnded() const;
    // Whether the statement was checked and runs (or ran).
    bool isRunning() const;
    // The run's outcome, once it has ended (cancelled when it was stopped).
    Result<QueryResult> takeResult();

private:
    struct Shared;
    Work m_work;
    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};

} // namespace Dovrak::SelfReport
