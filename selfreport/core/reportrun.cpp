#include "selfreport/core/reportrun.h"

#include "selfreport/core/reportconnection.h"
#include "selfreport/core/reportguard.h"

#include "common/platform/databaseerrors.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <new>

namespace Dovrak::SelfReport {

namespace {

struct ReportRunProgress
{
    ReportRunStop *stop = nullptr;
    const KeepGoing *keepGoing = nullptr;
    QElapsedTimer sinceLastAsk;
};

// SQLite calls this every few thousand steps of its machine. It sees a stop that came between two
// statements, which the interrupt may miss; the caller's keepGoing is asked every 20 ms at most.
int reportRunProgress(void *context)
{
    auto *progress = static_cast<ReportRunProgress *>(context);
    if (progress->stop->isStopped())
        return 1;
    if (!*progress->keepGoing || progress->sinceLastAsk.elapsed() < 20)
        return 0;
    progress->sinceLastAsk.restart();
    if ((*progress->keepGoing)())
        return 0;
    progress->stop->stop();
    return 1;
}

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
    if (const std::optional<DatabaseProblem> known = databaseProblem(reason))
        return Problem{Failure::Error, known->message, reason, 0, {}};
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

QVariant reportColumnValue(sqlite3_stmt *stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(stmt, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, column);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                                 sqlite3_column_bytes(stmt, column));
    case SQLITE_BLOB: {
        const void *blob = sqlite3_column_blob(stmt, column);
        return QByteArray(static_cast<const char *>(blob), sqlite3_column_bytes(stmt, column));
    }
    default:
        return QVariant();
    }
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
    return Result<QueryResult>::refused(RunProblem::ResultTooLarge, MsgValueTooLarge.arg(reportMegabytes(limits.valueBytes))).problem();
}

Problem tempTooLarge(const ResultLimits &limits)
{
    return Result<QueryResult>::refused(RunProblem::ResultTooLarge, MsgTempTooLarge.arg(reportMegabytes(limits.tempBytes))).problem();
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
    if (guard.refusal() == GuardRefusal::ReadsPasswords)
        return R::refused(RunProblem::ReadsPasswords, MsgReadsPasswords);
    if (prepared == SQLITE_AUTH || guard.refusal() != GuardRefusal::None)
        return R::refused(RunProblem::NotOneQuery, MsgOnlyOneQuery);
    if (prepared == SQLITE_TOOBIG)
        return valueTooLarge(limits);
    return statementError(reason);
}

Status bindReportValues(sqlite3 *handle, sqlite3_stmt *stmt, const QVariantList &values)
{
    if (sqlite3_bind_parameter_count(stmt) != values.size())
        return Status::failure(
            QStringLiteral("报表SQL语句中的参数个数不符 (%1 / %2)").arg(sqlite3_bind_parameter_count(stmt)).arg(values.size()));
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
                         const ReportRunStop &stop, const ResultLimits &limits)
{
    if (stop.isStopped())
        return Status::cancelled();
    if (guard.refusal() == GuardRefusal::ReadsPasswords)
        return Status::refused(RunProblem::ReadsPasswords, MsgReadsPasswords);
    if (guard.refusal() != GuardRefusal::None)
        return Status::refused(RunProblem::NotOneQuery, MsgOnlyOneQuery);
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
                      const ReportRunStop &stop, const ResultLimits &limits, ReportRowSink &sink)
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
            return reportStepFailure(connection, guard, step, stop, limits);
        if (const Status kept = sink.row(stmt, columnCount); !kept)
            return kept;
    }
}

// Keeps the rows in memory, within the run's limits.
class HoldingSink : public ReportRowSink
{
public:
    explicit HoldingSink(const ResultLimits &limits) : m_limits(limits), m_rows(limits) { }

    Status begin(const QStringList &columns) override
    {
        m_rows.result().columns = columns;
        return {};
    }
    Status row(sqlite3_stmt *stmt, int columns) override
    {
        const qint64 rowBytes = heldRowBytes(stmt, columns);
        if (const Status fits = refusal(m_rows.refusalOf(rowBytes)); !fits)
            return fits;
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(reportColumnValue(stmt, c));
        return refusal(m_rows.keep(std::move(row), rowBytes));
    }
    QueryResult take() { return std::move(m_rows.result()); }

private:
    Status refusal(HeldReportRows::Refusal refusal) const
    {
        switch (refusal) {
        case HeldReportRows::Refusal::None:
            return {};
        case HeldReportRows::Refusal::TooManyRows:
            return resultTooLarge(m_limits, RunProblem::TooManyRows);
        case HeldReportRows::Refusal::TooManyBytes:
            break;
        }
        return resultTooLarge(m_limits);
    }

    ResultLimits m_limits;
    HeldReportRows m_rows;
};

// Runs the checked statement on an open report connection.
Status runReportOnConnection(const ReportConnection &connection, const BoundStatement &statement, ReportRunStop &stop,
                             const KeepGoing &keepGoing, const ResultLimits &limits, ReportRowSink &sink)
{
    using R = Status;
    sqlite3 *handle = connection.handle();
    const ReportStatementGuard guard(handle);
    const QByteArray sql = statement.sql.toUtf8();
    const char *tail = nullptr;
    const Result<sqlite3_stmt *> prepared = prepareGuarded(handle, sql, guard, limits, &tail);
    if (!prepared)
        return prepared.problem();
    struct StatementGuard
    {
        sqlite3 *handle;
        sqlite3_stmt *stmt;
        ~StatementGuard()
        {
            sqlite3_finalize(stmt);
            sqlite3_progress_handler(handle, 0, nullptr, nullptr);
        }
    } finalizer{handle, *prepared};
    sqlite3_stmt *stmt = *prepared;

    if (!stmt || holdsAnotherStatement(handle, tail, sql.constData() + sql.size()) || !sqlite3_stmt_readonly(stmt))
        return R::refused(RunProblem::NotOneQuery, MsgOnlyOneQuery);
    if (const Status bound = bindReportValues(handle, stmt, statement.values); !bound)
        return bound.problem();

    ReportRunProgress progress{&stop, &keepGoing, {}};
    progress.sinceLastAsk.start();
    sqlite3_progress_handler(handle, 4000, &reportRunProgress, &progress);
    const Result<bool> reads = readsPasswords(handle, statement, guard, limits);
    // A listing cut short by a stop is no answer.
    if (stop.isStopped())
        return R::cancelled();
    if (!reads)
        return reads.problem();
    if (*reads)
        return R::refused(RunProblem::ReadsPasswords, MsgReadsPasswords);
    stop.setRunning();
    return stepReportRows(connection, guard, stmt, stop, limits, sink);
}

Status runReport(const QString &accountSetPath, const BoundStatement &statement, ReportRunStop &stop,
                 const KeepGoing &keepGoing, const ResultLimits &limits, ReportRowSink &sink)
{
    using R = Status;
    if (!beginsAsQuery(statement.sql))
        return R::refused(RunProblem::NotOneQuery, MsgOnlyOneQuery);
    const Result<std::unique_ptr<ReportConnection>> connection = ReportConnection::open(accountSetPath, limits.valueBytes,
                                                                                        limits.tempBytes);
    if (!connection)
        return connection.problem();
    struct Attached
    {
        ReportRunStop &stop;
        ~Attached() { stop.detach(); }
    } attached{stop};
    if (!stop.attach((*connection)->handle()))
        return R::cancelled();
    // Memory that runs out while the rows are held ends the run, not the program.
    try {
        return runReportOnConnection(**connection, statement, stop, keepGoing, limits, sink);
    } catch (const std::bad_alloc &) {
        return resultTooLarge(limits);
    }
}

Result<QueryResult> holdReport(const QString &accountSetPath, const BoundStatement &statement, ReportRunStop &stop,
                               const KeepGoing &keepGoing, const ResultLimits &limits)
{
    HoldingSink sink(limits);
    if (const Status run = runReport(accountSetPath, statement, stop, keepGoing, limits, sink); !run)
        return run.problem();
    return sink.take();
}

} // namespace

void ReportRunStop::stop()
{
    const std::lock_guard lock(m_mutex);
    m_stopped = true;
    if (m_handle)
        sqlite3_interrupt(m_handle);
}

bool ReportRunStop::attach(sqlite3 *handle)
{
    const std::lock_guard lock(m_mutex);
    m_handle = handle;
    return !m_stopped;
}

void ReportRunStop::detach()
{
    const std::lock_guard lock(m_mutex);
    m_handle = nullptr;
}

Result<QueryResult> runReportQuery(const QString &accountSetPath, const BoundStatement &statement, const KeepGoing &keepGoing)
{
    return runReportQuery(accountSetPath, statement, keepGoing, ResultLimits());
}

Result<QueryResult> runReportQuery(const QString &accountSetPath, const BoundStatement &statement, const KeepGoing &keepGoing,
                                   const ResultLimits &limits)
{
    ReportRunStop stop;
    return holdReport(accountSetPath, statement, stop, keepGoing, limits);
}

Result<QueryResult> runReportQuery(const QString &accountSetPath, const BoundStatement &statement, ReportRunStop &stop,
                                   const ResultLimits &limits)
{
    return holdReport(accountSetPath, statement, stop, {}, limits);
}

Status runReportInto(const QString &accountSetPath, const BoundStatement &statement, ReportRunStop &stop,
                     const ResultLimits &limits, ReportRowSink &sink)
{
    return runReport(accountSetPath, statement, stop, {}, limits, sink);
}

Problem resultTooLarge(const ResultLimits &limits, RunProblem code)
{
    return Status::refused(code, MsgResultTooLarge.arg(limits.rows).arg(reportMegabytes(limits.bytes))).problem();
}

} // namespace Dovrak::SelfReport
