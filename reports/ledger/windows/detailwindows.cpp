/*
 * Shows the stock movement detail list (kind 63) and the query window that fills it. At most one
 * list is registered at a time, in a static pointer, and both the query window and drill-downs
 * from other reports reach it through detailList(), which creates it on demand. Either route
 * builds a Run with dates, criteria texts and tip, hands it over with the rows, and then shows the
 * list. A list first created by a drill-down loses its print commands, and any drill-down hides
 * its filter button. From a data row the list opens the bill behind it through a viewer callback.
 */
#include "reports/ledger/windows/detailwindows.h"

#include "common/db/query.h"
#include "common/platform/clock.h"
#include "common/platform/messages.h"
#include "common/report/windows/resultgrid.h"
#include "common/stock/billtypes.h"
#include "common/ui/twips.h"
#include "reports/core/querypieces.h"
#include "reports/core/windows/queryrows.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace Dovrak::Ledger {

namespace {

// Holds the one shared list. The QPointer becomes null by itself when the list is deleted on
// closing, and it is returned by reference so that detailList() can store a new one.
QPointer<frmGoodsInOutDetailResult> &detailListSlot()
{
    static QPointer<frmGoodsInOutDetailResult> list;
    return list;
}

// The bill-kind boxes by index: the bill type whose name they show. Boxes 0, 7, 5 and 6 are shown
// and read; the others are never shown.
constexpr int DetailBoxTypes[9] = {1, 4, 7, 8, 6, 5, 9, 3, 2};
// The order is also the order on screen, left to right. Through the table above, these boxes stand
// for bill types 1, 3, 5 and 9.
constexpr int DetailShownBoxes[4] = {0, 7, 5, 6};

// The labels the list's tip gives its criteria: the dates, then the item, warehouse and project
// ranges (a drill-down's code in place of the item range).
QStringList detailListLabels(const QString &itemWord)
{
    // Labels and texts are matched by position, so this order has to agree with criteriaTexts()
    // and with the five texts in fillDetailListForDrillDown().
    return {QStringLiteral("起始日期: "), QStringLiteral("截止日期: "), itemWord + QStringLiteral("代码:"),
            QStringLiteral("仓库代码："), QStringLiteral("工程代码：")};
}

QString detailIndexedName(const QString &stem, int index)
{
    // Stem "chk" and index 7 give "chk(7)".
    return stem + u'(' + QString::number(index) + u')';
}

} // namespace

// Kind 63 must agree with the Run.kind set by the two places that fill the list.
Report::Definition detailListDefinition()
{
    Report::Definition d;
    d.name = QStringLiteral("frmGoodsInOutDetailResult");
    d.title = QStringLiteral("收发存明细表");
    d.kinds = {63};
    d.widthKey = QStringLiteral("frmGoodsInOutDetailResult");
    d.lockColsKey = QStringLiteral("ReportA2");
    d.queryWindow = QStringLiteral("frmGoodsInOutDetailFind");
    // The dates and the item, warehouse and project ranges, as the tip names them.
    d.headerTexts = {{2, 1, false}, {3, 2, false}, {4, 3, false}, {5, 4, false}, {6, 5, false}};
    d.fieldMap = Report::FieldMap::Listed;
    // Both ends are included: 17 columns are listed and column 0 is left out.
    for (int c = 1; c <= 17; ++c)
        d.fieldColumns.append(c);
    d.drillDown = Report::DrillDown::None;
    return d;
}

frmGoodsInOutDetailResult::frmGoodsInOutDetailResult(Report::Context context, QWidget *parent)
    : Report::frmReportResult(detailListDefinition(), context, parent), m_viewer(reportBillViewer(context))
{
    // Replaces the definition's title, 收发存明细表, on the window and on its heading label.
    setWindowTitle(QStringLiteral("收发明细表"));
    if (auto *title = findChild<QLabel *>(QStringLiteral("Label1")))
        title->setText(QStringLiteral("收发明细表"));
    // This list's names for the result window's commands.
    renameActions({{"MenuFileClose", "MenuClose"},
                   {"MenuRestoreColWidth", "MenuRestoreWidth"},
                   {"MenuExportExcel", "MenuEditExcel"},
                   {"MenuRelationReport", "MenuRelationBillSeek"}});
    // Found under its new name, so this has to come after renameActions(). The command leads to a
    // bill here, not to another report, hence the new text and shortcut.
    if (auto *bill = findChild<QAction *>(QStringLiteral("MenuRelationBillSeek"))) {
        bill->setText(QStringLiteral("关联单据查看"));
        bill->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    }
    if (auto *menu = findChild<QMenu *>(QStringLiteral("MenuReport"))) {
        menu->setObjectName(QStringLiteral("MenuBill"));
        menu->setTitle(QStringLiteral("关联单据(&B)"));
    }

    // This window's own buttons in place of the result window's.
    setToolbarEntries({{QStringLiteral("New"), QStringLiteral("新增")},
                       {QStringLiteral("Update"), QStringLiteral("修改")},
                       {QStringLiteral("UpdateSeOutStock"), QStringLiteral("修订")},
                       {QStringLiteral("Delete"), QStringLiteral("删除")},
                       {},
                       {QStringLiteral("Refresh"), QStringLiteral("刷新")},
                       {QStringLiteral("Filter"), QStringLiteral("过滤")},
                       {QStringLiteral("FilterSeparator")},
                       {QStringLiteral("Check"), QStringLiteral("审核")},
                       {},
                       {QStringLiteral("Preview"), QStringLiteral("预览")},
                       {QStringLiteral("Print"), QStringLiteral("打印")},
                       {QStringLiteral("PrintSeparator")},
                       {QStringLiteral("Exit"), QStringLiteral("关闭")}});
}

// One-way: it just hides things, so it is meant for a list newly created for a drill-down.
// PrintSeparator is a named toolbar entry, which lets it be hidden along with the buttons.
void frmGoodsInOutDetailResult::prepareForDrillDown()
{
    m_drillDown = true;
    for (const char *name : {"MenuPreview", "MenuPrint", "MenuPrintModle", "Preview", "Print", "PrintSeparator"}) {
        if (auto *action = findChild<QAction *>(QLatin1StringView(name)))
            action->setVisible(false);
    }
    if (auto *menu = findChild<QMenu *>(QStringLiteral("MenuFile"))) {
        // The separator under the print commands.
        for (QAction *action : menu->actions()) {
            // Every separator directly in the file menu is hidden, not just the one next to the
            // print commands.
            if (action->isSeparator())
                action->setVisible(false);
        }
    }
}

// Also applied to a list that a query window opened earlier, once a drill-down replaces its rows.
// The button and its separator go together, so no stray line remains.
void frmGoodsInOutDetailResult::hideFilter()
{
    for (const char *name : {"Filter", "FilterSeparator"}) {
        if (auto *action = findChild<QAction *>(QLatin1StringView(name)))
            action->setVisible(false);
    }
}

// Used by drill-downs, whose rows arrive as a finished Table.
void frmGoodsInOutDetailResult::setRows(Report::Table rows, Report::Run run)
{
    fill(std::move(rows), std::move(run));
}

// Used by the query window. The rows move to the heap because the grid's source is handed over as
// an owning pointer.
void frmGoodsInOutDetailResult::setRows(Report::DetailRows rows, Report::Run run)
{
    fillSource(std::make_unique<Report::DetailRows>(std::move(rows)), std::move(run));
}

// Changes the label alone; the tip stored in the current Run is not updated.
void frmGoodsInOutDetailResult::setTip(const QString &tip)
{
    tipLabel()->setText(tip);
}

void frmGoodsInOutDetailResult::showList(bool modal)
{
    if (modal) {
        // A window takes its modality when it is shown: one already shown goes first.
        if (isVisible())
            hide();
        // The list is created with WA_DeleteOnClose, and QDialog::exec() then deletes the dialog
        // before returning. Nothing here may touch a member afterwards, and callers must not use
        // their pointer after showList(true).
        exec();
        return;
    }
    // For a list that is already visible show() changes nothing; the next two calls bring it to
    // the front.
    show();
    raise();
    activateWindow();
}

// Opens the bill behind the current row, in place of the report drill-down the base window's
// command stands for.
void frmGoodsInOutDetailResult::MenuRelationReport_Click()
{
    const Report::TableSource &table = grid()->source();
    const int row = grid()->currentDataRow();
    if (row < 0 || row >= table.rowCount())
        return;
    // Read after the range check, since the row must exist. A total row, or a data row with bill
    // id 0, has no bill to open.
    const qint64 billId = table.drillKeys(row).billId;
    if (table.rowKind(row) != Report::RowKind::Data || billId == 0 || !m_viewer)
        return;
    m_viewer(this, billId);
}

// The context matters only when a list is created; an existing list keeps the one it was built
// with. The list has no parent and deletes itself on closing, so callers should ask again instead
// of storing the pointer.
frmGoodsInOutDetailResult *detailList(const Report::Context &context)
{
    QPointer<frmGoodsInOutDetailResult> &list = detailListSlot();
    if (!list) {
        list = new frmGoodsInOutDetailResult(context);
        list->setAttribute(Qt::WA_DeleteOnClose);
    }
    return list;
}

// Unlike detailList() this never creates a list; it returns null when none exists.
frmGoodsInOutDetailResult *openDetailList()
{
    return detailListSlot();
}

// Passes a default DetailQuery, so the criteria texts carry no real dates or code, while the tip
// is shown as given.
void DetailListDrillDown::showDrillDown(Report::Table rows, const QString &tip)
{
    showDrillDownOf(std::move(rows), tip, {});
}

// Fills the shared list without showing it, which leaves the choice between modal and modeless to
// the caller.
frmGoodsInOutDetailResult *fillDetailListForDrillDown(const Report::Context &context, Report::Table rows, const QString &tip,
                                                      const Report::DetailQuery &query)
{
    // A list that a drill-down loads has no print commands for its life.
    const bool loaded = openDetailList() != nullptr;
    // Must follow the check above: from here on a list exists, and a new one could no longer be
    // told from an old one. A list opened earlier by the query window keeps its print commands.
    frmGoodsInOutDetailResult *list = detailList(context);
    if (!loaded)
        list->prepareForDrillDown();
    list->hideFilter();
    Report::Run run;
    run.kind = 63;
    run.from = query.from;
    run.to = query.to;
    // A drill-down lists the code's lines in every warehouse and project.
    const QString every = Query::CodeRange{}.text();
    // Five texts for the five labels. A drill-down on A01 for March gives the two dates, A01, and
    // the text of an unrestricted range twice.
    run.setCriteria(detailListLabels(query.itemAllName),
                    {Query::dateText(query.from), Query::dateText(query.to), query.code, every, every});
    run.tip = tip;
    list->setRows(std::move(rows), std::move(run));
    return list;
}

// Shown modeless, so the report it came from stays usable; the bill summary shows the same list
// modally instead.
void DetailListDrillDown::showDrillDownOf(Report::Table rows, const QString &tip, const Report::DetailQuery &query)
{
    fillDetailListForDrillDown(m_context, std::move(rows), tip, query)->showList(false);
}

// The viewer is built from m_context because the parameter has already been moved from. Members
// are initialised in declaration order, so m_context has to be declared before m_viewer.
frmGoodsInOutDetailFind::frmGoodsInOutDetailFind(Report::Context context, QWidget *parent)
    : QDialog(parent), m_context(std::move(context)), m_viewer(reportBillViewer(m_context))
{
    setObjectName(QStringLiteral("frmGoodsInOutDetailFind"));
    setWindowTitle(QStringLiteral("收发明细表"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(6600 / TwipsPerPixel, 5200 / TwipsPerPixel);

    const Reports::ConditionTab tab = Reports::makeConditionTab(this);
    QWidget *page = tab.page;
    QGridLayout *grid = tab.grid;
    // Read once, so the end date and the start a month back are worked out from the same day.
    const QDate today = Clock::today();
    const Reports::DateRow dates = Reports::addDateRow(grid, 0,
                                                       {.caption = QStringLiteral("日  期："),
                                                        .fromName = QStringLiteral("dtp1(0)"),
                                                        .toName = QStringLiteral("dtp1(1)"),
                                                        .from = Reports::monthBack(today),
                                                        .to = today});
    m_controls.from = dates.from;
    m_controls.to = dates.to;
    m_controls.items = Reports::addCodeRangeRow(grid, 1,
                                                {.caption = Reports::itemCodeCaption(m_context.itemAllName),
                                                 .classId = Reports::CodeClass::Items,
                                                 .firstIndex = 0,
                                                 .captionName = QStringLiteral("Label4")});
    // Each range takes two numbers, so the first indexes 0, 2 and 4 keep the box names apart.
    m_controls.warehouses = Reports::addCodeRangeRow(
        grid, 2, {.caption = QStringLiteral("仓库代码："), .classId = Reports::CodeClass::Warehouses, .firstIndex = 2});
    m_controls.projects = Reports::addCodeRangeRow(
        grid, 3, {.caption = QStringLiteral("工程代码："), .classId = Reports::CodeClass::Projects, .firstIndex = 4});
    // Fallback captions by box index, kept when the names cannot be read from the database.
    const QString designCaptions[9] = {QStringLiteral("入库单"),     QStringLiteral("销售出库单"), QStringLiteral("其它入库单"),
                                       QStringLiteral("其它出库单"), QStringLiteral("盘盈单"),     QStringLiteral("盘点单"),
                                       QStringLiteral("调拨单"),     QStringLiteral("出库单"),     QStringLiteral("产成品入库")};
    auto *kinds = new QHBoxLayout;
    // All nine boxes are created, hidden ones included, because loadBillTypeNames() may set the
    // text of any of them.
    for (int i = 0; i < 9; ++i) {
        m_chk[i] = new QCheckBox(designCaptions[i], page);
        m_chk[i]->setObjectName(detailIndexedName(QStringLiteral("chk"), i));
        m_chk[i]->setChecked(true);
        m_chk[i]->setVisible(false);
    }
    for (const int shown : DetailShownBoxes) {
        m_chk[shown]->setVisible(true);
        kinds->addWidget(m_chk[shown]);
    }
    kinds->addStretch(1);
    grid->addLayout(kinds, 4, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("单据状态："), page), 5, 0);
    m_status = new QComboBox(page);
    m_status->setObjectName(QStringLiteral("PC(0)"));
    // criteria() tests the stored number, not the caption: 1 restricts the list to checked bills,
    // 2 does not.
    m_status->addItem(QStringLiteral("审核"), 1);
    m_status->addItem(QStringLiteral("全部"), 2);
    // Index 1 is 全部, so unchecked bills are included until the user chooses otherwise.
    m_status->setCurrentIndex(1);
    grid->addWidget(m_status, 5, 1, Qt::AlignLeft);
    grid->setRowStretch(6, 1);

    Reports::layOutQueryWindow(
        this, tab, [this] { cmdXPOK_Click(); }, [this] { cmdXPClose_Click(); });

    // Comes last because it writes to the check boxes, which must exist by then.
    loadBillTypeNames();
}

void frmGoodsInOutDetailFind::setPickerIdentity(const QString &identity)
{
    m_controls.setPicker(identity);
}

void frmGoodsInOutDetailFind::loadBillTypeNames()
{
    if (!m_context.connection)
        return;
    // Stays open to the end of the function, since the names are read row by row from the live
    // query below.
    Db::ConnectionScope scope(*m_context.connection, m_context.connectionString);
    // Without a connection the boxes keep their own captions.
    if (!scope.ok())
        return;
    Result<QSqlQuery> names = Db::select(scope.db(),
                                         QStringLiteral("SELECT ftypeid, fNewBillName FROM tblMaxBillNo ORDER BY ftypeid"));
    if (!names) {
        error(names.error());
        return;
    }
    while (names->next()) {
        const int type = names->value(0).toInt();
        // Finds the box by bill type: a row with type 3 renames chk(7), and one with type 9
        // renames chk(6). A type not in the table changes nothing.
        for (int box = 0; box < 9; ++box) {
            if (DetailBoxTypes[box] == type)
                m_chk[box]->setText(names->value(1).toString());
        }
    }
}

// The flags follow box numbers, not screen order: box 5 is stocktakes, 6 transfers and 7 issues.
// The five hidden boxes are not consulted.
Report::DetailCriteria frmGoodsInOutDetailFind::criteria() const
{
    return m_controls.readInto(Report::DetailCriteria{.receipts = m_chk[0]->isChecked(),
                                                      .stocktakes = m_chk[5]->isChecked(),
                                                      .issues = m_chk[7]->isChecked(),
                                                      .transfers = m_chk[6]->isChecked(),
                                                      .checkedOnly = m_status->currentData().toInt() == 1});
}

// Built from criteria(), so the printed texts describe the same choices the query uses.
QStringList frmGoodsInOutDetailFind::criteriaTexts() const
{
    const Report::DetailCriteria chosen = criteria();
    return Reports::QueryRanges{
        .dates = {chosen.from, chosen.to}, .items = chosen.items, .warehouses = chosen.warehouses, .projects = chosen.projects}
        .criteriaTexts();
}

QString frmGoodsInOutDetailFind::tipText() const
{
    const QStringList t = criteriaTexts();
    const QStringList l = detailListLabels(m_context.itemAllName);
    // Gives two lines: both dates on the first, then the item, warehouse and project ranges on the
    // second.
    return l.at(0) + t.at(0) + QStringLiteral("  ") + l.at(1) + t.at(1) + QStringLiteral("\r\n") + l.at(2) + t.at(2) + u' '
        + l.at(3) + t.at(3) + u' ' + l.at(4) + t.at(4);
}

// Returns false with the list untouched when there is no connection, silently, or when the query
// fails, after a message.
bool frmGoodsInOutDetailFind::findInfo()
{
    if (!m_context.connection)
        return false;
    Result<Report::DetailRows> rows = Report::DetailRows();
    {
        Db::ConnectionScope scope(*m_context.connection, m_context.connectionString);
        if (!scope.ok())
            return false;
        rows = Report::listDetailRows(scope.db(), criteria(),
                                      {.quantityDecimals = m_context.intZeroNumber,
                                       .priceDecimals = m_context.intPriceNumber,
                                       .itemWord = m_context.itemAllName});
    }
    if (!rows) {
        error(rows.error());
        return false;
    }
    Report::Run run;
    run.kind = 63;
    run.setCriteria(detailListLabels(m_context.itemAllName), criteriaTexts());
    run.from = m_controls.from->date();
    run.to = m_controls.to->date();
    run.tip = tipText();
    // Reached only after a successful query, so a failure never creates an empty list.
    frmGoodsInOutDetailResult *list = detailList(m_context);
    // Registers this window as the list's query window, which cmdXPClose_Click() later checks to
    // decide how to close.
    list->setQueryWindow(this);
    list->setBillViewer(m_viewer);
    list->setRows(std::move(*rows), std::move(run));
    return true;
}

void frmGoodsInOutDetailFind::cmdXPOK_Click()
{
    // After a failure the window stays open with its entries for another try.
    if (!findInfo())
        return;
    hide();
    // Returns the same list that findInfo() has just filled, and shows it modeless.
    detailList(m_context)->showList(false);
}

void frmGoodsInOutDetailFind::cmdXPClose_Click()
{
    // The list this window filled keeps it, hidden, while it is open.
    frmGoodsInOutDetailResult *list = openDetailList();
    // openDetailList() is used so that closing does not create a list. A list that belongs to
    // another query window, or to none, is passed as null.
    Reports::closeQueryWindow(this, list && list->queryWindow() == this ? list : nullptr);
}

} // namespace Dovrak::Ledger

#include "moc_detailwindows.cpp"
