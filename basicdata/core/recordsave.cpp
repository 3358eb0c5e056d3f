/*
 * Stores a record in two tables, its class table and tblItem, for new and edited records alike.
 * Both public saves first run checkBeforeSave, which turns the input into a PreparedRecord, makes
 * the refusals and may put a question to the user. saveInTransaction then repeats the code check
 * and the unit rule, settles the id and hands the id and the values to the writer for an insert or
 * an update.
 */
#include "basicdata/core/recordsave.h"

#include "basicdata/core/categories.h"
#include "basicdata/core/classschema.h"
#include "basicdata/core/itemlevels.h"
#include "basicdata/core/itemunit.h"

#include "common/db/counters.h"
#include "common/db/identifiers.h"
#include "common/db/query.h"
#include "common/db/statements.h"
#include "common/db/transaction.h"

namespace Dovrak::BasicData {

Status checkRequiredFields(const RecordInput &input)
{
    for (qsizetype i = 0; i < input.fields.size(); ++i) {
        const FieldDefinition &field = input.fields.at(i);
        // A field with no entry in values reads as empty and is refused like a blank one. A
        // look-up field is judged by its text here, not by its chosen id.
        if (field.required && input.values.value(i).trimmed().isEmpty())
            return Status::refused(field.caption + MsgRequiredSuffix);
    }
    return {};
}

namespace {

// A prepared save: the class-table columns with their values, and the record's place in the tree.
struct PreparedRecord
{
    // Already quoted, and in step with values: entry i of one belongs to entry i of the other, so
    // a step that adds to one list must add to the other.
    QStringList columns;
    QVariantList values;
    // Empty for a record at the top level. prepareValues leaves it unset; checkBeforeSave fills
    // it.
    std::optional<Category> parent;
};

// Values of the fields from the code on, as the class table stores them.
Result<PreparedRecord> prepareValues(const RecordInput &input)
{
    PreparedRecord prepared;
    // The short code is not among the class-table columns; the writers store it in tblItem through
    // shortNumber().
    for (qsizetype i = NumberRow; i < input.fields.size(); ++i) {
        const FieldDefinition &field = input.fields.at(i);
        prepared.columns.append(Db::quoteIdentifier(field.fieldName));
        if (field.isLookup()) {
            // The chosen id is stored, not the text shown; a missing entry in lookupIds gives 0.
            prepared.values.append(input.lookupIds.value(i));
            continue;
        }
        // The code and the name are taken trimmed, so that the class table gets the same text as
        // tblItem and the duplicate check: " A01 " is "A01" in all three. Other fields go to
        // storedValue as typed.
        const QString typed = i == NumberRow ? input.number() : i == NameRow ? input.name() : input.values.value(i);
        const Result<QVariant> value = storedValue(field.fieldType, field.caption, typed, field.bounds);
        if (!value)
            return value.problem();
        prepared.values.append(*value);
    }
    return prepared;
}

// The column of the item's unit (fUnit) among the prepared columns; -1 for a record of another class, or
// of a class that shows no unit.
qsizetype unitColumnOf(const ItemClass &itemClass, const PreparedRecord &prepared)
{
    if (itemClass.id != ItemClassId)
        return -1;
    // The prepared names are quoted, so the name sought has to be quoted in the same way to match.
    const QString unitColumn = Db::quoteIdentifier(QStringLiteral("fUnit"));
    for (qsizetype i = 0; i < prepared.columns.size(); ++i) {
        if (prepared.columns.at(i).compare(unitColumn, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The values to write with the item's unit as the one rule of an item's unit takes it from the unit
// typed (itemunit.h): its text and its record (funitid), or the refusal of a change the item's history
// does not allow. Records without the unit field keep both columns.
Result<PreparedRecord> withItemUnit(const QSqlDatabase &db, const ItemClass &itemClass, qint64 itemId,
                                    const PreparedRecord &prepared)
{
    const qsizetype at = unitColumnOf(itemClass, prepared);
    if (at < 0)
        return prepared;
    Db::Statements statements(db);
    const Result<ItemUnit> unit = takeItemUnit(statements, itemId, prepared.values.at(at).toString());
    if (!unit)
        return unit.problem();
    // A copy is changed, so the caller's record keeps the unit as typed and the rule can be run on
    // it again. Run on its own result, this would append funitid a second time and name the column
    // twice in the statement.
    PreparedRecord written = prepared;
    written.values[at] = unit->text;
    written.columns.append(Db::quoteIdentifier(QStringLiteral("funitid")));
    written.values.append(unit->recordId);
    return written;
}

// Refuses a code that another row of the class has; checked again inside the transaction.
Status checkCodeFree(const QSqlDatabase &db, const ItemClass &itemClass, qint64 itemId, const RecordInput &input)
{
    // The record's own id is left out, so an edit that keeps its code passes; a new record comes
    // with 0. fisdetail is not asked, so the code of a category in the class counts as taken too.
    const Result<QVariant> taken = Db::scalar(
        db, QStringLiteral("SELECT 1 FROM tblItem WHERE fnumber = ? AND fitemclassid = ? AND fitemid <> ?"),
        {input.number(), itemClass.id, itemId});
    if (!taken)
        return taken.problem();
    if (taken->isValid())
        return Status::refused(MsgCodeExists);
    return {};
}

// Refusals and questions that come before anything is written; the values to write.
Result<PreparedRecord> checkBeforeSave(const QSqlDatabase &db, const ItemClass &itemClass, qint64 itemId,
                                       const RecordInput &input, const NameQuestion &askName)
{
    if (const Status required = checkRequiredFields(input); !required)
        return required.problem();
    Result<PreparedRecord> prepared = prepareValues(input);
    if (!prepared)
        return prepared;
    if (const Status figures = checkItemFigures(itemClass, input); !figures)
        return figures.problem();
    // Told before the name question; the save takes the unit again inside its transaction.
    if (const Result<PreparedRecord> unit = withItemUnit(db, itemClass, itemId, *prepared); !unit)
        return unit.problem();
    if (const Status free = checkCodeFree(db, itemClass, itemId, input); !free)
        return free.problem();
    // With parentId 0 the parent stays empty, and the writers store 0 as fparentid.
    if (input.parentId > 0) {
        const Result<std::optional<Category>> parent = readCategory(db, itemClass.id, input.parentId);
        if (!parent)
            return parent.problem();
        if (!parent.value())
            return Result<PreparedRecord>::refused(MsgNoSuchParent);
        prepared->parent = parent.value();
    }
    // Only categories (fisdetail = 0) are searched, so two records may share a name without a
    // question. This comes last, so the user is asked only about a record that has passed the
    // refusals above.
    const Result<QVariant> sameName = Db::scalar(
        db, QStringLiteral("SELECT 1 FROM tblItem WHERE fname = ? AND fitemclassid = ? AND fitemid <> ? AND fisdetail = 0"),
        {input.name(), itemClass.id, itemId});
    if (!sameName)
        return sameName.problem();
    // askName is called only when a category of that name was found. The answer No comes back as
    // cancelled, not as refused.
    if (sameName->isValid() && !askName(input.name() + MsgNameExistsSuffix))
        return Result<PreparedRecord>::cancelled();
    return prepared;
}

// Writes the class-table row and then the tblItem row. It opens no transaction itself and relies
// on the one of saveInTransaction, so that a failure of the second insert does not leave the first
// row standing alone.
Status writeNewRecord(const QSqlDatabase &db, const ItemClass &itemClass, qint64 id, const RecordInput &input,
                      const PreparedRecord &prepared)
{
    // One more placeholder than there are columns, for fitemid in front: three prepared columns
    // give four question marks, and the id is bound first.
    QStringList placeholders(prepared.columns.size() + 1, QStringLiteral("?"));
    const Status classRow = Db::execute(
        db,
        QStringLiteral("INSERT INTO %1 (fitemid,%2) VALUES (%3)")
            .arg(Db::quoteIdentifier(itemClass.table), prepared.columns.join(u','), placeholders.join(u',')),
        QVariantList{id} + prepared.values);
    if (!classRow)
        return classRow;
    // The row goes in as a record (fisdetail 1) that is not locked (fislock 0). childPath needs
    // the record's own id, so the id must be known before this insert.
    return Db::execute(db,
                       QStringLiteral("INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid, fparentid, fisdetail, fdepth, "
                                      "fislock, fNBNumber, fshortnumber) VALUES (?, ?, ?, ?, ?, 1, ?, 0, ?, ?)"),
                       {id, input.number(), input.name(), itemClass.id, prepared.parent ? prepared.parent->id : 0,
                        childDepth(prepared.parent), childPath(prepared.parent, id), input.shortNumber()});
}

// Writes the depth and the path along with the parent, so that all three agree after a move to
// another category. fislock and fisdetail are left as they are.
Status writeEditedRecord(const QSqlDatabase &db, const ItemClass &itemClass, qint64 id, const RecordInput &input,
                         const PreparedRecord &prepared)
{
    QStringList assignments;
    for (const QString &column : prepared.columns)
        assignments.append(column + QStringLiteral(" = ?"));
    // Here the id is bound last, because its placeholder in the WHERE clause follows those of the
    // assignments; in the insert it comes first.
    const Status classRow = Db::execute(
        db,
        QStringLiteral("UPDATE %1 SET %2 WHERE fitemid = ?").arg(Db::quoteIdentifier(itemClass.table), assignments.join(u',')),
        prepared.values + QVariantList{id});
    if (!classRow)
        return classRow;
    return Db::execute(db,
                       QStringLiteral("UPDATE tblItem SET fnumber = ?, fname = ?, fparentid = ?, fdepth = ?, fNBNumber = ?, "
                                      "fshortnumber = ? WHERE fitemid = ?"),
                       {input.number(), input.name(), prepared.parent ? prepared.parent->id : 0, childDepth(prepared.parent),
                        childPath(prepared.parent, id), input.shortNumber(), id});
}

// Runs the writes of one save in one transaction, with the code check and the item's unit inside it:
// `write` gets the record's id and the values to write.
template<typename Write>
Result<qint64> saveInTransaction(const QSqlDatabase &db, const ItemClass &itemClass, qint64 itemId, const RecordInput &input,
                                 const PreparedRecord &prepared, Write write)
{
    return Db::inTransaction(db, [&]() -> Result<qint64> {
        // Another user may have stored the same code since the first check, for instance while the
        // name question stood open.
        if (const Status free = checkCodeFree(db, itemClass, itemId, input); !free)
            return free.problem();
        const Result<PreparedRecord> values = withItemUnit(db, itemClass, itemId, prepared);
        if (!values)
            return values.problem();
        // An itemId of 0 marks a new record. The counter is asked only after both checks have
        // passed, so a refused save takes no number from it.
        const Result<qint64> id = itemId ? Result<qint64>(itemId) : Db::nextId(db, Db::CounterItems);
        if (!id)
            return id.problem();
        if (const Status written = write(*id, *values); !written)
            return written.problem();
        return *id;
    });
}

} // namespace

Result<qint64> insertBasicInfo(const QSqlDatabase &db, const ItemClass &itemClass, const RecordInput &input,
                               const NameQuestion &askName)
{
    const Result<PreparedRecord> prepared = checkBeforeSave(db, itemClass, 0, input, askName);
    if (!prepared)
        return prepared.problem();
    return saveInTransaction(db, itemClass, 0, input, *prepared, [&](qint64 id, const PreparedRecord &values) {
        return writeNewRecord(db, itemClass, id, input, values);
    });
}

Result<qint64> updateBasicInfo(const QSqlDatabase &db, const ItemClass &itemClass, qint64 itemId, const RecordInput &input,
                               const NameQuestion &askName)
{
    // checkBeforeSave makes this check again; made here as well, it lets a missing value be
    // reported before a missing or locked record.
    if (const Status required = checkRequiredFields(input); !required)
        return required.problem();
    // The id of a category or of another class's record finds no row and is refused as missing. An
    // empty lock flag counts as not locked.
    const Result<QVariant> lock = Db::scalar(
        db, QStringLiteral("SELECT coalesce(fislock, 0) FROM tblItem WHERE fitemid = ? AND fitemclassid = ? AND fisdetail = 1"),
        {itemId, itemClass.id});
    if (!lock)
        return lock.problem();
    if (!lock->isValid())
        return Result<qint64>::refused(MsgRecordMissing);
    if (lock->toInt() == 1)
        return Result<qint64>::refused(MsgRecordLocked);
    const Result<PreparedRecord> prepared = checkBeforeSave(db, itemClass, itemId, input, askName);
    if (!prepared)
        return prepared.problem();
    return saveInTransaction(db, itemClass, itemId, input, *prepared, [&](qint64 id, const PreparedRecord &values) {
        return writeEditedRecord(db, itemClass, id, input, values);
    });
}

} // namespace Dovrak::BasicData
