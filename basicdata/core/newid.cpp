/*
 * Raises a counter row with an upsert and reads it back in a second statement; both need the
 * caller's one transaction, or another caller's raise could fall between them and change the
 * number read.
 */
#include "newid.h"

#include "db/query.h"

namespace Dovrak::BasicData {

Result<int> takeNewId(const QSqlDatabase &db, const QString &key)
{
    const Status counted = Db::execute(db,
        QStringLiteral("INSERT INTO tblMaxNum (ftablename, fmaxnum) VALUES (?, 1) "
                       "ON CONFLICT (ftablename) DO UPDATE SET fmaxnum = fmaxnum + 1"),
        {key});
    if (!counted)
        return Result<int>::failure(counted.error());
    const Result<QVariant> id = Db::scalar(db, QStringLiteral("SELECT fmaxnum FROM tblMaxNum WHERE ftablename = ?"), {key});
    if (!id)
        return Result<int>::failure(id.error());
    return id->toInt();
}

} // namespace Dovrak::BasicData
