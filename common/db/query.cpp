/*
 * Runs SQL with bound values and reports each outcome as a result or an error text. The four
 * public functions share one path, run, which stops at the first failure, and differ only in what
 * they take from the executed query.
 */
#include "common/db/query.h"

#include "common/db/busywait.h"
#include "common/db/emptytext.h"

#include <QSqlError>

namespace Dovrak::Db {

// `error` must not be null; it is written only when false is returned.
static bool run(const QSqlDatabase &db, QSqlQuery &query, const QString &sql, const QVariantList &values, QString *error)
{
    if (const QString refused = refusedWhileWaiting(sql); !refused.isEmpty()) {
        *error = refused;
        return false;
    }
    // Qt wants this set before prepare and exec; the rows can then only be walked forwards.
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        *error = query.lastError().text();
        return false;
    }
    QVariantList bound = values;
    // Only a list with a null text needs its placeholders matched to table columns; others are
    // bound unchanged.
    if (holdsNullText(values)) {
        const Result<QList<bool>> text = textPlaceholders(sql, [&](const QString &table) { return tableColumns(db, table); });
        if (!text) {
            *error = text.error();
            return false;
        }
        bound = withEmptyText(values, *text);
    }
    // Positional binding: the order of the list decides which "?" gets which value.
    for (const QVariant &value : std::as_const(bound))
        query.addBindValue(value);
    if (!query.exec()) {
        *error = query.lastError().text();
        return false;
    }
    return true;
}

Result<QSqlQuery> select(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    QString error;
    if (!run(db, query, sql, values, &error))
        return Result<QSqlQuery>::failure(error);
    return query;
}

Status execute(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    QString error;
    if (!run(db, query, sql, values, &error))
        return Status::failure(error);
    return {};
}

Result<QVariant> scalar(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    QString error;
    if (!run(db, query, sql, values, &error))
        return Result<QVariant>::failure(error);
    return query.next() ? query.value(0) : QVariant();
}

Result<int> executeCounted(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    QString error;
    if (!run(db, query, sql, values, &error))
        return Result<int>::failure(error);
    // Qt gives -1 for a SELECT or when the count cannot be determined.
    return query.numRowsAffected();
}

} // namespace Dovrak::Db
