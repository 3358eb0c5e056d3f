/*
 * Takes two stock reports, one for a single day and one for a span of dates, from the query window
 * to a result grid and on to the detail of one item. The query window runs modally; OK turns its
 * controls into criteria, reads the rows and hands them to a result window, which is created on
 * the first success and refilled by later runs. The result window keeps a link back, so its Filter
 * button can open the same query window again. The DailyReport value given at construction selects
 * the titles, object names, shortcuts and date controls in both windows.
 */
#include "reports/stocksummary/windows/inoutdailyfind.h"

#include "reports/stocksummary/windows/resultrefill.h"

#include "reports/core/querypieces.h"
#include "reports/core/windows/queryrows.h"

#include "common/db/connectionscope.h"
#include "common/platform/clock.h"
#include "common/platform/messages.h"
#include "common/report/detail.h"
#include "common/report/windows/detaillist.h"
#include "common/report/windows/resultgrid.h"
#include "common/ui/coderangeedit.h"
#include "common/ui/twips.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace Dovrak::StockSummary {

namespace {

// Keeps one query window for each report kind. The reference lets showInOutDailyFind store a new
// window in the slot, and QPointer turns null when the window is destroyed, so a stale pointer is
// not reused.
QPointer<InOutDailyFind> &inOutDailyFindInstance(DailyReport report)
{
    static QPointer<InOutDailyFind> daily;
    static QPointer<InOutDailyFind> range;
    return report == DailyReport::Daily ? daily : range;
}

// Both names must be known to Report::definition, since its result is dereferenced to give the
// base class a reference.
const Report::Definition &inOutDailyDefinition(DailyReport report)
{
    return *Report::definition(report == DailyReport::Daily ? QStringLiteral("frmInOutDailyReportResult")
                                                            : QStringLiteral("frmInOutDateReportResult"));
}

// Names a code box and its picture as these windows number them.
void nameInOutDailyBox(CodeRangeEdit *range, CodeRangeEdit::Box box, int index)
{
    range->box(box)->setObjectName(QStringLiteral("Te(%1)").arg(index));
    range->picture(box)->setObjectName(QStringLiteral("ImgSeek(%1)").arg(index));
}

} // namespace

// The base class is initialised before the members, so it receives `context` intact and m_context
// takes it over by move afterwards. The body then adapts the menus the base class has built,
// finding the actions by object name; an action that is not found is left out.
InOutDailyResult::InOutDailyResult(DailyReport report, Report::Context context, QWidget *parent)
    : Report::frmReportResult(inOutDailyDefinition(report), context, parent), m_report(report), m_context(std::move(context))
{
    const bool daily = report == DailyReport::Daily;
    resize((daily ? 11415 : 11370) / TwipsPerPixel, (daily ? 8280 : 8265) / TwipsPerPixel);
    if (auto *close = findChild<QAction *>(QStringLiteral("MenuFileClose"))) {
        close->setObjectName(daily ? QStringLiteral("MenuExit") : QStringLiteral("MenuFileExit"));
        close->setText(daily ? QStringLiteral("关闭") : QStringLiteral("退出"));
        close->setShortcut(QKeySequence(Qt::CTRL | (daily ? Qt::Key_Q : Qt::Key_X)));
    }
    if (auto *excel = findChild<QAction *>(QStringLiteral("MenuExportExcel")))
        excel->setObjectName(daily ? QStringLiteral("MenuEditExcel") : QStringLiteral("MenuExcel"));
    if (!daily) {
        if (auto *lock = findChild<QAction *>(QStringLiteral("MenuLockCols")))
            lock->setShortcut(QKeySequence());
    }
    QMenu *relation = relationMenu();
    relation->setTitle(QStringLiteral("关联报表(&R)"));
    if (!daily) {
        // The action must give up the name MenuRelationReport before the menu takes it below. In
        // the other order two objects would share the name, and findChild by name alone could
        // return either.
        if (auto *seek = findChild<QAction *>(QStringLiteral("MenuRelationReport"))) {
            seek->setObjectName(QStringLiteral("MenuRelationReportSeek"));
            seek->setShortcut(QKeySequence());
        }
        relation->setObjectName(QStringLiteral("MenuRelationReport"));
    }
    // These windows have no right-click menu.
    setContextMenu(nullptr);
}

void InOutDailyResult::Toolbar1_ButtonClick(const QString &key)
{
    // exec() blocks here until the query window is hidden or closed. A successful run in between
    // refills this window, so nothing is left to do after it returns.
    if (key == QStringLiteral("Filter")) {
        // The query window again, modally, with the entries of the last run.
        if (auto *find = qobject_cast<QDialog *>(queryWindow()))
            find->exec();
        return;
    }
    Report::frmReportResult::Toolbar1_ButtonClick(key);
}

// Opens the detail list for the item in the current row, using the dates of the run that filled
// the grid. Column 0 must hold the item code.
void InOutDailyResult::MenuRelationReport_Click()
{
    const Report::TableSource &rows = grid()->source();
    const int row = grid()->currentDataRow();
    // An empty grid or a current row outside the source, such as -1, ends the click without a
    // message.
    if (rows.rowCount() < 1 || row < 0 || row >= rows.rowCount())
        return;
    const QString code = rows.cellText(row, 0).trimmed();
    // The total row has "合计" in the code column and stands for no single item, so it has no detail
    // to open.
    if (code.isEmpty() || code == QStringLiteral("合计"))
        return;
    if (!m_context.connection)
        return;
    Report::DetailQuery query;
    query.code = code;
    query.from = run().from;
    query.to = run().to;
    query.intZeroNumber = m_context.intZeroNumber;
    query.intPriceNumber = m_context.intPriceNumber;
    query.itemAllName = m_context.itemAllName;
    // Declared outside the block so that the lines outlive the connection scope, which ends before
    // a query error is reported or the detail list is shown.
    Result<Report::Table> lines = Report::Table();
    {
        Db::ConnectionScope scope(*m_context.connection, m_context.connectionString);
        if (!scope.ok()) {
            error(scope.status().error());
            return;
        }
        Report::DetailSettings settings;
        settings.quantityDecimals = m_context.intZeroNumber;
        settings.priceDecimals = m_context.intPriceNumber;
        settings.itemWord = m_context.itemAllName;
        lines = Report::getItemDetail(scope.db(), query.from, query.to, code, settings, m_report == DailyReport::Daily);
    }
    if (!lines) {
        error(lines.error(), lines.details());
        return;
    }
    // The check above guarantees a value to dereference. The lines are moved out, so `lines` must
    // not be read after this call.
    Report::detailListFiller().showDrillDownOf(std::move(*lines), tipLabel()->text(), query);
}

InOutDailyFind::InOutDailyFind(DailyReport report, Report::Context context, QWidget *parent)
    : QDialog(parent), m_report(report), m_context(std::move(context))
{
    const bool daily = report == DailyReport::Daily;
    setObjectName(daily ? QStringLiteral("frmInOutDailyReportFind") : QStringLiteral("frmInOUtDateReportFind"));
    setWindowTitle(daily ? QStringLiteral("收发存日报表") : QStringLiteral("收发存时间段报表"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The controls have to exist before the window is fitted and centred.
    buildWindow();
    Reports::fitAndCenter(this);
}

InOutDailyFind::~InOutDailyFind() = default;

void InOutDailyFind::buildWindow()
{
    auto *outer = new QVBoxLayout(this);
    const Reports::ConditionTab tab = Reports::makeConditionTab(this);
    QWidget *page = tab.page;
    QGridLayout *grid = tab.grid;
    outer->addWidget(tab.tabs);

    const QDate today = Clock::today();
    // The daily report creates one date box and leaves m_DTPicker2 unset; criteria() relies on
    // that to tell a single day from a span.
    if (m_report == DailyReport::Daily) {
        m_DTPicker1 = Reports::makeDateEdit(page, QStringLiteral("DTPicker1"), today);
        grid->addWidget(new QLabel(QStringLiteral("日期："), page), 0, 0);
        grid->addWidget(m_DTPicker1, 0, 1);
    } else {
        const Reports::DateRow dates = Reports::addDateRow(grid, 0,
                                                           {.caption = QStringLiteral("日 期："), .from = today, .to = today});
        m_DTPicker1 = dates.from;
        m_DTPicker2 = dates.to;
    }

    m_items = Reports::addCodeRangeRow(
        grid, 1, {.caption = QStringLiteral("物料代码："), .classId = Reports::CodeClass::Items, .firstIndex = 0});
    nameInOutDailyBox(m_items, CodeRangeEdit::From, 0);
    nameInOutDailyBox(m_items, CodeRangeEdit::To, 1);
    m_warehouses = Reports::addCodeRangeRow(
        grid, 2, {.caption = QStringLiteral("仓库代码："), .classId = Reports::CodeClass::Warehouses, .firstIndex = 2});
    // The warehouse pair is numbered backwards: From becomes Te(3) and To becomes Te(2), while the
    // item pair runs 0, 1. Code that finds the boxes by name depends on these numbers.
    nameInOutDailyBox(m_warehouses, CodeRangeEdit::From, 3);
    nameInOutDailyBox(m_warehouses, CodeRangeEdit::To, 2);

    // The order is bound to criteria(), which reads m_checks by index: entry 0 is byWarehouse and
    // entry 4 is hideZeroBalance. Moving a caption alone would make a box set a different
    // condition from the one it shows.
    const QString captions[5] = {QStringLiteral("按仓库汇总"), QStringLiteral("包含仓库调拨单"),
                                 QStringLiteral("包含库存盘点单据"), QStringLiteral("当日未发生不显示"),
                                 QStringLiteral("结余为零不显示")};
    auto *checks = new QGridLayout;
    for (int i = 0; i < 5; ++i) {
        m_checks[i] = new QCheckBox(captions[i], page);
        m_checks[i]->setObjectName(QStringLiteral("Check%1").arg(i + 1));
        // Fills two columns row by row: index 3 (Check4) lands in row 1, column 1, and index 4
        // (Check5) in row 2, column 0.
        checks->addWidget(m_checks[i], i / 2, i % 2);
    }
    grid->addLayout(checks, 3, 1);

    const Reports::QueryButtons buttons = Reports::makeQueryButtons(this);
    m_cmdXPOK = buttons.ok;
    m_cmdXPClose = buttons.close;
    outer->addLayout(buttons.row);
    connect(m_cmdXPOK, &QPushButton::clicked, this, &InOutDailyFind::cmdXPOK_Click);
    connect(m_cmdXPClose, &QPushButton::clicked, this, &InOutDailyFind::cmdXPClose_Click);
}

// Reads the controls as they stand now. Without a second date box `to` equals `from`, so the daily
// report covers one day.
DailyCriteria InOutDailyFind::criteria() const
{
    DailyCriteria criteria;
    criteria.report = m_report;
    criteria.from = m_DTPicker1->date();
    criteria.to = m_DTPicker2 ? m_DTPicker2->date() : criteria.from;
    criteria.items = m_items->range();
    criteria.warehouses = m_warehouses->range();
    criteria.byWarehouse = m_checks[0]->isChecked();
    criteria.withTransfers = m_checks[1]->isChecked();
    criteria.withStocktakes = m_checks[2]->isChecked();
    criteria.hideWithoutMovement = m_checks[3]->isChecked();
    criteria.hideZeroBalance = m_checks[4]->isChecked();
    return criteria;
}

void InOutDailyFind::cmdXPOK_Click()
{
    // A second click that arrives while find() is still working is dropped, so two runs cannot
    // overlap.
    if (m_running)
        return;
    setCursor(Qt::WaitCursor);
    const bool filled = find();
    unsetCursor();
    // After a failure the query window stays open with its entries, ready for another try.
    if (!filled)
        return;
    // Hiding the dialog also ends its exec() loop. It comes before the result window is shown,
    // because a visible modal dialog would block input to that window.
    hide();
    if (m_result) {
        m_result->showMaximized();
        m_result->raise();
        m_result->activateWindow();
    }
}

// Runs the query and fills the result window; returns false once the user has been told of an
// error. A missing connection, a scope that did not open and a failed query all end up in `table`,
// so one message below serves the three cases.
bool InOutDailyFind::find()
{
    m_running = true;
    const DailyCriteria criteria = this->criteria();
    DailySettings settings;
    settings.quantityDecimals = m_context.intZeroNumber;
    // m_result is still null here on the first run, before a result window exists.
    dropRowsBeforeRefill(m_result);
    Result<DailyRows> table = DailyRows();
    if (!m_context.connection) {
        table = Result<DailyRows>::failure(QStringLiteral("数据库连接失败!"));
    } else {
        Db::ConnectionScope scope(*m_context.connection, m_context.connectionString);
        // Both branches need the same type, hence the explicit Result around the problem.
        // inOutDailyRows is called just when the scope is open.
        table = scope.ok() ? inOutDailyRows(scope.db(), criteria, settings) : Result<DailyRows>(scope.status().problem());
    }
    // Cleared before the message box, so the flag covers the query alone and is reset on failure
    // as well.
    m_running = false;
    if (!table) {
        showMessage(table.error(), MessageIcon::Warning, MessageButtons::Ok, table.details());
        return false;
    }
    if (!m_result) {
        m_result = new InOutDailyResult(m_report, m_context);
        m_result->setQueryWindow(this);
        // deleteLater waits for the event loop, so the handling of the close can finish before the
        // window is destroyed.
        connect(m_result, &QDialog::finished, m_result, &QObject::deleteLater);
    }
    // The rows move into an object the result window is given to own. dailyRun gets the criteria
    // the query used, not a second reading of the controls, so the run's dates match its rows.
    m_result->fillSource(std::make_unique<DailyRows>(std::move(*table)), dailyRun(criteria));
    return true;
}

void InOutDailyFind::cmdXPClose_Click()
{
    Reports::closeQueryWindow(this, m_result);
}

// QDialog sends Escape and the title bar's close button here, so both take the same path as the
// Close button.
void InOutDailyFind::reject()
{
    cmdXPClose_Click();
}

// `context` is used just when a window is created; one that still exists keeps the context and
// entries it had. The call returns when the dialog is hidden or closed.
void showInOutDailyFind(DailyReport report, const Report::Context &context)
{
    QPointer<InOutDailyFind> &instance = inOutDailyFindInstance(report);
    if (!instance)
        instance = new InOutDailyFind(report, context);
    instance->exec();
}

// Creates nothing: the result is null before the first showInOutDailyFind for this report and
// after the window has been destroyed.
InOutDailyFind *currentInOutDailyFind(DailyReport report)
{
    return inOutDailyFindInstance(report);
}

} // namespace Dovrak::StockSummary

#include "moc_inoutdailyfind.cpp"
