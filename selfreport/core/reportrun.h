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
// is prepared and runs, an authorizer lets it read tables and call functions only — no ATTACH, no
// PRAGMA, no writes — and reads the users' password column as NULL.
namespace Dovrak::SelfReport {

inline const QString MsgOnlyOneQuery = QStringLiteral("报表SQL语句只能是一条查询语句!");

enum class RunProblem { NotOneQuery = 1 };

struct QueryResult
{
    QStringList columns;
    QList<QVariantList> rows; // values as the database holds them: integer, real, text, bytes or null
};

// Called now and then while the statement runs (every few milliseconds of work); returning false stops
// it, and the run then fails as cancelled.
using KeepGoing = std::function<bool()>;

// Checks and runs `statement` on the account set at `accountSetPath`. A statement that is not exactly
// one read-only query is refused with MsgOnlyOneQuery (code RunProblem::NotOneQuery) and runs not at
// all; a statement the database cannot prepare or run fails with the database's reason.
Result<QueryResult> runReportQuery(const QString &accountSetPath, const BoundStatement &statement,
                                   const KeepGoing &keepGoing = {});

} // namespace Dovrak::SelfReport
