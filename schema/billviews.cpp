/*
 * Builds, for one bill type, the SQL view that joins bill headers to their lines, and the
 * description of that view's columns. The layout tables tblBillInfoEntry (grid columns) and
 * tblBillInfo (header fields) say which stored fields a type shows. The select starts from fixed
 * columns, then adds the grid columns and the header fields, each looked-up field bringing a join
 * for its code and name. The description reads the same two tables again by itself, so the column
 * names made on both sides have to agree.
 */
#include "schema/billviews.h"

#include "common/db/identifiers.h"
#include "common/db/query.h"
#include "common/stock/billtypes.h"
#include "schema/fielddefinition.h"
#include "schema/viewselect.h"

namespace Dovrak::Schema {

using namespace Qt::Literals::StringLiterals;

namespace {

// Maps a stored field type to its kind: 1 is a class record, 2 a list entry, and anything else is
// plain, including NULL, which toInt() turns into 0.
FieldKind fieldKind(const QVariant &value)
{
    const int kind = value.toInt();
    return kind == 1 ? FieldKind::ClassRecord : kind == 2 ? FieldKind::ListEntry : FieldKind::Plain;
}

// The value an empty cell of a grid column reads as, by FieldDataType.
QString emptyCellValue(int dataType)
{
    if (dataType == 3)
        return QStringLiteral("''");
    if (dataType == 6)
        return blankDateLiteral();
    // The result is SQL text, not a value: it is put into the select as it stands, which is why
    // the text case above returns a pair of quotes. Types without a case of their own, 1 and 2
    // among them, read as 0.
    return QStringLiteral("0");
}

// One stored grid column or header field, as the view and its description need it.
struct BillField
{
    QString name;
    QString caption;
    FieldKind kind = FieldKind::Plain;
    // Chooses, together with the kind, the table a looked-up field is joined to; a plain field
    // never uses it.
    int classId = 0;
    QString emptyValue;
    bool numeric = false;
};

Result<QList<BillField>> storedGridColumns(const QSqlDatabase &db, int billType)
{
    // The order of these rows becomes the order of the view's columns. Columns not marked
    // fIsInsert, or without a field name, stay out of the view.
    const Result<QList<QVariantList>> rows = readRows(
        db,
        QStringLiteral("SELECT fFieldName, fcaption, fType, fFieldType, fColId FROM tblBillInfoEntry "
                       "WHERE ftypeid = ? AND fIsInsert = 1 AND ifnull(fFieldName, '') <> '' "
                       "ORDER BY fSystemType DESC, fSystemTypeId, fCol"),
        {billType});
    if (!rows)
        return Result<QList<BillField>>::failure(rows.error());
    QList<BillField> fields;
    for (const QVariantList &row : *rows) {
        const FieldKind kind = fieldKind(row[3]);
        const int dataType = row[2].toInt();
        // A looked-up column stores the id of a record, so it reads as 0 when empty.
        fields.append({row[0].toString(), row[1].toString(), kind, row[4].toInt(),
                       kind == FieldKind::Plain ? emptyCellValue(dataType) : QStringLiteral("0"),
                       dataType == 1 || dataType == 2});
    }
    return fields;
}

// Header fields carry no data type here, so a plain one reads as an empty text when empty, and a
// looked-up one as 0.
Result<QList<BillField>> headerFields(const QSqlDatabase &db, int billType)
{
    const Result<QList<QVariantList>> rows = readRows(
        db,
        QStringLiteral("SELECT fFieldName, fcaption, fFieldType, fitemclassid FROM tblBillInfo "
                       "WHERE ftypeid = ? AND ifnull(fFieldName, '') <> '' ORDER BY findex"),
        {billType});
    if (!rows)
        return Result<QList<BillField>>::failure(rows.error());
    QList<BillField> fields;
    for (const QVariantList &row : *rows) {
        const FieldKind kind = fieldKind(row[2]);
        fields.append({row[0].toString(), row[1].toString(), kind, row[3].toInt(),
                       kind == FieldKind::Plain ? QStringLiteral("''") : QStringLiteral("0"), false});
    }
    return fields;
}

// Join aliases follow the fixed ones (a to c5): d, e, f, … and beyond z numbered.
QString joinAlias(int index)
{
    // 23 letters, d to z: index 0 gives d, index 22 gives z, and index 23 gives j23, which cannot
    // clash with the plain j of index 6.
    constexpr int letters = 'z' - 'd' + 1;
    if (index < letters)
        return QString(QChar(u'd' + index));
    return QStringLiteral("j%1").arg(index);
}

// Adds the columns every bill view has, whatever its layout. The expressions rely on the aliases
// a, b, c, c1, c4 and c5 that billViewSelect sets up, so a change of alias there must be made here
// too.
Status addFixedColumns(ViewSelect &view)
{
    const std::pair<QString, QString> columns[] = {
        {orElse(u"a.fIsAdjustAmount"_s, u"0"_s), u"fIsAdjustAmount"_s},
        {u"a.frob"_s, u"frob"_s},
        {u"a.finterid"_s, u"finterid"_s},
        {u"a.fstatus"_s, u"fstatus"_s},
        {u"a.fbillno"_s, u"fbillno"_s},
        {u"a.fcancellation"_s, u"fcancellation"_s},
        {u"a.fdate"_s, u"fdate"_s},
        {u"a.fOperator"_s, u"foperator"_s},
        {orElse(u"a.fchecker"_s, u"0"_s), u"fchecker"_s},
        {orElse(u"a.fhookinterid"_s, u"0"_s), u"fhookinterid"_s},
        {u"a.fyear"_s, u"fyear"_s},
        {u"a.fperiod"_s, u"fperiod"_s},
        {u"CASE WHEN ifnull(a.fstatus, 0) = 0 THEN '未审核' ELSE '已审核' END"_s, u"fStatusname"_s},
        {u"CASE WHEN ifnull(a.fcancellation, 0) = 0 THEN '正常' ELSE '作废' END"_s, u"fcancellationName"_s},
        {orElse(u"c.fUserName"_s, u"''"_s), u"fcheckerName"_s},
        {u"c1.fUserName"_s, u"foperatorName"_s},
        {u"b.fentryid"_s, u"fentryid"_s},
        {u"b.forderid"_s, u"forderid"_s},
        {u"c4.fmodel"_s, u"fmodel"_s},
        // The unit a line is stored in, by its record; a line without one shows its item's unit.
        {u"coalesce(c5.fname, c4.funit, '')"_s, u"fUnit"_s},
        {orElse(u"a.fBillNumber"_s, u"0"_s), u"fBillNumber"_s},
        {u"CASE WHEN a.frob = 1 THEN '红字' ELSE '蓝字' END"_s, u"frobname"_s},
    };
    for (const auto &[expression, name] : columns) {
        const Status added = view.addColumn(expression, name);
        if (!added)
            return added;
    }
    return {};
}

// Adds `field` of table alias `owner` (a header, b lines) and, for a looked-up field, the join of its
// record table and its code and name columns.
Status addField(const QSqlDatabase &db, ViewSelect &view, const BillField &field, const QString &owner,
                const ExistingColumns &ownerColumns, int *joins)
{
    // The name is resolved before the check for a column already shown, so a layout name that
    // cannot be resolved in its table fails the whole view.
    const Result<QString> column = ownerColumns.quoted(field.name);
    if (!column)
        return Status::failure(column.error());
    // A layout may name a column that the fixed part already shows; the view keeps one of them.
    if (view.hasColumn(field.name))
        return {};
    const QString qualified = owner + u'.' + *column;
    // A looked-up field keeps its id under its own name as well; the code and name columns below
    // come in addition to it.
    Status added = view.addColumn(orElse(qualified, field.emptyValue), field.name);
    if (!added || field.kind == FieldKind::Plain)
        return added;

    const Result<LookupTable> lookup = bindLookupTable(db, field.kind, field.classId);
    if (!lookup)
        return Status::failure(lookup.error());
    // Only looked-up fields reach this line, so plain ones use up no alias.
    const QString alias = joinAlias((*joins)++);
    // A left join keeps the bill line when the id is 0 or its record is gone; code and name then
    // read as empty texts.
    view.addLeftJoin(lookup->table, alias, alias + QStringLiteral(".fitemid = ") + qualified);
    added = view.addColumn(orElse(alias + QStringLiteral(".fnumber"), u"''"_s), field.name + QStringLiteral("Number"));
    if (!added)
        return added;
    return view.addColumn(orElse(alias + QStringLiteral(".fname"), u"''"_s), field.name + QStringLiteral("Name"));
}

} // namespace

QList<int> billViewTypes()
{
    QList<int> types;
    for (const Stock::BillType &type : Stock::BillTypes) {
        if (!type.view.isEmpty())
            types.append(type.type);
    }
    return types;
}

QString billViewName(int billType)
{
    return Stock::billType(billType).viewName();
}

Result<QString> billViewSelect(const QSqlDatabase &db, int billType)
{
    const Result<QList<BillField>> gridColumns = storedGridColumns(db, billType);
    if (!gridColumns)
        return Result<QString>::failure(gridColumns.error());
    const Result<QList<BillField>> header = headerFields(db, billType);
    if (!header)
        return Result<QString>::failure(header.error());

    // The inner join gives one row for each bill line, with the header's values repeated on it; a
    // bill without lines does not appear.
    ViewSelect view(QStringLiteral("icstockbill AS a INNER JOIN icstockbillentry AS b ON a.finterid = b.finterid"));
    view.addLeftJoin(u"tblUser"_s, u"c"_s, u"c.fuserid = a.fchecker"_s);
    view.addLeftJoin(u"tblUser"_s, u"c1"_s, u"c1.fuserid = a.fOperator"_s);
    view.addLeftJoin(u"icitem"_s, u"c4"_s, u"c4.fitemid = b.fitemid"_s);
    view.addLeftJoin(u"tblMeasureUnit"_s, u"c5"_s, u"c5.fitemid = b.funitid"_s);
    // The fixed columns go in first because addField passes over a name the view already has: a
    // layout field fdate leaves the plain a.fdate in place.
    Status built = addFixedColumns(view);
    const ExistingColumns lineColumns(db, u"icstockbillentry"_s);
    const ExistingColumns headerColumns(db, u"icstockbill"_s);
    // One counter serves both loops, so header joins go on where the grid joins stopped: after two
    // looked-up grid columns (d, e) the first header one gets f.
    int joins = 0;
    // Grid columns come before header fields, so a name found in both is read from the line. A
    // failure ends this loop and keeps the next from starting.
    for (qsizetype i = 0; built && i < gridColumns->size(); ++i)
        built = addField(db, view, gridColumns->at(i), u"b"_s, lineColumns, &joins);
    for (qsizetype i = 0; built && i < header->size(); ++i)
        built = addField(db, view, header->at(i), u"a"_s, headerColumns, &joins);
    if (!built)
        return Result<QString>::failure(built.error());
    // The type is written into the text because an SQLite view cannot hold bound parameters; being
    // an int, it needs no quoting.
    view.setWhere(QStringLiteral("a.ftrantype = %1").arg(billType));
    return view.sql();
}

Status rebuildBillView(const QSqlDatabase &db, int billType)
{
    const QString name = billViewName(billType);
    if (name.isEmpty())
        return Status::failure(QStringLiteral("没有此单据类型的视图: %1").arg(billType));
    // The select is complete before replaceView is called, so a layout that cannot be built leaves
    // the existing view alone.
    const Result<QString> select = billViewSelect(db, billType);
    if (!select)
        return Status::failure(select.error());
    return replaceView(db, name, *select);
}

Status rebuildBillViewDescription(const QSqlDatabase &db, int billType)
{
    QList<ViewColumnDescription> rows = {{u"fbillno"_s, u"单据编号"_s, false},    {u"fdate"_s, u"单据日期"_s, false},
                                         {u"fstatusName"_s, u"状态"_s, false},    {u"fcancellationName"_s, u"作废情况"_s, false},
                                         {u"fcheckername"_s, u"审核人"_s, false}, {u"fOperatorName"_s, u"制单人"_s, false},
                                         {u"fModel"_s, u"规格型号"_s, false},     {u"fUnit"_s, u"计量单位"_s, false},
                                         {u"frobname"_s, u"红蓝字"_s, false}};
    // A field whose class id is 0 is described by itself; one with another class id by its code and
    // its name; one without a class id not at all. Captions stay as stored: the windows that list
    // the descriptions strip a colon for display.
    const auto describe = [&rows](const QVariant &classId, const QString &name, const QString &caption, bool numeric) {
        if (classId.isNull() || classId.toString().trimmed().isEmpty())
            return;
        // An id text that is not a number also converts to 0, and so is described as a plain
        // field.
        if (classId.toInt() == 0) {
            rows.append({name, caption, numeric});
            return;
        }
        // These suffixes must match the column names addField gives: a field fdeptid with a class
        // id of 5 is described as fdeptidNumber and fdeptidName.
        rows.append({name + QStringLiteral("Number"), caption + QStringLiteral("编码")});
        rows.append({name + QStringLiteral("Name"), caption + QStringLiteral("名称")});
    };
    const Result<QList<QVariantList>> grid = readRows(
        db,
        QStringLiteral("SELECT fColId, fType, fFieldName, fcaption FROM tblBillInfoEntry WHERE ftypeid = ? AND fIsInsert = 1 "
                       "ORDER BY fSystemType DESC, fSystemTypeId, fCol"),
        {billType});
    if (!grid)
        return Status::failure(grid.error());
    for (const QVariantList &row : *grid) {
        const int dataType = row[1].toInt();
        describe(row[0], row[2].toString(), row[3].toString(), dataType == 1 || dataType == 2);
    }
    const Result<QList<QVariantList>> header = readRows(
        db, QStringLiteral("SELECT fitemclassid, fFieldName, fcaption FROM tblBillInfo WHERE ftypeid = ? ORDER BY findex"),
        {billType});
    if (!header)
        return Status::failure(header.error());
    for (const QVariantList &row : *header)
        describe(row[0], row[1].toString(), row[2].toString(), false);

    // Reached only when both layout queries succeeded, so a failed read writes no partial
    // description.
    return writeViewDescription(db, billType, rows);
}

} // namespace Dovrak::Schema
