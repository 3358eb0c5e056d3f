#pragma once

#include "selfreport/core/reportrun.h"

#include <functional>
#include <memory>

class QObject;

// A report's run on a thread of its own, so that the thread that starts it — the window's — waits on
// its events, never on the database.
//
//     QEventLoop loop;
//     BackgroundReportRun run(path, statement);
//     run.start(&loop, [&loop] { loop.quit(); });
//     loop.exec();                     // 取消 calls run.stop(), and may quit the loop itself
//     if (run.hasEnded()) result = run.takeResult();
//
// stop() interrupts the statement at its next step. One call of a function is not interrupted, and a
// search through long texts may take minutes; a run stopped in one ends by itself later, holding
// nothing of its starter's, and its result is thrown away. Destroying the run never waits for it.
namespace Dovrak::SelfReport {

class BackgroundReportRun
{
public:
    // The work of the thread: a run stopped by the stop it is given.
    using Work = std::function<Result<QueryResult>(ReportRunStop &stop)>;

    BackgroundReportRun(const QString &accountSetPath, const BoundStatement &statement, const ResultLimits &limits = {});
    explicit BackgroundReportRun(Work work);
    // Stops the run when it is still going, without waiting for it.
    ~BackgroundReportRun();
    BackgroundReportRun(const BackgroundReportRun &) = delete;
    BackgroundReportRun &operator=(const BackgroundReportRun &) = delete;

    // Starts the thread; `ended` is called on `receiver`'s thread once the run has ended, unless
    // this object is gone by then. Once only.
    void start(QObject *receiver, std::function<void()> ended);
    // Safe from any thread, at any time.
    void stop();
    bool hasEnded() const;
    // The run's outcome, once it has ended (cancelled when it was stopped).
    Result<QueryResult> takeResult();

private:
    struct Shared;
    Work m_work;
    std::shared_ptr<Shared> m_shared;
};

} // namespace Dovrak::SelfReport
