#pragma once

#include "common/db/columntypes.h"
#include "common/db/sqlitestatement.h"
#include "common/platform/result.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

namespace Dovrak::Db {

// The statements of one connection, each prepared the first time it runs and reused afterwards,
// and the columns of the tables it has looked at, read once: for work that runs the same few
// statements many times (the bill engine, cost runs, reports). Keep one per connection, and no
// longer than the connection. A null QString that sets a text column is bound as '' (emptytext.h).
// Statements that return no rows to the caller (execute, executeCounted, scalar) run on SQLite's
// own interface (sqlitestatement.h); select hands out a QSqlQuery.
//
//   Statements statements(db);
//   Result<QSqlQuery *> rows = statements.select(u"SELECT fbillno FROM icstockbill WHERE finterid = ?"_s, {id});
//   while ((*rows)->next()) ...
//   (*rows)->finish();                 // or leave it to the next run of the same text
class Statements
{
public:
    explicit Statements(const QSqlDatabase &db);
    ~Statements();
    Statements(const Statements &) = delete;
    Statements &operator=(const Statements &) = delete;

    const QSqlDatabase &database() const { return m_db; }

    // Runs `sql` with positional values. The query returned is positioned before its first row and
    // stays valid until the same text runs again.
    Result<QSqlQuery *> select(const QString &sql, const QVariantList &values = {});
    Status execute(const QString &sql, const QVariantList &values = {});
    Result<int> executeCounted(const QString &sql, const QVariantList &values = {});
    // The first column of the first row; an invalid QVariant when there is no row.
    Result<QVariant> scalar(const QString &sql, const QVariantList &values = {});
    // Runs `sql` and hands each row to `row`, which reads its columns (SqliteStatement::value) and
    // returns false to stop before the next one.
    Status forEachRow(const QString &sql, const QVariantList &values, const std::function<bool(const SqliteStatement &row)> &row);

    // The columns of `table` in lower case, read once; reread when asked for a column it lacks,
    // since customisation can add columns while a connection is open.
    Result<bool> hasColumn(const QString &table, const QString &column);
    // The affinity of a column, read as hasColumn reads it; none when the table lacks the column.
    Result<std::optional<Affinity>> columnAffinity(const QString &table, const QString &column);

    // What a user of these statements worked out from the account set and keeps with them, under a
    // key of its own (the address of something of the user's): empty until it keeps something, gone
    // with the statements. For rules read once per connection rather than by every save
    // (Stock::ZeroRule::read); the user judges when its value is stale.
    std::any &kept(const void *key) { return m_kept[key]; }

private:
    Result<QSqlQuery *> run(const QString &sql, const QVariantList &values);
    // The statement of `sql` on SQLite's interface, run with `values` to its first row or its end
    // (whether it stands on a row in `row`); it still has to be reset.
    Result<SqliteStatement *> runOnSqlite(const QString &sql, const QVariantList &values, bool *row);
    Result<QList<TableColumn>> columnsOf(const QString &table, bool reread);
    // `values` with '' for a null QString that sets a text column (emptytext.h).
    Result<QVariantList> boundValues(const QString &sql, const QVariantList &values);

    QSqlDatabase m_db;
    QHash<QString, QSqlQuery> m_queries;
    std::unordered_map<QString, std::unique_ptr<SqliteStatement>> m_sqlite;
    // Of the statements that ran with a null QString: which placeholders set a text column.
    QHash<QString, QList<bool>> m_textPlaceholders;
    QHash<QString, QList<TableColumn>> m_columns; // by table name in lower case
    std::unordered_map<const void *, std::any> m_kept;
};

} // namespace Dovrak::Db
