#include "common/db/counters.h"

namespace Dovrak::Db {

Result<int> nextId(const QSqlDatabase &db, const QString &key)
{
    Statements statements(db);
    return nextId(statements, key);
}

Result<int> nextId(Statements &statements, const QString &key)
{
    const Result<int> raised = statements.executeCounted(
        QStringLiteral("UPDATE tblMaxNum SET fmaxnum = fmaxnum + 1 WHERE ftablename = ?"), {key});
    if (!raised)
        return Result<int>::failure(raised.error());
    if (*raised == 0) {
        const int first = key.compare(CounterUsers, Qt::CaseInsensitive) == 0 ? 2 : 1;
        const Status inserted = statements.execute(
            QStringLiteral("INSERT INTO tblMaxNum (ftablename, fmaxnum) VALUES (?, ?)"), {key, first});
        if (!inserted)
            return Result<int>::failure(inserted.error());
        return first;
    }
    const Result<QVariant> id = statements.scalar(QStringLiteral("SELECT fmaxnum FROM tblMaxNum WHERE ftablename = ?"), {key});
    if (!id)
        return Result<int>::failure(id.error());
    return id->toInt();
}

} // namespace Dovrak::Db
