#pragma once

#include "basicdata/core/fielddefinitions.h"
#include "basicdata/core/recordsave.h"

#include <QObject>

#include <optional>

namespace Dovrak {
class Sheet;
}

namespace Dovrak::BasicData {

// The grid fps1 of the record window: one row per visible field of the class and a last row
// "所属分类" for the category. Column 1 the caption, 2 the value the user edits; hidden: 3 field
// name, 4 field type, 6 value class, 7 the chosen look-up or category id, 9 required flag,
// 12 value class kind, 13 the chosen category's code.
class RecordEntryGrid : public QObject
{
    Q_OBJECT
public:
    enum Column {
        Caption = 1,
        Value,
        FieldName,
        FieldType,
        ValueClass = 6,
        ChosenId,
        Required = 9,
        ValueClassKind = 12,
        ParentNumber,
        ColumnCount
    };

    explicit RecordEntryGrid(Sheet *sheet, QObject *parent = nullptr);

    // Rows from the definitions, the look-up lists (one per field, empty for typed fields) and the
    // categories of the class ("无" first).
    void build(const QList<FieldDefinition> &fields, const QList<QList<LookupEntry>> &lookups, const QList<LookupEntry> &parents);

    int parentRow() const { return int(m_fields.size()); }
    void setParent(qint64 id, const QString &number, const QString &text);
    qint64 parentId() const;

    void fill(const StoredRecord &record);
    // clearEntryGrid's first step: every field row empty, the category kept.
    void clearFields();
    void setShortNumber(const QString &shortNumber);
    void composeFullCode();

    // What the user entered, once the cell being typed into is stored; none when that cell refuses
    // what was typed (it says why, and stays open on it).
    std::optional<RecordInput> input() const;

Q_SIGNALS:
    // The user changed a cell.
    void edited();
    // The user chose the record's category (0 for none).
    void parentChosen(qint64 parentId);

private:
    void buildFieldRow(int row, const FieldDefinition &field, const QList<LookupEntry> &lookup);
    void buildParentRow(const QList<LookupEntry> &parents);
    void setFieldValue(int row, const QString &text);
    QString valueText(int row) const;
    void onCellEdited(int row, int column);
    void chooseEntry(int row, int index);

    Sheet *m_sheet;
    QList<FieldDefinition> m_fields;
    QList<QList<LookupEntry>> m_entries; // per row, the parent row last
};

} // namespace Dovrak::BasicData
