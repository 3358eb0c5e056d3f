/*
 * Presents the rows of a stock query in a report window tied to the find dialog that created it,
 * and in a pick hands the selected items on. The constructor adapts the inherited menus, load()
 * sets what depends on the call's mode, and the dialog then passes each query result to fill().
 * Refresh and filter go back through the dialog, which fills this same window again. Closing runs
 * through done(), which unloads the dialog first, so the pair ends together.
 */
#include "timestock/windows/frmtimestockresult.h"

#include "timestock/core/mdlmain.h"
#include "timestock/core/pushrows.h"
#include "timestock/core/timestockstate.h"
#include "timestock/windows/frmtimestockfind.h"
#include "timestock/windows/stockgrid.h"
#include "timestock/windows/stocktable.h"
#include "timestock/windows/timestockwindows.h"

#include "common/platform/messages.h"
#include "common/report/windows/resultgrid.h"
#include "common/ui/twips.h"
#include "common/ui/waitcursor.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <QToolBar>

namespace Dovrak::TimeStock {

namespace {

const QString TimeStockResultName = QStringLiteral("frmTimeStockResult");

// Read once, while the window is being constructed. The connection goes in as an address, so it
// has to outlive the window.
Report::Context timeStockContext()
{
    const auto &state = moduleState();
    Report::Context context;
    context.connection = &mdlMain::connection();
    context.connectionString = state.DBConnectionString;
    context.loginUserName = state.gLoginUserName;
    context.itemAllName = state.gItemAllName;
    context.intZeroNumber = state.intZeroNumber;
    context.intPriceNumber = state.intPriceNumber;
    return context;
}

} // namespace

const Report::Definition &timeStockResultDefinition()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid
    // for each window made from it.
    static const Report::Definition member = [] {
        Report::Definition d;
        d.name = TimeStockResultName;
        d.title = QStringLiteral("即时库存");
        d.widthKey = TimeStockResultName;
        d.queryWindow = QStringLiteral("frmTimeStockFind");
        // The print takes every visible cell as the text the grid holds; fields of number type 3
        // stay unset in this window (the browser fills them).
        d.numberFieldTypes = {5, 6};
        d.pageNumberText = QStringLiteral("第 {page} 页  共 {pages} 页");
        d.drillDown = Report::DrillDown::None;
        d.exportCellsAsText = true;
        return d;
    }();
    return member;
}

// Keeps the dialog in a QPointer, which turns null when the dialog is destroyed, and copies its
// call. Changes to the report kind therefore have to arrive through setReportKind().
frmTimeStockResult::frmTimeStockResult(frmTimeStockFind &find, QWidget *parent)
    : Report::frmReportResult(timeStockResultDefinition(), timeStockContext(), parent), m_find(&find), m_call(find.call())
{
    setWindowState(Qt::WindowNoState);
    resize(12000 / TwipsPerPixel, 8000 / TwipsPerPixel);
    setRunKind(m_call.reportKind);

    // What this member's Part gives it: no 审核 and no 关联报表; 关闭 on Ctrl+Q; 导出到Excel named
    // MenuEditExcel; 下推 in a pick; the right click pops up 编辑.
    for (const QString &name : {QStringLiteral("Check"), QStringLiteral("CheckSeparator")}) {
        if (QAction *action = toolbar()->findChild<QAction *>(name))
            action->setVisible(false);
    }
    relationMenu()->menuAction()->setVisible(false);
    // After the renaming a search for the inherited object names finds nothing; code that looks up
    // these two actions has to use MenuExit and MenuEditExcel.
    if (QAction *close = findChild<QAction *>(QStringLiteral("MenuFileClose"))) {
        close->setObjectName(QStringLiteral("MenuExit"));
        close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    }
    if (QAction *excel = findChild<QAction *>(QStringLiteral("MenuExportExcel")))
        excel->setObjectName(QStringLiteral("MenuEditExcel"));
    m_menuEditDown = editMenu()->addAction(QStringLiteral("下推"), QKeySequence(Qt::CTRL | Qt::Key_D), this,
                                           &frmTimeStockResult::MenuEditDown_Click);
    m_menuEditDown->setObjectName(QStringLiteral("MenuEditDown"));
    // Hidden until load() knows the mode. MenuEditDown_Click() checks the same visibility.
    m_menuEditDown->setVisible(false);
    setContextMenu(editMenu());

    // Rows are picked whole, several at a time.
    grid()->setExtendedRowSelection();
    // The current stock has no drill-down: a double click or Enter does nothing.
}

frmTimeStockResult::~frmTimeStockResult() = default;

// Separates browsing from picking: a pick has 下推 but no preview or print. The push result starts
// as PushedNothing, so a window closed without a push reports that nothing was handed over.
void frmTimeStockResult::load()
{
    const bool picking = m_call.mode == CallMode::Pick;
    for (const QString &name : {QStringLiteral("Preview"), QStringLiteral("Print"), QStringLiteral("PrintSeparator")}) {
        if (QAction *action = toolbar()->findChild<QAction *>(name))
            action->setVisible(!picking);
    }
    m_menuEditDown->setVisible(picking);
    m_call.pushResult = PushedNothing;
    setWindowState(windowState() | Qt::WindowMaximized);
}

// Both places need the kind: fill() takes it from m_call for the next run, and the base class gets
// it for the rows already shown.
void frmTimeStockResult::setReportKind(int reportKind)
{
    m_call.reportKind = reportKind;
    setRunKind(reportKind);
}

// Puts the configured item word into two captions: with 物料 they read 物料代码 and 物料名称. The member
// tells which columns these are, and it must be read before the result is moved away. A result
// with too few columns keeps its titles.
void frmTimeStockResult::fill(StockGrid result)
{
    const bool byItem = result.member == Member::Find;
    const QString item = moduleState().gItemAllName;
    const int codeColumn = byItem ? int(RItemNumber) : int(BItemNumber);
    const int nameColumn = byItem ? int(RItemName) : int(BItemName);
    if (codeColumn < result.columns.size())
        result.columns[codeColumn].title = item + QStringLiteral("代码");
    if (nameColumn < result.columns.size())
        result.columns[nameColumn].title = item + QStringLiteral("名称");
    Report::Run run;
    run.kind = m_call.reportKind;
    fillSource(std::make_unique<StockTableSource>(std::move(result)), run);
}

// Before the first fill the grid has a source of another type, the cast gives null and the empty
// grid is returned. The reference belongs to the current source, so do not keep it across a
// fill().
const StockGrid &frmTimeStockResult::rows() const
{
    static const StockGrid none;
    const auto *shown = dynamic_cast<const StockTableSource *>(&grid()->source());
    return shown ? shown->grid() : none;
}

void frmTimeStockResult::Toolbar1_ButtonClick(const QString &key)
{
    frmTimeStockFind *find = m_find;
    if (!find)
        return;
    // Filter runs the dialog modally, and its OK fills this window. Refresh skips the dialog but
    // reads its rows anew, so it uses the conditions they hold now.
    if (key == QStringLiteral("Filter")) {
        find->exec();
    } else if (key == QStringLiteral("Refresh")) {
        const Result<Query::Condition> condition = find->addMainSql();
        if (!condition) {
            error(condition.error());
            return;
        }
        const WaitCursor wait;
        find->cFind(*condition, find->IntType);
    } else {
        Report::frmReportResult::Toolbar1_ButtonClick(key);
    }
}

QList<int> frmTimeStockResult::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : grid()->selectionModel()->selectedRows())
        rows.append(index.row());
    // The selection model promises no order, so the rows are sorted to follow the grid.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// With two data rows and the total row selected, two item ids are passed on. Ids are not made
// unique: an item selected in two warehouses appears twice.
Status frmTimeStockResult::pushStockRows()
{
    QList<qint64> items;
    const StockGrid &shown = rows();
    for (int row : selectedRows()) {
        if (shown.kind(row) != StockRowKind::Total)
            items.append(shown.itemId(row));
    }
    DbScope scope;
    if (!scope.ok())
        return scope.status();
    return TimeStock::pushStockRows(scope.db(), moduleState().gLoginUserId, items);
}

void frmTimeStockResult::MenuEditDown_Click()
{
    if (!m_menuEditDown->isVisible())
        return;
    const Status pushed = pushStockRows();
    if (!pushed) {
        // Nothing was handed over: the window stays, so that the user can try again or close it.
        error(pushed.error());
        return;
    }
    // Set before accept(), because accept() closes the window and the caller reads the result
    // after that.
    m_call.pushResult = PushedRows;
    accept();
}

// accept() and reject() both end here in QDialog. The flag is set before the unload, so a repeated
// call goes straight to the base class. unloadResultWindow() deletes through the event loop, which
// keeps this object alive for the base call.
void frmTimeStockResult::done(int result)
{
    if (!m_findUnloaded) {
        m_findUnloaded = true;
        // Closing the result window closes its find dialog for good; the dialog releases this window.
        unloadFindDialog(m_find);
    }
    Report::frmReportResult::done(result);
}

} // namespace Dovrak::TimeStock

#include "moc_frmtimestockresult.cpp"
