#include "selfreport/core/reportrun.h"

#include "selfreport/core/reportconnection.h"
#include "selfreport/core/reportguard.h"

#include "common/platform/databaseerrors.h"

#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <new>
#include <optional>

namespace Dovrak::SelfReport {

namespace {

// Whether the statement, after any comments before it, begins as a query.
bool beginsAsQuery(const QString &sql)
{
    static const QRegularExpression start(QStringLiteral("^(?:\\s+|--[^\\n]*(?:\\n|$)|/\\*.*?(?:\\*/|$))*(select|with)\\b"),
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::DotMatchesEverythingOption);
    return start.match(sql).hasMatch();
}

QString reportSqliteError(sqlite3 *handle)
{
    return QString::fromUtf8(sqlite3_errmsg(handle));
}

// The statement cannot be prepared or run: the database's reason goes as the details. A failure of
// the account set itself (busy, damaged, unreadable) is told as such.
Problem statementError(const QString &reason)
{
    if (databaseProblem(reason))
        return accountSetProblem(reason);
    return Problem{Failure::Error, MsgStatementError, reason, int(RunProblem::StatementError), {}};
}

Problem statementError(sqlite3 *handle)
{
    return statementError(reportSqliteError(handle));
}

// Whether the text after the first statement holds another: SQLite reads it as it reads a
// statement, so that what follows inside a literal or a comment is never taken for one. Comments,
// blanks and empty statements are none.
bool holdsAnotherStatement(sqlite3 *handle, const char *rest, const char *end)
{
    while (rest && rest < end) {
        sqlite3_stmt *next = nullptr;
        const char *tail = nullptr;
        const int prepared = sqlite3_prepare_v2(handle, rest, int(end - rest), &next, &tail);
        sqlite3_finalize(next);
        if (prepared != SQLITE_OK || next)
            return true;
        if (!tail || tail <= rest)
            return false;
        rest = tail;
    }
    return false;
}

int bindReportValue(sqlite3_stmt *stmt, int place, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return sqlite3_bind_null(stmt, place);
    switch (value.metaType().id()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return sqlite3_bind_int64(stmt, place, value.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(stmt, place, value.toDouble());
    default: {
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text(stmt, place, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    }
}

qint64 reportMegabytes(qint64 bytes)
{
    return bytes / (1024 * 1024);
}

Problem valueTooLarge(const ResultLimits &limits)
{
    return Result<QueryResult>::refused(RunProblem::ResultTooLarge, MsgValueTooLarge.arg(reportMegabytes(limits.valueBytes)))
        .problem();
}

Problem tempTooLarge(const ResultLimits &limits)
{
    return Result<QueryResult>::refused(RunProblem::ResultTooLarge, MsgTempTooLarge.arg(reportMegabytes(limits.tempBytes)))
        .problem();
}

// The run's answer to what the guard refused; nothing when it refused nothing.
std::optional<Problem> guardRefusalProblem(const ReportStatementGuard &guard)
{
    switch (guard.refusal()) {
    case GuardRefusal::None:
        return std::nullopt;
    case GuardRefusal::ReadsPasswords:
        return Status::refused(RunProblem::ReadsPasswords, MsgReadsPasswords).problem();
    case GuardRefusal::Unguarded:
        return accountSetProblem(guard.readFailure());
    case GuardRefusal::Forbidden:
        break;
    }
    return Status::refused(RunProblem::NotOneQuery, MsgOnlyOneQuery).problem();
}

// Prepares `sql` on the guarded handle; a refusal of the guard becomes the run's refusal.
Result<sqlite3_stmt *> prepareGuarded(sqlite3 *handle, const QByteArray &sql, const ReportStatementGuard &guard,
                                      const ResultLimits &limits, const char **tail)
{
    using R = Result<sqlite3_stmt *>;
    sqlite3_stmt *stmt = nullptr;
    const int prepared = sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &stmt, tail);
    if (prepared == SQLITE_OK)
        return stmt;
    const QString reason = reportSqliteError(handle);
    sqlite3_finalize(stmt);
    if (const std::optional<Problem> refused = guardRefusalProblem(guard))
        return *refused;
    if (prepared == SQLITE_AUTH)
        return R::refused(RunProblem::NotOneQuery, MsgOnlyOneQuery);
    if (prepared == SQLITE_TOOBIG)
        return valueTooLarge(limits);
    return statementError(reason);
}

Status bindReportValues(sqlite3 *handle, sqlite3_stmt *stmt, const QVariantList &values)
{
    // A placeholder the author wrote ("?", ":a") has no value.
    if (sqlite3_bind_parameter_count(stmt) != values.size())
        return statementError(
            QStringLiteral("参数个数不符 (%1 / %2)").arg(sqlite3_bind_parameter_count(stmt)).arg(values.size()));
    for (int i = 0; i < values.size(); ++i) {
        if (bindReportValue(stmt, i + 1, values.at(i)) != SQLITE_OK)
            return statementError(handle);
    }
    return {};
}

// Whether the statement, as it would run with its values, reads the users' passwords in a way the
// authorizer is not asked about: its program is listed and read.
Result<bool> readsPasswords(sqlite3 *handle, const BoundStatement &statement, const ReportStatementGuard &guard,
                            const ResultLimits &limits)
{
    const QByteArray explainSql = "EXPLAIN " + statement.sql.toUtf8();
    const Result<sqlite3_stmt *> explain = prepareGuarded(handle, explainSql, guard, limits, nullptr);
    if (!explain)
        return explain.problem();
    const Status bound = bindReportValues(handle, *explain, statement.values);
    const bool reads = bound && guard.programReadsPasswords(*explain);
    sqlite3_finalize(*explain);
    if (!bound)
        return bound.problem();
    return reads;
}

// Why a step failed, as the run tells it: a table function that runs a pragma is asked about
// only when it runs.
Status reportStepFailure(const ReportConnection &connection, const ReportStatementGuard &guard, int step,
                         const ResultLimits &limits)
{
    if (const std::optional<Problem> refused = guardRefusalProblem(guard))
        return *refused;
    if (connection.tempSpaceExceeded())
        return tempTooLarge(limits);
    if (step == SQLITE_TOOBIG)
        return valueTooLarge(limits);
    if (step == SQLITE_NOMEM)
        return resultTooLarge(limits);
    return statementError(connection.handle());
}

// Steps the statement to its end, handing its columns and rows to `sink`.
Status stepReportRows(const ReportConnection &connection, const ReportStatementGuard &guard, sqlite3_stmt *stmt,
                      const ResultLimits &limits, ReportRowSink &sink)
{
    QStringList columns;
    const int columnCount = sqlite3_column_count(stmt);
    for (int c = 0; c < columnCount; ++c)
        columns.append(QString::fromUtf8(sqlite3_column_name(stmt, c)));
    if (const Status begun = sink.begin(columns); !begun)
        return begun;
    for (;;) {
        const int step = sqlite3_step(stmt);
        if (step == SQLITE_DONE)
            return {};
        if (step != SQLITE_ROW)
            return reportStepFailure(connection, guard, step, limits);
        if (const Status kept = sink.row(stmt, columnCount); !kept)
            return kept;
    }
}

// Runs the checked statement on an open report connection.
Status runReportOnConnection(const ReportConnection &connection, const BoundStatement &statement, const ResultLimits &limits,
                             ReportRowSink &sink)
{
    using R = Status;
    sqlite3 *handle = connection.handle();
    const ReportStatementGuard guard(handle);
    // A guard that could not read what it guards would refuse every statement: the run ends at once as
    // the account set's failure, after the one wait of that read.
    if (!guard.readFailure().isEmpty())
        return accountSetProblem(guard.readFailure());
    const QByteArray sql = statement.sql.toUtf8();
    const char *tail = nullptr;
    const Result<sqlite3_stmt *> prepared = prepareGuarded(handle, sql, guard, limits, &tail);
    if (!prepared)
        return prepared.problem();
    struct StatementGuard
    {
        sqlite3_stmt *stmt;
        ~StatementGuard() { sqlite3_finalize(stmt); }
    } finalizer{*prepared};
    sqlite3_stmt *stmt = *prepared;

    if (!stmt || holdsAnotherStatement(handle, tail, sql.constData() + sql.size()) || !sqlite3_stmt_readonly(stmt))
        return R::refused(RunProblem::NotOneQuery, MsgOnlyOneQuery);
    if (const Status bound = bindReportValues(handle, stmt, statement.values); !bound)
        return bound.problem();

    const Result<bool> reads = readsPasswords(handle, statement, guard, limits);
    if (!reads)
        return reads.problem();
    if (*reads)
        return R::refused(RunProblem::ReadsPasswords, MsgReadsPasswords);
    return stepReportRows(connection, guard, stmt, limits, sink);
}

} // namespace

Status runReportInto(const QString &accountSetPath, const BoundStatement &statement, const ResultLimits &limits,
                     ReportRowSink &sink)
{
    if (!beginsAsQuery(statement.sql))
        return Status::refused(RunProblem::NotOneQuery, MsgOnlyOneQuery);
    const Result<std::unique_ptr<ReportConnection>> connection = ReportConnection::open(accountSetPath, limits.valueBytes,
                                                                                        limits.tempBytes);
    if (!connection)
        return connection.problem();
    return runReportOn(**connection, statement, limits, sink);
}

Status runReportOn(const ReportConnection &connection, const BoundStatement &statement, const ResultLimits &limits,
                   ReportRowSink &sink)
{
    if (!beginsAsQuery(statement.sql))
        return Status::refused(RunProblem::NotOneQuery, MsgOnlyOneQuery);
    // Memory that runs out while a value or a row is made ends the run, not the program.
    try {
        return runReportOnConnection(connection, statement, limits, sink);
    } catch (const std::bad_alloc &) {
        return resultTooLarge(limits);
    }
}

Problem resultTooLarge(const ResultLimits &limits, RunProblem code)
{
    return Status::refused(code, MsgResultTooLarge.arg(limits.rows).arg(reportMegabytes(limits.bytes))).problem();
}

namespace {

// Text as the engine and the system word a reason: well formed, and without control characters but
// tabs and line breaks.
bool isReadableReason(const QString &text)
{
    return text.isValidUtf16() && std::none_of(text.cbegin(), text.cend(), [](QChar c) {
               return c.category() == QChar::Other_Control && c != u'\t' && c != u'\n' && c != u'\r';
           });
}

} // namespace

bool isReportRunProblem(const Problem &problem, const ResultLimits &limits)
{
    if (!isReadableReason(problem.details))
        return false;
    const bool error = problem.kind == Failure::Error;
    const bool refused = problem.kind == Failure::Refused;
    switch (problem.code) {
    case 0:
        return error && problem.text == accountSetProblem(problem.details).text;
    case int(RunProblem::NotOneQuery):
        return refused && problem.text == MsgOnlyOneQuery;
    case int(RunProblem::ReadsPasswords):
        return refused && problem.text == MsgReadsPasswords;
    case int(RunProblem::ResultTooLarge):
        return refused
            && (problem.text == resultTooLarge(limits).text || problem.text == valueTooLarge(limits).text
                || problem.text == tempTooLarge(limits).text);
    case int(RunProblem::StatementError):
        return error && problem.text == MsgStatementError;
    default:
        // TooManyRows is the window's side's own: the rows are counted where they are held.
        return false;
    }
}

} // namespace Dovrak::SelfReport
