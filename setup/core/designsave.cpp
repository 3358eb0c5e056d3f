/*
 * Writes a bill design back to the database and brings the bill tables and the type's view in line
 * with it. saveDesign first checks captions and referenced classes, then works inside one
 * transaction: it compares the stored definition with the loaded one, replaces the type's
 * definition rows, adds the columns of new fields and rebuilds the view. Each step returns a
 * Status, and the first failure ends the save. The message and column-type functions can also be
 * called on their own.
 */
#include "setup/core/designsave.h"

#include "common/db/identifiers.h"
#include "common/db/query.h"
#include "common/db/transaction.h"
#include "common/stock/zerorule.h"
#include "schema/billviews.h"

namespace Dovrak::Setup {

namespace {

// A cell's value as it is bound: empty gives `whenEmpty`, a number its number, other text as it is
// (the database then refuses it where a number is needed, or stores it as typed).
QVariant boundValue(const QString &text, const QVariant &whenEmpty)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return whenEmpty;
    bool isInteger = false;
    // Integers are tried before floating-point numbers so that "3" is bound as an integer and
    // "0.5" as a double. Text that is neither is bound as typed, with its spaces, not in its
    // trimmed form.
    const qlonglong integer = trimmed.toLongLong(&isInteger);
    if (isInteger)
        return integer;
    bool isNumber = false;
    const double number = trimmed.toDouble(&isNumber);
    if (isNumber)
        return number;
    return text;
}

// Kind "1" refers to a record of a class and "2" to an entry of a list. An empty kind, as a field
// just added has, is no reference.
bool isReference(const QString &kind)
{
    const QString k = kind.trimmed();
    return k == u"1" || k == u"2";
}

// A failure of statement `sql`: the database's text, the statement as details.
Status failedAt(const Status &failure, const QString &sql)
{
    return Status::failure(failure.error(), sql);
}

// Failures carry their SQL as details, which the caller can show beside the database's message.
Status run(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    const Status done = Db::execute(db, sql, values);
    if (!done)
        return failedAt(done, sql);
    return {};
}

Status refusedForClass(const QString &fieldText, const QString &message)
{
    return Status::refused(SaveRefusal::NoClass, fieldText + u' ' + message);
}

// Reads only, and runs before the transaction is opened. The first problem found is the one
// reported: blank header captions, then header references, then grid references in grid order.
Status checkBeforeSave(const QSqlDatabase &db, const BillDesign &design)
{
    if (const int field = design.firstFieldWithoutCaption(); field > 0)
        return Status::refused(SaveRefusal::NoCaption, MsgNoCaption, Place{field, -1, -1});
    for (const HeaderItem &field : design.header()) {
        const QString message = missingClassMessage(db, field.kind, field.classId);
        if (!message.isEmpty())
            return refusedForClass(QStringLiteral("主表项目“%1”(%2):").arg(field.caption.trimmed(), field.fieldName), message);
    }
    for (const ColumnItem &column : design.columns()) {
        const QString message = missingClassMessage(db, column.kind, column.classId);
        if (!message.isEmpty())
            return refusedForClass(QStringLiteral("分录项目“%1”(%2):").arg(column.caption, column.fieldName), message);
    }
    return {};
}

// A column of a bill table that the save adds for a field added since loading.
struct AddedColumn
{
    QString table;
    // Held as the design has it; the check and the ALTER TABLE both trim it before use.
    QString name;
    QString type;
};

// The header fields numbered above mainLoaded() go to icstockbill, the added grid columns to
// icstockbillentry.
QList<AddedColumn> addedColumns(const BillDesign &design)
{
    QList<AddedColumn> added;
    for (const HeaderItem &field : design.header()) {
        // With 5 as the highest loaded findex, fields 6 and 7 get columns and 1 to 5 are taken to
        // have theirs already.
        if (field.index > design.mainLoaded())
            added.append({QStringLiteral("icstockbill"), field.fieldName, headerColumnType(field)});
    }
    for (const ColumnItem &column : design.columns()) {
        if (column.addedNumber != 0)
            added.append({QStringLiteral("icstockbillentry"), column.fieldName, gridColumnType(column)});
    }
    return added;
}

// Under the write lock: the stored definition is still the one the design was loaded from, and no
// column the save adds has been taken since (the designer chose the added names among free ones).
Status checkNothingChangedMeanwhile(const QSqlDatabase &db, const BillDesign &design)
{
    const Status changed = Status::refused(SaveRefusal::ChangedMeanwhile, MsgDesignChangedMeanwhile);
    // A design that was never loaded has no stamp, and just the column names are checked for it.
    if (design.loadedStamp()) {
        const Result<QByteArray> stamp = readDesignStamp(db, design.target().typeId);
        if (!stamp)
            return stamp.problem();
        if (*stamp != *design.loadedStamp())
            return changed;
    }
    // The stamp covers one bill type, but the bill tables are shared by all of them. A save of
    // another type can add the same column name and leave this stamp unchanged, so the names need
    // a check of their own.
    for (const AddedColumn &added : addedColumns(design)) {
        if (Db::columnExists(db, added.table, added.name.trimmed()))
            return changed;
    }
    return {};
}

Status insertHeaderRows(const QSqlDatabase &db, const BillDesign &design)
{
    const QString sql = QStringLiteral(
        "INSERT INTO tblBillInfo (fcaption, fFieldName, fCanNull, fFieldType, fitemclassid, fleft, ftop, fwidth, "
        "ftabindex, findex, ftypeid, fsystemtype, fisinsert, fisvisible) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Positions and widths are narrowed to single precision: 200 and 1755 pass unchanged, 200.1 is
    // stored as about 200.100006. An empty text becomes 0, except for visibility, where it becomes
    // 1. The type id is the target's, not the text kept in the field.
    for (const HeaderItem &field : design.header()) {
        const Status done = run(db, sql,
                                {field.caption.trimmed(), field.fieldName.trimmed(), boundValue(field.canNull, 0),
                                 boundValue(field.kind, 0), boundValue(field.classId, 0), double(float(field.left)),
                                 double(float(field.top)), double(float(field.width)), boundValue(field.tabIndex, 0), field.index,
                                 design.target().typeId, boundValue(field.systemType, 0), boundValue(field.isInsert, 0),
                                 boundValue(field.isVisible, 1)});
        if (!done)
            return done;
    }
    return {};
}

Status insertGridRows(const QSqlDatabase &db, const BillDesign &design)
{
    const QString sql = QStringLiteral(
        "INSERT INTO tblBillInfoEntry (fcaption, fFieldName, fType, fFieldType, fCol, fIsRed, fColId, fIsSum, fCanNull, "
        "fNumberDec, fIsLock, fWidth, fIsMultiRows, fFormula, fSystemType, fSystemTypeId, fIsInsert, fIsVisible, ftypeid) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QList<ColumnItem> &columns = design.columns();
    // fCol is written anew from the place in the list, which is how moved and added columns get
    // their position: columns loaded with fCol 2, 3 and 5 are stored as 1, 2 and 3. The width
    // stored is `width`; loadedCol and loadedWidth are not written.
    for (qsizetype j = 0; j < columns.size(); ++j) {
        const ColumnItem &c = columns.at(j);
        const Status done = run(db, sql,
                                {c.caption, c.fieldName, boundValue(c.dataType, QString()), boundValue(c.kind, QString()),
                                 int(j + 1), boundValue(c.isRed, 0), boundValue(c.classId, 0), boundValue(c.isSum, 0),
                                 boundValue(c.canNull, 0), boundValue(c.numberDec, 0), boundValue(c.isLock, 0), c.width,
                                 boundValue(c.multiRows, 0), c.formula, boundValue(c.systemType, 0),
                                 boundValue(c.systemTypeId, 0), boundValue(c.isInsert, QString()),
                                 boundValue(c.isVisible, QString()), design.target().typeId});
        if (!done)
            return done;
    }
    return {};
}

Status addColumn(const QSqlDatabase &db, const QString &table, const QString &name, const QString &type)
{
    const QString trimmed = name.trimmed();
    // Names cannot be bound as parameters in ALTER TABLE and become part of the statement text, so
    // an invalid one is refused before the SQL is built.
    if (!Db::isValidIdentifier(trimmed))
        return Status::failure(QStringLiteral("字段名无效: %1").arg(name), name);
    return run(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, Db::quoteIdentifier(trimmed), type));
}

Status rebuildView(const QSqlDatabase &db, int typeId)
{
    const Status rebuilt = Schema::rebuildBillView(db, typeId);
    if (rebuilt)
        return {};
    // The text ends with the statement that failed, after the database's own words.
    const QString text = rebuilt.error();
    // The error is cut at its first line break: what stands before it becomes the message, the
    // statement after it the details. Without a line break the whole text is the message and the
    // view's name the details.
    const qsizetype newline = text.indexOf(u'\n');
    if (newline < 0)
        return Status::failure(text, Schema::billViewName(typeId));
    return Status::failure(text.left(newline), text.mid(newline + 1));
}

} // namespace

// An empty result means that nothing is missing, which also holds for a kind that is no reference.
// Otherwise the message fits the kind, and the same one is given for an id that is blank, not a
// number or 0, for an unknown class and for a failed query.
QString missingClassMessage(const QSqlDatabase &db, const QString &kind, const QString &classId)
{
    if (!isReference(kind))
        return QString();
    const bool record = kind.trimmed() == u"1";
    const QString message = record ? MsgChooseClassRecord : MsgChooseListEntry;
    bool isNumber = false;
    const int id = classId.trimmed().toInt(&isNumber);
    if (!isNumber || id == 0)
        return message;
    // The item type has to match the kind, "0" for a class of records and "1" for a list, so the
    // id of a list does not pass for a record field.
    const Result<QVariant> table = Db::scalar(
        db, QStringLiteral("SELECT fItemTable FROM tblItemClass WHERE fitemclassid = ? AND fItemType = ?"),
        {id, record ? QStringLiteral("0") : QStringLiteral("1")});
    if (!table || !table->isValid())
        return message;
    // A record class also needs an existing table under a valid name; for a list its row in
    // tblItemClass is enough.
    if (record) {
        const QString name = table->toString().trimmed();
        if (!Db::isValidIdentifier(name) || !Db::tableExists(db, name))
            return message;
    }
    return QString();
}

// A reference stores the id of its entry, hence INTEGER. Header fields have no data type of their
// own, so the others are text.
QString headerColumnType(const HeaderItem &field)
{
    return isReference(field.kind) ? QStringLiteral("INTEGER") : QStringLiteral("VARCHAR(200)");
}

QString gridColumnType(const ColumnItem &column)
{
    // The reference test comes before the data type: a column that refers to a class stores an id
    // even if its data type says text. Types not named below, "3" and an empty one among them,
    // become text.
    if (isReference(column.kind))
        return QStringLiteral("INTEGER");
    const QString type = column.dataType.trimmed();
    if (type == u"1")
        return QStringLiteral("INTEGER");
    if (type == u"2" || type == u"7" || type == u"4")
        return QStringLiteral("REAL");
    if (type == u"6")
        return QStringLiteral("DATETIME");
    return QStringLiteral("VARCHAR(200)");
}

// `design` is not altered: it keeps the stamp and counters of its load. Saving the same object
// again after a save that changed the definition is therefore refused as changed meanwhile, unless
// it is loaded anew.
Status saveDesign(const QSqlDatabase &db, const BillDesign &design)
{
    if (const Status checked = checkBeforeSave(db, design); !checked)
        return checked;
    const int typeId = design.target().typeId;
    return Db::inTransaction(db, [&]() -> Status {
        // Has to come before the deletes and inserts below, which themselves change the rows the
        // stamp is made from.
        if (const Status unchanged = checkNothingChangedMeanwhile(db, design); !unchanged)
            return unchanged;
        // The columns' decimals may fall: stock stays judged at those its lines were stored with.
        if (const Status kept = Stock::ZeroRule::keepHeldDecimals(db); !kept)
            return kept;
        for (const QString &table : {QStringLiteral("tblBillInfo"), QStringLiteral("tblBillInfoEntry")}) {
            if (const Status done = run(db, QStringLiteral("DELETE FROM %1 WHERE ftypeid = ?").arg(table), {typeId}); !done)
                return done;
        }
        if (const Status done = insertHeaderRows(db, design); !done)
            return done;
        if (const Status done = insertGridRows(db, design); !done)
            return done;
        // The same list that was checked for taken names above, so a name that was free then is
        // the one added now. The columns come before the view so that the rebuilt view can find
        // them.
        for (const AddedColumn &added : addedColumns(design)) {
            if (const Status done = addColumn(db, added.table, added.name, added.type); !done)
                return done;
        }
        if (const Status described = Schema::rebuildBillViewDescription(db, typeId); !described)
            return Status::failure(described.error(), QStringLiteral("tblViewDesc"));
        return rebuildView(db, typeId);
    });
}

} // namespace Dovrak::Setup
