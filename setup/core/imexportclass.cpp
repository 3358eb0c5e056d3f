/*
 * Fetches tree classes from the database: one function lists them by id, the other reads a single
 * class and then, from that result, its field definitions; the first problem met ends either call
 * and goes back to the caller.
 */
#include "setup/core/imexportclass.h"

#include "common/db/query.h"

#include <QSqlQuery>

namespace Dovrak::Setup {

Result<QList<ImExportClass>> loadItemClasses(const QSqlDatabase &db)
{
    Result<QSqlQuery> query = Db::select(db,
                                         QStringLiteral("SELECT fitemclassid, fItemName, fItemTable FROM tblItemClass "
                                                        "WHERE fItemType = '0' ORDER BY fitemclassid"));
    if (!query)
        return query.problem();
    QList<ImExportClass> classes;
    // No matching rows give an empty list, not a problem. Only the table name is trimmed.
    while (query->next())
        classes.append({query->value(0).toInt(), query->value(1).toString(), query->value(2).toString().trimmed()});
    return classes;
}

Result<ImExportClassDefinition> readClassDefinition(const QSqlDatabase &db, int classId)
{
    const Result<BasicData::ItemClass> itemClass = BasicData::readItemClass(db, classId);
    if (!itemClass)
        return itemClass.problem();
    const Result<QList<BasicData::FieldDefinition>> fields = BasicData::readFieldDefinitions(db, *itemClass);
    if (!fields)
        return fields.problem();
    return ImExportClassDefinition{*itemClass, *fields};
}

} // namespace Dovrak::Setup
