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
    : m_db(db), m_statements(db), m_settings(settings), m_sheet(sheet), m_fields(fields), m_mapping(mapping), m_savepoint(db),
      m_rollbackToSavepoint(db), m_releaseSavepoint(db), m_insertItem(db), m_updateItem(db), m_updateItemWithShortNumber(db),
      m_insertRecord(db), m_updateRecord(db), m_records(db, settings.classId)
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
        m_openingStock = std::make_unique<ImportOpeningStock>(m_statements, m_settings.negativeStockRefused);
        if (const Status prepared = m_openingStock->prepare(); !prepared)
            return prepared;
    }
    findFurtherRows();
    if (const Status prepared = m_records.prepare(); !prepared)
        return prepared;
    return prepareStatements();
}

Status ImportRows::beginBatch(qsizetype first, qsizetype end)
{
    m_batchCategories.clear();
    m_batchEntries.clear();
    if (const Status read = m_ids.read(); !read)
        return read;
    QStringList codes;
    for (qsizetype row = first; row < qMin(end, m_sheet.size()); ++row) {
        const QString code = sheetCellText(cell(row, m_codeRow)).trimmed();
        if (!code.isEmpty())
            codes.append(code);
    }
    if (const Status read = m_records.read(codes); !read)
        return read;
    if (!m_openingStock)
        return {};
    return m_openingStock->beginBatch(m_records.recordIds(), m_ids.last());
}

Status ImportRows::endBatch()
{
    if (m_openingStock) {
        if (const Status ended = m_openingStock->endBatch(); !ended)
            return ended;
    }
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
    if (const Result<int> begun = m_savepoint.run(); !begun)
        return begun.problem();
    const qint64 lastId = m_ids.last();
    const Status written = write();
    if (!written) {
        if (const Result<int> undone = m_rollbackToSavepoint.run(); !undone)
            return undone.problem();
        m_ids.setBack(lastId);
    }
    if (const Result<int> released = m_releaseSavepoint.run(); !released)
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
        if (!isFurtherValueRow(r))
            continue;
        const int value = int(m_furtherRows.size());
        m_furtherRows.append(r);
        if (r == m_qtyRow)
            m_qtyValue = value;
        else if (r == m_amountRow)
            m_amountValue = value;
        if (m_settings.classId == ItemClassId
            && m_fields.at(r).fieldName.compare(QStringLiteral("fUnit"), Qt::CaseInsensitive) == 0)
            m_unitValue = value;
    }
    // The unit record follows the sheet's values.
    m_values.resize(m_furtherRows.size() + (m_unitValue >= 0 ? 1 : 0));
}

Status ImportRows::prepareStatements()
{
    QStringList columns{QStringLiteral("fnumber"), QStringLiteral("fname")};
    for (int r : std::as_const(m_furtherRows))
        columns.append(Db::quoteIdentifier(m_fields.at(r).fieldName));
    // An item's unit record is written with its text, after the sheet's values.
    if (m_unitValue >= 0)
        columns.append(QStringLiteral("funitid"));
    const QString item = QStringLiteral("UPDATE tblItem SET fnumber = ?, fname = ?, fparentid = ?, fdepth = ?, fNBNumber = ?");
    const std::pair<ImportStatement *, QString> statements[] = {
        {&m_savepoint, QStringLiteral("SAVEPOINT importrow")},
        {&m_rollbackToSavepoint, QStringLiteral("ROLLBACK TO importrow")},
        {&m_releaseSavepoint, QStringLiteral("RELEASE importrow")},
        {&m_insertItem,
         QStringLiteral("INSERT INTO tblItem (fitemid, fshortnumber, fnumber, fname, fitemclassid, fparentid, fisdetail, "
                        "fdepth, fislock, fNBNumber) VALUES (?, ?, ?, ?, ?, ?, 1, ?, 0, ?)")},
        {&m_updateItem, item + QStringLiteral(" WHERE fitemid = ?")},
        {&m_updateItemWithShortNumber, item + QStringLiteral(", fshortnumber = ? WHERE fitemid = ?")},
        {&m_insertRecord,
         QStringLiteral("INSERT INTO %1 (fitemid, %2) VALUES (?%3)")
             .arg(m_table, columns.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(columns.size()))},
        {&m_updateRecord,
         QStringLiteral("UPDATE %1 SET %2 = ? WHERE fitemid = ?").arg(m_table, columns.join(QStringLiteral(" = ?, ")))},
    };
    for (const auto &[statement, sql] : statements) {
        if (const Status prepared = statement->prepare(sql); !prepared)
            return prepared;
    }
    return {};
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

Status ImportRows::readRecordValues(qsizetype row)
{
    for (qsizetype k = 0; k < m_furtherRows.size(); ++k) {
        const int r = m_furtherRows.at(k);
        Result<QVariant> value = fieldValue(r, cell(row, r));
        if (!value)
            return value.status();
        m_values[k] = std::move(*value);
    }
    return {};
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
    if (const Status values = readRecordValues(row); !values)
        return values;
    if (const Status figures = checkItemFigures(); !figures)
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
    if (const Status unit = takeUnit(*existingId); !unit)
        return unit;
    const RecordRow item{*existingId, code, name, shortNumber, *place};
    const Result<qint64> id = *existingId == 0 ? insertRecord(item) : updateRecord(item);
    if (!id)
        return id.status();
    if (const Status opening = writeOpeningStock(*id); !opening)
        return opening;
    // Written whole: a later row of the batch with this code finds the record.
    m_records.written(code, *id);
    return {};
}

// The id of the record of the class that has `code`, 0 when none has. A code already taken by a
// category refuses the row in either mode, and so does any taken code when appending: a category's
// code is never overwritten by a record, which would leave its children without a category.
Result<qint64> ImportRows::existingRecord(const QString &code) const
{
    const ImportRecordCodes::Entry *found = m_records.find(code);
    if (!found)
        return qint64(0);
    if (found->category || m_settings.mode == ImportMode::Append)
        return Result<qint64>::refused(found->stored + MsgCodeExistsSuffix);
    return found->id;
}

// The item's unit by the rule of the record window (itemunit.h), for the item `itemId` (0 for a new
// one): the text the sheet gives becomes the unit's text in m_values and its record follows the sheet's
// values, or the row is refused where the item's history does not allow the change.
Status ImportRows::takeUnit(qint64 itemId)
{
    if (m_unitValue < 0)
        return {};
    const Result<BasicData::ItemUnit> unit = BasicData::takeItemUnit(m_statements, itemId, m_values.at(m_unitValue).toString());
    if (!unit)
        return unit.status();
    m_values[m_unitValue] = unit->text;
    m_values.last() = unit->recordId;
    return {};
}

// A new record under a new id: its tblItem row and its class-table row with its code, name, further
// values and an item's unit record.
Result<qint64> ImportRows::insertRecord(const RecordRow &item)
{
    const Result<qint64> taken = m_ids.take();
    if (!taken)
        return taken;
    const qint64 id = *taken;
    const Result<int> inserted = m_insertItem.run(id, item.shortNumber.isValid() ? item.shortNumber.toString() : QString(),
                                                  item.code, item.name, qint64(m_settings.classId), item.place.id,
                                                  qint64(item.place.depth),
                                                  QString(item.place.path + QString::number(id) + u'.'));
    if (!inserted)
        return inserted.problem();
    if (const Result<int> record = m_insertRecord.run(id, item.code, item.name, m_values); !record)
        return record.problem();
    return id;
}

// The record in place: the id, the status, the lock and every column the sheet does not give stay.
// A record without a class-table row gets one.
Result<qint64> ImportRows::updateRecord(const RecordRow &item)
{
    const qint64 id = item.existingId;
    const QString path = item.place.path + QString::number(id) + u'.';
    const Result<int> updated = item.shortNumber.isValid()
        ? m_updateItemWithShortNumber.run(item.code, item.name, item.place.id, qint64(item.place.depth), path,
                                          item.shortNumber.toString(), id)
        : m_updateItem.run(item.code, item.name, item.place.id, qint64(item.place.depth), path, id);
    if (!updated)
        return updated.problem();
    const Result<int> records = m_updateRecord.run(item.code, item.name, m_values, id);
    if (!records)
        return records.problem();
    if (*records == 0) {
        if (const Result<int> record = m_insertRecord.run(id, item.code, item.name, m_values); !record)
            return record.problem();
    }
    return id;
}

// An item's prices and levels are held to the rule of the record window: a row that breaks it is
// refused with its reason, as a cell that does not read.
Status ImportRows::checkItemFigures() const
{
    if (m_settings.classId != ItemClassId)
        return {};
    return BasicData::checkItemFigures([&](const QString &fieldName) -> std::optional<BasicData::ItemFigure> {
        const int value = figureValue(fieldName);
        if (value < 0)
            return std::nullopt;
        return BasicData::ItemFigure{m_fields.at(m_furtherRows.at(value)).caption, m_values.at(value).toDouble()};
    });
}

int ImportRows::figureValue(const QString &fieldName) const
{
    auto found = m_figureValues.constFind(fieldName);
    if (found == m_figureValues.cend()) {
        int value = -1;
        for (qsizetype k = 0; k < m_furtherRows.size() && value < 0; ++k) {
            const ImportField &field = m_fields.at(m_furtherRows.at(k));
            if (field.valueKind == -1 && field.fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
                value = int(k);
        }
        found = m_figureValues.insert(fieldName, value);
    }
    return *found;
}

Status ImportRows::writeOpeningStock(qint64 itemId)
{
    if (!m_openingStock)
        return {};
    const double qty = m_qtyValue >= 0 ? m_values.at(m_qtyValue).toDouble() : 0;
    const double amount = m_amountValue >= 0 ? m_values.at(m_amountValue).toDouble() : 0;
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
