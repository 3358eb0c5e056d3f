/*
 * Lays out a record as a two-column form on a sheet and turns it back into the input for a save.
 * build must run first: it fixes the rows, so that field definitions, look-up lists and sheet rows
 * share one index, with the categories after the last field. Stored text goes in through fill as
 * typed cell values and comes out of input as text again, with chosen ids carried in hidden cells.
 * User edits pass through onCellEdited, which brings the composed code and the chosen ids up to
 * date before it signals the change.
 */
#include "basicdata/windows/entrygrid.h"

#include "basicdata/core/shortnumber.h"

#include "common/db/dates.h"
#include "common/db/numbers.h"
#include "common/ui/sheet.h"

#include <QHeaderView>

namespace Dovrak::BasicData {

namespace {

// Captions of the fields that must be filled in.
const QColor RequiredColor(255, 228, 196);

CellType valueCellType(const FieldDefinition &field, const QList<LookupEntry> &lookup)
{
    // Tested before the field type, since a look-up field gets a list to choose from whatever its
    // type says.
    if (field.isLookup()) {
        QStringList texts;
        for (const LookupEntry &entry : lookup)
            texts.append(entry.text);
        return CellType::combo(texts);
    }
    // A figure read from the record is kept as stored (an import may store more decimals than the field
    // shows), so that saving the record for another field's sake leaves it as it was; the decimals and
    // bounds are what the cell takes from the keyboard.
    switch (field.fieldType) {
    case DateField:
        return CellType::date();
    case CurrencyField:
        return CellType::fullNumber(2);
    case NumberField:
        return field.bounds.applies() ? CellType::fullNumber(field.decimals, field.bounds.minimum, field.bounds.maximum)
                                      : CellType::fullNumber(field.decimals);
    default:
        return CellType::text();
    }
}

} // namespace

RecordEntryGrid::RecordEntryGrid(Sheet *sheet, QObject *parent) : QObject(parent), m_sheet(sheet)
{
    QList<SheetColumn> columns;
    // Runs up to ColumnCount, 14, so the numbers the enum skips (0, 5, 8, 10 and 11) become hidden
    // columns too and the enum values serve directly as column indexes.
    for (int column = 0; column < ColumnCount; ++column)
        columns.append({QString(), CellType::text(), column != Value, column != Caption && column != Value});
    columns[Caption].title = QStringLiteral("项目");
    columns[Value].title = QStringLiteral("内容");
    m_sheet->setColumns(columns);
    m_sheet->verticalHeader()->hide();
    m_sheet->horizontalHeader()->setStretchLastSection(true);
    m_sheet->setColumnWidth(Caption, 120);
    connect(m_sheet->sheetModel(), &SheetModel::cellEdited, this, &RecordEntryGrid::onCellEdited);
}

void RecordEntryGrid::build(const QList<FieldDefinition> &fields, const QList<QList<LookupEntry>> &lookups,
                            const QList<LookupEntry> &parents)
{
    m_fields = fields;
    m_entries = lookups;
    // With 5 fields, lists 0 to 4 belong to the fields and the categories land at index 5, which
    // is parentRow(). That holds only if lookups has an entry, even an empty one, for each field.
    m_entries.append(parents);
    m_sheet->sheetModel()->setRowCount(int(fields.size()) + 1);
    for (int row = 0; row < fields.size(); ++row)
        buildFieldRow(row, fields.at(row), lookups.value(row));
    buildParentRow(parents);
}

void RecordEntryGrid::buildFieldRow(int row, const FieldDefinition &field, const QList<LookupEntry> &lookup)
{
    SheetModel *model = m_sheet->sheetModel();
    model->setValue(row, Caption, field.caption);
    model->setValue(row, FieldName, field.fieldName);
    model->setValue(row, FieldType, QString::number(field.fieldType));
    model->setValue(row, ValueClass, QString::number(field.valueClassId));
    model->setValue(row, Required, field.required ? QStringLiteral("1") : QStringLiteral("0"));
    model->setValue(row, ValueClassKind, QString::number(field.valueClassKind));
    model->setCellType(row, Value, valueCellType(field, lookup));
    model->setCellLocked(row, Value, field.locked);
    if (field.required)
        model->setCellBackground(row, Caption, RequiredColor);
}

void RecordEntryGrid::buildParentRow(const QList<LookupEntry> &parents)
{
    SheetModel *model = m_sheet->sheetModel();
    const int row = parentRow();
    QStringList texts;
    for (const LookupEntry &entry : parents)
        texts.append(entry.text);
    model->setValue(row, Caption, QStringLiteral("所属分类"));
    model->setCellType(row, Value, CellType::combo(texts));
}

void RecordEntryGrid::setParent(qint64 id, const QString &number, const QString &text)
{
    SheetModel *model = m_sheet->sheetModel();
    model->setValue(parentRow(), ChosenId, QString::number(id));
    model->setValue(parentRow(), ParentNumber, number);
    model->setValue(parentRow(), Value, text);
}

qint64 RecordEntryGrid::parentId() const
{
    // A blank cell reads as 0 and a negative id is raised to 0, so both mean no category.
    return std::max<qint64>(0, m_sheet->sheetModel()->text(parentRow(), ChosenId).toLongLong());
}

void RecordEntryGrid::setFieldValue(int row, const QString &text)
{
    SheetModel *model = m_sheet->sheetModel();
    const int type = m_fields.at(row).fieldType;
    if (m_fields.at(row).isLookup() || text.isEmpty())
        model->setValue(row, Value, text.isEmpty() ? QVariant() : QVariant(text));
    else if (type == DateField)
        model->setValue(row, Value, Db::parseDate(text));
    else if (type == CurrencyField || type == NumberField)
        model->setValue(row, Value, text.toDouble());
    else
        model->setValue(row, Value, text);
}

void RecordEntryGrid::fill(const StoredRecord &record)
{
    SheetModel *model = m_sheet->sheetModel();
    for (int row = 0; row < m_fields.size(); ++row) {
        setFieldValue(row, record.values.value(row));
        model->setValue(row, ChosenId, m_fields.at(row).isLookup() ? QString::number(record.lookupIds.value(row)) : QString());
    }
    // A record without a category gets the code "0" beside the id 0. The full code comes from the
    // record's own values; composeFullCode is not called here.
    setParent(record.parentId, record.parentId ? record.parentNumber : QStringLiteral("0"), record.parentText);
}

void RecordEntryGrid::clearFields()
{
    SheetModel *model = m_sheet->sheetModel();
    for (int row = 0; row < m_fields.size(); ++row) {
        model->setValue(row, Value, QVariant());
        model->setValue(row, ChosenId, QString());
    }
    m_sheet->setCurrentCell(ShortNumberRow, Value);
}

void RecordEntryGrid::setShortNumber(const QString &shortNumber)
{
    m_sheet->sheetModel()->setValue(ShortNumberRow, Value, shortNumber);
    // The full code is built from this cell, so it is composed again at once; the parent row must
    // already hold its code.
    composeFullCode();
}

void RecordEntryGrid::composeFullCode()
{
    SheetModel *model = m_sheet->sheetModel();
    // The qualifier picks the free function of the namespace; unqualified, the name would find
    // this member.
    model->setValue(NumberRow, Value,
                    BasicData::composeFullCode(model->text(ShortNumberRow, Value), model->text(parentRow(), ParentNumber)));
}

QString RecordEntryGrid::valueText(int row) const
{
    // Reverses setFieldValue by the type the cell holds, not the type the field declares: a QDate
    // becomes ISO text, a double decimal text, a null value an empty string.
    const QVariant value = m_sheet->sheetModel()->value(row, Value);
    if (value.typeId() == QMetaType::QDate)
        return Db::isoDate(value.toDate());
    if (value.typeId() == QMetaType::Double)
        return decimalText(value.toDouble());
    return value.isNull() ? QString() : value.toString();
}

std::optional<RecordInput> RecordEntryGrid::input() const
{
    if (!m_sheet->commitEditing())
        return std::nullopt;
    RecordInput input;
    input.fields = m_fields;
    for (int row = 0; row < m_fields.size(); ++row) {
        input.values.append(valueText(row));
        // Typed fields have a blank ChosenId, which toLongLong reads as 0, so values and lookupIds
        // keep one item per field.
        input.lookupIds.append(m_sheet->sheetModel()->text(row, ChosenId).toLongLong());
    }
    input.parentId = parentId();
    return input;
}

void RecordEntryGrid::onCellEdited(int row, int column)
{
    if (column != Value)
        return;
    if (row == ShortNumberRow)
        composeFullCode();
    // The parent row's index equals m_fields.size(), so it is matched by number, and the bound is
    // checked before at().
    const bool hasList = row == parentRow() || (row < m_fields.size() && m_fields.at(row).isLookup());
    if (hasList)
        chooseEntry(row, m_sheet->sheetModel()->comboIndex(row, Value));
    Q_EMIT edited();
}

void RecordEntryGrid::chooseEntry(int row, int index)
{
    const QList<LookupEntry> &entries = m_entries.at(row);
    if (index < 0 || index >= entries.size())
        return;
    SheetModel *model = m_sheet->sheetModel();
    model->setValue(row, ChosenId, QString::number(entries.at(index).id));
    // The category's code has to be in place before composeFullCode reads it; parentChosen follows
    // both, so its listeners find the grid already up to date.
    if (row == parentRow())
        model->setValue(row, ParentNumber, entries.at(index).number);
    composeFullCode();
    if (row == parentRow())
        Q_EMIT parentChosen(parentId());
}

} // namespace Dovrak::BasicData

#include "moc_entrygrid.cpp"
