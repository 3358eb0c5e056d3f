#include "common/db/query.h"

#include <QSqlError>

namespace Dovrak::Db {

static bool run(QSqlQuery &query, const QString &sql, const QVariantList &values, QString *error)
{
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        *error = query.lastError().text();
        return false;
    }
    for (const QVariant &value : values)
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
    if (!run(query, sql, values, &error))
        return Result<QSqlQuery>::failure(error);
    return query;
}

Status execute(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    QString error;
    if (!run(query, sql, values, &error))
        return Status::failure(error);
    return {};
}

Result<QVariant> scalar(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    QString error;
    if (!run(query, sql, values, &error))
        return Result<QVariant>::failure(error);
    return query.next() ? query.value(0) : QVariant();
}

Result<int> executeCounted(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    QString error;
    if (!run(query, sql, values, &error))
        return Result<int>::failure(error);
    return query.numRowsAffected();
}

} // namespace Dovrak::Db
