#pragma once

#include "common/platform/result.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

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

// One statement run on SQLite's own interface, prepared once. Values are bound and read as the Qt
// driver binds and reads them (a null QString binds NULL, a NULL reads as a null QString, an
// integer as a qint64), without the driver's work on every run (a record of the columns, an error
// object, a name for every placeholder), which costs more than SQLite's own work for the short
// statements a save runs many times. Destroy it before its connection closes.
//
//   auto statement = SqliteStatement::prepare(db, u"SELECT fname FROM icitem WHERE fitemid = ?"_s);
//   Result<bool> row = (*statement)->run({itemId});
//   const QString name = *row ? (*statement)->value(0).toString() : QString();
//   (*statement)->reset();
class SqliteStatement
{
public:
    static Result<std::unique_ptr<SqliteStatement>> prepare(const QSqlDatabase &db, const QString &sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    // Starts the statement over with `values` for its placeholders, in order, and runs it to its
    // first row (true) or its end (false).
    Result<bool> run(const QVariantList &values);
    // Moves on to the next row: true when there is one.
    Result<bool> next();
    // The value of a column of the row the statement stands on.
    QVariant value(int column) const;
    // The rows the last INSERT, UPDATE or DELETE changed.
    int changes() const;
    // Lets go of the row it stands on (and of the read it holds open).
    void reset();
    // The SQLite connection it runs on.
    sqlite3 *connection() const { return m_handle; }

private:
    SqliteStatement(sqlite3 *handle, sqlite3_stmt *statement) : m_handle(handle), m_statement(statement) { }
    Status bind(int place, const QVariant &value);
    // Refused inside the busy-wait sign (busywait.h).
    Status refuseInsideSign() const;
    Problem failure(const QString &doing) const;

    sqlite3 *m_handle;
    sqlite3_stmt *m_statement;
};

} // namespace Dovrak::Db
