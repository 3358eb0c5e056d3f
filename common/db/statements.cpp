/*
 * Caches one connection's prepared statements by exact SQL text and its tables' column lists by
 * lower-case name. select() runs on QSqlQuery, while the other running methods share statements on
 * SQLite's interface through runOnSqlite(). Both paths send their values through boundValues(),
 * which needs the column lists only when a null text is among them. Because statements are shared
 * by text, a callback of forEachRow() must not run the same text again: that would restart the
 * statement being looped over.
 */
#include "common/db/statements.h"

#include "common/db/emptytext.h"
#include "common/db/identifiers.h"

#include <QSqlError>

namespace Dovrak::Db {

Statements::Statements(const QSqlDatabase &db) : m_db(db) { }

Statements::~Statements()
{
    if (m_sqlite.empty())
        return;
    // Taken from a statement before the map is cleared, since m_db may no longer lead to this
    // connection.
    sqlite3 *handle = m_sqlite.begin()->second->connection();
    m_sqlite.clear();
    // Closed under these statements (against the rule above), the driver could not close the
    // connection and let go of it: it is left to close now that they are gone.
    if (sqliteHandle(m_db) != handle)
        closeSqliteHandle(handle);
}

Result<QSqlQuery *> Statements::run(const QString &sql, const QVariantList &values)
{
    auto found = m_queries.find(sql);
    if (found == m_queries.end()) {
        QSqlQuery query(m_db);
        // Forward-only spares Qt from keeping the rows already read; it has to be set before the
        // query runs.
        query.setForwardOnly(true);
        // A text that fails to prepare is not cached, so the next call tries it again, perhaps
        // after its table exists.
        if (!query.prepare(sql))
            return Result<QSqlQuery *>::failure(query.lastError().text());
        found = m_queries.insert(sql, query);
    }
    QSqlQuery &query = found.value();
    // A query left open by the previous run is finished before new values are bound; it stays
    // prepared.
    if (query.isActive())
        query.finish();
    const Result<QVariantList> bound = boundValues(sql, values);
    if (!bound)
        return bound.problem();
    for (int i = 0; i < bound->size(); ++i)
        query.bindValue(i, bound->at(i));
    if (!query.exec())
        return Result<QSqlQuery *>::failure(query.lastError().text());
    return &query;
}

Result<QVariantList> Statements::boundValues(const QString &sql, const QVariantList &values)
{
    // The common case: without a null text nothing is replaced, and the SQL need not be examined.
    if (!holdsNullText(values))
        return values;
    auto found = m_textPlaceholders.constFind(sql);
    if (found == m_textPlaceholders.cend()) {
        // Read afresh: customisation may have added the columns the statement names.
        const Result<QList<bool>> text = textPlaceholders(sql, [this](const QString &table) { return columnsOf(table, true); });
        if (!text)
            return text.problem();
        found = m_textPlaceholders.insert(sql, *text);
    }
    // For "SET a = ? WHERE b = ?" with a text column a and two null texts, the first is bound as
    // '' and the second stays NULL.
    return withEmptyText(values, *found);
}

Result<QSqlQuery *> Statements::select(const QString &sql, const QVariantList &values)
{
    return run(sql, values);
}

Result<SqliteStatement *> Statements::runOnSqlite(const QString &sql, const QVariantList &values, bool *row)
{
    auto found = m_sqlite.find(sql);
    if (found == m_sqlite.end()) {
        auto prepared = std::make_unique<SqliteStatement>(m_db);
        if (const Status done = prepared->prepare(sql); !done)
            return done.problem();
        // The map owns the statement through a pointer, so its address holds while other texts are
        // added.
        found = m_sqlite.emplace(sql, std::move(prepared)).first;
    }
    SqliteStatement *statement = found->second.get();
    // If the connection was closed or reopened since the preparation, the cached statement belongs
    // to the old handle and must not be stepped.
    if (sqliteHandle(m_db) != statement->connection())
        return Result<SqliteStatement *>::failure(QStringLiteral("Driver not loaded"));
    const Result<QVariantList> bound = boundValues(sql, values);
    if (!bound)
        return bound.problem();
    const Result<bool> ran = statement->run(*bound);
    if (!ran)
        return ran.problem();
    *row = *ran;
    return statement;
}

// A statement without rows is complete after the single step of runOnSqlite(); the reset then lets
// go of anything it held open.
Status Statements::execute(const QString &sql, const QVariantList &values)
{
    bool row = false;
    const Result<SqliteStatement *> statement = runOnSqlite(sql, values, &row);
    if (!statement)
        return statement.problem();
    (*statement)->reset();
    return {};
}

Result<int> Statements::executeCounted(const QString &sql, const QVariantList &values)
{
    bool row = false;
    const Result<SqliteStatement *> statement = runOnSqlite(sql, values, &row);
    if (!statement)
        return statement.problem();
    // Read at once, before another write on this connection replaces the count.
    const int count = (*statement)->changes();
    (*statement)->reset();
    return count;
}

Result<QVariant> Statements::scalar(const QString &sql, const QVariantList &values)
{
    bool row = false;
    const Result<SqliteStatement *> statement = runOnSqlite(sql, values, &row);
    if (!statement)
        return statement.problem();
    // Copied out before the reset drops the row. A NULL in the column gives a valid variant with a
    // null QString, unlike the invalid one for no row.
    const QVariant value = row ? (*statement)->value(0) : QVariant();
    (*statement)->reset();
    return value;
}

Status Statements::forEachRow(const QString &sql, const QVariantList &values,
                              const std::function<bool(const SqliteStatement &row)> &row)
{
    bool onRow = false;
    const Result<SqliteStatement *> statement = runOnSqlite(sql, values, &onRow);
    if (!statement)
        return statement.problem();
    // With no row the callback is not called. When it returns false the remaining rows stay unread
    // and the reset below ends the read.
    while (onRow && row(**statement)) {
        const Result<bool> next = (*statement)->next();
        // No reset is needed here: next() has already done it on failure.
        if (!next)
            return next.problem();
        onRow = *next;
    }
    (*statement)->reset();
    return {};
}

Result<QList<TableColumn>> Statements::columnsOf(const QString &table, bool reread)
{
    // SQL table names ignore case, so ICItem and icitem share one entry.
    const QString key = table.toLower();
    if (!reread) {
        const auto known = m_columns.constFind(key);
        if (known != m_columns.cend())
            return *known;
    }
    const Result<QList<TableColumn>> columns = tableColumns(m_db, table);
    // A failed read is not stored, and a list known from before stays in place.
    if (columns)
        m_columns.insert(key, *columns);
    return columns;
}

Result<std::optional<Affinity>> Statements::columnAffinity(const QString &table, const QString &column)
{
    using Found = Result<std::optional<Affinity>>;
    // Refuses a name that is no valid identifier before it reaches the query for the columns.
    if (const Result<QString> quoted = checkedIdentifier(table); !quoted)
        return Found::failure(quoted.error());
    const auto find = [&](bool reread) -> Found {
        const Result<QList<TableColumn>> columns = columnsOf(table, reread);
        if (!columns)
            return columns.problem();
        for (const TableColumn &candidate : *columns) {
            if (candidate.name.compare(column, Qt::CaseInsensitive) == 0)
                return std::optional<Affinity>(candidate.affinity);
        }
        // A missing column is a success without a value; a failure means the columns could not be
        // read.
        return std::optional<Affinity>();
    };
    // Asked before find(false), which itself fills the cache. A table first read just now is thus
    // not read twice for a column it lacks.
    const bool known = m_columns.contains(table.toLower());
    const Found found = find(false);
    // Known before and without the column: the table may have gained it since it was read.
    if (found && !found->has_value() && known)
        return find(true);
    return found;
}

Result<bool> Statements::hasColumn(const QString &table, const QString &column)
{
    const Result<std::optional<Affinity>> affinity = columnAffinity(table, column);
    if (!affinity)
        return affinity.problem();
    return affinity->has_value();
}

} // namespace Dovrak::Db
