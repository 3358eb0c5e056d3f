/*
 * Turns one sheet row into a search condition and back. Choosing a field copies its description
 * into the hidden columns and gives the comparison and value cells the form its kind needs;
 * choosing a comparison stores its symbol beside the caption. row() reads the whole condition from
 * the cells, so the hidden columns must always agree with the visible choices. build() has to run
 * before the user can choose a field, as it supplies both the titles and the field list behind
 * them.
 */
#include "basicdata/windows/searchrow.h"

#include "common/db/dates.h"
#include "common/db/numbers.h"
#include "common/platform/clock.h"
#include "common/ui/conditiongrid.h"
#include "common/ui/sheet.h"

namespace Dovrak::BasicData {

SearchRowEditor::SearchRowEditor(Sheet *sheet, QObject *parent) : QObject(parent), m_sheet(sheet)
{
    setUpColumns();
    connect(m_sheet->sheetModel(), &SheetModel::cellEdited, this, &SearchRowEditor::onCellEdited);
}

void SearchRowEditor::setUpColumns()
{
    QList<SheetColumn> columns = conditionGridColumns();
    columns[ColLogic].locked = true;
    m_sheet->setColumns(columns);
    m_sheet->sheetModel()->setRowCount(1);
    m_sheet->setColumnWidth(ColLogic, 40);
    m_sheet->setColumnWidth(ColTitle, 110);
    m_sheet->setColumnWidth(ColComparison, 90);
    m_sheet->setColumnWidth(ColValue, 160);
}

void SearchRowEditor::build(const QList<SearchField> &fields, const QString &savedText, const QString &findValue)
{
    // The titles are listed in the order of m_fields, because the index chosen in the drop-down is
    // used directly as an index into that list.
    m_fields = fields;
    QStringList titles;
    for (const SearchField &field : fields)
        titles.append(field.title);
    m_sheet->sheetModel()->setCellType(0, ColTitle, CellType::combo(titles));
    if (!savedText.isEmpty())
        restore(searchRowFromSaveText(savedText));
    // Written last, so it replaces the value of the saved row, even when the find value is empty.
    m_sheet->sheetModel()->setValue(0, ColValue, findValue);
}

void SearchRowEditor::restore(const SearchRow &saved)
{
    // The cells take the kind of the saved field, then the saved texts.
    for (const SearchField &field : std::as_const(m_fields)) {
        // Title and field name must both match. Without a match the cells keep their present
        // types, and the saved texts are still written.
        if (field.title == saved.title && field.fieldName == saved.fieldName) {
            setUpValueCell(field);
            break;
        }
    }
    SheetModel *model = m_sheet->sheetModel();
    // The pieces stand in column order from ColTitle to ColClassKind, so piece 3, the comparison,
    // lands in column 5. They are written after setUpValueCell(), whose default value would
    // otherwise overwrite the saved one.
    const QStringList pieces{saved.title, saved.fieldName, saved.kind,       saved.comparison, saved.op,
                             saved.value, saved.classId,   saved.numberName, saved.classKind};
    for (int i = 0; i < pieces.size(); ++i)
        model->setValue(0, ColTitle + i, pieces.at(i));
}

void SearchRowEditor::onCellEdited(int row, int column)
{
    if (column == ColTitle || column == ColComparison)
        comboCloseUp(column, m_sheet->sheetModel()->comboIndex(row, column));
}

void SearchRowEditor::comboCloseUp(int column, int index)
{
    if (index < 0)
        return;
    if (column == ColTitle && index < m_fields.size())
        chooseField(index);
    if (column == ColComparison) {
        SearchField field;
        // Only the kind is needed to find the comparisons, and the hidden column has it. The index
        // fits because setUpValueCell() filled the drop-down from the same comparisonsFor() list.
        field.kind = m_sheet->sheetModel()->text(0, ColKind);
        const QList<Query::Comparison> &comparisons = comparisonsFor(field.searchKind());
        if (index < comparisons.size())
            m_sheet->sheetModel()->setValue(0, ColOperator, comparisons.at(index).symbol);
    }
}

void SearchRowEditor::chooseField(int index)
{
    const SearchField &field = m_fields.at(index);
    SheetModel *model = m_sheet->sheetModel();
    // The old comparison may not exist for the new field's kind, so its caption and its symbol are
    // both emptied and the user chooses again.
    model->setValue(0, ColComparison, QString());
    model->setValue(0, ColOperator, QString());
    model->setValue(0, ColFieldName, field.fieldName);
    model->setValue(0, ColKind, field.kind);
    model->setValue(0, ColClassId, field.classId);
    model->setValue(0, ColNumberName, field.numberName);
    model->setValue(0, ColClassKind, field.classKind);
    setUpValueCell(field);
}

void SearchRowEditor::setUpValueCell(const SearchField &field)
{
    SheetModel *model = m_sheet->sheetModel();
    QStringList shown;
    for (const Query::Comparison &comparison : comparisonsFor(field.searchKind()))
        shown.append(comparison.caption);
    model->setCellType(0, ColComparison, CellType::combo(shown));
    // The value is reset along with the cell type, so that a text does not remain in a number or
    // date cell: numbers start at 0, texts empty and dates at today. A field of no searchable kind
    // leaves the value cell as it was.
    switch (field.searchKind()) {
    case SearchKind::Number:
        model->setCellType(0, ColValue, CellType::number(6));
        model->setValue(0, ColValue, 0.0);
        break;
    case SearchKind::Text:
        model->setCellType(0, ColValue, field.holdsClassValues() ? CellType::combo({}, true) : CellType::text());
        model->setValue(0, ColValue, QString());
        break;
    case SearchKind::Date:
        model->setCellType(0, ColValue, CellType::date());
        model->setValue(0, ColValue, Clock::today());
        break;
    case SearchKind::None:
        break;
    }
}

SearchRow SearchRowEditor::row() const
{
    const SheetModel *model = m_sheet->sheetModel();
    const QVariant value = model->value(0, ColValue);
    QString valueText = model->text(0, ColValue);
    // Dates and numbers are written from the stored value and not from the displayed text, which
    // keeps the condition independent of the cell's format; other values are taken as shown.
    if (value.typeId() == QMetaType::QDate)
        valueText = Db::isoDate(value.toDate());
    else if (value.typeId() == QMetaType::Double)
        valueText = decimalText(value.toDouble());
    // SearchRow is filled by position, in the same order in which restore() writes the cells.
    return SearchRow{model->text(0, ColTitle),      model->text(0, ColFieldName),  model->text(0, ColKind),
                     model->text(0, ColComparison), model->text(0, ColOperator),   valueText,
                     model->text(0, ColClassId),    model->text(0, ColNumberName), model->text(0, ColClassKind)};
}

void SearchRowEditor::clearConditions()
{
    SheetModel *model = m_sheet->sheetModel();
    // This empties the hidden columns too, so no symbol or field name of the old condition
    // remains. The cell types and the field list stay, ready for the next choice.
    for (int column = ColLogic; column < ColumnCount; ++column)
        model->setValue(0, column, QVariant());
    m_sheet->setCurrentCell(0, ColTitle);
}

} // namespace Dovrak::BasicData

#include "moc_searchrow.cpp"
