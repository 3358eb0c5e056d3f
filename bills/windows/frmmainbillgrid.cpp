// Typing a bill: the line grid's cell check, its match list and totals, and the header combos'
// matches and check.

#include "bills/windows/frmmainbill.h"

#include "bills/core/billcomponent.h"
#include "bills/core/codelookup.h"
#include "bills/core/codesearch.h"
#include "bills/windows/lookupwidgets.h"
#include "common/db/numbers.h"
#include "common/platform/messages.h"
#include "common/ui/sheet.h"
#include "common/ui/twips.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

namespace Dovrak::Bills {

namespace {

constexpr int ItemClass = 3;
constexpr int SpareRowsBelow = 10;
constexpr int ItemListWidth = 8265; // twips
constexpr int CodeListWidth = 3645;

const QString MsgWrongCode = QStringLiteral("录入错误!");
const QString MsgWrongHeaderCode = QStringLiteral("输入不正确");

QString numberShown(double value, int decimals)
{
    return QString::number(value, 'f', qBound(0, decimals, 15));
}

} // namespace

bool frmMainBill::isLookUpColumn(int column) const
{
    return column >= 1 && column <= m_model->layout().columnCount() && m_model->layout().column(column).isLookUp();
}

bool frmMainBill::isSumSource(int column) const
{
    if (column < 1)
        return false;
    for (const int role : {Role::Qty, Role::Price, Role::PriceWithTax, Role::Rate, Role::Amount, Role::AmountWithTax}) {
        if (roleColumn(role) == column)
            return true;
    }
    return false;
}

void frmMainBill::enableViewFor(int column)
{
    const bool picker = (column >= 1 && column == roleColumn(Role::BatchNo))
        || (isLookUpColumn(column) && m_model->layout().column(column).classId > 0);
    setCommandEnabled(QStringLiteral("View"), picker);
}

// fps1_LeaveCell: the active cell is about to move; false keeps it where it is.
bool frmMainBill::fps1_LeaveCell(const CellMove &move)
{
    if (move.newRow < 0 || move.newColumn < 0 || m_fps1->isReadOnly() || move.row < 0 || move.column < 0)
        return true;
    SheetModel *sheet = m_fps1->sheetModel();
    const int row = move.row;
    const int column = move.column;

    // A line may be started only below lines.
    if (m_model->firstRowWithoutItem(move.newRow) >= 0)
        return false;

    // The match list under a look-up cell gives the code of its highlighted row, or of its first.
    if (isLookUpColumn(column) && m_cmbEntry->isVisible() && m_cmbEntry->rowCount() > 0 && m_cmbEntryRow == row
        && m_cmbEntryColumn == column)
        sheet->setValue(row, column, m_cmbEntry->chosenCode());
    hideEntryList();

    if (column >= 1) {
        const QString text = sheet->text(row, column);
        if (text.trimmed().isEmpty()) {
            if (!sheet->cellCode(row, column).isEmpty() || !sheet->cellId(row, column).isEmpty() || !text.isEmpty()
                || column == roleColumn(Role::ItemCode)) {
                m_model->clearCode(row, column);
                showRow(row);
                refreshTotals();
            }
        } else if (!m_refusedText.isEmpty() && text.compare(m_refusedText, Qt::CaseInsensitive) == 0) {
            // The code just refused: no second message, the cursor stays. A save it stops says so,
            // naming the cell.
            m_refusedText.clear();
            if (m_checkingForSave) {
                showMessage(codeRefusal(row, column), MessageIcon::Error);
                m_cellAccepted = false;
            }
            return false;
        }
    }

    // Ten rows stay below the row being entered.
    if (sheet->rowCount() == move.newRow + 1 + SpareRowsBelow)
        setGridRowCount(sheet->rowCount() + 1);

    if (isLookUpColumn(column) && !sheet->text(row, column).trimmed().isEmpty())
        return checkCell(row, column);
    return true;
}

// The code in a look-up cell names a record, or the cell is refused. Blanks around the code (a
// code pasted with them) are no part of it, as in the header's look-up fields.
bool frmMainBill::checkCell(int row, int column)
{
    const GridColumn &definition = m_model->layout().column(column);
    const QString text = m_fps1->sheetModel()->text(row, column);
    Result<std::optional<CodeRecord>> found = Result<std::optional<CodeRecord>>::failure(QString());
    const bool connected = withConnection([&](const QSqlDatabase &db) {
        found = checkItemNumber(db, int(definition.fieldKind), definition.classId, text.trimmed(), m_model->outgoingWarehouse());
    });
    if (!connected) {
        m_cellAccepted = false;
        return false;
    }
    if (!found)
        error(found.error());
    if (found && found->has_value()) {
        const CodeRecord &record = **found;
        if (definition.classId == ItemClass && column == roleColumn(Role::ItemCode))
            m_model->takeItem(row, record, itemPricing());
        else
            m_model->setCell(
                row, column,
                BillCell::text(definition.classId == ItemClass ? record.record.code : record.record.name, record.record));
        showRow(row);
        refreshTotals();
        return true;
    }
    m_model->refuseCode(row, column);
    showRow(row);
    refreshTotals();
    m_refusedText = text;
    showMessage(codeRefusal(row, column), MessageIcon::Error);
    m_cellAccepted = false;
    return false;
}

// Why the code in a look-up cell is refused: its column's caption, and its row when a save is stopped
// by it, so that the save says which cell stops it.
QString frmMainBill::codeRefusal(int row, int column) const
{
    const QString &caption = m_model->layout().column(column).caption;
    return m_checkingForSave ? cellRefusalMessage(row + 1, caption, MsgWrongCode) : caption + MsgWrongCode;
}

// The cell check of the active cell, as if the cursor moved to the item name of its row (the row
// commands run it before they change the rows).
bool frmMainBill::runCellCheck(int row, int column)
{
    if (row < 0 || column < 0)
        return true;
    if (!m_fps1->commitEditing())
        return false;
    const int name = roleColumn(Role::ItemName) > 0 ? roleColumn(Role::ItemName) : column;
    return fps1_LeaveCell({row, column, row, name});
}

// fps1_Change: the user changed a cell. What it holds now is typed, also a figure typed again as it
// was: a price so typed stays when the line's item, warehouse or colour changes.
void frmMainBill::fps1_Change(int row, int column)
{
    if (row >= 0 && row < m_model->rowCount() && column >= 1 && column <= m_model->layout().columnCount())
        m_model->setCell(row, column, sheetCell(row, column));
    markChanged();
    if (column == roleColumn(Role::Amount) && m_fps1->currentRow() == row && m_fps1->currentColumn() == column)
        setSumCell(column);
    refreshTotals();
}

// fps1_EditChange: the text of the cell being typed changed.
void frmMainBill::fps1_EditChange(int row, int column, const QString &text)
{
    markChanged();
    if (isSumSource(column) || !isLookUpColumn(column))
        return;
    const GridColumn &definition = m_model->layout().column(column);
    if (definition.fieldKind == FieldKind::Plain)
        return;
    // An emptied cell offers nothing, so that leaving it empties it (as a header combo's list
    // closes when its text is emptied).
    const QString typed = text.trimmed();
    if (typed.isEmpty()) {
        hideEntryList();
        return;
    }
    // Matched without the blanks around it, as the cell takes a code when it is left and as a
    // header field's list matches it: a code pasted with blanks finds its record.
    boundEntryData(column, row, definition.fieldKind, definition.classId, typed);
}

bool frmMainBill::fps1_KeyDown(QKeyEvent *key, int row, int column)
{
    Q_UNUSED(row);
    if (key->key() == Qt::Key_F7) {
        getBasicInfoEntry(column);
        return true;
    }
    if (!m_cmbEntry->isVisible())
        return false;
    switch (key->key()) {
    case Qt::Key_Up:
        m_cmbEntry->moveSelection(-1);
        return true;
    case Qt::Key_Down:
        m_cmbEntry->moveSelection(1);
        return true;
    case Qt::Key_PageUp:
        m_cmbEntry->moveSelection(-8);
        return true;
    case Qt::Key_PageDown:
        m_cmbEntry->moveSelection(8);
        return true;
    case Qt::Key_Escape:
        hideEntryList();
        return true;
    default:
        return false;
    }
}

// setSumCell: an amount typed on the active line sets its price.
void frmMainBill::setSumCell(int column)
{
    Q_UNUSED(column);
    const int amount = roleColumn(Role::Amount);
    const int price = roleColumn(Role::Price);
    const int row = m_fps1->currentRow();
    if (amount <= 0 || m_fps1->currentColumn() != amount || row < 0 || row >= m_model->rowCount() || m_loading)
        return;
    if (!m_model->priceFromAmount(row))
        return;
    // The amount stays as typed, with its line's sign; the price keeps the quotient and is shown to
    // its decimals (its formula would put quantity × that price into the amount).
    const QVariant typed = m_model->cell(row, amount).sheetValue();
    showCell(row, price);
    m_fps1->sheetModel()->setValue(row, amount, typed);
    refreshTotals();
}

// boundEntryData: the matches of the text typed into a look-up cell, in the list under the cell.
void frmMainBill::boundEntryData(int column, int row, FieldKind kind, int classId, const QString &text)
{
    const BillSettings &settings = m_component.settings();
    Result<QList<CodeMatch>> matches = Result<QList<CodeMatch>>::failure(QString());
    if (!withConnection([&](const QSqlDatabase &db) {
            matches = searchCodes(db, CodeKind(int(kind)), classId, text, settings.intZeroNumber, settings.intPriceNumber);
        }))
        return;
    if (!matches) {
        error(matches.error());
        return;
    }
    const bool items = kind == FieldKind::ClassRecord && classId == ItemClass;
    QList<QStringList> rows;
    for (const CodeMatch &match : *matches) {
        if (items)
            rows.append({match.record.code, match.record.name, match.model, match.unit,
                         numberShown(match.qty, settings.intZeroNumber), numberShown(match.price, settings.intPriceNumber),
                         numberShown(match.amount, 2)});
        else
            rows.append({match.record.code, match.record.name});
    }
    const QStringList captions = items
        ? QStringList{QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("规格型号"), QStringLiteral("计量单位"),
                      QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("金额")}
        : QStringList{QStringLiteral("代码"), QStringLiteral("名称")};
    m_cmbEntry->fill(captions, rows);
    const QRect cell = m_fps1->visualRect(m_fps1->sheetModel()->index(row, column));
    const QPoint under = m_fps1->viewport()->mapTo(this, cell.bottomLeft() + QPoint(0, 1));
    m_cmbEntryRow = row;
    m_cmbEntryColumn = column;
    m_cmbEntry->showAt(under, twipsToPixels(items ? ItemListWidth : CodeListWidth));
}

// cmbEntry_Click: a click on a match puts its code into the cell it serves.
void frmMainBill::cmbEntry_Click(int listRow)
{
    if (listRow < 0 || m_cmbEntryRow < 0 || m_cmbEntryRow >= m_model->rowCount())
        return;
    const QString code = m_cmbEntry->codeAt(listRow);
    const int row = m_cmbEntryRow;
    const int column = m_cmbEntryColumn;
    if (!m_fps1->commitEditing())
        return;
    SheetModel *sheet = m_fps1->sheetModel();
    sheet->setValue(row, column, code);
    sheet->setCellCode(row, column, code);
    markChanged();
    m_fps1->setFocus();
    if (m_fps1->currentRow() != row || m_fps1->currentColumn() != column)
        m_fps1->setCurrentCell(row, column);
    hideEntryList();
}

void frmMainBill::hideEntryList()
{
    m_cmbEntry->hide();
    m_cmbEntryRow = -1;
    m_cmbEntryColumn = -1;
}

// Header combos

// boundTdData: the records whose code or name holds the text, in the combo's drop-down.
void frmMainBill::boundTdData(int index, const QString &text)
{
    HeaderCombo *combo = m_td.at(index);
    SearchList *list = combo->dropDown();
    if (text.isEmpty()) {
        list->clear();
        list->hide();
        return;
    }
    const HeaderField &field = m_model->layout().headerFields().at(m_comboField.at(index));
    if (field.fieldKind == FieldKind::Plain || field.classId == 0)
        return;
    Result<QList<CodeMatch>> matches = Result<QList<CodeMatch>>::failure(QString());
    if (!withConnection(
            [&](const QSqlDatabase &db) { matches = searchCodes(db, CodeKind(int(field.fieldKind)), field.classId, text); }))
        return;
    if (!matches) {
        error(matches.error());
        return;
    }
    QList<QStringList> rows;
    for (int i = 0; i < int(matches->size()); ++i)
        rows.append(
            {(i % 2 == 1 ? QStringLiteral(" ") : QString()) + text, matches->at(i).record.code, matches->at(i).record.name});
    list->fill({QString(), QStringLiteral("代码"), QStringLiteral("名称")}, rows, 1);
    list->setColumnHidden(0, true);
    const QPoint under = combo->mapTo(this, QPoint(0, combo->height()));
    list->showAt(under, std::max(combo->width(), 320));
}

// tdList_Click: a click on a match takes it, as the grid's list does: its code goes into the field,
// which checks it at once and keeps the focus, so that the field shows the record's code until it
// is left.
void frmMainBill::tdList_Click(int index, int listRow)
{
    HeaderCombo *combo = m_td.at(index);
    SearchList *list = combo->dropDown();
    const QString code = list->codeAt(listRow);
    list->hide();
    if (code.isEmpty() || !combo->isEnabled())
        return;
    if (!combo->hasFocus())
        combo->setFocus(Qt::OtherFocusReason);
    combo->setEditText(code);
    combo->setNeedsCheck(true);
    markChanged();
    td_Validate(index);
}

// td_Validate: the code in a header combo names a record of its class, or the focus stays.
bool frmMainBill::td_Validate(int index)
{
    HeaderCombo *combo = m_td.at(index);
    const int k = m_comboField.at(index);
    const HeaderField &field = m_model->layout().headerFields().at(k);
    combo->dropDown()->hide();
    const QString text = combo->currentText().trimmed();
    if (text.isEmpty()) {
        combo->clearRecord();
        m_model->clearHeaderValue(k);
        retakeBookCosts();
        return true;
    }
    if (!combo->isEnabled())
        return true;
    if (field.fieldKind == FieldKind::Plain || field.classId == 0) {
        combo->setNeedsCheck(false);
        return true;
    }
    Result<std::optional<CodeRecord>> found = Result<std::optional<CodeRecord>>::failure(QString());
    if (!withConnection([&](const QSqlDatabase &db) { found = checkItemNumber(db, int(field.fieldKind), field.classId, text); }))
        return false;
    if (!found)
        error(found.error());
    if (found && found->has_value()) {
        const CodeRecord &record = **found;
        combo->setRecord(record.record);
        m_model->setHeaderRecord(k, record.record);
        retakeBookCosts();
        return true;
    }
    showMessage(field.shortCaption() + MsgWrongHeaderCode, MessageIcon::Warning);
    combo->forgetRecord();
    m_model->clearHeaderValue(k);
    retakeBookCosts();
    return false;
}

// The book costs the program put into the lines follow what they were taken from: another
// warehouse the goods leave (a header warehouse, or the colour of a transfer) prices them again.
void frmMainBill::retakeBookCosts()
{
    Result<QList<int>> changed = Result<QList<int>>::failure(QString());
    if (!withConnection([&](const QSqlDatabase &db) { changed = m_model->retakeBookCosts(db); }))
        return;
    if (!changed) {
        error(changed.error());
        return;
    }
    for (const int row : std::as_const(*changed))
        showRow(row);
    if (!changed->isEmpty())
        refreshTotals();
}

void frmMainBill::td_GotFocus()
{
    setCommandEnabled(QStringLiteral("View"), true);
    setCommandEnabled(QStringLiteral("InsertRow"), false);
    setCommandEnabled(QStringLiteral("DeleteRow"), false);
    setRowCommandsEnabled(false);
}

void frmMainBill::td_LostFocus()
{
    setCommandEnabled(QStringLiteral("View"), false);
}

} // namespace Dovrak::Bills
