#pragma once

#include "common/platform/result.h"
#include "selfreport/core/keysubstitution.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <atomic>
#include <functional>
#include <mutex>

struct sqlite3;

// Running the statement of a user-defined report. The statement is the author's own SQL, so it never
// runs on the program's writable connection: each run opens the account set read-only on a
// connection of its own with query_only set (reportconnection.h), and before anything runs it checks
// that the statement is exactly one query (SELECT or WITH, read-only by SQLite's own judgement,
// nothing after it). While it is prepared and runs, it may read tables and call functions only — no
// ATTACH, no PRAGMA, no writes, no load_extension or fts3_tokenizer — and never the users' passwords
// (reportguard.h). What the run holds is bounded: a result of more rows or bytes than its limits, a
// value longer than a report shows, or temporary files beyond their bound are refused, not kept.
// A run takes as long as its statement; a window runs it on a thread of its own
// (backgroundreportrun.h) and stops it with ReportRunStop.
namespace Dovrak::SelfReport {

inline const QString MsgOnlyOneQuery = QStringLiteral("报表SQL语句只能是一条查询语句!");
inline const QString MsgReadsPasswords = QStringLiteral("报表SQL语句不能读取用户密码!");
// The result holds more rows or bytes than a run keeps (the limits are filled in).
inline const QString MsgResultTooLarge =
    QStringLiteral("报表查询结果太大(最多%1行、%2MB),请加上条件缩小查询范围后再试!");
// One value, in the result or on the way to it, is longer than a run makes (the limit is filled in).
inline const QString MsgValueTooLarge = QStringLiteral("报表查询中有一个值太长(最多%1MB),请修改报表SQL语句后再试!");
// The statement's sorting and grouping need more temporary disk than a run gives (the limit is filled in).
inline const QString MsgTempTooLarge =
    QStringLiteral("报表查询需要的临时空间太大(最多%1MB),请加上条件缩小查询范围后再试!");

enum class RunProblem { NotOneQuery = 1, ReadsPasswords, ResultTooLarge };

// What one run keeps and makes at most. `rows` and `bytes` bound the result held: the memory its rows
// and values take, weighed before each row is copied so that a giant one is refused, not copied.
// `valueBytes` bounds every text or blob the statement makes, also on the way to the result (the
// connection's length limit: no function builds a gigabyte), and `tempBytes` the temporary files of
// its sorting and grouping.
struct ResultLimits
{
    qsizetype rows = 1'000'000;
    qint64 bytes = qint64(512) * 1024 * 1024;
    qint64 valueBytes = qint64(32) * 1024 * 1024;
    qint64 tempBytes = qint64(256) * 1024 * 1024;
};

struct QueryResult
{
    QStringList columns;
    QList<QVariantList> rows; // values as the database holds them: integer, real, text, bytes or null
};

// Called now and then while the statement runs (every few milliseconds of work); returning false stops
// it, and the run then fails as cancelled.
using KeepGoing = std::function<bool()>;

// Stops a run from any thread: the statement is interrupted at its next step, or does not start, and
// the run fails as cancelled. One call of a function is not interrupted; the length limit keeps each
// short, though a search through long texts (instr, replace, like) may still take long.
class ReportRunStop
{
public:
    void stop();
    bool isStopped() const { return m_stopped; }

    // For the run: the connection to interrupt while it is open. attach() is false when the run was
    // stopped already; detach() before the connection closes.
    bool attach(sqlite3 *handle);
    void detach();

private:
    std::mutex m_mutex;
    sqlite3 *m_handle = nullptr;
    std::atomic<bool> m_stopped{false};
};

// Checks and runs `statement` on the account set at `accountSetPath`. A statement that is not exactly
// one read-only query, or reaches what a report must not, is refused with MsgOnlyOneQuery (code
// RunProblem::NotOneQuery) and runs not at all; one that reads the users' passwords is refused with
// MsgReadsPasswords (RunProblem::ReadsPasswords). A result beyond the default ResultLimits, or more
// than the memory left, is refused with MsgResultTooLarge (RunProblem::ResultTooLarge). A statement
// the database cannot prepare or run fails with the database's reason.
Result<QueryResult> runReportQuery(const QString &accountSetPath, const BoundStatement &statement,
                                   const KeepGoing &keepGoing = {});
// The same within `limits`. A value longer than limits.valueBytes is refused with MsgValueTooLarge,
// temporary files beyond limits.tempBytes with MsgTempTooLarge (both RunProblem::ResultTooLarge).
Result<QueryResult> runReportQuery(const QString &accountSetPath, const BoundStatement &statement,
                                   const KeepGoing &keepGoing, const ResultLimits &limits);
// The same, stopped by `stop` from another thread.
Result<QueryResult> runReportQuery(const QString &accountSetPath, const BoundStatement &statement, ReportRunStop &stop,
                                   const ResultLimits &limits = {});

} // namespace Dovrak::SelfReport
