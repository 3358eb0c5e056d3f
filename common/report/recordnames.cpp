#include "common/report/recordnames.h"

#include "common/db/query.h"
#include "common/query/condition.h"

#include <QSqlError>

#include <algorithm>

namespace Dovrak::Report {

RecordNames::RecordNames(const QSqlDatabase &db, const QString &table) : m_query(db)
{
    m_query.setForwardOnly(true);
    m_prepared = m_query.prepare(QStringLiteral("SELECT fname FROM %1 WHERE fitemid = ?").arg(table));
}

Result<QString> RecordNames::name(qint64 id)
{
    if (id == 0)
        return QString();
    if (const auto found = m_names.constFind(id); found != m_names.constEnd())
        return *found;
    if (!m_prepared)
        return Result<QString>::failure(m_query.lastError().text());
    m_query.bindValue(0, id);
    if (!m_query.exec())
        return Result<QString>::failure(m_query.lastError().text());
    const QString found = m_query.next() ? m_query.value(0).toString() : QString();
    m_query.finish();
    m_names.insert(id, found);
    return found;
}

QString nocaseFolded(const QString &text)
{
    const auto upper = [](QChar c) { return c >= u'A' && c <= u'Z'; };
    if (std::none_of(text.cbegin(), text.cend(), upper))
        return text;
    QString folded = text;
    for (QChar &c : folded) {
        if (upper(c))
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return folded;
}

Result<QSet<qint64>> recordIdsInRange(const QSqlDatabase &db, const QString &table, const Query::CodeRange &range)
{
    const Query::Condition codes = range.condition(QStringLiteral("fnumber"), Query::CodeRangeForm::PrefixInclusive);
    Result<QSqlQuery> query = Db::select(db, QStringLiteral("SELECT fitemid FROM ") + table + codes.where(), codes.values());
    if (!query)
        return Result<QSet<qint64>>(query.problem());
    QSet<qint64> ids;
    while (query->next())
        ids.insert(query->value(0).toLongLong());
    if (query->lastError().isValid())
        return Result<QSet<qint64>>::failure(query->lastError().text());
    return ids;
}

} // namespace Dovrak::Report
