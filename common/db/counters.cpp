#include "common/db/counters.h"

#include "common/db/query.h"

namespace Dovrak::Db {

Result<int> nextId(const QSqlDatabase &db, const QString &key)
{
    const Result<int> raised = Db::executeCounted(
        db, QStringLiteral("UPDATE tblMaxNum SET fmaxnum = fmaxnum + 1 WHERE ftablename = ?"), {key});
    if (!raised)
        return Result<int>::failure(raised.error());
    if (*raised == 0) {
        const int first = key.compare(CounterUsers, Qt::CaseInsensitive) == 0 ? 2 : 1;
        const Status inserted = Db::execute(db, QStringLiteral("INSERT INTO tblMaxNum (ftablename, fmaxnum) VALUES (?, ?)"),
                                            {key, first});
        if (!inserted)
            return Result<int>::failure(inserted.error());
        return first;
    }
    const Result<QVariant> id = Db::scalar(db, QStringLiteral("SELECT fmaxnum FROM tblMaxNum WHERE ftablename = ?"), {key});
    if (!id)
        return Result<int>::failure(id.error());
    return id->toInt();
}

} // namespace Dovrak::Db
