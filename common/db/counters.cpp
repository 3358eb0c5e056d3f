#include "common/db/counters.h"

namespace Dovrak::Db {

namespace {

// The id a counter without a row starts at.
int firstId(const QString &key)
{
    return key.compare(CounterUsers, Qt::CaseInsensitive) == 0 ? 2 : 1;
}

} // namespace

Result<qint64> nextId(const QSqlDatabase &db, const QString &key)
{
    Statements statements(db);
    return nextId(statements, key);
}

Result<qint64> nextId(Statements &statements, const QString &key)
{
    const Result<int> raised = statements.executeCounted(
        QStringLiteral("UPDATE tblMaxNum SET fmaxnum = fmaxnum + 1 WHERE ftablename = ?"), {key});
    if (!raised)
        return raised.problem();
    if (*raised == 0) {
        const int first = firstId(key);
        const Status inserted = statements.execute(QStringLiteral("INSERT INTO tblMaxNum (ftablename, fmaxnum) VALUES (?, ?)"),
                                                   {key, first});
        if (!inserted)
            return inserted.problem();
        return first;
    }
    const Result<QVariant> id = statements.scalar(QStringLiteral("SELECT fmaxnum FROM tblMaxNum WHERE ftablename = ?"), {key});
    if (!id)
        return id.problem();
    return id->toLongLong();
}

Status CounterIds::read()
{
    const Result<QVariant> stored = m_statements.scalar(QStringLiteral("SELECT fmaxnum FROM tblMaxNum WHERE ftablename = ?"),
                                                        {m_key});
    if (!stored)
        return stored.status();
    m_stored = stored->isValid() ? stored->toInt() : firstId(m_key) - 1;
    m_last = m_stored;
    return {};
}

Status CounterIds::store()
{
    if (m_last == m_stored)
        return {};
    const Status stored = m_statements.execute(
        QStringLiteral("INSERT INTO tblMaxNum (ftablename, fmaxnum) VALUES (?, ?) "
                       "ON CONFLICT (ftablename) DO UPDATE SET fmaxnum = excluded.fmaxnum"),
        {m_key, m_last});
    if (stored)
        m_stored = m_last;
    return stored;
}

} // namespace Dovrak::Db
