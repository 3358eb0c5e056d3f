/*
 * Checks and quotes names for use in SQL, looks up tables and columns, and escapes text for LIKE.
 * Checking comes before quoting, because quoting itself examines nothing.
 */
#include "common/db/identifiers.h"

#include "common/db/columntypes.h"

#include <QSqlQuery>

#include <algorithm>

namespace Dovrak::Db {

bool isValidIdentifier(QStringView name)
{
    if (name.isEmpty() || name.size() > 128)
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        const bool digit = c >= u'0' && c <= u'9';
        // ASCII only: "t1" passes, while "1t", "a b" and a Chinese name do not.
        if (!letter && !(digit && i > 0))
            return false;
    }
    return true;
}

QString quoteIdentifier(const QString &name)
{
    // A quote inside the name is not doubled; a checked name holds none.
    return u'"' + name + u'"';
}

Result<QString> checkedIdentifier(const QString &name)
{
    if (!isValidIdentifier(name))
        return Result<QString>::failure(QStringLiteral("非法的名称: %1").arg(name));
    return quoteIdentifier(name);
}

bool tableExists(const QSqlDatabase &db, const QString &name)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND name = ? COLLATE NOCASE"));
    query.addBindValue(name);
    // A query that fails also reads as "does not exist".
    return query.exec() && query.next();
}

bool columnExists(const QSqlDatabase &db, const QString &table, const QString &column)
{
    if (!isValidIdentifier(table))
        return false;
    const Result<QList<TableColumn>> columns = tableColumns(db, table);
    // Columns that cannot be read count as absent.
    return columns && std::any_of(columns->cbegin(), columns->cend(), [&column](const TableColumn &candidate) {
               return candidate.name.compare(column, Qt::CaseInsensitive) == 0;
           });
}

QString escapeLike(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        // The backslash is escaped too, being the escape character itself: 5%_a becomes 5\%\_a.
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped.append(u'\\');
        escaped.append(c);
    }
    return escaped;
}

} // namespace Dovrak::Db
