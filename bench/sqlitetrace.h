#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <sqlite3.h>

namespace Dovrak::Bench {

// The SQLite connection under `db`, or null when it has none (no driver, or not SQLite's).
inline sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

namespace Detail {

// SQLite also traces what runs inside a statement: a trigger, traced with a comment ("-- name") in
// place of the statement's text, and a statement started by another (the one a table-valued pragma such
// as pragma_table_info runs), traced with its text behind "-- ". Only the statements the procedure
// started are kept, those traced with their own text: each starts the rest again when it is run.
inline int appendTracedStatement(unsigned type, void *context, void *statement, void *text)
{
    if (type != SQLITE_TRACE_STMT)
        return 0;
    auto *prepared = static_cast<sqlite3_stmt *>(statement);
    if (qstrcmp(static_cast<const char *>(text), sqlite3_sql(prepared)) != 0)
        return 0;
    char *sql = sqlite3_expanded_sql(prepared);
    if (sql) {
        static_cast<QStringList *>(context)->append(QString::fromUtf8(sql));
        sqlite3_free(sql);
    }
    return 0;
}

} // namespace Detail

// From now on every statement started on `handle` (not those run inside one) is appended to
// `statements`, its values written in, until stopStatementTrace: what a procedure ran, to be run again
// bare.
inline void startStatementTrace(sqlite3 *handle, QStringList *statements)
{
    sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, Detail::appendTracedStatement, statements);
}

inline void stopStatementTrace(sqlite3 *handle)
{
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
}

} // namespace Dovrak::Bench
