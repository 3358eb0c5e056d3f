#include "selfreport/core/reportrun.h"

#include "common/db/connection.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>

#include <sqlite3.h>

#include <atomic>

namespace Dovrak::SelfReport {

namespace {

// Lets a statement read and call functions only; the users' passwords read as NULL. `denied` (a bool)
// records a refusal, so that a statement that failed to prepare for it is told apart from one with an
// error of its own.
int authorizeReportStatement(void *denied, int action, const char *first, const char *second, const char *, const char *)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        // second is the function's name.
        if (!second || sqlite3_stricmp(second, "load_extension") != 0)
            return SQLITE_OK;
        break;
    case SQLITE_READ:
        if (first && second && sqlite3_stricmp(first, "tblUser") == 0 && sqlite3_stricmp(second, "fPassword") == 0)
            return SQLITE_IGNORE;
        return SQLITE_OK;
    default:
        break;
    }
    *static_cast<bool *>(denied) = true;
    return SQLITE_DENY;
}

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

// Runs the checked statement on an open read-only handle.
Result<QueryResult> runReportOnHandle(sqlite3 *handle, const BoundStatement &statement, const KeepGoing &keepGoing)
{
    using R = Result<QueryResult>;
    const QByteArray sql = statement.sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    bool denied = false;
    sqlite3_set_authorizer(handle, &authorizeReportStatement, &denied);
    const int prepared = sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &stmt, &tail);
    if (prepared != SQLITE_OK) {
        const QString reason = reportSqliteError(handle);
        sqlite3_finalize(stmt);
        sqlite3_set_authorizer(handle, nullptr, nullptr);
        if (prepared == SQLITE_AUTH || denied)
            return R::refused(RunProblem::NotOneQuery, MsgOnlyOneQuery);
        return R::failure(reason);
    }
    struct StatementGuard
    {
        sqlite3 *handle;
        sqlite3_stmt *stmt;
        ~StatementGuard()
        {
            sqlite3_finalize(stmt);
            sqlite3_progress_handler(handle, 0, nullptr, nullptr);
            sqlite3_set_authorizer(handle, nullptr, nullptr);
        }
    } guard{handle, stmt};

    const QString rest = tail ? QString::fromUtf8(tail, sql.constData() + sql.size() - tail) : QString();
    if (!stmt || !rest.trimmed().isEmpty() || !sqlite3_stmt_readonly(stmt))
        return R::refused(RunProblem::NotOneQuery, MsgOnlyOneQuery);
    if (sqlite3_bind_parameter_count(stmt) != statement.values.size())
        return R::failure(QStringLiteral("报表SQL语句中的参数个数不符 (%1 / %2)")
                              .arg(sqlite3_bind_parameter_count(stmt))
                              .arg(statement.values.size()));
    for (int i = 0; i < statement.values.size(); ++i) {
        if (bindReportValue(stmt, i + 1, statement.values.at(i)) != SQLITE_OK)
            return R::failure(reportSqliteError(handle));
    }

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
    for (;;) {
        const int step = sqlite3_step(stmt);
        if (step == SQLITE_DONE)
            break;
        if (step != SQLITE_ROW) {
            if (progress.stopped)
                return R::cancelled();
            return R::failure(reportSqliteError(handle));
        }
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
        const QVariant handleValue = db.driver()->handle();
        sqlite3 *handle = handleValue.isValid() && qstrcmp(handleValue.typeName(), "sqlite3*") == 0
            ? *static_cast<sqlite3 *const *>(handleValue.constData())
            : nullptr;
        if (!handle)
            outcome = R::failure(QStringLiteral("no SQLite handle"));
        else
            outcome = runReportOnHandle(handle, statement, keepGoing);
    }
    Db::closeConnection(connectionName);
    return outcome;
}

} // namespace Dovrak::SelfReport
