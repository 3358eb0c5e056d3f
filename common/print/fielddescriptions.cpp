/*
 * Reads the field names and captions of one bill type in a single query and returns them as a
 * list, or passes on the error of a query that failed.
 */
#include "common/print/fielddescriptions.h"

#include "common/db/query.h"

#include <QSqlQuery>

namespace Dovrak::Print {

Result<QList<FieldDescription>> loadFieldDescriptions(const QSqlDatabase &db, int typeId)
{
    using R = Result<QList<FieldDescription>>;
    Result<QSqlQuery> query = Db::select(
        db, QStringLiteral("SELECT fFieldName, fFieldDesc FROM tblViewDesc WHERE fTypeid = ? ORDER BY rowid"), {typeId});
    if (!query)
        return R::failure(query.error());
    QList<FieldDescription> fields;
    // A type without rows gives an empty list, not a failure.
    while (query.value().next()) {
        fields.append(FieldDescription{query.value().value(0).toString(), query.value().value(1).toString().remove(u'：')});
    }
    return fields;
}

} // namespace Dovrak::Print
