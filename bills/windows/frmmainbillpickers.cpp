// The pickers of the basic-data component for header fields and grid cells (F7, 查看, a double-click
// or the drop-down button of a header field), and the items the item picker hands over.

#include "bills/windows/frmmainbill.h"

#include "bills/core/billcomponent.h"
#include "bills/core/codesearch.h"
#include "bills/windows/frmbatchno.h"
#include "bills/windows/lookupwidgets.h"
#include "common/platform/callertokens.h"
#include "common/platform/messages.h"
#include "common/session/session.h"
#include "common/ui/sheet.h"

namespace Dovrak::Bills {

namespace {

constexpr int PickerItemClass = 3;
const QString HandedOver = QStringLiteral("-1");

template<typename Picker> void forgetPick(Picker *picker)
{
    picker->setFItemId(QString());
    picker->setFNumber(QString());
    picker->setFName(QString());
}

} // namespace

IBasicInfo *frmMainBill::basicInfoPicker()
{
    if (!m_basicInfo)
        m_basicInfo = createObject(ClassIds::DovrakJCZL::clsBasicInfo);
    return m_basicInfo.get();
}

IJCZL *frmMainBill::codeListPicker()
{
    if (!m_jczl)
        m_jczl = createObject(ClassIds::DovrakJCZL::clsJCZL);
    return m_jczl.get();
}

// getHeadBasicInfo: the picker of header field td(index); the code chosen is checked at once.
void frmMainBill::getHeadBasicInfo(int index)
{
    if (m_commandsBlocked || index < 1 || index >= m_td.size())
        return;
    HeaderCombo *combo = m_td.at(index);
    const HeaderField &field = m_model->layout().headerFields().at(m_comboField.at(index));
    if (field.classId == 0 || !combo->isEnabled())
        return;
    const BillSettings &settings = m_component.settings();
    QString chosen;
    if (field.fieldKind == FieldKind::ClassRecord) {
        IBasicInfo *picker = basicInfoPicker();
        if (!picker)
            return;
        picker->setUserRight(session().rights);
        picker->setFitemClassId(field.classId);
        picker->mainInterface(field.classId, settings.seekItem, combo->currentText().trimmed(), settings.connectionString, 1,
                              CallerToken::BasicInfo_mainInterface, 0, QString());
        if (!picker->fItemId().isEmpty())
            chosen = picker->fNumber();
        forgetPick(picker);
    } else if (field.fieldKind == FieldKind::ListEntry) {
        IJCZL *picker = codeListPicker();
        if (!picker)
            return;
        picker->setUserRight(session().rights);
        picker->mainSingleInterface(1, field.classId, settings.connectionString, CallerToken::JCZL_mainSingleInterface);
        if (!picker->fItemId().isEmpty())
            chosen = picker->fNumber();
        forgetPick(picker);
    }
    combo->setFocus();
    if (chosen.isEmpty())
        return;
    combo->setEditText(chosen);
    combo->setNeedsCheck(true);
    markChanged();
    td_Validate(index);
}

// getBasicInfoEntry: the picker of a grid column for the active row.
void frmMainBill::getBasicInfoEntry(int column)
{
    if (m_commandsBlocked || m_fps1->isReadOnly() || column < 1)
        return;
    const int row = m_fps1->currentRow();
    if (row < 0)
        return;
    if (!m_fps1->commitEditing())
        return;
    SheetModel *sheet = m_fps1->sheetModel();
    if (column == roleColumn(Role::BatchNo)) {
        const int item = roleColumn(Role::ItemCode);
        // The batches of the line's item that current stock holds; a row without item has none.
        const qint64 itemId = item > 0 ? m_model->cell(row, item).record.id : 0;
        if (itemId == 0)
            return;
        const QString batch = frmBatchno::choose(m_component, itemId, this);
        m_fps1->setFocus();
        if (batch.isEmpty())
            return;
        sheet->setValue(row, column, batch);
        markChanged();
        return;
    }
    if (!isLookUpColumn(column))
        return;
    const GridColumn &definition = m_model->layout().column(column);
    if (definition.classId <= 0)
        return;
    const BillSettings &settings = m_component.settings();
    QString id;
    QString number;
    if (definition.fieldKind == FieldKind::ClassRecord) {
        IBasicInfo *picker = basicInfoPicker();
        if (!picker)
            return;
        picker->setUserRight(session().rights);
        picker->setFitemClassId(definition.classId);
        // Items are always handed over in tblItemInput, one or several, each quantity typed with the
        // decimals of the quantity column it fills.
        const bool items = definition.classId == PickerItemClass;
        const int qty = roleColumn(Role::Qty);
        picker->setLineQtyDecimals(qty > 0 ? sheet->column(qty).type.decimals : -1);
        picker->mainInterface(definition.classId, settings.seekItem, sheet->text(row, column), settings.connectionString, 1,
                              CallerToken::BasicInfo_mainInterface, items ? 1 : 0, QString());
        const QString picked = picker->fItemId();
        id = picked;
        number = picker->fNumber();
        forgetPick(picker);
        if (items) {
            if (picked == HandedOver)
                addItemToBill();
            return;
        }
    } else {
        IJCZL *picker = codeListPicker();
        if (!picker)
            return;
        picker->setUserRight(session().rights);
        picker->mainSingleInterface(1, definition.classId, settings.connectionString, CallerToken::JCZL_mainSingleInterface);
        id = picker->fItemId();
        number = picker->fNumber();
        forgetPick(picker);
    }
    m_fps1->setFocus();
    if (id.isEmpty())
        return;
    // The code is looked up when the cell is left, and then shown as the record's name.
    sheet->setValue(row, column, number);
    sheet->setCellCode(row, column, number);
    sheet->setCellId(row, column, id);
    markChanged();
}

// addItemToBill: the items handed over fill the active row and new rows inserted below it.
void frmMainBill::addItemToBill()
{
    hideEntryList();
    Result<QList<ItemInput>> handed = Result<QList<ItemInput>>::failure(QString());
    if (!withConnection([&](const QSqlDatabase &db) {
            handed = readItemInput(db, m_component.settings().loginUserId);
            const BillKind &kind = m_model->kind();
            if (handed && (kind.pricesAtBookCost || kind.itemPrice == ItemPriceSource::BookCost)) {
                const Status costed = addBookCosts(db, *handed, m_model->outgoingWarehouse());
                if (!costed)
                    handed = Result<QList<ItemInput>>::failure(costed.error());
            }
        }))
        return;
    if (!handed) {
        error(handed.error());
        return;
    }
    if (handed->isEmpty())
        return;
    const int first = std::max(0, m_fps1->currentRow());
    for (int n = 0; n < int(handed->size()); ++n) {
        const int row = first + n;
        if (n > 0)
            insertGridRow(row);
        else if (row >= m_model->rowCount())
            setGridRowCount(row + 1);
        // The amount follows the quantity handed over, as it follows a typed one.
        m_model->setItemInput(row, handed->at(n), itemPricing());
        showRow(row);
    }
    markChanged();
    const int after = first + int(handed->size());
    if (after >= m_fps1->sheetModel()->rowCount())
        setGridRowCount(after + 1);
    setSumCell(m_fps1->currentColumn());
    refreshTotals();
    // Every line added is priced as a line typed; the cursor goes to the item cell after them.
    m_fps1->setFocus();
    const int item = roleColumn(Role::ItemCode);
    if (item > 0)
        m_fps1->setCurrentCell(after, item);
}

} // namespace Dovrak::Bills
