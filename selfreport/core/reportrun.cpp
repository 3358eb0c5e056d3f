#include "selfreport/core/reportrun.h"

#include "selfreport/core/reportguard.h"

#include "common/db/connection.h"
#include "common/db/sqlitestatement.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <sqlite3.h>

#include <atomic>
#include <new>

namespace Dovrak::SelfReport {

namespace {

struct ReportRunProgress
{
    const KeepGoing *keepGoing = nullptr;
    QElapsedTimer sinceLastAsk;
    bool stopped = false;
};

// SQLite calls this every few thousand steps of its machine; the caller is asked every 20 ms at most.
int reportRunProgress(void *context)
{
    auto *progress = static_cast<ReportRunProgress *>(context);
    if (progress->sinceLastAsk.elapsed() < 20)
        return 0;
    progress->sinceLastAsk.restart();
    if (!(*progress->keepGoing)()) {
        progress->stopped = true;
        return 1;
    }
    return 0;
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

Result<QueryResult> resultTooLarge(const ResultLimits &limits)
{
    return Result<QueryResult>::refused(RunProblem::ResultTooLarge,
                                        MsgResultTooLarge.arg(limits.rows).arg(limits.bytes / (1024 * 1024)));
}

// The bytes a value of the current row takes once held: its variant, and its text (at most two bytes
// of UTF-16 for each byte of UTF-8) or its bytes. Asked before the value is copied.
qint64 reportValueBytes(sqlite3_stmt *stmt, int column)
{
    qint64 bytes = sizeof(QVariant);
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_TEXT:
        bytes += 2 * qint64(sqlite3_column_bytes(stmt, column));
        break;
    case SQLITE_BLOB:
        bytes += sqlite3_column_bytes(stmt, column);
        break;
    default:
        break;
    }
    return bytes;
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
        return resultTooLarge(limits).problem();
    return R::failure(reason);
}

Status bindReportValues(sqlite3 *handle, sqlite3_stmt *stmt, const QVariantList &values)
{
    if (sqlite3_bind_parameter_count(stmt) != values.size())
        return Status::failure(QStringLiteral("报表SQL语句中的参数个数不符 (%1 / %2)")
                                   .arg(sqlite3_bind_parameter_count(stmt))
                                   .arg(values.size()));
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

// Runs the checked statement on an open read-only handle.
Result<QueryResult> runReportOnHandle(sqlite3 *handle, const BoundStatement &statement, const KeepGoing &keepGoing,
                                      const ResultLimits &limits)
{
    using R = Result<QueryResult>;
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
    const Result<bool> reads = readsPasswords(handle, statement, guard, limits);
    if (!reads)
        return reads.problem();
    if (*reads)
        return R::refused(RunProblem::ReadsPasswords, MsgReadsPasswords);

    ReportRunProgress progress;
    if (keepGoing) {
        progress.keepGoing = &keepGoing;
        progress.sinceLastAsk.start();
        sqlite3_progress_handler(handle, 4000, &reportRunProgress, &progress);
    }

    QueryResult result;
    const int columns = sqlite3_column_count(stmt);
    for (int c = 0; c < columns; ++c)
        result.columns.append(QString::fromUtf8(sqlite3_column_name(stmt, c)));
    qint64 held = 0;
    for (;;) {
        const int step = sqlite3_step(stmt);
        if (step == SQLITE_DONE)
            break;
        if (step != SQLITE_ROW) {
            if (progress.stopped)
                return R::cancelled();
            if (step == SQLITE_TOOBIG || step == SQLITE_NOMEM)
                return resultTooLarge(limits);
            return R::failure(reportSqliteError(handle));
        }
        if (result.rows.size() >= limits.rows)
            return resultTooLarge(limits);
        held += qint64(sizeof(QVariantList));
        for (int c = 0; c < columns; ++c)
            held += reportValueBytes(stmt, c);
        if (held > limits.bytes)
            return resultTooLarge(limits);
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(reportColumnValue(stmt, c));
        result.rows.append(std::move(row));
    }
    return result;
}

std::atomic<int> g_reportRunNumber{0};

} // namespace

Result<QueryResult> runReportQuery(const QString &accountSetPath, const BoundStatement &statement, const KeepGoing &keepGoing)
{
    return runReportQuery(accountSetPath, statement, keepGoing, ResultLimits());
}

Result<QueryResult> runReportQuery(const QString &accountSetPath, const BoundStatement &statement, const KeepGoing &keepGoing,
                                   const ResultLimits &limits)
{
    using R = Result<QueryResult>;
    if (!beginsAsQuery(statement.sql))
        return R::refused(RunProblem::NotOneQuery, MsgOnlyOneQuery);

    const QString connectionName = QStringLiteral("DovrakSelfReport-run-%1").arg(++g_reportRunNumber);
    Result<QueryResult> outcome = R::failure(QString());
    {
        const Result<QSqlDatabase> opened = Db::openDatabaseFile(accountSetPath, connectionName, Db::FileAccess::ReadOnly);
        if (!opened)
            return opened.problem();
        QSqlDatabase db = *opened;
        {
            QSqlQuery pragma(db);
            pragma.exec(QStringLiteral("PRAGMA query_only = 1"));
        }
        sqlite3 *handle = Db::sqliteHandle(db);
        if (!handle)
            outcome = R::failure(QStringLiteral("no SQLite handle"));
        else {
            // Memory that runs out while the rows are held ends the run, not the program.
            try {
                outcome = runReportOnHandle(handle, statement, keepGoing, limits);
            } catch (const std::bad_alloc &) {
                outcome = resultTooLarge(limits);
            }
        }
    }
    Db::closeConnection(connectionName);
    return outcome;
}

} // namespace Dovrak::SelfReport
