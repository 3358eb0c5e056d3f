/*
 * Shows the lines a bill search found in a maximized grid window and runs the commands on them.
 * The mode taken from the search window decides what the user can do: in normal use add, edit,
 * delete, check and cancel bills, otherwise pick lines or bills for another document. showList
 * fills the grid, with an optional totals row at the end that lineRows leaves out of the count.
 * Commands that change bills finish in refresh, which repeats the last search and puts the cursor
 * and the scroll position back. A selection leaves its result in m_selection and closes the
 * window. Closing runs through done, which stores the layout and then unloads the search window.
 */
#include "bills/windows/frmmainbillresult.h"

#include "bills/core/billcomponent.h"
#include "bills/core/billengine.h"
#include "bills/core/billmessages.h"
#include "bills/windows/billlistgrid.h"
#include "bills/windows/billwindowsupport.h"
#include "bills/windows/entrywindow.h"
#include "bills/windows/frmmainbillfind.h"
#include "bills/windows/frmtip.h"
#include "common/db/columnwidths.h"
#include "common/db/numbers.h"
#include "common/platform/messages.h"
#include "common/ui/columnwidthstore.h"
#include "common/ui/filedialogs.h"
#include "common/ui/gridexport.h"
#include "common/ui/twips.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace Dovrak::Bills {

namespace {

constexpr int HeaderHeightTwips = 410;

QAction *menuAction(QMenu *menu, const char16_t *caption, const char *name, const QKeySequence &shortcut = {})
{
    QAction *action = menu->addAction(QString::fromUtf16(caption));
    action->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

// A count the user typed or the INI file holds: the number rounded to a whole one (halves to the
// even one), or nothing for a text that is no number.
std::optional<int> wholeNumber(const QString &text)
{
    // The limit of 32767 is tested on the double before the cast, so "40000" gives nothing instead
    // of a column count far out of range; surrounding blanks are accepted.
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || text.trimmed().isEmpty() || std::abs(value) > 32767)
        return std::nullopt;
    return int(Round(value));
}

} // namespace

// The component belongs to the search window and is held here by reference, so that window must
// outlive this one. buildWindow comes last because it reads m_component for the captions and
// m_mode for the menus and buttons. The entry window is opened through a function pointer,
// m_entryOpener.
frmMainBillResult::frmMainBillResult(frmMainBillFind &find, QWidget *parent)
    : QDialog(parent), m_find(find), m_component(find.component()), m_mode(find.context().mode), m_entryOpener(&showEntryWindow)
{
    setObjectName(QStringLiteral("frmMainBillResult"));
    setWindowTitle(m_component.billName());
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setWindowState(Qt::WindowMaximized);
    buildWindow();
}

frmMainBillResult::~frmMainBillResult() = default;

void frmMainBillResult::buildWindow()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *menuBar = new QMenuBar(this);
    // Keeps the bar inside the window on platforms that would otherwise move it to a system-wide
    // menu bar.
    menuBar->setNativeMenuBar(false);
    QMenu *file = menuBar->addMenu(QStringLiteral("文件(&F)"));
    file->setObjectName(QStringLiteral("MenuFile"));
    connect(menuAction(file, u"退出", "MenuFileExit", QKeySequence(Qt::CTRL | Qt::Key_W)), &QAction::triggered, this,
            &frmMainBillResult::MenuFileExit_Click);

    m_menuEdit = menuBar->addMenu(QStringLiteral("编辑(&E)"));
    m_menuEdit->setObjectName(QStringLiteral("MenuEdit"));
    connect(menuAction(m_menuEdit, u"新增", "MenuEditAdd", QKeySequence(Qt::CTRL | Qt::Key_A)), &QAction::triggered, this,
            &frmMainBillResult::MenuEditAdd_Click);
    connect(menuAction(m_menuEdit, u"修改", "MenuEditUpdate", QKeySequence(Qt::CTRL | Qt::Key_U)), &QAction::triggered, this,
            &frmMainBillResult::MenuEditUpdate_Click);
    connect(menuAction(m_menuEdit, u"删除", "MenuEditDelete"), &QAction::triggered, this,
            &frmMainBillResult::MenuEditDelete_Click);
    m_menuEdit->addSeparator();
    connect(menuAction(m_menuEdit, u"审核", "MenuEditCheck", QKeySequence(Qt::CTRL | Qt::Key_S)), &QAction::triggered, this,
            &frmMainBillResult::MenuEditCheck_Click);
    connect(menuAction(m_menuEdit, u"反审核", "MenuEditUnCheck"), &QAction::triggered, this,
            &frmMainBillResult::MenuEditUnCheck_Click);
    m_menuEdit->addSeparator();
    connect(menuAction(m_menuEdit, u"作废", "MenuEditCancel"), &QAction::triggered, this,
            &frmMainBillResult::MenuEditCancel_Click);
    connect(menuAction(m_menuEdit, u"反作废", "MenuEditUnCancel", QKeySequence(Qt::CTRL | Qt::Key_F)), &QAction::triggered, this,
            &frmMainBillResult::MenuEditUnCancel_Click);
    m_menuEdit->addSeparator();
    connect(menuAction(m_menuEdit, u"导出到Excel", "MenuExcel"), &QAction::triggered, this, &frmMainBillResult::MenuExcel_Click);
    connect(menuAction(m_menuEdit, u"设置锁定列", "MenuLockCols"), &QAction::triggered, this,
            &frmMainBillResult::MenuLockCols_Click);
    m_menuEdit->addSeparator();
    connect(menuAction(m_menuEdit, u"恢复默认列宽", "MenuRestoreColWidth"), &QAction::triggered, this,
            &frmMainBillResult::MenuRestoreColWidth_Click);

    // Both menus carry the caption 编辑, so they read as one menu that changes with the mode; just
    // one of them is shown. Export, locked columns and the width reset hang on the first menu
    // alone, so a selection does not offer them.
    m_menuEdit1 = menuBar->addMenu(QStringLiteral("编辑(&E)"));
    m_menuEdit1->setObjectName(QStringLiteral("MenuEdit1"));
    QAction *append = menuAction(m_menuEdit1, u"追加", "MenuEditAppend", QKeySequence(Qt::CTRL | Qt::Key_Z));
    connect(append, &QAction::triggered, this, &frmMainBillResult::MenuEditAppend_Click);
    // The selection menu holds one visible entry per mode: 追加 takes whole bills, 下推 takes single
    // lines.
    append->setVisible(m_mode == ListMode::Append);
    QAction *down = menuAction(m_menuEdit1, u"下推", "MenuEditDown", QKeySequence(Qt::CTRL | Qt::Key_D));
    connect(down, &QAction::triggered, this, &frmMainBillResult::MenuEditDown_Click);
    down->setVisible(m_mode == ListMode::PushDown);

    // Normal use hides the selection menu; a selection hides the edit menu.
    const bool selecting = m_mode != ListMode::Normal;
    m_menuEdit->menuAction()->setVisible(!selecting);
    m_menuEdit->setEnabled(!selecting);
    m_menuEdit1->menuAction()->setVisible(selecting);
    m_menuEdit1->setEnabled(selecting);
    root->setMenuBar(menuBar);

    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // A null key makes a separator, and a null handler makes a button that is shown but connected
    // to nothing.
    struct Button
    {
        const char *key;
        const char16_t *caption;
        void (frmMainBillResult::*handler)();
    };
    // 修订, 预览 and 打印 have no action.
    const Button buttons[] = {
        {"New", u"新增", &frmMainBillResult::MenuEditAdd_Click},
        {"Update", u"修改", &frmMainBillResult::MenuEditUpdate_Click},
        {"UpdateSeOutStock", u"修订", nullptr},
        {"Delete", u"删除", &frmMainBillResult::MenuEditDelete_Click},
        {nullptr, nullptr, nullptr},
        {"Refresh", u"刷新", &frmMainBillResult::Refresh_Click},
        {"Filter", u"过滤", &frmMainBillResult::Filter_Click},
        {nullptr, nullptr, nullptr},
        {"Check", u"审核", &frmMainBillResult::MenuEditCheck_Click},
        {nullptr, nullptr, nullptr},
        {"Preview", u"预览", nullptr},
        {"Print", u"打印", nullptr},
        {nullptr, nullptr, nullptr},
        {"Exit", u"关闭", &frmMainBillResult::MenuFileExit_Click},
    };
    // With these 14 entries a selection hides 0 to 11 and keeps 12 and 13. The rule counts from
    // the end, so an entry added after 关闭 changes which ones stay visible.
    const int count = int(std::size(buttons));
    for (int i = 0; i < count; ++i) {
        const Button &button = buttons[i];
        QAction *action = button.key ? m_toolbar->addAction(QString::fromUtf16(button.caption)) : m_toolbar->addSeparator();
        if (button.key)
            action->setObjectName(QString::fromLatin1(button.key));
        if (button.handler)
            connect(action, &QAction::triggered, this, button.handler);
        // A selection keeps only the last separator and 关闭.
        if (selecting && i < count - 2)
            action->setVisible(false);
    }
    root->addWidget(m_toolbar);

    // The banner with the bill name and the count line.
    auto *banner = new QWidget(this);
    banner->setObjectName(QStringLiteral("Image1"));
    banner->setAutoFillBackground(true);
    QPalette palette = banner->palette();
    palette.setColor(QPalette::Window, QColor(174, 198, 230));
    banner->setPalette(palette);
    auto *bannerLayout = new QHBoxLayout(banner);
    m_label1 = new QLabel(m_component.billName(), banner);
    m_label1->setObjectName(QStringLiteral("Label1"));
    QFont large(QStringLiteral("宋体"));
    large.setPointSizeF(15.75);
    large.setBold(true);
    m_label1->setFont(large);
    m_lblTitle = new QLabel(QStringLiteral("单据总数及取数时间"), banner);
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont small(QStringLiteral("新宋体"));
    small.setPointSize(9);
    small.setBold(true);
    m_lblTitle->setFont(small);
    m_lblTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bannerLayout->addWidget(m_label1);
    bannerLayout->addStretch();
    bannerLayout->addWidget(m_lblTitle);
    root->addWidget(banner);

    m_vsf1 = new BillListGrid(this);
    m_vsf1->setObjectName(QStringLiteral("vsf1"));
    m_vsf1->horizontalHeader()->setFixedHeight(twipsToPixels(HeaderHeightTwips));
    m_vsf1->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: rgb(174, 198, 230); }"));
    root->addWidget(m_vsf1, 1);
    connect(m_vsf1, &ListGrid::rowActivated, this, &frmMainBillResult::vsf1_DblClick);
    connect(m_vsf1, &QWidget::customContextMenuRequested, this, &frmMainBillResult::showEditMenu);

    // Kept hidden and outside the layout; showList writes the joined ids of the listed bills into
    // it.
    m_txt = new QLineEdit(this);
    m_txt->setObjectName(QStringLiteral("txt"));
    m_txt->setVisible(false);

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("stb1"));
    root->addWidget(status);
}

// The grid is a scroll area, so the position arrives in viewport coordinates and must be mapped
// through the viewport; mapping through the grid itself would shift the menu by the header's size.
void frmMainBillResult::showEditMenu(const QPoint &position)
{
    QMenu *menu = m_mode == ListMode::Normal ? m_menuEdit : m_menuEdit1;
    menu->popup(m_vsf1->viewport()->mapToGlobal(position));
}

// The totals row, when there is one, is the last row of the model: with 12 rows and totals this
// gives 11, and row index 11 is the totals row. Handlers compare a row with this count before they
// read a bill id from it.
int frmMainBillResult::lineRows() const
{
    return m_vsf1->listModel()->rowCount() - (m_hasTotals ? 1 : 0);
}

// Replaces the whole content of the grid. What the user set on the old columns is read first, then
// columns, styles and rows go in, and the widths and locked columns are put back last. The list
// comes by value because the cell values are moved out of its rows.
void frmMainBillResult::showList(BillList list)
{
    ListGridModel *model = m_vsf1->listModel();
    QList<ListGridColumn> columns;
    // The hidden line id and bill number have captions too, for the export.
    const QString fixedCaptions[FixedListColumns] = {QString(), QStringLiteral("分录号"), QStringLiteral("单据编号")};
    // The leading fixed columns are hidden and found by position elsewhere: 0 is the bill id, 1
    // the line id, 2 the bill number. Moving them would break the commands, the export and the
    // locked column count.
    for (int i = 0; i < list.columns.size(); ++i) {
        const ListColumn &column = list.columns.at(i);
        const bool fixed = i < FixedListColumns;
        columns.append({fixed && column.title.isEmpty() ? fixedCaptions[i] : column.title,
                        listColumnFormat(column.format, column.holdsDates), gridAlignment(column.align), fixed});
    }
    // A refill of the same columns keeps the widths and the locked columns the user has; the grid's own
    // widths fit the new rows (ListGrid widens them as the rows come in).
    bool sameColumns = columns.size() == model->columnCount();
    for (int i = 0; sameColumns && i < columns.size(); ++i)
        sameColumns = columns.at(i).title == model->column(i).title;
    QList<int> usersWidths;
    // -1 marks a column whose width is not put back: a hidden one, or one whose width the grid
    // chose itself.
    for (int i = 0; sameColumns && i < columns.size(); ++i)
        usersWidths.append(m_vsf1->isColumnHidden(i) || m_vsf1->hasOwnWidth(i) ? -1 : m_vsf1->columnWidth(i));
    // Must be read before setColumns below, while the grid still describes the old list.
    const int frozen = m_vsf1->frozenColumns();

    std::vector<ListGridRow> rows;
    // Runs parallel to rows by index, the totals row included, so whatever adds a row must add a
    // style as well.
    std::vector<BillListGrid::RowStyle> styles;
    rows.reserve(list.rows.size() + 1);
    styles.reserve(list.rows.size() + 1);
    for (BillListRow &line : list.rows) {
        ListGridRow row;
        row.values = std::move(line.values);
        row.id = line.billId;
        rows.push_back(std::move(row));
        styles.push_back({line.startsBill, line.checked, false});
    }
    // Has to be set before the end of this method, where lineRows relies on it to find the last
    // line.
    m_hasTotals = !list.totals.isEmpty();
    if (m_hasTotals) {
        ListGridRow totals;
        totals.values = list.totals;
        totals.kind = ListRowKind::Total;
        rows.push_back(std::move(totals));
        styles.push_back({false, false, true});
    }
    m_vsf1->setColumns(columns);
    m_vsf1->setRowStyles(std::move(styles));
    model->setRows(std::move(rows));
    for (int i = 0; i < columns.size(); ++i)
        m_vsf1->setColumnHidden(i, columns.at(i).hidden);
    // Comes after setRows, because the grid widens its columns while rows come in and would
    // overwrite widths set earlier.
    for (int i = 0; i < usersWidths.size(); ++i) {
        if (usersWidths.at(i) >= 0)
            m_vsf1->setColumnWidth(i, usersWidths.at(i));
    }
    // A count that no longer leaves a column free to scroll falls back to no locked columns.
    m_vsf1->setFrozenColumns(frozen < columns.size() ? frozen : 0);

    // openBill hands these ids to the entry window together with the bill to edit.
    m_billIds = list.billIds;
    m_txt->setText(joinIds(m_billIds));
    // The last line is the current one, the list shown from its top.
    if (lineRows() > 0)
        m_vsf1->setCurrentRow(lineRows() - 1);
    // Follows setCurrentRow, since making the last line current can scroll the view down to it.
    // Callers that want the earlier position run restorePositions afterwards.
    setTopRow(0);
}

void frmMainBillResult::setCountLine(const QString &text)
{
    m_lblTitle->setText(text);
}

// The saved layout is applied at the first show and not again when the window is hidden and shown
// later. m_activated also tells done that there is a layout worth saving.
void frmMainBillResult::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_activated) {
        m_activated = true;
        firstActivation();
    }
}

// Loads the user's column widths and the locked column count. The list must be filled before the
// window is shown: with no columns in the model the count fails the range test and nothing is
// locked. If the connection fails, the widths are left as they are, but the count still comes from
// the INI file.
void frmMainBillResult::firstActivation()
{
    {
        ComponentConnection connection(m_component);
        if (connection.ok())
            getWidth(m_component.database(), m_component.kind().listWidthKey(), *m_vsf1, ColumnWidths::User);
    }
    m_lockCols = BillComponent::GetIniS(IniListLockSection, m_component.kind().listLockKey, QStringLiteral("0"));
    const std::optional<int> locked = wholeNumber(m_lockCols);
    // With 10 columns a stored 3 locks 3 + 2 = 5 of them, columns 0 to 4, while 8 is ignored
    // because 8 + 2 leaves none to scroll. A stored 0 leaves the grid unlocked.
    if (locked && *locked > 0 && *locked + 2 < m_vsf1->listModel()->columnCount())
        m_vsf1->setFrozenColumns(*locked + 2);
}

// Gives -1 for an empty grid, which setTopRow and restorePositions both ignore.
int frmMainBillResult::topRow() const
{
    return m_vsf1->rowAt(0);
}

// Takes the scroll bar's value as a row number, which holds while the grid scrolls by rows;
// scrolling by pixels would need a conversion here and in no other place.
void frmMainBillResult::setTopRow(int row)
{
    if (row >= 0)
        m_vsf1->verticalScrollBar()->setValue(row);
}

void frmMainBillResult::rememberPositions()
{
    m_listRow = m_vsf1->currentRow();
    m_listTopRow = topRow();
}

// Positions are row numbers, not bills, so after a refill the same row may hold another bill. A
// remembered row beyond the new end is skipped: if 10 rows shrink to 6, row 8 is not restored and
// the current row showList chose stays.
void frmMainBillResult::restorePositions()
{
    const int rows = m_vsf1->listModel()->rowCount();
    if (m_listRow >= 0 && m_listRow < rows)
        m_vsf1->setCurrentRow(m_listRow);
    if (m_listTopRow >= 0 && m_listTopRow < rows - 1)
        setTopRow(m_listTopRow);
}

// Repeats the last search with the given conditions and order, with this window as its target. The
// caller must have stored the positions beforehand, because the refill moves both the cursor and
// the scroll bar.
void frmMainBillResult::refresh(const Query::Condition &main, const QStringList &order)
{
    m_find.find(*this, m_find.lastCriteria(), main, order);
    restorePositions();
}

// Collects the bills of the selected lines without duplicates, in order of first appearance: lines
// of bills 7, 7 and 9 give 7 and 9. A selected totals row is passed over. On success the current
// row is remembered for restorePositions, but not the top row, which the caller stores itself.
bool frmMainBillResult::chooseBills(QList<qint64> &ids)
{
    if (lineRows() <= 0 || m_vsf1->currentRow() < 0)
        return false;
    const ListGridModel *model = m_vsf1->listModel();
    for (int row : m_vsf1->selectedRows()) {
        if (row >= lineRows())
            continue;
        const qint64 id = model->value(row, 0).toLongLong();
        if (!ids.contains(id))
            ids.append(id);
    }
    if (ids.isEmpty())
        return false;
    m_chosenBills = ids;
    m_listRow = m_vsf1->currentRow();
    return true;
}

// The common path of delete, check, uncheck, cancel and uncancel: test mode and right, gather the
// bills, let the engine change them, report, refill the list. Leaving early at one of these tests,
// or on a failure, skips the refill and keeps the list as it stands.
void frmMainBillResult::runStateChange(StateChange change)
{
    if (m_mode != ListMode::Normal)
        return;
    const bool checking = change == StateChange::Check || change == StateChange::UnCheck;
    if (!m_component.isHaveRight(checking ? RightCheck : RightEntry))
        return;
    if (change == StateChange::Delete) {
        const int rows = m_vsf1->listModel()->rowCount();
        if (rows == 0 || m_vsf1->currentRow() == rows - 1)
            return;
        if (!ask(QStringLiteral("确定要删除所选定的单据吗?")))
            return;
    }
    // Conditions and order are taken before the bills change and reused for the refill at the end.
    const Query::Condition main = m_find.buildMainSQL();
    const QStringList order = m_find.buildOrderSQL();
    m_listTopRow = topRow();
    QList<qint64> ids;
    if (!chooseBills(ids))
        return;

    Status outcome;
    QList<qint64> missing;
    QString success;
    {
        // The inner block ends the connection before the result messages wait for the user and
        // before refresh searches again. The negative-stock question is the exception: it is asked
        // from within the engine call.
        ComponentConnection connection(m_component);
        if (!connection.ok())
            return;
        BillEngine &engine = m_component.engine();
        // Delete, cancel and uncancel put the places they take below zero to the negative-stock list.
        const SaveOptions options = m_component.settings().saveOptions();
        // Passed to the engine, which calls it back with the shortage; the return value is the
        // user's decision. It captures this window and the settings through it, so it must not be
        // kept beyond the call.
        const NegativeStockHandler askAboutNegativeStock = [this](const NegativeStockWarning &warning) {
            return frmTip::ask(warning, m_component.settings().intZeroNumber, this);
        };
        // The success text is set before the outcome is known and is used only once the outcome
        // has been tested below. Check and uncheck take neither save options nor the stock
        // question.
        switch (change) {
        case StateChange::Delete:
            outcome = engine.deleteBill(ids, &missing, options, askAboutNegativeStock);
            success = QStringLiteral("删除成功!");
            break;
        case StateChange::Check:
            outcome = engine.checkBill(ids, m_component.settings().loginUserId.toLongLong(), &missing);
            success = QStringLiteral("审核成功!");
            break;
        case StateChange::UnCheck:
            outcome = engine.unCheckBill(ids, &missing);
            success = QStringLiteral("反审核成功!");
            break;
        case StateChange::Cancel:
            outcome = engine.cancelBill(ids, &missing, options, askAboutNegativeStock);
            success = QStringLiteral("作废成功!");
            break;
        case StateChange::UnCancel:
            outcome = engine.unCancelBill(ids, &missing, options, askAboutNegativeStock);
            success = QStringLiteral("反作废成功!");
            break;
        }
    }
    if (!outcome.ok()) {
        // A veto in the negative-stock list was its own message.
        if (outcome.is(BillRefusal::NegativeStock))
            return;
        // Selected bills that are gone meanwhile: delete, check and cancel warn, uncheck and
        // uncancel show the stop icon.
        MessageIcon icon = refusalIcon(outcome.problem());
        if (outcome.is(BillRefusal::NotFound))
            icon = change == StateChange::UnCheck || change == StateChange::UnCancel ? MessageIcon::Error : MessageIcon::Warning;
        showFailure(outcome.problem(), icon);
        return;
    }
    // An ok outcome can still come with missing bills. Their numbers are read from the grid, so
    // this must happen before refresh replaces the lines.
    if (missing.isEmpty()) {
        information(success);
    } else {
        // Bills another program deleted since the list was filled: the rest were changed, these not.
        warning(success + u'\n' + billsGoneMessage(billNumbers(missing)));
    }
    refresh(main, order);
}

// Looks up the number shown for each id in the first line that carries it. An id with no line in
// the list is returned as its own digits, so the result has one entry per id.
QStringList frmMainBillResult::billNumbers(const QList<qint64> &ids) const
{
    const ListGridModel *model = m_vsf1->listModel();
    QStringList numbers;
    for (const qint64 id : ids) {
        QString number = QString::number(id);
        for (int row = 0; row < lineRows(); ++row) {
            if (model->value(row, 0).toLongLong() == id) {
                number = model->text(row, 2);
                break;
            }
        }
        numbers.append(number);
    }
    return numbers;
}

void frmMainBillResult::MenuEditDelete_Click()
{
    runStateChange(StateChange::Delete);
}

void frmMainBillResult::MenuEditCheck_Click()
{
    runStateChange(StateChange::Check);
}

void frmMainBillResult::MenuEditUnCheck_Click()
{
    runStateChange(StateChange::UnCheck);
}

void frmMainBillResult::MenuEditCancel_Click()
{
    runStateChange(StateChange::Cancel);
}

void frmMainBillResult::MenuEditUnCancel_Click()
{
    runStateChange(StateChange::UnCancel);
}

// Hands out the bill id of the current line and stores the positions for the refill. False means
// there is no line or the cursor is on the totals row; billId and the positions are then
// unchanged.
bool frmMainBillResult::update(qint64 &billId)
{
    const int row = m_vsf1->currentRow();
    if (lineRows() <= 0 || row < 0 || row >= lineRows())
        return false;
    rememberPositions();
    billId = m_vsf1->listModel()->value(row, 0).toLongLong();
    return true;
}

// A new bill starts with id 0 and no list; an existing one also gets the ids of the listed bills.
// The refill runs as soon as m_entryOpener returns, so an opener must return only after its window
// has closed, or the list would miss the changes.
void frmMainBillResult::openBill(bool add)
{
    BillContext context(m_find.context().billType, add ? BillMode::New : BillMode::Modify, 0, {}, true);
    if (add) {
        m_listTopRow = topRow();
    } else {
        if (!update(context.billId))
            return;
        context.listIds = m_billIds;
    }
    m_entryOpener(context, this);
    // What the entry window saved, deleted or changed shows in the list at once.
    refresh(m_find.buildMainSQL(), m_find.buildOrderSQL());
}

void frmMainBillResult::MenuEditAdd_Click()
{
    if (m_mode != ListMode::Normal || !m_component.isHaveRight(RightEntry))
        return;
    openBill(true);
}

void frmMainBillResult::MenuEditUpdate_Click()
{
    if (!m_component.isHaveRight(RightEntry) || m_mode != ListMode::Normal)
        return;
    openBill(false);
}

void frmMainBillResult::vsf1_DblClick()
{
    // A double click opens the bill without the right check; saving it checks the right.
    if (m_mode != ListMode::Normal)
        return;
    openBill(false);
}

void frmMainBillResult::Refresh_Click()
{
    if (m_mode != ListMode::Normal)
        return;
    rememberPositions();
    refresh(m_find.buildMainSQL(), m_find.buildOrderSQL());
}

// The search window works on top of this list. The positions are put back when it returns, whether
// or not it refilled the grid.
void frmMainBillResult::Filter_Click()
{
    if (m_mode != ListMode::Normal)
        return;
    rememberPositions();
    m_find.showOverList();
    restorePositions();
}

void frmMainBillResult::MenuEditDown_Click()
{
    if (m_mode != ListMode::PushDown || lineRows() <= 0 || m_vsf1->currentRow() < 0)
        return;
    const ListGridModel *model = m_vsf1->listModel();
    Selection chosen;
    for (int row : m_vsf1->selectedRows()) {
        if (row >= lineRows())
            continue;
        chosen.billIds.append(model->value(row, 0).toLongLong());
        chosen.entryIds.append(model->value(row, 1).toInt());
    }
    if (chosen.isEmpty())
        return;
    m_selection = std::move(chosen);
    // The window closes with Rejected after a successful choice too, so the caller has to look at
    // the selection and not at the dialog's result.
    MenuFileExit_Click();
}

// 追加: each bill of the selected lines once, in the order of its first selected line; the line
// list stays empty.
void frmMainBillResult::MenuEditAppend_Click()
{
    QList<qint64> ids;
    if (m_mode != ListMode::Append || !chooseBills(ids))
        return;
    m_selection = Selection{ids, {}};
    MenuFileExit_Click();
}

void frmMainBillResult::MenuExcel_Click()
{
    FileDialogs::Request request;
    request.kind = FileDialogs::Request::Save;
    request.filter = QStringLiteral("Excel文件(*.xlsx)");
    request.suffix = QStringLiteral("xlsx");
    const QString path = FileDialogs::choose(this, request);
    if (path.isEmpty())
        return;

    // Every row, the header first and the totals last, and every column but the bill id, through the
    // export of every grid: numbers as numbers in their columns' formats, texts (codes, the bill
    // number) as text.
    QList<int> columns;
    for (int column = 1; column < m_vsf1->listModel()->columnCount(); ++column)
        columns.append(column);
    if (exportGridToFile(*m_vsf1, path, columns))
        information(QStringLiteral("导出成功!"));
}

// The input starts with the present count, or empty when that is no number. A text that is no
// number, a negative count or one that leaves no column to scroll is dropped without a message,
// and the old lock stays.
void frmMainBillResult::MenuLockCols_Click()
{
    const std::optional<int> present = wholeNumber(m_lockCols);
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("InputBox"));
    dialog.setWindowTitle(msgTitle());
    dialog.setLabelText(QStringLiteral("请输入锁定列数(整型)"));
    dialog.setTextValue(present ? QString::number(*present) : QString());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::optional<int> locked = wholeNumber(dialog.textValue());
    if (!locked || *locked < 0 || *locked + 2 >= m_vsf1->listModel()->columnCount())
        return;
    // The count includes the two hidden id columns: the hidden number column counts as the first.
    m_vsf1->setFrozenColumns(*locked + 2);
    // Held in memory until done writes it to the INI file.
    m_lockCols = QString::number(*locked);
}

// Loads the preset widths into the grid without storing them; since done saves the widths found at
// closing as the user's, they then become the user's own.
void frmMainBillResult::MenuRestoreColWidth_Click()
{
    ComponentConnection connection(m_component);
    if (connection.ok())
        getWidth(m_component.database(), m_component.kind().listWidthKey(), *m_vsf1, ColumnWidths::Preset);
}

void frmMainBillResult::MenuFileExit_Click()
{
    done(QDialog::Rejected);
}

// The exit command, Escape and the window's close button all end here, because QDialog routes its
// own rejection through done.
void frmMainBillResult::done(int result)
{
    // A list that was never shown has no widths or locked columns of the user's to keep.
    if (!m_closed && m_activated) {
        // Set before saving, so that a further call closes the dialog without writing the layout a
        // second time.
        m_closed = true;
        {
            ComponentConnection connection(m_component);
            if (connection.ok())
                saveWidth(m_component.database(), m_component.kind().listWidthKey(), *m_vsf1, ColumnWidths::User);
        }
        // Stands outside the connection block, so the locked column count is kept even when the
        // database cannot be reached and the widths are lost.
        BillComponent::SetIniS(IniListLockSection, m_component.kind().listLockKey, m_lockCols);
    }
    QDialog::done(result);
    // The query ends with its list.
    m_find.unload();
}

} // namespace Dovrak::Bills

#include "moc_frmmainbillresult.cpp"
