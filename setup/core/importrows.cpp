#include "setup/core/importrows.h"

#include "basicdata/core/itemclass.h"
#include "basicdata/core/itemlevels.h"
#include "basicdata/core/itemunit.h"
#include "common/db/identifiers.h"
#include "common/io/sheetreading.h"
#include "setup/core/imexportclass.h"
#include "setup/core/importfields.h"
#include "setup/core/importvalues.h"

#include <QSqlQuery>

#include <utility>

namespace Dovrak::Setup {

ImportRows::ImportRows(const QSqlDatabase &db, const ImportSettings &settings, const QList<QVariantList> &sheet,
                       const QList<ImportField> &fields, const QList<int> &mapping)
    : m_db(db), m_statements(db), m_settings(settings), m_sheet(sheet), m_fields(fields), m_mapping(mapping)
{
    m_mapping.resize(fields.size(), 0);
}

Status ImportRows::prepare()
{
    const Result<BasicData::ItemClass> itemClass = BasicData::readItemClass(m_db, m_settings.classId);
    if (!itemClass)
        return itemClass.problem();
    m_table = Db::quoteIdentifier(itemClass->table);
    const bool items = m_settings.classId == ItemClassId;
    for (int r = 0; r < m_fields.size(); ++r) {
        const ImportField &field = m_fields.at(r);
        if (field.role != ImportField::Role::Value)
            continue;
        if (isNumberField(field.fieldName) && m_codeRow < 0)
            m_codeRow = r;
        else if (isNameField(field.fieldName) && m_nameRow < 0)
            m_nameRow = r;
        else if (isShortNumberField(field.fieldName) && m_shortNumberRow < 0)
            m_shortNumberRow = r;
        else if (items && isOpeningQtyField(field))
            m_qtyRow = r;
        else if (items && isOpeningAmountField(field))
            m_amountRow = r;
        // The short code lives in tblItem only; every other field is a column of the class table.
        if (!isShortNumberField(field.fieldName)
            && (!Db::isValidIdentifier(field.fieldName) || !Db::columnExists(m_db, itemClass->table, field.fieldName)))
            return Status::failure(QStringLiteral("字段不存在: %1.%2").arg(itemClass->table, field.fieldName));
    }
    if (m_codeRow < 0 || m_nameRow < 0 || m_fields.size() <= CategoryFlagRow
        || m_fields.at(CategoryFlagRow).role != ImportField::Role::CategoryFlag)
        return Status::failure(MsgIncompleteFields);

    // Every column a row needs is mapped before any row is read, so that a missing one is told once
    // instead of failing every row.
    for (int r = 0; r < m_fields.size(); ++r) {
        const bool needed = r == m_codeRow || r == m_nameRow || r == CategoryFlagRow || r >= FirstFurtherRow;
        if (needed && m_mapping.at(r) <= 0)
            return Status::refused(missingColumnText(m_fields.at(r).caption));
    }

    if (items && m_qtyRow >= 0 && m_amountRow >= 0) {
        m_openingStock = std::make_unique<ImportOpeningStock>(m_statements);
        if (const Status prepared = m_openingStock->prepare(); !prepared)
            return prepared;
    }
    findFurtherRows();
    if (items) {
        for (const int r : std::as_const(m_furtherRows)) {
            if (m_fields.at(r).fieldName.compare(QStringLiteral("fUnit"), Qt::CaseInsensitive) == 0)
                m_unitRow = r;
        }
    }
    prepareStatements();
    return {};
}

Status ImportRows::beginBatch()
{
    m_batchCategories.clear();
    m_batchEntries.clear();
    return m_ids.read();
}

Status ImportRows::endBatch()
{
    return m_ids.store();
}

Result<ImportRows::RowOutcome> ImportRows::importRow(qsizetype row)
{
    // The cells that place the row hold no formula without its result: read as empty, a category would
    // be taken for a record, or a row put at the top of the tree.
    const QVariant flag = cell(row, CategoryFlagRow);
    const QVariant parentCell = sheetCell(m_sheet, row, ParentColumn);
    for (const auto &[placing, caption] : {std::pair{flag, CategoryFlagCaption}, std::pair{parentCell, ParentCaption}}) {
        if (isFormulaWithoutResult(placing))
            return RowOutcome{RowResult::Failed, formulaWithoutResultMessage(caption)};
    }
    const bool category = sheetCellText(flag).trimmed() == CategoryYes;
    const QString parent = sheetCellText(parentCell);
    if (category) {
        const QVariant nameCell = sheetCell(m_sheet, row, CategoryNameColumn);
        if (isFormulaWithoutResult(nameCell)) {
            const QString heading = sheetCellText(sheetCell(m_sheet, 0, CategoryNameColumn)).trimmed();
            return RowOutcome{RowResult::Failed, formulaWithoutResultMessage(heading)};
        }
        const QString name = sheetCellText(nameCell).trimmed();
        if (name.isEmpty())
            return RowOutcome{};
        return underSavepoint([&] { return ensureCategory(parent, name); });
    }
    for (const int fieldRow : {m_codeRow, m_nameRow, m_shortNumberRow}) {
        if (fieldRow >= 0 && isFormulaWithoutResult(cell(row, fieldRow)))
            return RowOutcome{RowResult::Failed, formulaWithoutResultMessage(m_fields.at(fieldRow).caption)};
    }
    const QString code = sheetCellText(cell(row, m_codeRow)).trimmed();
    const QString name = sheetCellText(cell(row, m_nameRow)).trimmed();
    if (code.isEmpty() || name.isEmpty())
        return RowOutcome{};
    return underSavepoint([&] { return importRecord(parent.trimmed(), code, name, row); });
}

Result<ImportRows::RowOutcome> ImportRows::underSavepoint(const std::function<Status()> &write)
{
    if (const Status begun = m_statements.execute(QStringLiteral("SAVEPOINT importrow")); !begun)
        return begun.problem();
    const qint64 lastId = m_ids.last();
    const Status written = write();
    if (!written) {
        if (const Status undone = m_statements.execute(QStringLiteral("ROLLBACK TO importrow")); !undone)
            return undone.problem();
        m_ids.setBack(lastId);
    }
    if (const Status released = m_statements.execute(QStringLiteral("RELEASE importrow")); !released)
        return released.problem();
    if (!written)
        return RowOutcome{RowResult::Failed, written.error()};
    return RowOutcome{RowResult::Written, {}};
}

Result<QVariant> ImportRows::fieldValue(int fieldRow, const QVariant &cell)
{
    const ImportField &field = m_fields.at(fieldRow);
    if (isFormulaWithoutResult(cell))
        return Result<QVariant>::refused(formulaWithoutResultMessage(field.caption));
    if (field.valueKind != 0 && field.valueKind != 1)
        return typedImportValue(field, cell);
    // An empty cell is no value, as the export writes a field that has none.
    const QString text = sheetCellText(cell).trimmed();
    if (text.isEmpty())
        return QVariant(0);
    const Result<QVariant> id = entryNamed(fieldRow, text);
    if (!id)
        return id.problem();
    if (!id->isValid())
        return Result<QVariant>::refused(field.caption + MsgWrongValueSuffix);
    return QVariant(id->toLongLong());
}

bool ImportRows::isFurtherValueRow(int r) const
{
    const ImportField &field = m_fields.at(r);
    return r >= FirstFurtherRow && field.role == ImportField::Role::Value && r != m_codeRow && r != m_nameRow
        && r != m_shortNumberRow && !field.caption.trimmed().isEmpty();
}

void ImportRows::findFurtherRows()
{
    for (int r = FirstFurtherRow; r < m_fields.size(); ++r) {
        if (isFurtherValueRow(r))
            m_furtherRows.append(r);
    }
}

void ImportRows::prepareStatements()
{
    QStringList columns{QStringLiteral("fnumber"), QStringLiteral("fname")};
    for (int r : std::as_const(m_furtherRows))
        columns.append(Db::quoteIdentifier(m_fields.at(r).fieldName));
    // An item's unit record is written with its text, after the sheet's values.
    if (m_unitRow >= 0)
        columns.append(QStringLiteral("funitid"));
    m_insertRecordSql = QStringLiteral("INSERT INTO %1 (fitemid, %2) VALUES (?%3)")
                            .arg(m_table, columns.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(columns.size()));
    m_updateRecordSql =
        QStringLiteral("UPDATE %1 SET %2 = ? WHERE fitemid = ?").arg(m_table, columns.join(QStringLiteral(" = ?, ")));
    const QString item = QStringLiteral("UPDATE tblItem SET fnumber = ?, fname = ?, fparentid = ?, fdepth = ?, fNBNumber = ?");
    m_updateItemSql = item + QStringLiteral(" WHERE fitemid = ?");
    m_updateItemWithShortNumberSql = item + QStringLiteral(", fshortnumber = ? WHERE fitemid = ?");
}

// The id of the entry named `name` that the field of `fieldRow` takes its values from, invalid when
// there is none. Looked up once a batch: inside its transaction no other program changes the entries,
// and the import writes only entries of its own class, which are therefore always looked up afresh.
Result<QVariant> ImportRows::entryNamed(int fieldRow, const QString &name)
{
    const ImportField &field = m_fields.at(fieldRow);
    const bool ownClass = field.valueKind == 0 && field.valueClassId == m_settings.classId;
    const std::pair<int, QString> key{fieldRow, name};
    if (!ownClass) {
        if (const auto known = m_batchEntries.constFind(key); known != m_batchEntries.cend())
            return *known;
    }
    const QString sql = field.valueKind == 1
        ? QStringLiteral("SELECT fitemid FROM tblSubType WHERE fitemclassid = ? AND fname = ? ORDER BY fitemid LIMIT 1")
        : QStringLiteral("SELECT fitemid FROM tblItem WHERE fitemclassid = ? AND fname = ? "
                         "ORDER BY fisdetail DESC, fitemid LIMIT 1");
    const Result<QVariant> id = m_statements.scalar(sql, {field.valueClassId, name});
    if (id && !ownClass)
        m_batchEntries.insert(key, *id);
    return id;
}

Result<QList<ImportRows::RowValue>> ImportRows::recordValues(qsizetype row)
{
    QList<RowValue> values;
    values.reserve(m_furtherRows.size());
    for (int r : std::as_const(m_furtherRows)) {
        const Result<QVariant> value = fieldValue(r, cell(row, r));
        if (!value)
            return value.problem();
        values.append({r, *value});
    }
    return values;
}

// The category named `name`, the first by id. Found once a batch: inside its transaction no other
// program changes the tree, and the import neither changes a category nor makes one that is found
// before an older one of the same name.
Result<ImportParent> ImportRows::findParent(const QString &name)
{
    ImportParent parent;
    if (name.isEmpty())
        return parent;
    if (const auto known = m_batchCategories.constFind(name); known != m_batchCategories.cend())
        return *known;
    // Through the index of the categories: a class can hold many thousands of records.
    bool found = false;
    const Status read = m_statements.forEachRow(
        QStringLiteral("SELECT fitemid, fNBNumber, fdepth FROM tblItem WHERE fitemclassid = ? AND fisdetail = 0 AND fname = ? "
                       "ORDER BY fitemid LIMIT 1"),
        {m_settings.classId, name}, [&](const Db::SqliteStatement &row) {
            found = true;
            parent.id = row.value(0).toLongLong();
            const QString path = row.value(1).toString();
            parent.path = path.isEmpty() ? QStringLiteral(".") : path;
            parent.depth = row.value(2).toInt() + 1;
            return false;
        });
    if (!read)
        return read.problem();
    if (!found) {
        // An entry that is a record cannot hold others.
        const Result<QVariant> record = m_statements.scalar(
            QStringLiteral("SELECT fitemid FROM tblItem WHERE fitemclassid = ? AND fname = ? LIMIT 1"),
            {m_settings.classId, name});
        if (!record)
            return record.problem();
        const QString reason = record->isValid() ? QStringLiteral("所属分类\"%1\"不是分类")
                                                 : QStringLiteral("所属分类\"%1\"不存在");
        return Result<ImportParent>::refused(reason.arg(name));
    }
    m_batchCategories.insert(name, parent);
    return parent;
}

Status ImportRows::importRecord(const QString &parent, const QString &code, const QString &name, qsizetype row)
{
    const Result<QList<RowValue>> values = recordValues(row);
    if (!values)
        return values.status();
    if (const Status figures = checkItemFigures(*values); !figures)
        return figures;
    const Result<qint64> existingId = existingRecord(code);
    if (!existingId)
        return existingId.status();
    const Result<ImportParent> place = findParent(parent);
    if (!place)
        return place.status();

    const QVariant shortNumber = m_shortNumberRow >= 0 && m_mapping.at(m_shortNumberRow) > 0
        ? QVariant(sheetCellText(cell(row, m_shortNumberRow)).trimmed())
        : QVariant();
    QVariantList bound{code, name};
    bound.reserve(3 + values->size());
    for (const RowValue &value : *values)
        bound.append(value.value);
    if (const Status unit = takeUnit(*existingId, bound); !unit)
        return unit;
    const RecordRow item{*existingId, code, name, shortNumber, *place};
    const Result<qint64> id = *existingId == 0 ? insertRecord(item, bound) : updateRecord(item, bound);
    if (!id)
        return id.status();
    return writeOpeningStock(*id, *values);
}

// The id of the record of the class that has `code`, 0 when none has. A code already taken by a
// category refuses the row in either mode, and so does any taken code when appending: a category's
// code is never overwritten by a record, which would leave its children without a category.
Result<qint64> ImportRows::existingRecord(const QString &code)
{
    qint64 id = 0;
    bool found = false;
    bool isCategory = false;
    QString stored;
    const Status read = m_statements.forEachRow(
        QStringLiteral("SELECT fitemid, fisdetail, fnumber FROM tblItem WHERE fitemclassid = ? AND fnumber = ? "
                       "ORDER BY fisdetail, fitemid LIMIT 1"),
        {m_settings.classId, code}, [&](const Db::SqliteStatement &row) {
            found = true;
            id = row.value(0).toLongLong();
            isCategory = row.value(1).toInt() != 1;
            stored = row.value(2).toString();
            return false;
        });
    if (!read)
        return read.problem();
    if (found && (isCategory || m_settings.mode == ImportMode::Append))
        return Result<qint64>::refused(stored + MsgCodeExistsSuffix);
    return id;
}

// The item's unit by the rule of the record window (itemunit.h), for the item `itemId` (0 for a new
// one): the text the sheet gives becomes the unit's text in `bound` and its record is appended, or the
// row is refused where the item's history does not allow the change.
Status ImportRows::takeUnit(qint64 itemId, QVariantList &bound)
{
    if (m_unitRow < 0)
        return {};
    const qsizetype at = 2 + m_furtherRows.indexOf(m_unitRow);
    const Result<BasicData::ItemUnit> unit = BasicData::takeItemUnit(m_statements, itemId, bound.at(at).toString());
    if (!unit)
        return unit.status();
    bound[at] = unit->text;
    bound.append(unit->recordId);
    return {};
}

// A new record under a new id: its tblItem row and its class-table row with `bound` (code, name, the
// further values and an item's unit record).
Result<qint64> ImportRows::insertRecord(const RecordRow &item, const QVariantList &bound)
{
    const Result<qint64> taken = m_ids.take();
    if (!taken)
        return taken;
    const qint64 id = *taken;
    const Status inserted = m_statements.execute(
        QStringLiteral("INSERT INTO tblItem (fitemid, fshortnumber, fnumber, fname, fitemclassid, fparentid, fisdetail, "
                       "fdepth, fislock, fNBNumber) VALUES (?, ?, ?, ?, ?, ?, 1, ?, 0, ?)"),
        {id, item.shortNumber.isValid() ? item.shortNumber : QVariant(QString()), item.code, item.name, m_settings.classId,
         item.place.id, item.place.depth, QString(item.place.path + QString::number(id) + u'.')});
    if (!inserted)
        return inserted.problem();
    if (const Status record = m_statements.execute(m_insertRecordSql, QVariantList{id} + bound); !record)
        return record.problem();
    return id;
}

// The record in place: the id, the status, the lock and every column the sheet does not give stay.
// A record without a class-table row gets one.
Result<qint64> ImportRows::updateRecord(const RecordRow &item, const QVariantList &bound)
{
    const qint64 id = item.existingId;
    QVariantList itemValues{item.code, item.name, item.place.id, item.place.depth,
                            QString(item.place.path + QString::number(id) + u'.')};
    if (item.shortNumber.isValid())
        itemValues.append(item.shortNumber);
    itemValues.append(id);
    const Status updated = m_statements.execute(item.shortNumber.isValid() ? m_updateItemWithShortNumberSql : m_updateItemSql,
                                                itemValues);
    if (!updated)
        return updated.problem();
    const Result<int> records = m_statements.executeCounted(m_updateRecordSql, bound + QVariantList{id});
    if (!records)
        return records.problem();
    if (*records == 0) {
        if (const Status record = m_statements.execute(m_insertRecordSql, QVariantList{id} + bound); !record)
            return record.problem();
    }
    return id;
}

// An item's prices and levels are held to the rule of the record window: a row that breaks it is
// refused with its reason, as a cell that does not read.
Status ImportRows::checkItemFigures(const QList<RowValue> &values) const
{
    if (m_settings.classId != ItemClassId)
        return {};
    return BasicData::checkItemFigures([&](const QString &fieldName) -> std::optional<BasicData::ItemFigure> {
        for (const RowValue &value : values) {
            const ImportField &field = m_fields.at(value.fieldRow);
            if (field.valueKind == -1 && field.fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
                return BasicData::ItemFigure{field.caption, value.value.toDouble()};
        }
        return std::nullopt;
    });
}

Status ImportRows::writeOpeningStock(qint64 itemId, const QList<RowValue> &values)
{
    if (!m_openingStock)
        return {};
    double qty = 0;
    double amount = 0;
    for (const RowValue &value : values) {
        if (value.fieldRow == m_qtyRow)
            qty = value.value.toDouble();
        else if (value.fieldRow == m_amountRow)
            amount = value.value.toDouble();
    }
    return m_openingStock->write(itemId, qty, amount);
}

Status ImportRows::ensureCategory(const QString &parent, const QString &name)
{
    const Result<ImportParent> place = findParent(parent);
    if (!place)
        return place.status();
    Result<QSqlQuery *> existing = m_statements.select(
        QStringLiteral("SELECT fname FROM tblItem WHERE fitemclassid = ? AND fisdetail = 0 AND fparentid = ? AND fname = ? "
                       "ORDER BY fitemid LIMIT 1"),
        {m_settings.classId, place->id, name});
    if (!existing)
        return existing.status();
    if ((*existing)->next()) {
        const QString stored = (*existing)->value(0).toString();
        (*existing)->finish();
        // Overwriting a category finds it where it is, under the same name: nothing to change.
        if (m_settings.mode == ImportMode::Append)
            return Status::refused(stored + MsgNameExistsSuffix);
        return Status();
    }
    const Result<qint64> id = m_ids.take();
    if (!id)
        return id.status();
    return m_statements.execute(
        QStringLiteral("INSERT INTO tblItem (fitemid, fshortnumber, fnumber, fname, fitemclassid, fparentid, fisdetail, "
                       "fdepth, fislock, fNBNumber) VALUES (?, '', '', ?, ?, ?, 0, ?, 0, ?)"),
        {*id, name, m_settings.classId, place->id, place->depth, QString(place->path + QString::number(*id) + u'.')});
}

} // namespace Dovrak::Setup
