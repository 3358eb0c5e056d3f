#pragma once

#include "common/platform/result.h"
#include "selfreport/core/keysubstitution.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

// Running the statement of a user-defined report. The statement is the author's own SQL, so it never
// runs on the program's writable connection: each run opens the account-set file read-only on a
// connection of its own with query_only set, and before anything runs it checks that the statement is
// exactly one query (SELECT or WITH, read-only by SQLite's own judgement, nothing after it). While it
// is prepared and runs, it may read tables and call functions only — no ATTACH, no PRAGMA, no writes,
// no load_extension or fts3_tokenizer — and never the users' passwords (reportguard.h). What the run
// holds is bounded: a result of more rows or bytes than its limits is refused, not kept.
namespace Dovrak::SelfReport {

inline const QString MsgOnlyOneQuery = QStringLiteral("报表SQL语句只能是一条查询语句!");
inline const QString MsgReadsPasswords = QStringLiteral("报表SQL语句不能读取用户密码!");
// The result holds more rows or bytes than a run keeps (the limits are filled in).
inline const QString MsgResultTooLarge =
    QStringLiteral("报表查询结果太大(最多%1行、%2MB),请加上条件缩小查询范围后再试!");

enum class RunProblem { NotOneQuery = 1, ReadsPasswords, ResultTooLarge };

// What one run keeps at most: rows, and bytes of values held. A value is weighed before it is copied,
// so that a giant one is refused, not copied. (The database's own length limit is left as it is:
// its printf gives NULL for a text beyond it, where the run's refusal says why.)
struct ResultLimits
{
    qsizetype rows = 1'000'000;
    qint64 bytes = qint64(512) * 1024 * 1024;
};

struct QueryResult
{
    QStringList columns;
    QList<QVariantList> rows; // values as the database holds them: integer, real, text, bytes or null
};

// Called now and then while the statement runs (every few milliseconds of work); returning false stops
// it, and the run then fails as cancelled.
using KeepGoing = std::function<bool()>;

// Checks and runs `statement` on the account set at `accountSetPath`. A statement that is not exactly
// one read-only query, or reaches what a report must not, is refused with MsgOnlyOneQuery (code
// RunProblem::NotOneQuery) and runs not at all; one that reads the users' passwords is refused with
// MsgReadsPasswords (RunProblem::ReadsPasswords). A result beyond the default ResultLimits, or more
// than the memory left, is refused with MsgResultTooLarge (RunProblem::ResultTooLarge). A statement
// the database cannot prepare or run fails with the database's reason.
Result<QueryResult> runReportQuery(const QString &accountSetPath, const BoundStatement &statement,
                                   const KeepGoing &keepGoing = {});
// The same within `limits`.
Result<QueryResult> runReportQuery(const QString &accountSetPath, const BoundStatement &statement,
                                   const KeepGoing &keepGoing, const ResultLimits &limits);

} // namespace Dovrak::SelfReport
