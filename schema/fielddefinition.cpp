/*
 * Finds the table that a layout field's stored value refers to, and tidies captions for display.
 * bindLookupTable relies on classTable for tree classes, whose table name comes from the database
 * and therefore has to pass existingTable.
 */
#include "schema/fielddefinition.h"

#include "common/db/query.h"
#include "schema/viewselect.h"

namespace Dovrak::Schema {

Result<QString> classTable(const QSqlDatabase &db, int classId)
{
    const Result<QVariant> table = Db::scalar(
        db, QStringLiteral("SELECT fItemTable FROM tblItemClass WHERE fitemclassid = ? AND fItemType = '0'"), {classId});
    if (!table)
        return Result<QString>::failure(table.error());
    // A NULL or empty fItemTable is reported as a class that does not exist.
    if (table->toString().isEmpty())
        return Result<QString>::failure(QStringLiteral("基础资料类别不存在: %1").arg(classId));
    return existingTable(db, table->toString());
}

Result<LookupTable> bindLookupTable(const QSqlDatabase &db, FieldKind kind, int classId)
{
    switch (kind) {
    case FieldKind::Plain:
        return LookupTable{};
    case FieldKind::ListEntry:
        return LookupTable{QStringLiteral("tblSubType")};
    case FieldKind::ClassRecord: {
        const Result<QString> table = classTable(db, classId);
        if (!table)
            return Result<LookupTable>::failure(table.error());
        return LookupTable{*table};
    }
    }
    // Reached only by a number outside the three kinds, such as 3 cast to FieldKind.
    return Result<LookupTable>::failure(QStringLiteral("未知的字段类型: %1").arg(int(kind)));
}

QString captionWithoutColon(QString caption)
{
    caption = caption.trimmed();
    // Takes off ASCII and full-width colons in any mix, so "数量：:" becomes "数量".
    while (caption.endsWith(u':') || caption.endsWith(u'：'))
        caption.chop(1);
    return caption;
}

} // namespace Dovrak::Schema
