// The entry window's life: opening in its mode, its options, loading and showing a bill, the walk
// over the list it came from, and closing.

#include "bills/windows/frmmainbill.h"

#include "bills/core/billcomponent.h"
#include "bills/core/billengine.h"
#include "bills/windows/billwindowsupport.h"
#include "bills/windows/lookupwidgets.h"
#include "common/db/connection.h"
#include "common/platform/clock.h"
#include "common/platform/messages.h"
#include "common/platform/settingsstore.h"
#include "common/print/report.h"
#include "common/ui/cellwidths.h"
#include "common/ui/datebox.h"
#include "common/ui/sheet.h"
#include "common/ui/sheetfigurewidths.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolTip>

namespace Dovrak::Bills {

namespace {

const QColor CurrentRowColor(188, 244, 254);
constexpr int FirstGridRows = 20;
// Room below the last line of a loaded bill: 18 lines in a fresh sheet of 20 rows give max(20, 18
// + 3) = 21 rows.
constexpr int RowsBelowLines = 3;

const QString MsgChanged = QStringLiteral("单据已经改变，是否保存？");
const QString GridTip = QStringLiteral("请按下拉按钮、F7或点击工具栏中的查看按钮进行选择(可通过代码或名称实现模糊查询)");
const QString KeyAfterSaveNew = QStringLiteral("AfterSaveNew");
const QString KeyCopyHeader = QStringLiteral("CopyHeader");
const QString KeyCopyEntry = QStringLiteral("CopyEntry");
const QString KeyItemNotice = QStringLiteral("ItemNotice");

// An option of the settings store as a 16-bit whole number; anything else reads as the default.
int option(const QString &section, const QString &key, int defaultValue)
{
    const int value = SettingsStore::getInt(section, section, key, defaultValue);
    // The limits themselves are accepted: 32767 is kept, while 32768 gives the default.
    return value < -32768 || value > 32767 ? defaultValue : value;
}

// Writes to value only when the whole trimmed text is a number, so the caller's preset stands
// otherwise: " 12 " gives 12, while an empty text or "2.5" returns false and changes nothing.
bool isWholeNumber(const QString &text, int *value)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (ok)
        *value = number;
    return ok;
}

} // namespace

frmMainBill::frmMainBill(BillContext &context, QWidget *parent)
    : QDialog(parent), m_context(context), m_component(BillComponent::of(context.billType))
{
    setObjectName(QStringLiteral("frmMainBill"));
    // Maximised, without a minimise button: it runs modally over its opener.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    // Maximised; where no window manager maximises it, as large as the screen.
    if (const QScreen *shown = screen())
        resize(shown->availableGeometry().size());
    setWindowState(Qt::WindowMaximized);
    // The controls must exist before initForm() wires and fills them, and focus is followed only
    // after both, so that onFocusChanged() does not meet a half-built window.
    buildWindow();
    initForm();
    connect(qApp, &QApplication::focusChanged, this, &frmMainBill::onFocusChanged);
}

frmMainBill::~frmMainBill()
{
    // The controls go after this object: what they signal while they go must not reach it.
    disconnect(qApp, nullptr, this, nullptr);
    for (QObject *child : findChildren<QObject *>())
        child->disconnect(this);
}

void frmMainBill::initForm()
{
    addControl();
    recordLayout();

    m_fps1->setLeaveCellHandler([this](const CellMove &move) { return fps1_LeaveCell(move); });
    m_fps1->setKeyHandler([this](QKeyEvent *key, int row, int column) { return fps1_KeyDown(key, row, column); });
    connect(m_fps1->sheetModel(), &SheetModel::cellEdited, this, &frmMainBill::fps1_Change);
    connect(m_fps1, &Sheet::editTextChanged, this, &frmMainBill::fps1_EditChange);
    connect(m_fps1->sheetModel(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
                // Skips what the window itself is showing and changes that touch neither text,
                // value, code nor id. An empty role list means in Qt that anything may have
                // changed, so it is taken.
                if (m_showing
                    || (!roles.isEmpty() && !roles.contains(Qt::DisplayRole) && !roles.contains(Qt::EditRole)
                        && !roles.contains(SheetModel::CellCodeRole) && !roles.contains(SheetModel::CellIdRole)))
                    return;
                for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
                    // Starts at column 1 even when the changed range begins at 0, because column 0
                    // holds the line ids and no bill cell.
                    for (int column = std::max(1, topLeft.column()); column <= bottomRight.column(); ++column)
                        takeCell(row, column);
                }
            });
    connect(m_fps1, &Sheet::currentCellChanged, this, [this](int row, int column, int previousRow, int) {
        if (m_inGrid && row != previousRow)
            paintCurrentRow(row, previousRow);
        if (m_inGrid)
            enableViewFor(column);
        // A look-up cell other than the item's shows its code while it is the active cell.
        if (row >= 0 && column >= 1 && isLookUpColumn(column) && column != roleColumn(Role::ItemCode) && !m_fps1->isReadOnly()) {
            const QString code = m_fps1->sheetModel()->cellCode(row, column);
            if (!code.isEmpty())
                m_fps1->sheetModel()->setValue(row, column, code);
        }
    });
    connect(m_cmbEntry, &SearchList::rowClicked, this, &frmMainBill::cmbEntry_Click);
    // textEdited is sent for typing but not for setText(), so a number the program shows does not
    // mark the bill as changed.
    connect(m_txtBillNo, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_model->setBillNo(text);
        markChanged();
    });
    // Unlike textEdited, dateChanged is also sent when the program sets the date, hence the test
    // of m_showing here.
    connect(m_thdate, &QDateEdit::dateChanged, this, [this] {
        if (!m_showing)
            tHdate_Change();
    });

    setGridRowCount(FirstGridRows);
    readOptions();
    m_lblTitle->setText(m_component.billName());
    // The ticks follow the options read just above: the default 1 leaves MenuNewAfterSave
    // unticked, and the default 0 ticks the other three.
    m_actions.value(QStringLiteral("MenuNewAfterSave"))->setChecked(m_afterSaveNew == 0);
    m_actions.value(QStringLiteral("MenuBillHead"))->setChecked(m_copyHeader != 1);
    m_actions.value(QStringLiteral("MenuBillEntry"))->setChecked(m_copyEntry != 1);
    m_actions.value(QStringLiteral("MenuItemNotice"))->setChecked(m_itemNotice != 1);

    // Everything above must be in place first, since both branches fill the sheet and the header.
    // Any mode other than Modify starts a new bill.
    if (m_context.mode == BillMode::Modify)
        initFormUpdate();
    else
        initFormNew();
}

void frmMainBill::initFormNew()
{
    m_context.mode = BillMode::New;
    newInfo();
}

void frmMainBill::initFormUpdate()
{
    setCaption(true);
    getBillInfo();
}

void frmMainBill::readOptions()
{
    const QString section = m_model->kind().optionsSection();
    m_afterSaveNew = option(section, KeyAfterSaveNew, 1);
    m_copyHeader = option(section, KeyCopyHeader, 0);
    m_copyEntry = option(section, KeyCopyEntry, 0);
    m_itemNotice = option(section, KeyItemNotice, 0);
}

// Writes back under the same sections and keys what readOptions() and Form_Activate() read. The
// print tick and m_lockCols hold the stored settings only after Form_Activate() has run, so
// writing before that would replace them.
void frmMainBill::writeOptions()
{
    const BillKind &kind = m_model->kind();
    BillComponent::SetIniS(IniPrintSection, kind.printKey(),
                           m_actions.value(QStringLiteral("MenuDefaultPrint"))->isChecked() ? QStringLiteral("1")
                                                                                            : QStringLiteral("0"));
    BillComponent::SetIniS(IniBillLockSection, kind.lockColumnsKey(), m_lockCols);
    const QString section = kind.optionsSection();
    SettingsStore::save(section, section, KeyAfterSaveNew, QString::number(m_afterSaveNew));
    SettingsStore::save(section, section, KeyCopyHeader, QString::number(m_copyHeader));
    SettingsStore::save(section, section, KeyCopyEntry, QString::number(m_copyEntry));
    SettingsStore::save(section, section, KeyItemNotice, QString::number(m_itemNotice));
}

void frmMainBill::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void frmMainBill::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Showing the window and activating it both lead to Form_Activate(); whichever comes first
    // does the work.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void frmMainBill::Form_Activate()
{
    // Read once: the frozen columns the user sets here stay the window's until it closes and
    // stores them, also when a message or a picker has been over the window.
    if (m_activated)
        return;
    m_activated = true;
    const BillKind &kind = m_model->kind();
    m_actions.value(QStringLiteral("MenuDefaultPrint"))
        ->setChecked(BillComponent::GetIniS(IniPrintSection, kind.printKey(), QStringLiteral("1")).trimmed()
                     == QStringLiteral("1"));
    m_lockCols = BillComponent::GetIniS(IniBillLockSection, kind.lockColumnsKey(), QStringLiteral("0"));
    applyFrozenColumns(m_lockCols);
}

// A text that is no number, is zero or negative, or reaches the bill's column count freezes
// nothing. With 10 columns, "3" freezes 4 sheet columns and "10" freezes none. Both sheets get the
// same count, so that the totals stay under their columns.
void frmMainBill::applyFrozenColumns(const QString &text)
{
    int columns = 0;
    if (!isWholeNumber(text, &columns) || columns <= 0 || columns >= m_model->layout().columnCount())
        columns = 0;
    // The hidden column 0 holds the line ids: n frozen columns of the bill are n + 1 of the sheet.
    m_fps1->setFrozenColumns(columns > 0 ? columns + 1 : 0);
    m_fps2->setFrozenColumns(columns > 0 ? columns + 1 : 0);
}

// QDialog sends Escape and the close button here as well. Each step can keep the window open:
// first an edit the sheet will not commit, then the question about changes. The options are
// written only when the window really closes.
void frmMainBill::reject()
{
    if (!m_fps1->commitEditing())
        return;
    m_cellAccepted = true;
    if (!changeNotice())
        return;
    writeOptions();
    hideEntryList();
    QDialog::reject();
}

// Returns true when the caller may leave the bill. Answering No also returns true but leaves
// m_changed set; the caller is expected to close or to load another bill.
bool frmMainBill::changeNotice()
{
    if (!m_changed)
        return true;
    switch (showMessage(MsgChanged, MessageIcon::None, MessageButtons::YesNoCancel)) {
    case MessageAnswer::Yes:
        MenuSave_Click();
        // After Yes the answer depends on the save: if it did not succeed, the caller stays on the
        // bill and the entries are kept.
        return m_saved;
    case MessageAnswer::No:
        return true;
    default:
        return false;
    }
}

// Returns false without running the work when there is no connection; that failure has been
// reported by then, and variables the work would have set keep their initial values. Calls may be
// nested, since an inner one leaves the outer connection open.
bool frmMainBill::withConnection(const std::function<void(const QSqlDatabase &db)> &work)
{
    const ComponentConnection connection(m_component);
    if (!connection.ok())
        return false;
    work(m_component.database());
    return true;
}

SaveOptions frmMainBill::saveOptions() const
{
    return m_component.settings().saveOptions();
}

ItemPricing frmMainBill::itemPricing() const
{
    return {m_model->kind().itemPrice, m_component.settings().fPrice1 == 1};
}

// Loading (getBillInfo)

bool frmMainBill::getBillInfo()
{
    // While this is set, markChanged() and refreshTotals() do nothing, so filling the window
    // neither marks the bill as changed nor adds up half-shown rows.
    m_loading = true;
    Status outcome;
    const bool connected = withConnection([&](const QSqlDatabase &db) { outcome = m_model->load(db, m_context); });
    if (!connected || !outcome.ok()) {
        m_loading = false;
        // Only a failed load is reported here; a failed connection has already shown its own
        // message.
        if (connected)
            error(outcome.error());
        // Nothing was loaded: the window keeps what it showed and offers no command but closing,
        // so that nothing half-loaded can be saved over another bill.
        blockBillCommands();
        return false;
    }
    // The number columns fit this bill's figures and totals once they are all shown.
    const SheetFigureWidths::Refit refit(*m_figureWidths);
    // Takes the larger count, so the sheet keeps its rows when a shorter bill follows a longer
    // one: after 40 rows, a bill of 5 lines still has 40.
    setGridRowCount(std::max(m_fps1->sheetModel()->rowCount(), m_model->lineCount() + RowsBelowLines));
    showHeader();
    showRows();
    showNavigation(true);
    enableNavigation();
    const bool checked = m_model->isChecked();
    // A checked bill is locked as a whole: the line commands in menu and toolbar, the header
    // fields and the sheet go off together, and come back on for the next unchecked bill.
    setRowCommandsEnabled(!checked);
    setCommandEnabled(QStringLiteral("InsertRow"), !checked);
    setCommandEnabled(QStringLiteral("DeleteRow"), !checked);
    cEnabled(!checked);
    m_imgCheck->setVisible(checked);
    m_imgCancel->setVisible(m_model->isCancelled());
    // The model already has this colour, so setRed() sees no change: it updates the display and
    // does not retake the book costs of a stored bill.
    setRed(m_model->isRed());
    setCommandEnabled(QStringLiteral("Red"), false);
    setCommandEnabled(QStringLiteral("Blue"), false);
    m_changed = false;
    // The number can be typed only if the save options allow typed numbers and the bill is not
    // checked.
    m_txtBillNo->setReadOnly(!(saveOptions().typedNumbers && !checked));
    // Must be cleared before the totals are refreshed, because refreshTotals() returns at once
    // while it is set.
    m_loading = false;
    setSumCell(m_fps1->currentColumn());
    refreshTotals();
    return true;
}

void frmMainBill::blockBillCommands()
{
    // Makes setCommandEnabled() refuse to turn a command on again, for instance when the focus
    // enters the sheet, and makes moveInList() return at once. With m_changed cleared, closing
    // asks no question.
    m_commandsBlocked = true;
    m_changed = false;
    m_toolbar->hide();
    for (QAction *action : std::as_const(m_actions)) {
        if (action->objectName() != QStringLiteral("MenuExit") && action->objectName() != QStringLiteral("Exit"))
            action->setEnabled(false);
    }
}

void frmMainBill::showNavigation(bool shown)
{
    for (const char16_t *key : {u"First", u"Back", u"Next", u"End", u"NavigationEnd"})
        m_actions.value(QString::fromUtf16(key))->setVisible(shown);
}

// A bill that is not in the list has a negative index and gets no navigation at all. With three
// bills, index 0 allows only forward moves, 1 allows both and 2 only backward ones.
void frmMainBill::enableNavigation()
{
    const int index = m_context.listIndex();
    const int last = int(m_context.listIds.size()) - 1;
    const bool atFirst = index <= 0;
    const bool atLast = index < 0 || index >= last;
    for (const char16_t *key : {u"First", u"Back"})
        setCommandEnabled(QString::fromUtf16(key), !atFirst);
    for (const char16_t *key : {u"Next", u"End"})
        setCommandEnabled(QString::fromUtf16(key), !atLast);
    setCommandEnabled(QStringLiteral("MenuFirst"), !atFirst);
    setCommandEnabled(QStringLiteral("MenuPre"), !atFirst);
    setCommandEnabled(QStringLiteral("MenuNext"), !atLast);
    setCommandEnabled(QStringLiteral("MenuLast"), !atLast);
}

void frmMainBill::moveInList(int position)
{
    // Positions outside the list end here, so the click handlers can pass their result unchecked:
    // one before the first bill is -1, one after the last is the list's size.
    if (m_commandsBlocked || m_context.mode != BillMode::Modify || position < 0 || position >= m_context.listIds.size())
        return;
    if (!m_fps1->commitEditing())
        return;
    m_cellAccepted = true;
    // Unsaved changes are not dropped without a question.
    if (!changeNotice())
        return;
    // Kept because the move changes the context before the load is tried. If the load fails, the
    // id goes back to the bill the window still shows.
    const qint64 shown = m_context.billId;
    m_context.moveTo(position);
    if (!getBillInfo())
        m_context.billId = shown;
}

void frmMainBill::MenuFirst_Click()
{
    moveInList(0);
}

void frmMainBill::MenuPre_Click()
{
    moveInList(m_context.listIndex() - 1);
}

void frmMainBill::MenuNext_Click()
{
    moveInList(m_context.listIndex() + 1);
}

void frmMainBill::MenuLast_Click()
{
    moveInList(int(m_context.listIds.size()) - 1);
}

// New and copied bills (newInfo, copyInfo)

void frmMainBill::newInfo()
{
    Status numbered;
    withConnection([&](const QSqlDatabase &db) {
        numbered = m_model->startNew(db, Clock::today(), m_component.settings().loginUserName, saveOptions());
    });
    // A failure to number the bill is reported but does not stop the opening: the window goes on
    // to show what the model holds.
    if (!numbered)
        error(numbered.error());
    const SheetFigureWidths::Refit refit(*m_figureWidths);
    showHeader();
    showRows();
    cEnabled(true);
    showNavigation(false);
    m_imgCheck->hide();
    m_imgCancel->hide();
    m_context.mode = BillMode::New;
    m_context.billId = 0;
    // These may still be off from a bill shown before, as getBillInfo() turns them off for stored
    // or checked bills.
    for (const char16_t *key : {u"Red", u"Blue", u"InsertRow", u"DeleteRow"})
        setCommandEnabled(QString::fromUtf16(key), true);
    setRed(false);
    refreshTotals();
    m_fps1->setCurrentCell(0, 1);
    setCaption(false);
    m_txtBillNo->setReadOnly(!saveOptions().typedNumbers);
    // Cleared last, so that nothing the steps above set off leaves an untouched new bill marked as
    // changed.
    m_changed = false;
}

void frmMainBill::copyInfo()
{
    Status numbered;
    withConnection([&](const QSqlDatabase &db) {
        // Only the value 1 counts as set for either option; any other stored number, such as 2, is
        // passed as false.
        numbered = m_model->startCopy(db, Clock::today(), m_component.settings().loginUserName, saveOptions(), m_copyHeader == 1,
                                      m_copyEntry == 1);
    });
    if (!numbered)
        error(numbered.error());
    const SheetFigureWidths::Refit refit(*m_figureWidths);
    showHeader();
    showRows();
    showNavigation(false);
    cEnabled(true);
    m_imgCheck->hide();
    m_imgCancel->hide();
    for (const char16_t *key : {u"Red", u"Blue", u"InsertRow", u"DeleteRow"})
        setCommandEnabled(QString::fromUtf16(key), true);
    // Keeps the colour the model has after copying, where newInfo() always starts a bill that is
    // not red.
    setRed(m_model->isRed());
    m_context.mode = BillMode::New;
    m_context.billId = 0;
    setCaption(false);
    m_txtBillNo->setReadOnly(!saveOptions().typedNumbers);
    refreshTotals();
    // A copy counts as unsaved work from the start, so closing the window or moving on asks
    // whether to save it.
    m_changed = true;
}

// Showing the model

void frmMainBill::showHeader()
{
    // Setting the date below sends dateChanged; with this flag set, tHdate_Change() does not run,
    // so showing a bill neither proposes another number nor marks it as changed.
    m_showing = true;
    m_txtBillNo->setText(m_model->billNo());
    // An invalid date in the model shows as today, in the control only; the model's date is not
    // altered here.
    m_thdate->setDate(m_model->date().isValid() ? m_model->date() : Clock::today());
    m_txtBiller->setText(m_model->operatorName());
    m_txtChecker->setText(m_model->checkerName());
    // The header controls are counted from 1, and m_comboField and m_editField give the field of
    // the control at the same index.
    for (int i = 1; i < int(m_td.size()); ++i) {
        const HeaderValue &value = m_model->headerValue(m_comboField.at(i));
        if (value.holdsRecord)
            m_td.at(i)->setRecord(value.record);
        else
            m_td.at(i)->clearRecord();
    }
    for (int i = 1; i < int(m_teB.size()); ++i)
        m_teB.at(i)->setText(m_model->headerValue(m_editField.at(i)).text);
    m_showing = false;
}

void frmMainBill::showRows()
{
    // Brings sheet and model to the larger of their two counts, so that each model row has a sheet
    // row to be shown in: 20 and 25 become 25 for both, 21 and 5 become 21.
    if (m_fps1->sheetModel()->rowCount() != m_model->rowCount())
        setGridRowCount(std::max(m_fps1->sheetModel()->rowCount(), m_model->rowCount()));
    for (int row = 0; row < m_model->rowCount(); ++row)
        showRow(row);
}

void frmMainBill::showRow(int row)
{
    // The earlier state is restored at the end, so that a caller which has already set the flag
    // stays protected after this row is shown.
    const bool wasShowing = m_showing;
    m_showing = true;
    SheetModel *sheet = m_fps1->sheetModel();
    sheet->setCellId(row, 0, m_model->entryId(row) > 0 ? QString::number(m_model->entryId(row)) : QString());
    // Formula columns last, so that a stored amount is shown as stored.
    const BillLayout &layout = m_model->layout();
    for (const bool formulas : {false, true}) {
        for (int column = 1; column <= layout.columnCount(); ++column) {
            // The first pass skips the columns with a formula, the second those without one, so
            // each column is shown exactly once.
            if (sheet->columnFormula(column).isEmpty() == formulas)
                continue;
            showCell(row, column);
        }
    }
    m_showing = wasShowing;
}

void frmMainBill::showCell(int row, int column)
{
    SheetModel *sheet = m_fps1->sheetModel();
    const BillCell &cell = m_model->cell(row, column);
    // A value the sheet does not accept empties the cell, which would otherwise go on showing what
    // it held before.
    if (!sheet->setValue(row, column, cell.sheetValue()))
        sheet->setValue(row, column, QVariant());
    // The sheet's hidden texts show the record; what the cell names stays in the model.
    sheet->setCellCode(row, column, cell.record.code);
    sheet->setCellId(row, column, cell.record.names() ? QString::number(cell.record.id) : QString());
}

// Builds a model cell from what the sheet holds: doubles become numbers, dates become dates, and
// the rest is text with or without a record. It changes nothing; takeCell() decides whether the
// result is stored.
BillCell frmMainBill::sheetCell(int row, int column) const
{
    const SheetModel &sheet = *m_fps1->sheetModel();
    const QVariant value = sheet.value(row, column);
    if (value.typeId() == QMetaType::Double)
        return BillCell::number(value.toDouble());
    if (value.typeId() == QMetaType::QDate)
        return BillCell::date(value.toDate());
    // A cell without a value is empty only if its hidden code and id are empty too; otherwise the
    // code is carried on as text.
    if (!value.isValid() && sheet.cellCode(row, column).isEmpty() && sheet.cellId(row, column).isEmpty())
        return BillCell();
    // A look-up cell that still shows the model's record names it; any other text names none until
    // its code is looked up when the cell is left.
    const BillCell &held = m_model->cell(row, column);
    const QString code = sheet.cellCode(row, column);
    if (value.toString() == held.text() && code == held.record.code)
        return BillCell::text(held.text(), held.record);
    return BillCell::text(value.toString(), RecordRef{0, code, QString()});
}

void frmMainBill::takeCell(int row, int column)
{
    if (row < 0 || row >= m_model->rowCount() || column < 1 || column > m_model->layout().columnCount())
        return;
    const BillCell taken = sheetCell(row, column);
    // A cell that still holds what the model has keeps where it came from (a price the program
    // filled in stays one, so that it follows its item, warehouse and colour).
    if (!taken.holdsSameAs(m_model->cell(row, column)))
        m_model->setCell(row, column, taken);
}

// Between the two calls sheet and model differ in size, so m_showing keeps the sheet's signals
// from being taken into the model. The flag is false afterwards whatever it was before, so this
// must not be called in the middle of showing a header or a row.
void frmMainBill::setGridRowCount(int rows)
{
    m_showing = true;
    m_fps1->sheetModel()->setRowCount(rows);
    m_showing = false;
    m_model->setRowCount(rows);
}

// Sheet row n must remain line n of the model, so both get the row at the same place.
// removeGridRow() keeps the same rule; changing only one of them would store later edits in the
// wrong line.
void frmMainBill::insertGridRow(int row)
{
    m_showing = true;
    m_fps1->sheetModel()->insertRowAt(row);
    m_showing = false;
    m_model->insertRow(row);
}

void frmMainBill::removeGridRow(int row)
{
    m_showing = true;
    m_fps1->sheetModel()->removeRowAt(row);
    m_showing = false;
    m_model->removeRow(row);
}

void frmMainBill::refreshTotals()
{
    if (m_loading)
        return;
    SheetModel *totals = m_fps2->sheetModel();
    for (int column = 1; column <= m_model->layout().columnCount(); ++column) {
        bool anything = false;
        // Stops at the first cell that is not empty. A column whose figures add up to zero
        // therefore shows 0, while one without figures stays blank.
        for (int row = 0; row < m_model->rowCount() && !anything; ++row)
            anything = !m_model->cell(row, column).isEmpty();
        // A column without any figure shows no total (a new or emptied bill).
        if (!m_model->layout().column(column).summed || !anything) {
            totals->setValue(0, column, QVariant());
            continue;
        }
        // A total past what a cell holds says so in its cell, in the words of the save.
        const Result<double> total = m_model->columnTotal(column);
        // An error text does not fit a number cell, so the cell becomes a text cell for it and
        // takes back its column's type once the total can be formed again.
        const CellType shownAs = total ? totals->column(column).type : CellType::text();
        if (totals->cellType(0, column).kind != shownAs.kind)
            totals->setCellType(0, column, shownAs);
        totals->setValue(0, column, total ? QVariant(*total) : QVariant(total.error()));
    }
}

// A row of -1 stands for none: entering the sheet paints without clearing, leaving it clears
// without painting. The range checks also cover a previous row that has since been removed.
void frmMainBill::paintCurrentRow(int row, int previousRow)
{
    SheetModel *sheet = m_fps1->sheetModel();
    if (previousRow >= 0 && previousRow < sheet->rowCount())
        sheet->setRowBackground(previousRow, QColor());
    if (row >= 0 && row < sheet->rowCount())
        sheet->setRowBackground(row, CurrentRowColor);
}

// Control state

void frmMainBill::cEnabled(bool enabled)
{
    // The bill number is not handled here: whether it can be typed also depends on the save
    // options, so getBillInfo(), newInfo() and copyInfo() set it themselves.
    for (int i = 1; i < int(m_td.size()); ++i)
        m_td.at(i)->setEnabled(enabled);
    for (int i = 1; i < int(m_teB.size()); ++i)
        m_teB.at(i)->setEnabled(enabled);
    m_fps1->setReadOnly(!enabled);
}

void frmMainBill::setCaption(bool modify)
{
    setWindowTitle((modify ? QStringLiteral("修改") : QStringLiteral("新增")) + m_component.billName());
}

void frmMainBill::setRed(bool red)
{
    // Compared before the model takes the new colour; afterwards the two would always be equal and
    // the book costs would never be retaken.
    const bool changed = m_model->isRed() != red;
    m_model->setRed(red);
    // A red transfer takes from its receiving warehouse: the book costs follow the colour.
    if (changed)
        retakeBookCosts();
    QPalette palette = m_fps1->palette();
    palette.setColor(QPalette::Text, red ? QColor(255, 0, 0) : QColor(0, 0, 0));
    m_fps1->setPalette(palette);
    m_fps1->viewport()->update();
    m_imgRed->setVisible(red);
    m_actions.value(QStringLiteral("Red"))->setChecked(red);
    m_actions.value(QStringLiteral("Blue"))->setChecked(!red);
}

void frmMainBill::setRowCommandsEnabled(bool enabled)
{
    for (const char16_t *name : {u"MenuInsertRow", u"MenuDelRow", u"MenuCopyRow"})
        setCommandEnabled(QString::fromUtf16(name), enabled);
}

void frmMainBill::setCommandEnabled(const QString &name, bool enabled)
{
    // A name without an action is passed over. Once the commands are blocked, a request to enable
    // one disables it instead.
    if (QAction *action = m_actions.value(name))
        action->setEnabled(enabled && !m_commandsBlocked);
}

void frmMainBill::setStatusText(const QString &text)
{
    m_stbPanel1->setText(text);
}

// Changes that arrive while the program fills the window are not the user's and must not lead to
// the question about saving.
void frmMainBill::markChanged()
{
    if (!m_showing && !m_loading)
        m_changed = true;
}

void frmMainBill::tHdate_Change()
{
    // The model needs the new date before proposeNumber(), which is not given one and works from
    // the model.
    m_model->setDate(m_thdate->date());
    markChanged();
    // The number follows the date: a new bill's next serial, a stored bill's own serial.
    Status numbered;
    withConnection([&](const QSqlDatabase &db) { numbered = m_model->proposeNumber(db, m_context.mode, saveOptions()); });
    if (!numbered)
        error(numbered.error());
    // Shown even after a failure, so that the box and the model agree on the number.
    m_txtBillNo->setText(m_model->billNo());
}

// Focus

void frmMainBill::onFocusChanged(QWidget *old, QWidget *now)
{
    const auto inside = [](QWidget *widget, QWidget *container) {
        return widget && (widget == container || container->isAncestorOf(widget));
    };
    // Ignores moves between two widgets that both lie outside this window. A move from or to no
    // widget at all, as when the application loses the focus, passes on to the checks below.
    if (now && now->window() != this && old && old->window() != this)
        return;
    const bool inGrid = inside(now, m_fps1);
    if (inGrid && !m_inGrid) {
        m_inGrid = true;
        fps1_GotFocus();
    } else if (!inGrid && m_inGrid && now && now->window() == this) {
        // Reached only when the focus goes to another control of this window. If it goes to
        // another window or nowhere, the sheet still counts as entered, so its row stays painted
        // and the entry list is not hidden.
        m_inGrid = false;
        fps1_LostFocus();
    }
    // Leaving is handled in a loop of its own before entering. In a single loop, a move from field
    // 3 to field 1 would call td_GotFocus() before td_LostFocus().
    for (int i = 1; i < int(m_td.size()); ++i) {
        if (inside(old, m_td.at(i)) && !inside(now, m_td.at(i)))
            td_LostFocus();
    }
    for (int i = 1; i < int(m_td.size()); ++i) {
        if (inside(now, m_td.at(i)) && !inside(old, m_td.at(i)))
            td_GotFocus();
    }
    if (inside(now, m_thdate)) {
        // The date takes the focus: no picker, no line commands.
        for (const char16_t *key : {u"View", u"InsertRow", u"DeleteRow"})
            setCommandEnabled(QString::fromUtf16(key), false);
        setRowCommandsEnabled(false);
    }
}

void frmMainBill::fps1_GotFocus()
{
    paintCurrentRow(m_fps1->currentRow(), -1);
    // On a read-only sheet, such as that of a checked bill, the line commands are left as they
    // are, so entering it does not turn them on.
    if (!m_fps1->isReadOnly()) {
        setRowCommandsEnabled(true);
        setCommandEnabled(QStringLiteral("InsertRow"), true);
        setCommandEnabled(QStringLiteral("DeleteRow"), true);
    }
    enableViewFor(m_fps1->currentColumn());
}

void frmMainBill::fps1_LostFocus()
{
    paintCurrentRow(-1, m_fps1->currentRow());
    hideEntryList();
}

bool frmMainBill::eventFilter(QObject *watched, QEvent *event)
{
    if (m_fps1 && watched == m_fps1->viewport() && event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = m_fps1->indexAt(help->pos());
        // A text its column cuts short: the grid shows it whole.
        if (index.isValid() && isCellTextCut(*m_fps1, index))
            return false;
        // The hint of the look-up columns.
        if (index.isValid() && isLookUpColumn(index.column()) && m_component.settings().isShowTip)
            QToolTip::showText(help->globalPos(), GridTip, m_fps1->viewport());
        else
            QToolTip::hideText();
        // The event ends here, so the sheet shows no tip of its own; the return of false above
        // passes a cut text on to it.
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter in a header field moves on as Tab does.
        const bool headerField = watched == m_thdate || watched == m_txtBillNo
            || m_teB.contains(qobject_cast<QLineEdit *>(watched));
        if (enter && headerField) {
            // Returning true after this keeps Enter from the dialog, where QDialog would press its
            // default button.
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace Dovrak::Bills

#include "moc_frmmainbill.cpp"
