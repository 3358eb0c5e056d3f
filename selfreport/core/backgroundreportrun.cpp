/*
 * Runs one piece of work on a std::thread and hands its outcome to the thread that started it. The
 * two meet in a Shared block held by shared_ptr: the worker stores the outcome there and queues
 * `ended` for the receiver's thread, and the starter then fetches it with takeResult(). The mutex
 * guards outcome and receiver, while stop requests go through ReportRunStop without it.
 */
#include "selfreport/core/backgroundreportrun.h"

#include <QMetaObject>
#include <QObject>

#include <mutex>
#include <optional>

namespace Dovrak::SelfReport {

// What the thread and its starter share.
struct BackgroundReportRun::Shared
{
    ReportRunStop stop;
    std::mutex mutex;
    std::optional<Result<QueryResult>> outcome;
    // Cleared under the mutex when the starter stops listening, so that the thread never posts to a
    // receiver that is gone.
    QObject *receiver = nullptr;
    std::function<void()> ended;
};

BackgroundReportRun::BackgroundReportRun(const QString &accountSetPath, const BoundStatement &statement,
                                         const ResultLimits &limits)
    : BackgroundReportRun([accountSetPath, statement, limits](ReportRunStop &stop) {
          return runReportInChild(accountSetPath, statement, stop, limits);
      })
{ }

BackgroundReportRun::BackgroundReportRun(Work work) : m_work(std::move(work)), m_shared(std::make_shared<Shared>()) { }

BackgroundReportRun::~BackgroundReportRun()
{
    {
        // The lock must be released before join(): the worker needs the same mutex to store its
        // outcome and would otherwise wait for ever.
        const std::lock_guard lock(m_shared->mutex);
        m_shared->receiver = nullptr;
    }
    m_shared->stop.stop();
    if (m_thread.joinable())
        m_thread.join();
}

void BackgroundReportRun::start(QObject *receiver, std::function<void()> ended)
{
    m_shared->receiver = receiver;
    m_shared->ended = std::move(ended);
    m_thread = std::thread([shared = m_shared, work = std::move(m_work)] {
        Result<QueryResult> outcome = work(shared->stop);
        const std::lock_guard lock(shared->mutex);
        // Stored before the call is queued, so hasEnded() is already true when `ended` runs.
        shared->outcome = std::move(outcome);
        if (shared->receiver)
            QMetaObject::invokeMethod(shared->receiver, shared->ended, Qt::QueuedConnection);
    });
}

void BackgroundReportRun::stop()
{
    m_shared->stop.stop();
}

bool BackgroundReportRun::hasEnded() const
{
    const std::lock_guard lock(m_shared->mutex);
    return m_shared->outcome.has_value();
}

bool BackgroundReportRun::isRunning() const
{
    return m_shared->stop.isRunning();
}

Result<QueryResult> BackgroundReportRun::takeResult()
{
    const std::lock_guard lock(m_shared->mutex);
    // A stop wins over an outcome that arrived first: the finished result is reported as
    // cancelled.
    if (m_shared->stop.isStopped() || !m_shared->outcome)
        return Result<QueryResult>::cancelled();
    return std::move(*m_shared->outcome);
}

} // namespace Dovrak::SelfReport
