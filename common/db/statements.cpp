#include "common/db/statements.h"

#include "common/db/identifiers.h"

#include <QSqlError>

namespace Dovrak::Db {

Statements::Statements(const QSqlDatabase &db) : m_db(db) { }

Result<QSqlQuery *> Statements::run(const QString &sql, const QVariantList &values)
{
    auto found = m_queries.find(sql);
    if (found == m_queries.end()) {
        QSqlQuery query(m_db);
        query.setForwardOnly(true);
        if (!query.prepare(sql))
            return Result<QSqlQuery *>::failure(query.lastError().text());
        found = m_queries.insert(sql, query);
    }
    QSqlQuery &query = found.value();
    if (query.isActive())
        query.finish();
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec())
        return Result<QSqlQuery *>::failure(query.lastError().text());
    return &query;
}

Result<QSqlQuery *> Statements::select(const QString &sql, const QVariantList &values)
{
    return run(sql, values);
}

Status Statements::execute(const QString &sql, const QVariantList &values)
{
    const Result<QSqlQuery *> query = run(sql, values);
    if (!query)
        return Status::failure(query.error());
    (*query)->finish();
    return {};
}

Result<int> Statements::executeCounted(const QString &sql, const QVariantList &values)
{
    const Result<QSqlQuery *> query = run(sql, values);
    if (!query)
        return Result<int>::failure(query.error());
    const int count = (*query)->numRowsAffected();
    (*query)->finish();
    return count;
}

Result<QVariant> Statements::scalar(const QString &sql, const QVariantList &values)
{
    const Result<QSqlQuery *> query = run(sql, values);
    if (!query)
        return Result<QVariant>::failure(query.error());
    const QVariant value = (*query)->next() ? (*query)->value(0) : QVariant();
    (*query)->finish();
    return value;
}

Status Statements::readColumns(const QString &table)
{
    const Result<QString> quoted = checkedIdentifier(table);
    if (!quoted)
        return Status::failure(quoted.error());
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(*quoted)))
        return Status::failure(query.lastError().text());
    QSet<QString> columns;
    while (query.next())
        columns.insert(query.value(1).toString().toLower());
    m_columns.insert(table.toLower(), columns);
    return {};
}

Result<bool> Statements::hasColumn(const QString &table, const QString &column)
{
    const QString key = table.toLower();
    const bool known = m_columns.contains(key);
    if (known && m_columns.value(key).contains(column.toLower()))
        return true;
    // Not known yet, or the table may have gained the column since it was read.
    const Status read = readColumns(table);
    if (!read)
        return Result<bool>::failure(read.error());
    return m_columns.value(key).contains(column.toLower());
}

} // namespace Dovrak::Db
