#pragma once

#include "common/platform/result.h"
#include "selfreport/core/keysubstitution.h"
#include "selfreport/core/reportrows.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <atomic>
#include <functional>
#include <mutex>

struct sqlite3;
struct sqlite3_stmt;

// Running the statement of a user-defined report. The statement is the author's own SQL, so it never
// runs on the program's writable connection: each run opens the account set read-only on a
// connection of its own with query_only set (reportconnection.h), and before anything runs it checks
// that the statement is exactly one query (SELECT or WITH, read-only by SQLite's own judgement,
// nothing after it). While it is prepared and runs, it may read tables and call functions only — no
// ATTACH, no PRAGMA, no writes, no load_extension or fts3_tokenizer — and never the users' passwords
// (reportguard.h). What the run holds is bounded: a result of more rows or bytes than its limits, a
// value longer than a report shows, or temporary files beyond their bound are refused, not kept.
// A run takes as long as its statement, and one call of a function (a search through long texts)
// may take hours: a window runs it in a program of its own that 取消 ends (reportchildrun.h,
// backgroundreportrun.h).
namespace Dovrak::SelfReport {

inline const QString MsgOnlyOneQuery = QStringLiteral("报表SQL语句只能是一条查询语句!");
// The database cannot prepare or run the statement; its own reason goes as the details.
inline const QString MsgStatementError = QStringLiteral("报表SQL语句有错误，请检查后再试！");
inline const QString MsgReadsPasswords = QStringLiteral("报表SQL语句不能读取用户密码!");
// The result holds more rows or bytes than a run keeps (the limits are filled in).
inline const QString MsgResultTooLarge =
    QStringLiteral("报表查询结果太大(最多%1行、%2MB),请加上条件缩小查询范围后再试!");
// One value, in the result or on the way to it, is longer than a run makes (the limit is filled in).
inline const QString MsgValueTooLarge = QStringLiteral("报表查询中有一个值太长(最多%1MB),请修改报表SQL语句后再试!");
// The statement's sorting and grouping need more temporary disk than a run gives (the limit is filled in).
inline const QString MsgTempTooLarge =
    QStringLiteral("报表查询需要的临时空间太大(最多%1MB),请加上条件缩小查询范围后再试!");

// ResultTooLarge: more bytes than the run keeps, a value or temporary files beyond their bounds;
// TooManyRows: more rows than the run keeps (both with MsgResultTooLarge).
enum class RunProblem { NotOneQuery = 1, ReadsPasswords, ResultTooLarge, TooManyRows, StatementError };

// Called now and then while the statement runs (every few milliseconds of work); returning false stops
// it, and the run then fails as cancelled.
using KeepGoing = std::function<bool()>;

// Stops a run from any thread: the statement is interrupted at its next step, or does not start, and
// the run fails as cancelled. One call of a function is not interrupted here; a run in a program of
// its own is ended with its process (reportchildrun.h).
class ReportRunStop
{
public:
    void stop();
    bool isStopped() const { return m_stopped; }
    // Set by the run once its statement is checked and about to give its first row.
    void setRunning() { m_running = true; }
    bool isRunning() const { return m_running; }

    // For the run: the connection to interrupt while it is open. attach() is false when the run was
    // stopped already; detach() before the connection closes.
    bool attach(sqlite3 *handle);
    void detach();

private:
    std::mutex m_mutex;
    sqlite3 *m_handle = nullptr;
    std::atomic<bool> m_stopped{false};
    std::atomic<bool> m_running{false};
};

// Where a run hands its result as the statement gives it.
class ReportRowSink
{
public:
    virtual ~ReportRowSink() = default;
    // The result's columns, once the statement is checked and before its first row.
    virtual Status begin(const QStringList &columns) = 0;
    // The current row of `stmt`; a failure ends the run with it.
    virtual Status row(sqlite3_stmt *stmt, int columns) = 0;
};

// Checks and runs `statement` on the account set at `accountSetPath`. A statement that is not exactly
// one read-only query, or reaches what a report must not, is refused with MsgOnlyOneQuery (code
// RunProblem::NotOneQuery) and runs not at all; one that reads the users' passwords is refused with
// MsgReadsPasswords (RunProblem::ReadsPasswords). A result beyond the default ResultLimits, or more
// than the memory left, is refused with MsgResultTooLarge (RunProblem::ResultTooLarge). A statement
// the database cannot prepare or run fails with MsgStatementError, the database's reason as its details.
Result<QueryResult> runReportQuery(const QString &accountSetPath, const BoundStatement &statement,
                                   const KeepGoing &keepGoing = {});
// The same within `limits`. A value longer than limits.valueBytes is refused with MsgValueTooLarge,
// temporary files beyond limits.tempBytes with MsgTempTooLarge (both RunProblem::ResultTooLarge).
Result<QueryResult> runReportQuery(const QString &accountSetPath, const BoundStatement &statement,
                                   const KeepGoing &keepGoing, const ResultLimits &limits);
// The same, stopped by `stop` from another thread.
Result<QueryResult> runReportQuery(const QString &accountSetPath, const BoundStatement &statement, ReportRunStop &stop,
                                   const ResultLimits &limits = {});
// The same checks and run, handing the rows to `sink` instead of holding them; limits.rows and
// limits.bytes are the sink's to keep.
Status runReportInto(const QString &accountSetPath, const BoundStatement &statement, ReportRunStop &stop,
                     const ResultLimits &limits, ReportRowSink &sink);

// The refusal of a result beyond `limits`, in rows or in bytes.
Problem resultTooLarge(const ResultLimits &limits, RunProblem code = RunProblem::ResultTooLarge);

} // namespace Dovrak::SelfReport
