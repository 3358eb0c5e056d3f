// The commands of the entry window's menus and tool bar.

#include "bills/windows/frmmainbill.h"

#include "bills/core/billcomponent.h"
#include "bills/core/billengine.h"
#include "bills/core/billmessages.h"
#include "bills/windows/frmtip.h"
#include "bills/windows/lookupwidgets.h"
#include "common/db/numbers.h"
#include "common/platform/messages.h"
#include "common/ui/datebox.h"
#include "common/ui/sheet.h"
#include "common/ui/waitcursor.h"

#include <QAction>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>

namespace Dovrak::Bills {

namespace {

const QString MsgSaving = QStringLiteral("正在保存单据信息，请稍候...");
const QString MsgReady = QStringLiteral("就绪：");
const QString MsgSaved = QStringLiteral("数据保存成功！");
const QString MsgChangeSaved = QStringLiteral("数据修改成功！");
const QString MsgSaveFirst = QStringLiteral("请先保存单据!");
const QString MsgSaveBeforePrint = QStringLiteral("请选保存单据!");
const QString MsgChecked = QStringLiteral("审核成功!");
const QString AskInsert = QStringLiteral("确定要插入吗?");
const QString AskDelete = QStringLiteral("确定要删除吗?");
const QString AskLockColumns = QStringLiteral("请输入锁定列数(整型)");

} // namespace

void frmMainBill::MenuNew_Click()
{
    if (m_commandsBlocked)
        return;
    if (!m_fps1->commitEditing())
        return;
    m_cellAccepted = true;
    if (changeNotice())
        newInfo();
}

void frmMainBill::MenuCopy_Click()
{
    if (m_commandsBlocked)
        return;
    if (!m_fps1->commitEditing())
        return;
    m_cellAccepted = true;
    if (changeNotice())
        copyInfo();
}

// A date typed into the date box, or a code into the header combo, being worked on is checked before
// the bill is saved.
bool frmMainBill::checkFocusedHeaderField()
{
    if (m_thdate->hasFocus() && !m_thdate->take())
        return false;
    for (int i = 1; i < int(m_td.size()); ++i) {
        if (m_td.at(i)->hasFocus() && m_td.at(i)->needsCheck())
            return td_Validate(i);
    }
    return true;
}

void frmMainBill::MenuSave_Click()
{
    if (m_commandsBlocked)
        return;
    m_cellAccepted = true;
    m_saved = false;
    if (!checkFocusedHeaderField())
        return;
    // Leaving the cell being worked on checks it.
    if (!m_fps1->commitEditing())
        return;
    m_fps1->setFocus();
    int target = roleColumn(Role::ItemName);
    if (target <= 0)
        target = 1;
    // The cell being left is checked as a move checks it; a code it refuses stops the save, in words
    // that name the cell, also when the cell has refused it a moment ago.
    m_checkingForSave = true;
    const bool left = m_fps1->setCurrentCell(0, target);
    m_checkingForSave = false;
    if (!left || !m_cellAccepted)
        return;

    setStatusText(MsgSaving);
    const BillMode mode = m_context.mode;
    Result<SavedBill> result = Status::cancelled().problem();
    bool connected = false;
    {
        const WaitCursor wait;
        connected = withConnection([&](const QSqlDatabase &) {
            result = m_model->save(m_component.engine(), m_context, saveOptions(),
                                   [this](const NegativeStockWarning &warning) { return askAboutNegativeStock(warning); });
        });
    }
    setStatusText(MsgReady);
    if (!connected)
        return;
    if (!result.ok()) {
        // A veto in the negative-stock list was its own message. The window, its mode and its
        // changes stay as they were, so that nothing typed is lost (also when another user saved
        // the bill meanwhile: the typed work stays on screen).
        // A typed number that another bill has: a new bill's refusal takes the kind's icon, a stored
        // bill changed to another bill's number is refused with the critical icon in every kind.
        const bool clashIsCritical = mode != BillMode::New || m_model->kind().typedNumberClashIsCritical;
        if (!result.is(BillRefusal::NegativeStock))
            showFailure(result.problem(), refusalIcon(result.problem(), clashIsCritical));
        focusRefusal(result.place());
        return;
    }
    information(mode == BillMode::New ? MsgSaved : MsgChangeSaved);
    m_saved = true;
    m_changed = false;
    if (m_afterSaveNew != 0) {
        // The saved bill stays on screen, with the number it was stored with.
        m_context.mode = BillMode::Modify;
        showHeader();
        for (int row = 0; row < m_model->rowCount(); ++row)
            showRow(row);
        setCaption(true);
        setCommandEnabled(QStringLiteral("Red"), false);
        setCommandEnabled(QStringLiteral("Blue"), false);
        m_txtBillNo->setReadOnly(!saveOptions().typedNumbers);
        refreshTotals();
    } else {
        newInfo();
    }
}

void frmMainBill::focusRefusal(const Place &place)
{
    if (place.field >= 0) {
        const int combo = int(m_comboField.indexOf(place.field));
        const int edit = int(m_editField.indexOf(place.field));
        if (combo > 0)
            m_td.at(combo)->setFocus();
        else if (edit > 0)
            m_teB.at(edit)->setFocus();
        return;
    }
    if (place.row >= 0 && place.column >= 1) {
        m_fps1->setFocus();
        m_fps1->setCurrentCell(place.row, place.column);
    }
}

bool frmMainBill::askAboutNegativeStock(const NegativeStockWarning &warning)
{
    return frmTip::ask(warning, m_component.settings().intZeroNumber, this);
}

void frmMainBill::MenuCheck_Click()
{
    if (m_commandsBlocked)
        return;
    if (m_context.mode == BillMode::New) {
        warning(MsgSaveFirst);
        return;
    }
    if (!m_component.isHaveRight(RightCheck))
        return;
    Status outcome;
    if (!withConnection([&](const QSqlDatabase &) {
            outcome = m_component.engine().checkBill({m_context.billId}, m_component.settings().loginUserId.toLongLong());
        }))
        return;
    if (!outcome.ok()) {
        showFailure(outcome.problem(), refusalIcon(outcome.problem()));
        return;
    }
    information(MsgChecked);
    m_model->setChecked(m_component.settings().loginUserName);
    m_txtChecker->setText(m_model->checkerName());
    cEnabled(false);
    m_imgCheck->show();
    setCommandEnabled(QStringLiteral("InsertRow"), false);
    setCommandEnabled(QStringLiteral("DeleteRow"), false);
    setRowCommandsEnabled(false);
}

void frmMainBill::MenuRed_Click()
{
    // Only a new bill chooses between red and blue; a stored one keeps its kind.
    if (m_commandsBlocked || m_context.mode != BillMode::New) {
        setRed(m_model->isRed());
        return;
    }
    // A kind whose lines carry their own sign (stocktakes) takes no red bills: the user is told how
    // to enter what a red bill would, and the bill stays blue.
    if (const QString &refusal = m_model->kind().redRefusal; !refusal.isEmpty()) {
        setRed(m_model->isRed());
        warning(refusal);
        return;
    }
    if (!m_model->isRed())
        markChanged();
    setRed(true);
}

void frmMainBill::MenuBlue_Click()
{
    if (m_commandsBlocked || m_context.mode != BillMode::New) {
        setRed(m_model->isRed());
        return;
    }
    if (m_model->isRed())
        markChanged();
    setRed(false);
}

void frmMainBill::MenuInsertRow_Click()
{
    if (m_commandsBlocked || m_fps1->isReadOnly())
        return;
    if (!ask(AskInsert))
        return;
    const int row = std::max(0, m_fps1->currentRow());
    const int column = std::max(1, m_fps1->currentColumn());
    runCellCheck(m_fps1->currentRow(), m_fps1->currentColumn());
    insertGridRow(row);
    markChanged();
    m_fps1->selectionModel()->setCurrentIndex(m_fps1->sheetModel()->index(row, column), QItemSelectionModel::ClearAndSelect);
    paintCurrentRow(row, row + 1);
    refreshTotals();
}

void frmMainBill::MenuDelRow_Click()
{
    if (m_commandsBlocked || m_fps1->isReadOnly())
        return;
    if (!ask(AskDelete))
        return;
    const int row = m_fps1->currentRow();
    const int column = std::max(1, m_fps1->currentColumn());
    if (row < 0)
        return;
    if (!m_fps1->commitEditing())
        return;
    hideEntryList();
    removeGridRow(row);
    markChanged();
    const int now = std::min(row, m_fps1->sheetModel()->rowCount() - 1);
    if (now >= 0) {
        m_fps1->selectionModel()->setCurrentIndex(m_fps1->sheetModel()->index(now, column), QItemSelectionModel::ClearAndSelect);
        if (isLookUpColumn(column) && column != roleColumn(Role::ItemCode)
            && !m_fps1->sheetModel()->cellCode(now, column).isEmpty())
            m_fps1->sheetModel()->setValue(now, column, m_fps1->sheetModel()->cellCode(now, column));
        paintCurrentRow(now, now + 1);
    }
    refreshTotals();
}

void frmMainBill::MenuCopyRow_Click()
{
    if (m_commandsBlocked || m_fps1->isReadOnly())
        return;
    const int row = m_fps1->currentRow();
    const int column = std::max(1, m_fps1->currentColumn());
    if (row < 0)
        return;
    runCellCheck(row, m_fps1->currentColumn());
    Status copied;
    if (!withConnection([&](const QSqlDatabase &db) { copied = m_model->copyRow(db, row); }))
        return;
    if (!copied) {
        error(copied.error());
        return;
    }
    m_showing = true;
    m_fps1->sheetModel()->insertRowAt(row);
    m_showing = false;
    showRow(row);
    markChanged();
    m_fps1->selectionModel()->setCurrentIndex(m_fps1->sheetModel()->index(row, column), QItemSelectionModel::ClearAndSelect);
    setSumCell(column);
    if (isLookUpColumn(column) && column != roleColumn(Role::ItemCode) && !m_fps1->sheetModel()->cellCode(row, column).isEmpty())
        m_fps1->sheetModel()->setValue(row, column, m_fps1->sheetModel()->cellCode(row, column));
    paintCurrentRow(row, row + 1);
    refreshTotals();
}

// The check marks: checked is option 0, unchecked option 1 (保存后新增 checked starts a new bill
// after each save).
void frmMainBill::MenuNewAfterSave_Click()
{
    m_afterSaveNew = m_actions.value(QStringLiteral("MenuNewAfterSave"))->isChecked() ? 0 : 1;
}

void frmMainBill::MenuBillHead_Click()
{
    m_copyHeader = m_actions.value(QStringLiteral("MenuBillHead"))->isChecked() ? 0 : 1;
}

void frmMainBill::MenuBillEntry_Click()
{
    m_copyEntry = m_actions.value(QStringLiteral("MenuBillEntry"))->isChecked() ? 0 : 1;
}

void frmMainBill::MenuItemNotice_Click()
{
    m_itemNotice = m_actions.value(QStringLiteral("MenuItemNotice"))->isChecked() ? 0 : 1;
}

void frmMainBill::MenuDefaultPrint_Click()
{
    BillComponent::SetIniS(IniPrintSection, m_model->kind().printKey(),
                           m_actions.value(QStringLiteral("MenuDefaultPrint"))->isChecked() ? QStringLiteral("1")
                                                                                            : QStringLiteral("0"));
}

void frmMainBill::MenuLockCols_Click()
{
    int proposed = 0;
    bool numeric = false;
    proposed = m_lockCols.trimmed().toInt(&numeric);
    QInputDialog box(this);
    box.setObjectName(QStringLiteral("InputBox"));
    box.setWindowTitle(msgTitle());
    box.setLabelText(AskLockColumns);
    box.setInputMode(QInputDialog::TextInput);
    box.setTextValue(numeric ? QString::number(proposed) : QString());
    if (box.exec() != QDialog::Accepted)
        return;
    const QString answer = box.textValue().trimmed();
    bool ok = false;
    const double number = answer.toDouble(&ok);
    if (answer.isEmpty() || !ok || number < 0 || number >= m_model->layout().columnCount())
        return;
    const int columns = int(Round(number));
    m_lockCols = QString::number(columns);
    applyFrozenColumns(m_lockCols);
}

void frmMainBill::MenuPreview_Click()
{
    if (m_commandsBlocked || !m_component.isHaveRight(RightPrint))
        return;
    if (m_context.mode == BillMode::New) {
        warning(MsgSaveBeforePrint);
        return;
    }
    previewBill();
}

void frmMainBill::MenuPrint_Click()
{
    if (m_commandsBlocked || !m_component.isHaveRight(RightPrint))
        return;
    if (m_context.mode == BillMode::New) {
        warning(MsgSaveBeforePrint);
        return;
    }
    printBill();
}

void frmMainBill::MenuExit_Click()
{
    reject();
}

void frmMainBill::getBasicInfo()
{
    if (m_commandsBlocked)
        return;
    for (int i = 1; i < int(m_td.size()); ++i) {
        if (m_td.at(i)->hasFocus()) {
            getHeadBasicInfo(i);
            return;
        }
    }
    if (m_inGrid)
        getBasicInfoEntry(m_fps1->currentColumn());
}

} // namespace Dovrak::Bills
