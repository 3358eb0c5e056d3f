#pragma once

#include "common/db/busywait.h"
#include "common/platform/result.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <sqlite3.h>

#include <string_view>

namespace Dovrak::Db {

// The SQLite connection under a Qt connection; null when its driver is not SQLite's or it is closed.
sqlite3 *sqliteHandle(const QSqlDatabase &db);

// Closes an SQLite connection that its driver could not close (a statement of ours was still open).
void closeSqliteHandle(sqlite3 *handle);

// Binds `value` to the place `place` (numbered from 1) of `statement` as the Qt driver binds it; the
// SQLite result code.
int bindAsTheDriver(sqlite3_stmt *statement, int place, const QVariant &value);

// Runs a statement without values and without rows once (BEGIN IMMEDIATE, COMMIT, ROLLBACK).
Status executeOnce(const QSqlDatabase &db, const char *sql);

// One statement run on SQLite's own interface, prepared once and run many times. Values are bound as the
// Qt driver binds them (a null QString binds NULL), without the driver's work on every run (a record of
// the columns, an error object, a name for every placeholder), which costs more than SQLite's own work
// for the short statements a save runs many times; and rows are read column by column in their stored
// types, without a variant per value, where bill lines go by the hundred thousand. Inside the busy-wait
// sign (busywait.h) it is refused, prepared or stepped, whenever it was prepared. Destroy it before its
// connection closes; the code that reads its columns links SQLite.
//
// Run with values, read as the Qt driver reads (a NULL as a null QString, an integer as a qint64):
//
//   Db::SqliteStatement statement(db);
//   Status done = statement.prepare(u"SELECT fname FROM icitem WHERE fitemid = ?"_s);
//   Result<bool> row = statement.run({itemId});
//   const QString name = row && *row ? statement.value(0).toString() : QString();
//   statement.reset();
//
// Or bound place by place (numbered from 0) and stepped by hand, each column read as stored:
//
//   statement.reset();
//   statement.bind(0, itemId);
//   int stepped = SQLITE_ROW;
//   while ((stepped = statement.step()) == SQLITE_ROW)
//       sum += statement.number(1);
//   if (stepped != SQLITE_DONE)
//       return statement.failure();
class SqliteStatement
{
public:
    // A statement on `db`, to be prepared.
    explicit SqliteStatement(const QSqlDatabase &db) : m_handle(sqliteHandle(db)) { }
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    // Prepares `sql`, one statement (a second one after it is refused, as the driver refuses it).
    Status prepare(const QString &sql);

    // Binds the values to the places from `first` on (numbered from 0), as the driver binds them.
    Status bind(int first, const QVariantList &values);
    Status bind(int place, const QVariant &value);
    Status bind(int place, qint64 value)
    {
        return sqlite3_bind_int64(m_statement, place + 1, value) == SQLITE_OK ? Status() : failure();
    }
    Status bind(int place, double value)
    {
        return sqlite3_bind_double(m_statement, place + 1, value) == SQLITE_OK ? Status() : failure();
    }
    // A text as bind(place, QVariant(text)) binds it (a null QString binds NULL), handed over as UTF-8,
    // the set's own encoding: for statements that bind many texts, which SQLite would otherwise
    // convert one by one.
    Status bindText(int place, const QString &text);

    // Starts the statement over with `values` for its placeholders, in order, and runs it to its first
    // row (true) or its end (false). Its errors are worded as the driver's.
    Result<bool> run(const QVariantList &values);
    // Moves on to the next row: true when there is one. Its errors are worded as the driver's.
    Result<bool> next();
    // Moves on to the next row: SQLITE_ROW, SQLITE_DONE, or an error code whose text failure() gives
    // (SQLITE_AUTH inside the busy-wait sign, where it is refused).
    int step()
    {
        if (insideBusyWaitSign()) [[unlikely]]
            return refuseStep();
        return sqlite3_step(m_statement);
    }
    // Starts the statement over with the values bound, and lets go of the row it stood on (and of the
    // read it held open).
    void reset() { sqlite3_reset(m_statement); }

    // The value of a column of the row the statement stands on, as the driver reads it.
    QVariant value(int column) const;
    qint64 integer(int column) const { return sqlite3_column_int64(m_statement, column); }
    double number(int column) const { return sqlite3_column_double(m_statement, column); }
    bool isNull(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    // The column's stored type: SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL.
    int type(int column) const { return sqlite3_column_type(m_statement, column); }
    // A text column's UTF-8 bytes, valid until the statement moves on.
    std::string_view text(int column) const
    {
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        return bytes ? std::string_view(bytes, size_t(sqlite3_column_bytes(m_statement, column))) : std::string_view();
    }
    // A text column as a QString: empty (null) for NULL, else its text as SQLite gives it.
    QString textOf(int column) const
    {
        if (isNull(column))
            return QString();
        const std::string_view bytes = text(column);
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    }

    // The rows the last INSERT, UPDATE or DELETE changed.
    int changes() const;
    // Why the last step, bind or preparation failed: SQLite's text, or the refusal inside the sign.
    Status failure() const;
    // The SQLite connection it runs on.
    sqlite3 *connection() const { return m_handle; }

private:
    // Logs and refuses a step inside the busy-wait sign.
    int refuseStep();
    // Whether the last step was refused, inside the sign that still runs.
    bool refused() const { return m_refused && insideBusyWaitSign(); }
    Problem failure(const QString &doing) const;

    sqlite3 *m_handle = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    // A step was refused inside a sign: what failure() says while that sign runs. Set where a step is
    // refused and never cleared, so that a step outside a sign costs no more than its look at the sign.
    bool m_refused = false;
};

} // namespace Dovrak::Db
