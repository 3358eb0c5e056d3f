#include "common/db/counters.h"

namespace Dovrak::Db {

namespace {

// The id a counter without a row starts at.
qint64 firstId(const QString &key)
{
    return key.compare(CounterUsers, Qt::CaseInsensitive) == 0 ? 2 : 1;
}

// What the records of a counter are called in its message.
QString kindOf(const QString &key)
{
    const std::pair<const QString &, QString> kinds[] = {{CounterBills, QStringLiteral("单据")},
                                                         {CounterItems, QStringLiteral("基础资料")},
                                                         {CounterListEntries, QStringLiteral("代码")},
                                                         {CounterUsers, QStringLiteral("用户")}};
    for (const auto &[counter, kind] : kinds) {
        if (key.compare(counter, Qt::CaseInsensitive) == 0)
            return kind;
    }
    return QStringLiteral("记录");
}

template<typename T> Result<T> atEnd(const QString &key)
{
    return Result<T>::refused(counterAtEndMessage(key));
}

} // namespace

QString counterAtEndMessage(const QString &key)
{
    return QStringLiteral("内码已用到最大值 %1，不能再增加新的%2!").arg(LastId).arg(kindOf(key));
}

Result<qint64> nextId(const QSqlDatabase &db, const QString &key)
{
    Statements statements(db);
    return nextId(statements, key);
}

Result<qint64> nextId(Statements &statements, const QString &key)
{
    // A counter at its end is left as it is: SQLite would store the sum as a REAL past the last
    // integer, and read back it gives an id far below the ones in use.
    const Result<int> raised = statements.executeCounted(
        QStringLiteral("UPDATE tblMaxNum SET fmaxnum = fmaxnum + 1 WHERE ftablename = ? AND fmaxnum < ?"), {key, LastId});
    if (!raised)
        return raised.problem();
    if (*raised == 0) {
        const Result<QVariant> stored = statements.scalar(QStringLiteral("SELECT 1 FROM tblMaxNum WHERE ftablename = ?"), {key});
        if (!stored)
            return stored.problem();
        if (stored->isValid())
            return atEnd<qint64>(key);
        const qint64 first = firstId(key);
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
    // A counter stored past the last integer (as a REAL) is at its end.
    m_stored = !stored->isValid() ? firstId(m_key) - 1 : stored->typeId() == QMetaType::Double ? LastId : stored->toLongLong();
    m_last = m_stored;
    return {};
}

Result<qint64> CounterIds::take()
{
    if (m_last >= LastId)
        return atEnd<qint64>(m_key);
    return ++m_last;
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
