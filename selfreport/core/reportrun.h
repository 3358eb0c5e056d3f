#pragma once

#include "common/platform/result.h"
#include "selfreport/core/boundstatement.h"
#include "selfreport/core/reportrows.h"

#include <QString>
#include <QStringList>

struct sqlite3_stmt;

// Running the statement of a user-defined report. The statement is the author's own SQL, so it never
// runs on the program's writable connection: each run opens the account set read-only on a
// connection of its own with query_only set (reportconnection.h), and before anything runs it checks
// that the statement is exactly one query (SELECT or WITH, read-only by SQLite's own judgement,
// nothing after it). While it is prepared and runs, it may read tables and call functions only — no
// ATTACH, no PRAGMA, no writes, no load_extension or fts3_tokenizer — and never the users' passwords
// (reportguard.h). What the run makes is bounded: a value longer than a report shows, or temporary
// files beyond their bound, are refused, not made; the result's rows and bytes are bounded where they
// are held, on the window's side (reportchildrun.h).
// A run takes as long as its statement, and one call of a function (a search through long texts)
// may take hours: it runs in the report's own program, which 取消 ends with its process
// (reportchildrun.h, backgroundreportrun.h).
namespace Dovrak::SelfReport {

inline const QString MsgOnlyOneQuery = QStringLiteral("报表SQL语句只能是一条查询语句!");
// The database cannot prepare or run the statement; its own reason goes as the details.
inline const QString MsgStatementError = QStringLiteral("报表SQL语句有错误，请检查后再试！");
inline const QString MsgReadsPasswords = QStringLiteral("报表SQL语句不能读取用户密码!");
// The result holds more rows or bytes than a run keeps (the limits are filled in).
inline const QString MsgResultTooLarge = QStringLiteral("报表查询结果太大(最多%1行、%2MB),请加上条件缩小查询范围后再试!");
// One value, in the result or on the way to it, is longer than a run makes (the limit is filled in).
inline const QString MsgValueTooLarge = QStringLiteral("报表查询中有一个值太长(最多%1MB),请修改报表SQL语句后再试!");
// The statement's sorting and grouping need more temporary disk than a run gives (the limit is filled in).
inline const QString MsgTempTooLarge = QStringLiteral("报表查询需要的临时空间太大(最多%1MB),请加上条件缩小查询范围后再试!");

// ResultTooLarge: more bytes than the run keeps, a value or temporary files beyond their bounds;
// TooManyRows: more rows than the run keeps (both with MsgResultTooLarge).
enum class RunProblem { NotOneQuery = 1, ReadsPasswords, ResultTooLarge, TooManyRows, StatementError };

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

// Checks and runs `statement` on the account set at `accountSetPath`, handing its columns and rows to
// `sink` as the statement gives them; limits.rows and limits.bytes are the sink's to keep. A
// statement that is not exactly one read-only query, or reaches what a report must not, is refused
// with MsgOnlyOneQuery (code RunProblem::NotOneQuery) and runs not at all; one that reads the users'
// passwords is refused with MsgReadsPasswords (RunProblem::ReadsPasswords). A value longer than
// limits.valueBytes is refused with MsgValueTooLarge, temporary files beyond limits.tempBytes with
// MsgTempTooLarge, memory that runs out with MsgResultTooLarge (all RunProblem::ResultTooLarge). A
// statement the database cannot prepare or run fails with MsgStatementError, the database's reason as
// its details. The report's own program runs it (reportrunnermain.cpp); the window reaches it
// through runReportInChild (reportchildrun.h).
Status runReportInto(const QString &accountSetPath, const BoundStatement &statement, const ResultLimits &limits,
                     ReportRowSink &sink);

class ReportConnection;
// runReportInto on a report connection already open (reportconnection.h). A run whose guard cannot
// read where the users' passwords live (another program holds the set for the whole wait) ends at
// once as the account set's failure, without preparing the statement.
Status runReportOn(const ReportConnection &connection, const BoundStatement &statement, const ResultLimits &limits,
                   ReportRowSink &sink);

// The refusal of a result beyond `limits`, in rows or in bytes.
Problem resultTooLarge(const ResultLimits &limits, RunProblem code = RunProblem::ResultTooLarge);

// Whether `problem` is one that runReportInto gives on a run with `limits`: a code of its own (or none,
// for a failure of the account set), the text it gives that code, and details that are readable text.
// The window's side checks with it what the report's program sends (runnerrecords.h).
bool isReportRunProblem(const Problem &problem, const ResultLimits &limits);

} // namespace Dovrak::SelfReport
