/*
 * Builds the list of fields an import can fill and pairs it with the sheet's columns. The fields
 * come from the class definition with extra rows added, the columns from the sheet's first row.
 * The two are matched purely by position, so the order of both lists decides which column feeds
 * which field.
 */
#include "setup/core/importfields.h"

#include "setup/core/basicdatasheet.h"
#include "setup/core/imexportclass.h"

namespace Dovrak::Setup {

Result<QList<ImportField>> loadImportFields(const QSqlDatabase &db, int classId)
{
    const Result<ImExportClassDefinition> definition = readClassDefinition(db, classId);
    if (!definition)
        return definition.problem();
    QList<ImportField> fields;
    for (const BasicData::FieldDefinition &field : definition->fields) {
        if (isImportFieldName(field.fieldName, QLatin1StringView("ffullname")))
            continue;
        ImportField row;
        row.caption = field.caption;
        row.required = field.required;
        row.fieldName = field.fieldName;
        row.valueClassId = field.valueClassId;
        row.valueKind = field.valueClassKind;
        row.fieldType = field.fieldType;
        fields.append(row);
        // Puts the two extra rows at indexes 2 and 3. The skipped ffullname doesn't count towards
        // the two, and the size jumps to 4 here, so this happens once.
        if (fields.size() == 2) {
            fields.append({ImportField::Role::CategoryFlag, CategoryFlagCaption, false, {}, 0, -1, BasicData::TextField});
            fields.append({ImportField::Role::Parent, ParentCaption, false, {}, 0, -1, BasicData::TextField});
        }
    }
    // Fewer than 4 means the class gave fewer than two usable fields, so the extra rows were never
    // added.
    if (fields.size() < 4)
        return Result<QList<ImportField>>::failure(MsgIncompleteFields);
    if (classId == ItemClassId) {
        fields.append(
            {ImportField::Role::Value, OpeningQtyCaption, false, QStringLiteral("fQty"), 0, -1, BasicData::NumberField});
        fields.append(
            {ImportField::Role::Value, OpeningAmountCaption, false, QStringLiteral("fAmount"), 0, -1, BasicData::NumberField});
    }
    return fields;
}

bool isOpeningQtyField(const ImportField &field)
{
    // The caption must match too, so a class's own fQty under another caption isn't taken for the
    // opening quantity.
    return field.caption == OpeningQtyCaption && isImportFieldName(field.fieldName, QLatin1StringView("fQty"));
}

bool isOpeningAmountField(const ImportField &field)
{
    return field.caption == OpeningAmountCaption && isImportFieldName(field.fieldName, QLatin1StringView("fAmount"));
}

QList<SheetColumn> sheetColumns(const QList<QVariantList> &sheet)
{
    QList<SheetColumn> columns;
    if (sheet.isEmpty())
        return columns;
    const QVariantList &headings = sheet.first();
    for (qsizetype c = 0; c < headings.size(); ++c) {
        const QString heading = sheetCellText(headings.at(c)).trimmed();
        // Blank headings are dropped but still counted: headings A, blank, B give columns 1 and 3.
        if (!heading.isEmpty())
            columns.append({true, heading, int(c + 1)});
    }
    return columns;
}

bool moveSheetColumn(QList<SheetColumn> &columns, int row, int step)
{
    const int other = row + step;
    if (row < 0 || row >= columns.size() || other < 0 || other >= columns.size() || step == 0)
        return false;
    // The entry moves with its sheet column number, which changes the field it is mapped to.
    columns.swapItemsAt(row, other);
    return true;
}

QList<int> mapColumns(const QList<SheetColumn> &columns, qsizetype fieldCount)
{
    QList<int> mapping(fieldCount, 0);
    qsizetype k = 0;
    for (const SheetColumn &column : columns) {
        if (!column.ticked || column.heading.trimmed().isEmpty())
            continue;
        // Unticked columns use up no field: columns 1 and 3 ticked, 2 not, with four fields give
        // 1, 3, 0, 0, where 0 means no column. Ticked columns beyond the last field are ignored.
        if (k < fieldCount)
            mapping[k] = column.column;
        ++k;
    }
    return mapping;
}

QString missingColumnText(const QString &caption)
{
    return QStringLiteral("请为字段") + caption + QStringLiteral("指定导入文件中对应的列!");
}

} // namespace Dovrak::Setup
