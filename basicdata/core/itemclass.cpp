/*
 * Loads the row of a class and hands it out only once both its table and its view name have passed
 * checkTableName.
 */
#include "basicdata/core/itemclass.h"

#include "common/db/identifiers.h"
#include "common/db/query.h"

namespace Dovrak::BasicData {

Status checkTableName(const QSqlDatabase &db, const QString &name)
{
    if (!Db::isValidIdentifier(name) || !Db::tableExists(db, name))
        return Status::failure(QStringLiteral("表或视图不存在: %1").arg(name));
    return {};
}

Result<ItemClass> readItemClass(const QSqlDatabase &db, int classId)
{
    Result<QSqlQuery> query = Db::select(
        db, QStringLiteral("SELECT fItemName, fItemTable, fViewName FROM tblItemClass WHERE fitemclassid = ?"), {classId});
    if (!query)
        return Result<ItemClass>::failure(query.error());
    // A missing row is a refusal with a message for the user, whereas a failed query or a bad name
    // is a failure.
    if (!query.value().next())
        return Result<ItemClass>::refused(MsgNoItemClass);
    ItemClass itemClass;
    itemClass.id = classId;
    itemClass.name = query.value().value(0).toString();
    // Trimmed before the check, so that blanks around a stored name neither fail it nor reach the
    // callers.
    itemClass.table = query.value().value(1).toString().trimmed();
    itemClass.view = query.value().value(2).toString().trimmed();
    for (const QString &name : {itemClass.table, itemClass.view}) {
        if (const Status checked = checkTableName(db, name); !checked)
            return Result<ItemClass>::failure(checked.error());
    }
    return itemClass;
}

} // namespace Dovrak::BasicData
