#include "common/report/recordnames.h"

#include <QSqlError>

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

} // namespace Dovrak::Report
