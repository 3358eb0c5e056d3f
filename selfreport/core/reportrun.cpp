#include "selfreport/core/reportrun.h"

#include "selfreport/core/reportconnection.h"
#include "selfreport/core/reportguard.h"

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

bool beginsAsQuery(const QString &sql)
{
    static const QRegularExpression start(QStringLiteral("^\\s*(select|with)\\b"), QRegularExpression::CaseInsensitiveOption);
    return start.match(sql).hasMatch();
}

QString reportSqliteError(sqlite3 *handle)
{
    return QString::fromUtf8(sqlite3_errmsg(handle));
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

Result<QueryResult> resultTooLarge(const ResultLimits &limits)
{
    return Result<QueryResult>::refused(RunProblem::ResultTooLarge,
                                        MsgResultTooLarge.arg(limits.rows).arg(reportMegabytes(limits.bytes)));
}

Result<QueryResult> valueTooLarge(const ResultLimits &limits)
{
    return Result<QueryResult>::refused(RunProblem::ResultTooLarge, MsgValueTooLarge.arg(reportMegabytes(limits.valueBytes)));
}

Result<QueryResult> tempTooLarge(const ResultLimits &limits)
{
    return Result<QueryResult>::refused(RunProblem::ResultTooLarge, MsgTempTooLarge.arg(reportMegabytes(limits.tempBytes)));
}

// The memory the heap gives a block of `bytes`: glibc's allocator on 64 bits adds 8 bytes and rounds
// to 16, 32 bytes at least.
qint64 reportHeapBlockBytes(qint64 bytes)
{
    return std::max<qint64>(32, (bytes + 8 + 15) / 16 * 16);
}

// The block of a QList, QString or QByteArray: a 16-byte header, the elements, and two bytes that Qt
// keeps for a terminating zero.
qint64 reportDataBlockBytes(qint64 elementBytes)
{
    return reportHeapBlockBytes(16 + elementBytes + 2);
}

// The memory a value of the current row takes once held, beyond its variant in the row's block: the
// block of its text (QString::fromUtf8 keeps one UTF-16 unit for each byte of UTF-8) or of its bytes.
// Asked before the value is copied.
qint64 reportValueBytes(sqlite3_stmt *stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_TEXT:
        return reportDataBlockBytes(2 * qint64(sqlite3_column_bytes(stmt, column)));
    case SQLITE_BLOB:
        return sqlite3_column_bytes(stmt, column) > 0 ? reportDataBlockBytes(sqlite3_column_bytes(stmt, column)) : 0;
    default:
        return 0;
    }
}

// The memory of the current row once held: its list's block of variants, and their values.
qint64 reportRowBytes(sqlite3_stmt *stmt, int columns)
{
    qint64 bytes = reportDataBlockBytes(qint64(columns) * qint64(sizeof(QVariant)));
    for (int c = 0; c < columns; ++c)
        bytes += reportValueBytes(stmt, c);
    return bytes;
}

// The memory of the list of rows with room for `capacity` rows.
qint64 reportRowListBytes(qsizetype capacity)
{
    return reportDataBlockBytes(qint64(capacity) * qint64(sizeof(QVariantList)));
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
        return valueTooLarge(limits).problem();
    return R::failure(reason);
}

Status bindReportValues(sqlite3 *handle, sqlite3_stmt *stmt, const QVariantList &values)
{
    if (sqlite3_bind_parameter_count(stmt) != values.size())
        return Status::failure(
            QStringLiteral("报表SQL语句中的参数个数不符 (%1 / %2)").arg(sqlite3_bind_parameter_count(stmt)).arg(values.size()));
    for (int i = 0; i < values.size(); ++i) {
        if (bindReportValue(stmt, i + 1, values.at(i)) != SQLITE_OK)
            return Status::failure(reportSqliteError(handle));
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

// Why a step failed, as the run tells it.
Result<QueryResult> reportStepFailure(const ReportConnection &connection, int step, const ReportRunStop &stop,
                                      const ResultLimits &limits)
{
    if (stop.isStopped())
        return Result<QueryResult>::cancelled();
    if (connection.tempSpaceExceeded())
        return tempTooLarge(limits);
    if (step == SQLITE_TOOBIG)
        return valueTooLarge(limits);
    if (step == SQLITE_NOMEM)
        return resultTooLarge(limits);
    return Result<QueryResult>::failure(reportSqliteError(connection.handle()));
}

// Steps the statement to its end, keeping its rows within `limits`.
Result<QueryResult> collectReportRows(const ReportConnection &connection, sqlite3_stmt *stmt, const ReportRunStop &stop,
                                      const ResultLimits &limits)
{
    QueryResult result;
    const int columns = sqlite3_column_count(stmt);
    for (int c = 0; c < columns; ++c)
        result.columns.append(QString::fromUtf8(sqlite3_column_name(stmt, c)));
    qint64 rowsHeld = 0; // the rows' blocks and values, without the list that holds them
    for (;;) {
        const int step = sqlite3_step(stmt);
        if (step == SQLITE_DONE)
            break;
        if (step != SQLITE_ROW)
            return reportStepFailure(connection, step, stop, limits);
        if (result.rows.size() >= limits.rows)
            return resultTooLarge(limits);
        const qint64 rowBytes = reportRowBytes(stmt, columns);
        if (rowsHeld + rowBytes + reportRowListBytes(result.rows.size() + 1) > limits.bytes)
            return resultTooLarge(limits);
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(reportColumnValue(stmt, c));
        result.rows.append(std::move(row));
        rowsHeld += rowBytes;
        // The list grows by more than a row at a time.
        if (rowsHeld + reportRowListBytes(result.rows.capacity()) > limits.bytes)
            return resultTooLarge(limits);
    }
    return result;
}

// Runs the checked statement on an open report connection.
Result<QueryResult> runReportOnConnection(const ReportConnection &connection, const BoundStatement &statement,
                                          ReportRunStop &stop, const KeepGoing &keepGoing, const ResultLimits &limits)
{
    using R = Result<QueryResult>;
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

    const QString rest = tail ? QString::fromUtf8(tail, sql.constData() + sql.size() - tail) : QString();
    if (!stmt || !rest.trimmed().isEmpty() || !sqlite3_stmt_readonly(stmt))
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
    return collectReportRows(connection, stmt, stop, limits);
}

Result<QueryResult> runReport(const QString &accountSetPath, const BoundStatement &statement, ReportRunStop &stop,
                              const KeepGoing &keepGoing, const ResultLimits &limits)
{
    using R = Result<QueryResult>;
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
        return runReportOnConnection(**connection, statement, stop, keepGoing, limits);
    } catch (const std::bad_alloc &) {
        return resultTooLarge(limits);
    }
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
    return runReport(accountSetPath, statement, stop, keepGoing, limits);
}

Result<QueryResult> runReportQuery(const QString &accountSetPath, const BoundStatement &statement, ReportRunStop &stop,
                                   const ResultLimits &limits)
{
    return runReport(accountSetPath, statement, stop, {}, limits);
}

} // namespace Dovrak::SelfReport
