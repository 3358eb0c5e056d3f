/*
 * Builds the SQL view of a tree class from its rows in tblItemClass and tblTableInfo, and the
 * description rows that go with it. classViewSelect passes one ViewSelect through the helpers in a
 * fixed order: tree columns, the class's visible fields, the item look-up columns, then code and
 * name. Where two sources offer the same column, the helpers test hasColumn first, so the earlier
 * source wins and the order matters. rebuildClassView stores that SELECT, while
 * rebuildClassViewDescription reads the same fields separately, so both must form column names
 * alike. Errors are passed up as they are.
 */
#include "schema/classviews.h"

#include "common/db/query.h"
#include "schema/fielddefinition.h"
#include "schema/viewselect.h"

namespace Dovrak::Schema {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int ItemClass = 3;
constexpr int ClassListOffset = 6000;

// TableFieldType: 0 date, 1 text, 12 currency, 13 number.
QString emptyFieldValue(int fieldType)
{
    if (fieldType == 0)
        return blankDateLiteral();
    if (fieldType == 12 || fieldType == 13)
        return u"0"_s;
    // Any type but 0, 12 and 13, an unknown one included, is treated as text.
    return u"''"_s;
}

// fItemType of a definition row: NULL, '' or -1 a plain field, '0' valued from a tree class (tblItem),
// '1' valued from a simple list (tblSubType).
enum class ClassFieldValues { Plain, TreeRecords, ListEntries };

ClassFieldValues valuesOf(const QVariant &itemType)
{
    // Compared as trimmed text, so a stored number 1 and the text ' 1 ' both mean a list entry.
    const QString kind = itemType.isNull() ? QString() : itemType.toString().trimmed();
    if (kind == u"0")
        return ClassFieldValues::TreeRecords;
    if (kind == u"1")
        return ClassFieldValues::ListEntries;
    return ClassFieldValues::Plain;
}

struct ClassField
{
    QString name;
    QString caption;
    int fieldType = 1;
    ClassFieldValues values = ClassFieldValues::Plain;
    bool valued() const { return values != ClassFieldValues::Plain; }
};

Result<QList<ClassField>> visibleFields(const QSqlDatabase &db, int classId)
{
    // fShortNumber is left out whatever its case, because addTreeColumns already takes it from
    // tblItem. The order by finterid fixes both the order of the view's columns and the numbering
    // of the join aliases.
    const Result<QList<QVariantList>> rows = readRows(
        db,
        u"SELECT fFieldName, fname, fFieldType, fItemType FROM tblTableInfo "
        "WHERE fitemclassid = ? AND fisvisible = 1 AND ifnull(fFieldName, '') <> '' "
        "AND fFieldName <> 'fShortNumber' COLLATE NOCASE ORDER BY finterid"_s,
        {classId});
    if (!rows)
        return Result<QList<ClassField>>::failure(rows.error());
    QList<ClassField> fields;
    // The values fill ClassField by position, so the SELECT list above and the order of the
    // struct's members must change together.
    for (const QVariantList &row : *rows)
        fields.append({row[0].toString().trimmed(), row[1].toString(), row[2].toInt(), valuesOf(row[3])});
    return fields;
}

// Returns the table name and the view name as stored, neither of them checked. A class whose
// fItemType is not '0' fails just like an unknown id.
Result<std::pair<QString, QString>> classTableAndView(const QSqlDatabase &db, int classId)
{
    const Result<QList<QVariantList>> rows = readRows(
        db, u"SELECT fItemTable, fViewName FROM tblItemClass WHERE fitemclassid = ? AND fItemType = '0'"_s, {classId});
    if (!rows)
        return Result<std::pair<QString, QString>>::failure(rows.error());
    if (rows->isEmpty())
        return Result<std::pair<QString, QString>>::failure(u"基础资料类别不存在: %1"_s.arg(classId));
    return std::pair{rows->first()[0].toString(), rows->first()[1].toString()};
}

// The record's tree columns pass NULL through: a record at the top has no parent name, depth or code.
Status addTreeColumns(ViewSelect &view)
{
    // b is the record's own tblItem row and c that of its parent; both aliases are set up in
    // classViewSelect and must match it.
    const std::pair<QString, QString> columns[] = {
        {u"b.fshortnumber"_s, u"fShortNumber"_s}, {u"b.fitemid"_s, u"fItemid"_s},         {u"b.fislock"_s, u"fIslock"_s},
        {u"b.fparentid"_s, u"fParentid"_s},       {u"c.fname"_s, u"fParentidname"_s},     {u"c.fdepth"_s, u"fParentDepth"_s},
        {u"b.fNBNumber"_s, u"fNBNumber"_s},       {u"c.fnumber"_s, u"fParentidNumber"_s},
    };
    for (const auto &[expression, name] : columns) {
        const Status added = view.addColumn(expression, name);
        if (!added)
            return added;
    }
    return {};
}

// Adds one column for a plain field and three for a valued one. With *joins at 0, a valued field
// fColor joins its table as A1 and gives fColor, fColorNumber and fColorName; the next valued
// field gets A2. The counter is shared by all fields of the view so that no alias is used twice.
Status addClassField(ViewSelect &view, const ExistingColumns &columns, const ClassField &field, int *joins)
{
    const Result<QString> column = columns.quoted(field.name);
    if (!column)
        return Status::failure(column.error());
    // A field that repeats a tree column, such as fParentid, adds neither a column nor a join.
    if (view.hasColumn(field.name))
        return {};
    const QString qualified = u"a."_s + *column;
    Status added = view.addColumn(orElse(qualified, field.valued() ? u"0"_s : emptyFieldValue(field.fieldType)), field.name);
    if (!added || !field.valued())
        return added;
    const QString alias = u"A%1"_s.arg(++*joins);
    // The join compares the bare column, not the one with the fallback: a NULL matches no row, and
    // the left join still keeps the record.
    view.addLeftJoin(field.values == ClassFieldValues::ListEntries ? u"tblSubType"_s : u"tblItem"_s, alias,
                     alias + u".fitemid = "_s + qualified);
    added = view.addColumn(orElse(alias + u".fnumber"_s, u"''"_s), field.name + u"Number"_s);
    if (!added)
        return added;
    return view.addColumn(orElse(alias + u".fname"_s, u"''"_s), field.name + u"Name"_s);
}

// The bill windows and pickers look items up by these columns, so the item view keeps them even
// when the class's field list hides one.
Status addItemLookupColumns(ViewSelect &view)
{
    const std::pair<QString, QString> columns[] = {
        {orElse(u"a.fmodel"_s, u"''"_s), u"fmodel"_s},
        {orElse(u"a.funit"_s, u"''"_s), u"fUnit"_s},
        {orElse(u"a.fInPrice"_s, u"0"_s), u"fInPrice"_s},
        {orElse(u"a.fOutPrice"_s, u"0"_s), u"fOutPrice"_s},
        {u"a.fnumber"_s, u"fnumber"_s},
        {u"a.fname"_s, u"fname"_s},
    };
    for (const auto &[expression, name] : columns) {
        // A visible field of the class has already put its own column here, possibly with a code
        // and name beside it, so that one stays.
        if (view.hasColumn(name))
            continue;
        const Status added = view.addColumn(expression, name);
        if (!added)
            return added;
    }
    return {};
}

} // namespace

// Only the class row is looked at here; a listed class can still fail in classViewSelect if its
// table or a field's column does not exist.
Result<QList<int>> classViewClasses(const QSqlDatabase &db)
{
    const Result<QList<QVariantList>> rows = readRows(
        db,
        u"SELECT fitemclassid FROM tblItemClass WHERE fItemType = '0' AND ifnull(fViewName, '') <> '' ORDER BY fitemclassid"_s,
        {});
    if (!rows)
        return Result<QList<int>>::failure(rows.error());
    QList<int> classes;
    for (const QVariantList &row : *rows)
        classes.append(row[0].toInt());
    return classes;
}

Result<QString> classViewSelect(const QSqlDatabase &db, int classId)
{
    const Result<std::pair<QString, QString>> names = classTableAndView(db, classId);
    if (!names)
        return Result<QString>::failure(names.error());
    const Result<QString> table = existingTable(db, names->first);
    if (!table)
        return table;
    const Result<QList<ClassField>> fields = visibleFields(db, classId);
    if (!fields)
        return Result<QString>::failure(fields.error());

    // The inner join drops class rows that have no tblItem row. The parent is left-joined instead,
    // since otherwise the records at the top of the tree would vanish from the view.
    ViewSelect view(*table + u" AS a INNER JOIN tblItem AS b ON a.fitemid = b.fitemid"_s);
    view.addLeftJoin(u"tblItem"_s, u"c"_s, u"c.fitemid = b.fparentid"_s);
    Status built = addTreeColumns(view);
    const ExistingColumns columns(db, names->first);
    int joins = 0;
    // Once a step fails, built stays false and every later step is skipped, so the error returned
    // below is that of the first failure.
    for (qsizetype i = 0; built && i < fields->size(); ++i)
        built = addClassField(view, columns, fields->at(i), &joins);
    if (built && classId == ItemClass)
        built = addItemLookupColumns(view);
    // Lists, pickers and bill look-ups read every class view by code and name, so hiding the name
    // field of a class never takes these columns away.
    for (const QString &kept : {u"fnumber"_s, u"fname"_s}) {
        // For the item class both names are present by now, so this adds nothing there.
        if (built && !view.hasColumn(kept))
            built = view.addColumn(u"a."_s + kept, kept);
    }
    if (!built)
        return Result<QString>::failure(built.error());
    return view.sql();
}

Status rebuildClassView(const QSqlDatabase &db, int classId)
{
    const Result<std::pair<QString, QString>> names = classTableAndView(db, classId);
    if (!names)
        return Status::failure(names.error());
    // The whole SELECT is built before replaceView is called, so a bad layout fails while the
    // existing view is still in place.
    const Result<QString> select = classViewSelect(db, classId);
    if (!select)
        return Status::failure(select.error());
    return replaceView(db, names->second, *select);
}

Status rebuildClassViewDescription(const QSqlDatabase &db, int classId)
{
    const Result<QList<ClassField>> fields = visibleFields(db, classId);
    if (!fields)
        return Status::failure(fields.error());
    QList<ViewColumnDescription> rows;
    for (const ClassField &field : *fields) {
        // A plain field is described under its own name. A valued one is described only by its
        // Number and Name columns, not by the stored id, and the suffixes must equal those
        // addClassField gives the view.
        if (!field.valued()) {
            rows.append({field.name, field.caption, field.fieldType == 12 || field.fieldType == 13});
            continue;
        }
        rows.append({field.name + u"Number"_s, field.caption + u"代码"_s});
        rows.append({field.name + u"Name"_s, field.caption + u"名称"_s});
    }
    // The offset sets the list type of the rows: class 3 is written under 6003.
    return writeViewDescription(db, classId + ClassListOffset, rows);
}

} // namespace Dovrak::Schema
