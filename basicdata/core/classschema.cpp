/*
 * Creates user-defined item classes and changes their fields. A class is spread over its
 * tblItemClass row, its own table, its field rows in tblTableInfo, its view, and setup rows filed
 * under a list type made from the class id. createClass, addField and saveFieldSetup each change
 * these in one transaction, with the view rebuilt after the field rows are written. Checks of the
 * typed text need no database and come first; duplicates are looked up inside the transaction. The
 * proposed names come from counters that are raised only when a class or field is stored.
 */
#include "basicdata/core/classschema.h"

#include "common/db/identifiers.h"
#include "common/db/query.h"
#include "common/db/statements.h"
#include "common/db/transaction.h"
#include "schema/classviews.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace Dovrak::BasicData {

namespace {

// Added to a class id to get the ftypeid of its search, list and view-field rows: class 150 has
// 6150. createClass and addField must use the same offset, or a new field's rows would land apart
// from the rest.
constexpr int ClassSchemaListOffset = 6000;

QString classSchemaText(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

// Table and field names typed by the user: a letter, then letters, digits and underscores, at
// most 60 characters, and none of SQLite's own names.
bool classSchemaIsPlainName(const QString &name)
{
    // One letter and up to 59 further characters make the limit of 60. The name cannot contain a
    // quote or a blank, and the sqlite_ prefix is barred because SQLite reserves it for its own
    // objects.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,59}$"));
    return pattern.match(name).hasMatch() && !name.startsWith(QStringLiteral("sqlite_"), Qt::CaseInsensitive);
}

// Tables and views are searched together because SQLite keeps them in one namespace, and without
// regard to case because "TblA" and "tbla" name the same object there.
Result<bool> classSchemaNameTaken(const QSqlDatabase &db, const QString &name)
{
    const Result<QVariant> found = Db::scalar(
        db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN ('table', 'view') AND lower(name) = lower(?)"),
        {name});
    if (!found)
        return Result<bool>::failure(found.error());
    return found->toInt() > 0;
}

// The counter row of `typeId` in tblMaxBillNo: its letter and last number; none when missing.
struct ClassSchemaCounter
{
    QString letter;
    qint64 last = 0;
};

// No row is reported as none rather than as a counter at 0, because the two propose functions
// treat a missing counter differently.
Result<std::optional<ClassSchemaCounter>> classSchemaReadCounter(const QSqlDatabase &db, int typeId)
{
    Result<QSqlQuery> query = Db::select(db, QStringLiteral("SELECT fPreLetter, fbillno FROM tblMaxBillNo WHERE ftypeid = ?"),
                                         {typeId});
    if (!query)
        return Result<std::optional<ClassSchemaCounter>>::failure(query.error());
    if (!query->next())
        return std::optional<ClassSchemaCounter>();
    return std::optional<ClassSchemaCounter>(ClassSchemaCounter{classSchemaText(query->value(0)), query->value(1).toLongLong()});
}

// Raises the counter by one, or makes it with `letter` and 1 when it has no row.
Status classSchemaRaiseCounter(const QSqlDatabase &db, int typeId)
{
    // Raising in the statement itself avoids reading the number first and writing it back. The
    // count of changed rows then tells whether the counter exists.
    const Result<int> raised = Db::executeCounted(
        db, QStringLiteral("UPDATE tblMaxBillNo SET fbillno = fbillno + 1 WHERE ftypeid = ?"), {typeId});
    if (!raised)
        return raised.problem();
    if (*raised > 0)
        return {};
    // Starting at 1 fits the propose functions, which offer "A1" when there is no counter: once
    // that first name is used, the next proposal ends in "A2".
    return Db::execute(db, QStringLiteral("INSERT INTO tblMaxBillNo (ftypeid, fPreLetter, fbillno) VALUES (?, 'A', 1)"),
                       {typeId});
}

// Turns the stored fisNull flag into the word the designer shows. NULL or any value other than 0
// and 1 gives an empty word.
QString classSchemaNullWord(const QVariant &value)
{
    const QString text = classSchemaText(value).trimmed();
    if (text == u"0")
        return QStringLiteral("能");
    if (text == u"1")
        return QStringLiteral("不能");
    return {};
}

// Works as classSchemaNullWord does, for the kind of class that a field takes its values from.
QString classSchemaValuesWord(const QVariant &value)
{
    const QString text = classSchemaText(value).trimmed();
    if (text == u"0")
        return QStringLiteral("核算项目");
    if (text == u"1")
        return QStringLiteral("子核算项目");
    return {};
}

// A number typed into the grid, NULL when empty; none when it is no number.
std::optional<QVariant> classSchemaNumber(const QString &typed, bool whole)
{
    const QString text = typed.trimmed();
    // Two kinds of nothing are kept apart: an empty text is a success that holds a NULL value,
    // while a text that is no number gives no value at all.
    if (text.isEmpty())
        return QVariant();
    bool ok = false;
    const double value = text.toDouble(&ok);
    // With whole set, "2.0" passes and is stored as the integer 2, while "2.5" is turned down
    // because cutting it to 2 changes it.
    if (!ok || (whole && value != double(qint64(value))))
        return std::nullopt;
    return whole ? QVariant(qint64(value)) : QVariant(value);
}

// The class row of a tree class with its table and view names checked.
struct ClassSchemaNames
{
    QString table;
    QString view;
};

Result<ClassSchemaNames> classSchemaTreeClass(const QSqlDatabase &db, int classId)
{
    Result<QSqlQuery> query = Db::select(
        db, QStringLiteral("SELECT fItemTable, fViewName FROM tblItemClass WHERE fitemclassid = ? AND fItemType = '0'"),
        {classId});
    if (!query)
        return Result<ClassSchemaNames>::failure(query.error());
    if (!query->next())
        return Result<ClassSchemaNames>::refused(MsgNoTreeClass);
    ClassSchemaNames names{classSchemaText(query->value(0)).trimmed(), classSchemaText(query->value(1)).trimmed()};
    // The table must exist because addField alters it. These names come from a stored row and are
    // checked again before they go into SQL text, where they cannot be bound as values.
    if (!Db::isValidIdentifier(names.table) || !Db::tableExists(db, names.table))
        return Result<ClassSchemaNames>::failure(QStringLiteral("表不存在: %1").arg(names.table));
    if (!Db::isValidIdentifier(names.view))
        return Result<ClassSchemaNames>::failure(QStringLiteral("非法的名称: %1").arg(names.view));
    return names;
}

Result<QStringList> classSchemaColumns(const QSqlDatabase &db, const QString &table)
{
    Result<QSqlQuery> query = Db::select(db, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    if (!query)
        return Result<QStringList>::failure(query.error());
    QStringList columns;
    while (query->next())
        columns.append(query->value(0).toString());
    return columns;
}

// Every column the class view would hold once all the class's fields are shown again: the view's
// present columns, and the name of every field, hidden ones included, with the code and name
// columns a field valued from another class adds.
Result<QStringList> classSchemaViewNamesAllShown(const QSqlDatabase &db, int classId, const QString &view)
{
    Result<QStringList> names = classSchemaColumns(db, view);
    if (!names)
        return names;
    // Hidden fields are read too, since they are absent from the present view but come back when
    // saveFieldSetup shows them again. Rows without a field name are skipped.
    Result<QSqlQuery> fields = Db::select(
        db,
        QStringLiteral("SELECT trim(fFieldName), trim(ifnull(fItemType, '')) IN ('0', '1') FROM tblTableInfo "
                       "WHERE fitemclassid = ? AND ifnull(trim(fFieldName), '') <> ''"),
        {classId});
    if (!fields)
        return Result<QStringList>::failure(fields.error());
    // A field valued from another class counts with three names: FColor adds FColor, FColorNumber
    // and FColorName. Names already read from the view may repeat, which does no harm because the
    // list is only searched.
    while (fields->next()) {
        const QString field = fields->value(0).toString();
        names->append(field);
        if (fields->value(1).toBool())
            names->append({field + QStringLiteral("Number"), field + QStringLiteral("Name")});
    }
    return names;
}

// A new field's name must be no column of the class table, and neither it nor it + "Number" or
// + "Name" may be a column the view holds or would hold when a hidden field is shown again: the
// view could not be rebuilt with two columns of one name.
Status classSchemaCheckFieldFree(const QSqlDatabase &db, int classId, const ClassSchemaNames &names, const QString &field)
{
    const Place place{-1, FieldNameRow, 1};
    const Result<QStringList> tableColumns = classSchemaColumns(db, names.table);
    if (!tableColumns)
        return tableColumns.problem();
    if (tableColumns->contains(field, Qt::CaseInsensitive))
        return Status::refused(NewFieldRow::FieldNameRow, MsgFieldExists, place);
    // The table columns alone are not enough. In a class made by createClass, fShortNumber is
    // defined as a field but is no column of the class table, so only this second list stops a new
    // field of that name.
    const Result<QStringList> viewNames = classSchemaViewNamesAllShown(db, classId, names.view);
    if (!viewNames)
        return viewNames.problem();
    // All three names are tested whatever the kind of the new field, so FColor is refused where
    // the view already holds an FColorName, even if FColor itself is free.
    for (const QString &name : {field, QString(field + QStringLiteral("Number")), QString(field + QStringLiteral("Name"))}) {
        if (viewNames->contains(name, Qt::CaseInsensitive))
            return Status::refused(NewFieldRow::FieldNameRow, MsgFieldExists, place);
    }
    return {};
}

// The search row (tblFindInfoEntry2) and view-field row (tblViewDesc) of one view column.
struct ClassSchemaColumnRows
{
    QString column;
    QString caption;
    int numType = 2;    // 1 number, 2 text, 3 date
    int numberName = 0; // 0 code, 1 name
    int viewType = 0;   // 1 number, 0 anything else
};

// Gives the view columns that one new field produces. A field valued from another class is decided
// first, whatever its type code, and gives two text columns: FColor with the caption 颜色 becomes
// FColorNumber (颜色代码) and FColorName (颜色名称). Other fields give a single column, as text unless
// they are a date, number or currency.
QList<ClassSchemaColumnRows> classSchemaNewFieldRows(const NewFieldInput &input, const QString &field, const QString &caption)
{
    if (input.valued())
        return {{field + QStringLiteral("Number"), caption + QStringLiteral("代码"), 2, 0, 0},
                {field + QStringLiteral("Name"), caption + QStringLiteral("名称"), 2, 1, 0}};
    if (input.typeCode == DateTypeCode)
        return {{field, caption, 3, 0, 0}};
    if (input.typeCode == NumberTypeCode || input.typeCode == CurrencyTypeCode)
        return {{field, caption, 1, 0, 1}};
    return {{field, caption, 2, 0, 0}};
}

// Each column gets one row in both tables under the same list type. Entry numbers run on from
// firstEntry, so two columns starting at 3 get 3 and 4. The first error ends the loop with earlier
// rows already written, so the caller needs a transaction around it.
Status classSchemaWriteColumnRows(const QSqlDatabase &db, int listType, int firstEntry, const QList<ClassSchemaColumnRows> &rows)
{
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const ClassSchemaColumnRows &row = rows.at(i);
        Status done = Db::execute(
            db,
            QStringLiteral("INSERT INTO tblFindInfoEntry2 (ftypeid, fFieldName, fTitleName, fNumType, fItemClassId, "
                           "fIsDefault, fEntryId, fNumberName) VALUES (?, ?, ?, ?, 0, 1, ?, ?)"),
            {listType, row.column, row.caption, row.numType, firstEntry + int(i), row.numberName});
        if (done)
            done = Db::execute(
                db, QStringLiteral("INSERT INTO tblViewDesc (ftypeid, fFieldName, fFieldDesc, fFieldType) VALUES (?, ?, ?, ?)"),
                {listType, row.column, row.caption, row.viewType});
        if (!done)
            return done;
    }
    return {};
}

} // namespace

// Translates the codes kept in tblTableInfo.fFieldType; an unknown code gives an empty word.
QString fieldTypeWord(int fieldType)
{
    switch (fieldType) {
    case 0:
        return QStringLiteral("日期");
    case 1:
        return QStringLiteral("字符类型");
    case 12:
        return QStringLiteral("货币");
    case 13:
        return QStringLiteral("数字");
    default:
        return {};
    }
}

// The type '0' marks the tree classes, the same test classSchemaTreeClass applies before a field
// is added.
Result<QList<TreeClass>> readTreeClasses(const QSqlDatabase &db)
{
    Result<QSqlQuery> query = Db::select(
        db, QStringLiteral("SELECT fitemclassid, fItemName FROM tblItemClass WHERE fItemType = '0' ORDER BY fitemclassid"));
    if (!query)
        return Result<QList<TreeClass>>::failure(query.error());
    QList<TreeClass> classes;
    while (query->next())
        classes.append({query->value(0).toInt(), classSchemaText(query->value(1))});
    return classes;
}

Result<QList<DesignerField>> readDesignerFields(const QSqlDatabase &db, int classId)
{
    // The outer join keeps the fields that take no values from another class: addField stores 0 as
    // their value class, and without a matching class row their class name comes out empty.
    Result<QSqlQuery> query = Db::select(
        db,
        QStringLiteral("SELECT a.fname, a.fFieldName, a.fFieldType, b.fItemName, a.FMaxNumber, a.FMinNumber, "
                       "a.fNumberDec, a.fDefaultValue, a.fisNull, a.fItemType FROM tblTableInfo AS a "
                       "LEFT JOIN tblItemClass AS b ON a.fValueItemID = b.fitemclassid "
                       "WHERE a.fitemclassid = ? ORDER BY a.finterid"),
        {classId});
    if (!query)
        return Result<QList<DesignerField>>::failure(query.error());
    QList<DesignerField> fields;
    while (query->next()) {
        const QVariant type = query->value(2);
        // NULL is caught before the conversion because toInt would turn it into 0, which is the
        // code for a date. The values fill DesignerField by position, so both orders must stay the
        // same.
        fields.append({classSchemaText(query->value(0)), classSchemaText(query->value(1)),
                       type.isNull() ? QString() : fieldTypeWord(type.toInt()), classSchemaText(query->value(3)),
                       classSchemaText(query->value(4)), classSchemaText(query->value(5)), classSchemaText(query->value(6)),
                       classSchemaText(query->value(7)), classSchemaNullWord(query->value(8)),
                       classSchemaValuesWord(query->value(9))});
    }
    return fields;
}

// Offers the number after the last one without reserving it, so two calls in a row give the same
// name. With the letter A and the last number 4 the proposal is "tblSelfA5"; createClass still
// checks that the name is free.
Result<QString> proposeTableName(const QSqlDatabase &db)
{
    const Result<std::optional<ClassSchemaCounter>> counter = classSchemaReadCounter(db, TableNameCounter);
    if (!counter)
        return counter.problem();
    if (!counter->has_value()) {
        // A missing counter is made here with 0, so that createClass then raises it to 1 and the
        // following proposal is "tblSelfA2".
        const Status made = Db::execute(
            db, QStringLiteral("INSERT INTO tblMaxBillNo (ftypeid, fPreLetter, fbillno) VALUES (?, 'A', 0)"), {TableNameCounter});
        if (!made)
            return made.problem();
        return QStringLiteral("tblSelfA1");
    }
    return QString(QStringLiteral("tblSelf") + (*counter)->letter + QString::number((*counter)->last + 1));
}

Status checkNewClass(const NewClassInput &input)
{
    bool numeric = false;
    // Only the success flag is used. An empty id already fails here and is reported as not
    // numeric.
    input.classId.trimmed().toDouble(&numeric);
    if (!numeric)
        return Status::refused(NewClassIdField, MsgClassIdNotNumeric, Place{NewClassIdField});
    const QString id = input.classId.trimmed();
    const QString name = input.name.trimmed();
    const QString table = input.table.trimmed();
    // In all three fields a lone "0" counts as not filled in. These tests come before the range
    // and name rules, so an empty field is named before a badly formed one.
    if (id.isEmpty() || id == u"0")
        return Status::refused(NewClassIdField, MsgClassIdEmpty, Place{NewClassIdField});
    if (name.isEmpty() || name == u"0")
        return Status::refused(NewClassNameField, MsgClassNameEmpty, Place{NewClassNameField});
    if (table.isEmpty() || table == u"0")
        return Status::refused(NewClassTableField, MsgTableNameEmpty, Place{NewClassTableField});
    bool whole = false;
    // Stricter than the first test: "150.5" is a number but no whole one, so it is refused with
    // the message about the range.
    const int classId = id.toInt(&whole);
    if (!whole || classId < MinUserClassId || classId > MaxUserClassId)
        return Status::refused(NewClassIdField, MsgClassIdRange, Place{NewClassIdField});
    if (!classSchemaIsPlainName(table))
        return Status::refused(NewClassTableField, MsgTableNameInvalid, Place{NewClassTableField});
    return {};
}

Status createClass(const QSqlDatabase &db, const NewClassInput &input)
{
    // The later conversion of the id to an integer has no error test of its own and relies on this
    // check.
    if (const Status checked = checkNewClass(input); !checked)
        return checked;
    const int classId = input.classId.trimmed().toInt();
    const QString name = input.name.trimmed();
    const QString table = input.table.trimmed();
    // The view's name is derived from the table's, so "tblSelfA5" gets "vtblSelfA5". Both names
    // have to be free.
    const QString view = QStringLiteral("v") + table;
    const int listType = classId + ClassSchemaListOffset;
    // SQLite carries out CREATE TABLE and CREATE VIEW within a transaction like other changes, so
    // the new table and view are undone together with the rows.
    return Db::inTransaction(db, [&]() -> Status {
        // One count covers the id, the class name, the table and the view. Table and view names
        // are compared without regard to case, the class name exactly as typed.
        const Result<QVariant> classes = Db::scalar(
            db,
            QStringLiteral("SELECT count(*) FROM tblItemClass WHERE fitemclassid = ? OR fItemName = ? "
                           "OR lower(fItemTable) = lower(?) OR lower(fViewName) = lower(?)"),
            {classId, name, table, view});
        if (!classes)
            return classes.problem();
        bool taken = classes->toInt() > 0;
        // A table or view may exist in the database without belonging to any class, so the schema
        // is searched in addition to tblItemClass.
        for (const QString &object : {table, view}) {
            const Result<bool> exists = classSchemaNameTaken(db, object);
            if (!exists)
                return exists.problem();
            taken = taken || *exists;
        }
        if (taken)
            return Status::refused(NewClassIdField, MsgClassDuplicate, Place{NewClassIdField});

        const QString quotedTable = Db::quoteIdentifier(table);
        // These statements come before the view is rebuilt, so the class row, the table and the
        // three basic fields are there by then. The basic fields take positions 1 to 3, which is
        // why addField starts at 4 when it finds no field.
        const QList<std::pair<QString, QVariantList>> statements = {
            {QStringLiteral("INSERT INTO tblItemClass (fitemclassid, fItemName, fItemTable, fItemType, fViewName) "
                            "VALUES (?, ?, ?, '0', ?)"),
             {classId, name, table, view}},
            {QStringLiteral("CREATE TABLE %1 (fitemid INTEGER, fnumber VARCHAR(100), fname VARCHAR(100))").arg(quotedTable), {}},
            {QStringLiteral("INSERT INTO tblTableInfo (finterid, fitemclassid, fname, fFieldName, fFieldType, fisNull, "
                            "fisvisible, fislock) VALUES (1, ?, '短代码', 'fShortNumber', 1, 1, 1, 0), "
                            "(2, ?, '代码', 'fNumber', 1, 1, 1, 1), (3, ?, '名称', 'fName', 1, 1, 1, 0)"),
             {classId, classId, classId}},
        };
        for (const auto &[sql, values] : statements) {
            if (const Status done = Db::execute(db, sql, values); !done)
                return done;
        }
        // The counter goes up for each stored class, even if the user typed a table name other
        // than the proposed one.
        if (const Status raised = classSchemaRaiseCounter(db, TableNameCounter); !raised)
            return raised;
        if (const Status rebuilt = Schema::rebuildClassView(db, classId); !rebuilt)
            return rebuilt;
        // Code and name become entries 1 and 2 in both the list setup and the search setup, so the
        // first field added later gets search entry 3.
        const QList<std::pair<QString, QVariantList>> setupRows = {
            {QStringLiteral(
                 "INSERT INTO tblFindInfoEntry (ftypeid, fEntryId, fFieldName, fTitleName, fAlign, fDataFormat, "
                 "fIsShow, fIsSum, fIsMerge, fIsDefault, fWidth) VALUES "
                 "(?, 1, 'fNumber', '代码', 1, '', 1, 0, 0, 1, 2000), (?, 2, 'fName', '名称', 1, '', 1, 0, 0, 1, 4000)"),
             {listType, listType}},
            {QStringLiteral("INSERT INTO tblFindInfoEntry2 (ftypeid, fFieldName, fTitleName, fNumType, fItemClassId, "
                            "fIsDefault, fEntryId, fNumberName) VALUES "
                            "(?, 'fNumber', '代码', 2, 0, 1, 1, 0), (?, 'fName', '名称', 2, 0, 1, 2, 0)"),
             {listType, listType}},
        };
        for (const auto &[sql, values] : setupRows) {
            if (const Status done = Db::execute(db, sql, values); !done)
                return done;
        }
        return Schema::rebuildClassViewDescription(db, classId);
    });
}

// Unlike proposeTableName this writes nothing when the counter is missing. Storing the first field
// makes the counter with 1, and the next proposal is then "FSelfA2".
Result<QString> proposeFieldName(const QSqlDatabase &db)
{
    const Result<std::optional<ClassSchemaCounter>> counter = classSchemaReadCounter(db, FieldNameCounter);
    if (!counter)
        return counter.problem();
    if (!counter->has_value())
        return QStringLiteral("FSelfA1");
    return QString(QStringLiteral("FSelf") + (*counter)->letter + QString::number((*counter)->last + 1));
}

// Classes of every type are offered here, not only tree classes. The type is handed on because
// addField stores it with the field, where it decides whether the field adds code and name columns
// to the view.
Result<QList<ValueClass>> readValueClasses(const QSqlDatabase &db)
{
    Result<QSqlQuery> query = Db::select(
        db, QStringLiteral("SELECT fitemclassid, fItemName, fItemType FROM tblItemClass ORDER BY fitemclassid"));
    if (!query)
        return Result<QList<ValueClass>>::failure(query.error());
    QList<ValueClass> classes;
    while (query->next())
        classes.append({query->value(0).toInt(), classSchemaText(query->value(1)), classSchemaText(query->value(2)).trimmed()});
    return classes;
}

Status checkNewField(const NewFieldInput &input)
{
    // The refusal and its place are built from the same row, so they cannot point to different
    // rows of the grid.
    const auto refuse = [](NewFieldRow row, const QString &text) { return Status::refused(row, text, Place{-1, row, 1}); };
    if (input.caption.trimmed().isEmpty())
        return refuse(CaptionRow, MsgFieldCaptionEmpty);
    const QString field = input.fieldName.trimmed();
    if (field.isEmpty())
        return refuse(FieldNameRow, MsgFieldNameEmpty);
    // Only a plain number field must state decimals and limits. A field valued from another class
    // is exempt, since it stores an id and not a typed number.
    if (input.typeCode == NumberTypeCode && !input.valued()) {
        if (input.decimals.trimmed().isEmpty())
            return refuse(DecimalsRow, MsgDecimalsEmpty);
        if (input.maximum.trimmed().isEmpty())
            return refuse(MaximumRow, MsgMaximumEmpty);
        if (input.minimum.trimmed().isEmpty())
            return refuse(MinimumRow, MsgMinimumEmpty);
    }
    if (!classSchemaIsPlainName(field))
        return refuse(FieldNameRow, MsgFieldNameInvalid);
    // The three texts are tested for every kind of field, because addField stores them whatever
    // the type. An empty text passes and is stored as NULL.
    if (!classSchemaNumber(input.decimals, true))
        return refuse(DecimalsRow, MsgNotANumberValue);
    if (!classSchemaNumber(input.maximum, false))
        return refuse(MaximumRow, MsgNotANumberValue);
    if (!classSchemaNumber(input.minimum, false))
        return refuse(MinimumRow, MsgNotANumberValue);
    return {};
}

Status addField(const QSqlDatabase &db, int classId, const NewFieldInput &input)
{
    if (const Status checked = checkNewField(input); !checked)
        return checked;
    const QString field = input.fieldName.trimmed();
    const QString caption = input.caption.trimmed();
    const int listType = classId + ClassSchemaListOffset;

    // Number and currency columns are REAL, so that the decimals the definition promises are kept.
    QString columnType = QStringLiteral("VARCHAR(100)");
    // Text is the default: a type code that is neither date, number nor currency keeps
    // VARCHAR(100) and the stored type 1.
    int storedType = 1;
    if (input.valued()) {
        // The column holds the id of a row in the other class. This case comes first, so the type
        // code has no influence on such a field.
        columnType = QStringLiteral("INTEGER");
    } else if (input.typeCode == DateTypeCode) {
        columnType = QStringLiteral("DATETIME");
        storedType = 0;
    } else if (input.typeCode == NumberTypeCode || input.typeCode == CurrencyTypeCode) {
        columnType = QStringLiteral("REAL");
        storedType = 13;
    }

    // ALTER TABLE takes part in SQLite's transactions too, so the field row, the new column, the
    // counter, the view and the setup rows stand or fall together.
    return Db::inTransaction(db, [&]() -> Status {
        const Result<ClassSchemaNames> names = classSchemaTreeClass(db, classId);
        if (!names)
            return names.problem();
        // Has to come before the field's own row is inserted: that row would otherwise be among
        // the names searched, and the field would clash with itself.
        if (const Status free = classSchemaCheckFieldFree(db, classId, *names, field); !free)
            return free;
        const Result<QVariant> last = Db::scalar(
            db, QStringLiteral("SELECT max(finterid) FROM tblTableInfo WHERE fitemclassid = ?"), {classId});
        if (!last)
            return last.problem();
        // The new field goes after the last one. A freshly created class ends at 3, so its first
        // added field gets 4; the same number is used when the class has no field rows.
        const int position = last->isNull() ? 4 : last->toInt() + 1;
        // An empty default is stored as NULL, so that it reads as no default at all.
        const QVariant defaultValue = input.defaultValue.isEmpty() ? QVariant() : QVariant(input.defaultValue);
        // The numbers are taken out of their optionals without a test because checkNewField
        // accepted the same texts with the same whole flag. If either side changes, the other must
        // follow.
        Status done = Db::execute(
            db,
            QStringLiteral("INSERT INTO tblTableInfo (fisvisible, finterid, fitemclassid, fname, fFieldName, fNumberDec, "
                           "FMaxNumber, FMinNumber, fDefaultValue, fisNull, fValueItemID, fItemType, fFieldType) "
                           "VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {position, classId, caption, field, *classSchemaNumber(input.decimals, true),
             *classSchemaNumber(input.maximum, false), *classSchemaNumber(input.minimum, false), defaultValue,
             input.nullCode == u"1" ? 1 : 0, input.valued() ? input.valueClassId : 0,
             input.valued() ? input.valueClassKind : QStringLiteral(""), input.valued() ? 1 : storedType});
        // Each step runs only if the one before it succeeded, and the first error is carried to
        // the single test below.
        if (done)
            done = Db::execute(db,
                               QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                                   .arg(Db::quoteIdentifier(names->table), Db::quoteIdentifier(field), columnType));
        if (done)
            done = classSchemaRaiseCounter(db, FieldNameCounter);
        if (!done)
            return done;
        const Result<QVariant> lastEntry = Db::scalar(
            db, QStringLiteral("SELECT max(fEntryId) FROM tblFindInfoEntry2 WHERE ftypeid = ?"), {listType});
        if (!lastEntry)
            return lastEntry.problem();
        // The new rows follow the highest search entry of the class, so existing entries keep
        // their numbers: after 1 and 2 from createClass comes 3. Without search rows the numbering
        // starts at 2.
        const int firstEntry = lastEntry->isNull() ? 2 : lastEntry->toInt() + 1;
        if (const Status rebuilt = Schema::rebuildClassView(db, classId); !rebuilt)
            return rebuilt;
        return classSchemaWriteColumnRows(db, listType, firstEntry, classSchemaNewFieldRows(input, field, caption));
    });
}

Result<QList<FieldSetupRow>> readFieldSetup(const QSqlDatabase &db, int classId)
{
    Result<QSqlQuery> query = Db::select(
        db, QStringLiteral("SELECT finterid, fname, fisvisible FROM tblTableInfo WHERE fitemclassid = ? ORDER BY finterid"),
        {classId});
    if (!query)
        return Result<QList<FieldSetupRow>>::failure(query.error());
    QList<FieldSetupRow> rows;
    // A field counts as visible only when the flag is exactly 1; NULL reads as 0 and shows as
    // hidden.
    while (query->next())
        rows.append({query->value(0).toInt(), classSchemaText(query->value(1)), query->value(2).toInt() == 1});
    return rows;
}

// The result is an index from 0 into the rows as readFieldSetup orders them. For a class made by
// createClass, 2 skips 短代码 and 代码, so 名称 is the first row whose caption and visibility are saved.
int firstSavedSetupRow(int classId)
{
    return classId == ItemClassId ? 4 : 2;
}

Status saveFieldSetup(const QSqlDatabase &db, int classId, const QList<FieldSetupRow> &rows)
{
    return Db::inTransaction(db, [&]() -> Status {
        // One statement prepared for all the rows.
        Db::Statements statements(db);
        // Rows before the start index are passed over without an error, even if they were changed.
        // A list shorter than that updates nothing, but the view is still rebuilt.
        for (qsizetype i = firstSavedSetupRow(classId); i < rows.size(); ++i) {
            const FieldSetupRow &row = rows.at(i);
            // The row is found by its stored position together with the class, not by its index in
            // the list, because positions start again at 1 in a new class.
            const Status done = statements.execute(
                QStringLiteral("UPDATE tblTableInfo SET fisvisible = ?, fname = ? WHERE finterid = ? AND fitemclassid = ?"),
                {row.visible ? 1 : 0, row.caption.trimmed(), row.position, classId});
            if (!done)
                return done;
        }
        // Visibility and captions have changed by now, so the view is rebuilt first and its
        // description after it, the same order as in createClass.
        if (const Status rebuilt = Schema::rebuildClassView(db, classId); !rebuilt)
            return rebuilt;
        return Schema::rebuildClassViewDescription(db, classId);
    });
}

} // namespace Dovrak::BasicData
