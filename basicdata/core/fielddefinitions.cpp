/*
 * Reads how a class's fields are defined in tblTableInfo and loads look-up choices, parent choices
 * and stored records to match. The list from readFieldDefinitions, short code at index 0, is what
 * readRecord expects, and the record's values and look-up ids run parallel to it. A record is put
 * together from two places: short code, parent and lock from tblItem, the remaining fields from
 * the class table. The functions that return column sets give lower-case names, so a caller has to
 * lower-case a column before looking it up.
 */
#include "basicdata/core/fielddefinitions.h"

#include "basicdata/core/categories.h"

#include "common/db/identifiers.h"
#include "common/db/query.h"

namespace Dovrak::BasicData {

namespace {

// Takes its cells by position, so it depends on the column order of the SELECT in
// readFieldDefinitions; a change there has to be made here too.
FieldDefinition definitionFrom(const QSqlQuery &row)
{
    FieldDefinition field;
    field.caption = row.value(0).toString();
    field.fieldName = row.value(1).toString().trimmed();
    field.fieldType = row.value(2).toInt();
    field.locked = row.value(3).toInt() == 1;
    field.decimals = row.value(4).toInt();
    // The minimum (cell 6) goes in first although the SELECT delivers the maximum (cell 5) before
    // it. NULL in both gives 0 and 0.
    field.bounds = {row.value(6).toDouble(), row.value(5).toDouble()};
    // A negative id, such as the -1 that marks a plain field in NewFieldInput, becomes 0, as NULL
    // does.
    field.valueClassId = std::max(0, row.value(7).toInt());
    field.required = row.value(8).toString().trimmed() == u"1";
    const QString kind = row.value(9).isNull() ? QString() : row.value(9).toString().trimmed();
    // '0' is a tree class and '1' a simple list; anything else, NULL included, gives -1.
    field.valueClassKind = kind == u"0" ? 0 : kind == u"1" ? 1 : -1;
    return field;
}

// readRecord puts these names into its SQL text as quoted identifiers, since names can't be bound
// as values. A definition whose column is absent stops the load here, with table and field named,
// instead of failing later in that query.
Status checkFieldColumn(const QSqlDatabase &db, const ItemClass &itemClass, const FieldDefinition &field)
{
    if (!Db::isValidIdentifier(field.fieldName) || !Db::columnExists(db, itemClass.table, field.fieldName))
        return Status::failure(QStringLiteral("字段不存在: %1.%2").arg(itemClass.table, field.fieldName));
    return {};
}

} // namespace

Result<QList<FieldDefinition>> readFieldDefinitions(const QSqlDatabase &db, const ItemClass &itemClass)
{
    using Outcome = Result<QList<FieldDefinition>>;
    Result<QSqlQuery> query = Db::select(
        db,
        QStringLiteral("SELECT fname, fFieldName, fFieldType, fislock, fNumberDec, FMaxNumber, FMinNumber, "
                       "fValueItemID, fisNull, fItemType FROM tblTableInfo "
                       "WHERE fitemclassid = ? AND fisvisible = 1 ORDER BY finterid"),
        {itemClass.id});
    if (!query)
        return Outcome::failure(query.error());
    QList<FieldDefinition> fields;
    while (query.value().next()) {
        const FieldDefinition field = definitionFrom(query.value());
        // The short code lives in tblItem only; every other field is a column of the class table.
        if (!fields.isEmpty()) {
            if (const Status checked = checkFieldColumn(db, itemClass, field); !checked)
                return Outcome::failure(checked.error());
        }
        fields.append(field);
    }
    // Ensures that the indexes up to NameRow exist. Only visible rows were read, so a class with
    // too many hidden fields fails here too.
    if (fields.size() <= NameRow)
        return Outcome::failure(QStringLiteral("基础资料字段定义不完整!"));
    return fields;
}

// Collects the names under which hidden fields can appear: FSelfA1 gives fselfa1, fselfa1number
// and fselfa1name. The two derived names are added for plain fields as well, as fItemType is not
// looked at.
Result<QSet<QString>> hiddenFieldColumns(const QSqlDatabase &db, int classId)
{
    Result<QSqlQuery> query = Db::select(
        db, QStringLiteral("SELECT fFieldName FROM tblTableInfo WHERE fitemclassid = ? AND fisvisible = 0"), {classId});
    if (!query)
        return Result<QSet<QString>>::failure(query.error());
    QSet<QString> columns;
    while (query.value().next()) {
        const QString name = query.value().value(0).toString().trimmed().toLower();
        // An empty name would otherwise put the bare "number" and "name" into the set.
        if (name.isEmpty())
            continue;
        columns.insert(name);
        columns.insert(name + QStringLiteral("number"));
        columns.insert(name + QStringLiteral("name"));
    }
    return columns;
}

Result<QSet<QString>> dateFieldColumns(const QSqlDatabase &db, int classId)
{
    // Look-up fields are left out even when their type says date. The ifnull is needed because
    // NULL NOT IN (...) is NULL in SQL, which would drop the plain date fields whose fItemType is
    // NULL.
    Result<QSqlQuery> query = Db::select(db,
                                         QStringLiteral("SELECT fFieldName FROM tblTableInfo WHERE fitemclassid = ? "
                                                        "AND fisvisible = 1 AND fFieldType = ? "
                                                        "AND trim(ifnull(fItemType, '')) NOT IN ('0', '1')"),
                                         {classId, int(DateField)});
    if (!query)
        return Result<QSet<QString>>::failure(query.error());
    QSet<QString> columns;
    while (query.value().next())
        columns.insert(query.value().value(0).toString().trimmed().toLower());
    return columns;
}

Result<QSet<QString>> codeFieldColumns(const QSqlDatabase &db, int classId)
{
    Result<QSqlQuery> query = Db::select(db,
                                         QStringLiteral("SELECT fFieldName FROM tblTableInfo WHERE fitemclassid = ? "
                                                        "AND fisvisible = 1 AND trim(ifnull(fItemType, '')) IN ('0', '1')"),
                                         {classId});
    if (!query)
        return Result<QSet<QString>>::failure(query.error());
    // These four are in the set whatever the class; the loop adds the code column of each visible
    // look-up field, so a look-up FSelfA1 gives fselfa1number.
    QSet<QString> columns{QStringLiteral("fnumber"), QStringLiteral("fshortnumber"), QStringLiteral("fparentidnumber"),
                          QStringLiteral("fnbnumber")};
    while (query.value().next())
        columns.insert(query.value().value(0).toString().trimmed().toLower() + QStringLiteral("number"));
    return columns;
}

Result<QList<LookupEntry>> readLookupEntries(const QSqlDatabase &db, const FieldDefinition &field)
{
    // Kind 1 reads the entries of a simple list; any other kind, -1 included, goes to tblItem, so
    // the call makes sense only for a field with a value class. Both branches keep the column
    // order id, name, code that the loop below reads.
    const QString sql = field.valueClassKind == 1
        ? QStringLiteral("SELECT fitemid, fname, fnumber FROM tblSubType WHERE fitemclassid = ? ORDER BY fname")
        : QStringLiteral("SELECT fitemid, fname, fnumber FROM tblItem WHERE fisdetail = 0 AND fitemclassid = ? "
                         "ORDER BY fname");
    Result<QSqlQuery> query = Db::select(db, sql, {field.valueClassId});
    if (!query)
        return Result<QList<LookupEntry>>::failure(query.error());
    QList<LookupEntry> entries;
    while (query.value().next())
        entries.append(
            {query.value().value(0).toLongLong(), query.value().value(1).toString(), query.value().value(2).toString()});
    return entries;
}

// Indents by four blanks for each level below the first: depth 1 gives none, depth 3 gives 8. A
// depth of 0 or less is treated like 1.
QString parentEntryText(int depth, const QString &name, const QString &number)
{
    return QString(4 * std::max(0, depth - 1), u' ') + categoryCaption(name, number);
}

Result<QList<LookupEntry>> readParentEntries(const QSqlDatabase &db, int classId)
{
    Result<QSqlQuery> query = Db::select(
        db,
        QStringLiteral("SELECT fitemid, fname, coalesce(fdepth, 1), coalesce(fnumber, '') FROM tblItem "
                       "WHERE fisdetail = 0 AND fitemclassid = ? ORDER BY fnumber, fNBNumber, fdepth"),
        {classId});
    if (!query)
        return Result<QList<LookupEntry>>::failure(query.error());
    // Id 0 stands for no parent, matching the parentId that readTreeColumns gives a record whose
    // fparentid is NULL or 0.
    QList<LookupEntry> entries{{0, NoParent, QString()}};
    while (query.value().next()) {
        const QSqlQuery &row = query.value();
        entries.append({row.value(0).toLongLong(),
                        parentEntryText(row.value(2).toInt(), row.value(1).toString(), row.value(3).toString()),
                        row.value(3).toString()});
    }
    return entries;
}

namespace {

// The name of a look-up value by its id.
Result<QString> lookupName(const QSqlDatabase &db, const FieldDefinition &field, qint64 id)
{
    const QString sql = field.valueClassKind == 1 ? QStringLiteral("SELECT fname FROM tblSubType WHERE fitemid = ?")
                                                  : QStringLiteral("SELECT fname FROM tblItem WHERE fitemid = ?");
    const Result<QVariant> name = Db::scalar(db, sql, {id});
    if (!name)
        return Result<QString>::failure(name.error());
    // With no matching row this converts to an empty text, so a look-up value that no longer
    // exists shows no name instead of failing the whole record.
    return name->toString();
}

// Reports through `found` whether the id is a detail row of this class. When it is not, the record
// stays untouched and the status is still good, so the caller must test `found` after the status.
Status readTreeColumns(const QSqlDatabase &db, const ItemClass &itemClass, qint64 itemId, StoredRecord &record, bool &found)
{
    // The left join keeps a record whose parent is 0 or gone; the coalesce calls then supply empty
    // texts and depth 1.
    Result<QSqlQuery> query = Db::select(
        db,
        QStringLiteral("SELECT a.fshortnumber, coalesce(a.fparentid, 0), coalesce(a.fislock, 0), "
                       "coalesce(p.fnumber, ''), coalesce(p.fname, ''), coalesce(p.fdepth, 1) "
                       "FROM tblItem AS a LEFT JOIN tblItem AS p ON p.fitemid = a.fparentid AND p.fisdetail = 0 "
                       "WHERE a.fitemid = ? AND a.fitemclassid = ? AND a.fisdetail = 1"),
        {itemId, itemClass.id});
    if (!query)
        return Status::failure(query.error());
    found = query.value().next();
    if (!found)
        return {};
    const QSqlQuery &row = query.value();
    // The short code takes index 0 of both lists, with look-up id 0, which keeps them aligned with
    // the field list.
    record.values.append(row.value(0).toString());
    record.lookupIds.append(0);
    record.parentId = row.value(1).toLongLong();
    record.locked = row.value(2).toInt() == 1;
    if (record.parentId != 0) {
        record.parentNumber = row.value(3).toString();
        record.parentText = parentEntryText(row.value(5).toInt(), row.value(4).toString(), record.parentNumber);
    }
    return {};
}

} // namespace

Result<std::optional<StoredRecord>> readRecord(const QSqlDatabase &db, const ItemClass &itemClass,
                                               const QList<FieldDefinition> &fields, qint64 itemId)
{
    using Outcome = Result<std::optional<StoredRecord>>;
    StoredRecord record;
    bool found = false;
    if (const Status tree = readTreeColumns(db, itemClass, itemId, record, found); !tree)
        return Outcome::failure(tree.error());
    if (!found)
        return std::optional<StoredRecord>();
    QStringList columns;
    // Starts at 1 because the short code is already in the record and is no column of the class
    // table. Result column i - 1 therefore belongs to field i: column 2 is field 3. The list must
    // hold more than the short code, or the SELECT would name no columns.
    for (qsizetype i = 1; i < fields.size(); ++i)
        columns.append(Db::quoteIdentifier(fields.at(i).fieldName));
    Result<QSqlQuery> query = Db::select(
        db, QStringLiteral("SELECT %1 FROM %2 WHERE fitemid = ?").arg(columns.join(u','), Db::quoteIdentifier(itemClass.table)),
        {itemId});
    if (!query)
        return Outcome::failure(query.error());
    // A tblItem row without a class-table row still gives a record, its remaining values empty and
    // their look-up ids 0.
    const bool hasRow = query.value().next();
    for (qsizetype i = 1; i < fields.size(); ++i) {
        const QVariant value = hasRow ? query.value().value(int(i - 1)) : QVariant();
        if (!fields.at(i).isLookup()) {
            record.values.append(value.isNull() ? QString() : value.toString());
            record.lookupIds.append(0);
            continue;
        }
        // NULL converts to 0, which counts as no value chosen, so no name is looked up. For a
        // look-up the record holds the name as its value and the id beside it.
        const qint64 id = value.toLongLong();
        const Result<QString> name = id ? lookupName(db, fields.at(i), id) : Result<QString>(QString());
        if (!name)
            return Outcome::failure(name.error());
        record.values.append(*name);
        record.lookupIds.append(id);
    }
    return std::optional<StoredRecord>(record);
}

} // namespace Dovrak::BasicData
