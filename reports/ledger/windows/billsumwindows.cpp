/*
 * Shows the bill summary (kind 62) in a window with its own filter bar, and offers an older query
 * window as a second way to ask for it. Both collect a BillSumCriteria and hand it to findInfo(),
 * which queries, then replaces the grid's rows together with the Run describing the query. The
 * drill-down takes its dates from that Run and its item code from the current row, then fills the
 * shared detail list. Connections are opened for one query at a time and are released before
 * results or errors are shown.
 */
#include "reports/ledger/windows/billsumwindows.h"

#include "common/platform/clock.h"
#include "common/platform/interfaces/ibasicinfo.h"
#include "common/platform/messages.h"
#include "common/report/detail.h"
#include "common/report/windows/resultgrid.h"
#include "common/ui/twips.h"
#include "common/ui/waitcursor.h"
#include "reports/core/querypieces.h"
#include "reports/core/windows/queryrows.h"
#include "reports/ledger/windows/detailwindows.h"

#include <QAction>
#include <QDateEdit>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace Dovrak::Ledger {

namespace {

// The empty grid, and each query after it, take their settings from here, so decimals and item
// wording do not change when rows arrive.
LedgerSettings billSumSettings(const Report::Context &context)
{
    return {.quantityDecimals = context.intZeroNumber, .priceDecimals = context.intPriceNumber, .itemWord = context.itemAllName};
}

// Gives a range's boxes and pictures the numbers the window knows them by.
void numberBillSumBoxes(CodeRangeEdit *range, int from, int to)
{
    // Builds indexed names: stem "txt" with index 3 gives "txt(3)".
    const auto named = [](const char *stem, int index) -> QString {
        return QString::fromLatin1(stem) + u'(' + QString::number(index) + u')';
    };
    range->box(CodeRangeEdit::From)->setObjectName(named("txt", from));
    range->picture(CodeRangeEdit::From)->setObjectName(named("ImgSeek", from));
    range->box(CodeRangeEdit::To)->setObjectName(named("txt", to));
    range->picture(CodeRangeEdit::To)->setObjectName(named("ImgSeek", to));
}

// A code-range row in a little grid of its own, for the filter bar's one line.
QWidget *billSumRangeCell(QWidget *parent, const Reports::CodeRangeRowSetup &setup, CodeRangeEdit **range)
{
    // The grid has no margins, so the cell adds no padding to the filter line. The new range is
    // returned through the out parameter, which must point at a valid pointer variable.
    auto *cell = new QWidget(parent);
    auto *grid = new QGridLayout(cell);
    grid->setContentsMargins(0, 0, 0, 0);
    *range = Reports::addCodeRangeRow(grid, 0, setup);
    return cell;
}

} // namespace

Report::Definition billSumDefinition()
{
    Report::Definition d;
    d.name = QStringLiteral("frmGoodsBillSumResult");
    d.title = QStringLiteral("收发单据汇总表");
    d.kinds = {62};
    d.widthKey = QStringLiteral("frmGoodsBillSumResult");
    d.lockColsKey = QStringLiteral("ReportA1");
    d.queryWindow = QStringLiteral("frmGoodsBillSumFind");
    d.headerTexts = {{2, 1, false}, {3, 2, false}, {4, 3, false}};
    d.footerUserControl = 2;
    d.fieldMap = Report::FieldMap::Listed;
    // The range is half open: Warehouse is the first column listed, Count is not listed, and
    // columns numbered below Warehouse stay out.
    for (int c = BillSumCol::Warehouse; c < BillSumCol::Count; ++c)
        d.fieldColumns.append(c);
    return d;
}

// The base is initialised before the members, so it reads context before std::move empties it.
// From there on the body has to use m_billSumContext.
frmGoodsBillSumResult::frmGoodsBillSumResult(Report::Context context, QWidget *parent)
    : Report::frmReportResult(billSumDefinition(), context, parent), m_billSumContext(std::move(context)),
      m_pickerIdentity(ClassIds::DovrakJCZL::clsBasicInfo.toString())
{
    // This window's names for the result window's commands.
    renameActions(
        {{"MenuFileClose", "MenuClose"}, {"MenuRestoreColWidth", "MenuRestoreWidth"}, {"MenuExportExcel", "MenuEditExcel"}});
    relationMenu()->setTitle(QStringLiteral("关联报表(&R)"));

    // 过滤, 预览, 打印, 关闭 in place of the result window's buttons.
    setToolbarEntries({{QStringLiteral("Filter"), QStringLiteral("过滤")},
                       {},
                       {QStringLiteral("Preview"), QStringLiteral("预览")},
                       {QStringLiteral("Print"), QStringLiteral("打印")},
                       {},
                       {QStringLiteral("Exit"), QStringLiteral("关闭")}});

    // The criteria label only carries the last query's text to the detail list.
    tipLabel()->setVisible(false);
    // The title is looked up by object name, and a window without such a label is accepted.
    if (auto *title = findChild<QLabel *>(QStringLiteral("Label1")))
        title->setVisible(false);

    auto *filter = new QWidget(this);
    filter->setObjectName(QStringLiteral("FilterBar"));
    auto *line = new QHBoxLayout(filter);
    line->setContentsMargins(8, 4, 8, 4);
    // The clock is read once, so both dates derive from the same day. Opened on 17 March, the bar
    // runs from 1 March to 17 March.
    const QDate today = Clock::today();
    m_controls.from = Reports::makeDateEdit(filter, QStringLiteral("dtp(0)"), Reports::firstOfMonth(today));
    m_controls.to = Reports::makeDateEdit(filter, QStringLiteral("dtp(1)"), today);
    line->addWidget(new QLabel(QStringLiteral("单据日期："), filter));
    line->addWidget(m_controls.from);
    line->addWidget(new QLabel(QStringLiteral("至"), filter));
    line->addWidget(m_controls.to);
    // The three cells store their ranges in m_controls, which is where criteria() and
    // setPickerIdentity() reach them later.
    line->addWidget(
        billSumRangeCell(filter, {.caption = QStringLiteral("货品代码："), .classId = Reports::CodeClass::Items, .firstIndex = 0},
                         &m_controls.items));
    line->addWidget(billSumRangeCell(
        filter, {.caption = QStringLiteral("仓库代码："), .classId = Reports::CodeClass::Warehouses, .firstIndex = 2},
        &m_controls.warehouses));
    line->addWidget(billSumRangeCell(
        filter, {.caption = QStringLiteral("工程代码："), .classId = Reports::CodeClass::Projects, .firstIndex = 4},
        &m_controls.projects));
    // The "from" box of the warehouse and project ranges is the higher number.
    numberBillSumBoxes(m_controls.warehouses, 3, 2);
    // For projects this yields txt(5) and ImgSeek(5) on the "from" side, and txt(4) and ImgSeek(4)
    // on the "to" side.
    numberBillSumBoxes(m_controls.projects, 5, 4);
    auto *ok = new QPushButton(QStringLiteral("查询(&F)"), filter);
    ok->setObjectName(QStringLiteral("cmdXPOK"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter pressed elsewhere
    // in the window could then click one of them.
    ok->setAutoDefault(false);
    auto *close = new QPushButton(QStringLiteral("关闭(&C)"), filter);
    close->setObjectName(QStringLiteral("cmdXPClose"));
    close->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &frmGoodsBillSumResult::cmdXPOK_Click);
    connect(close, &QPushButton::clicked, this, &frmGoodsBillSumResult::cmdXPClose_Click);
    line->addWidget(ok);
    line->addWidget(close);
    line->addStretch(1);
    // Places the bar directly under the toolbar: with the toolbar at index 1 the bar goes in at 2.
    if (auto *rows = qobject_cast<QVBoxLayout *>(layout()))
        rows->insertWidget(rows->indexOf(toolbar()) + 1, filter);

    // The empty grid: its two header rows.
    Report::Run empty;
    empty.kind = 62;
    fillSource(std::make_unique<BillSumRows>(billSumSettings(m_billSumContext)), std::move(empty));
}

frmGoodsBillSumResult::~frmGoodsBillSumResult() = default;

// The older query window copies the identity when it is constructed, so a change made here reaches
// the bar's ranges at once but not a query window that already exists.
void frmGoodsBillSumResult::setPickerIdentity(const QString &identity)
{
    m_pickerIdentity = identity;
    m_controls.setPicker(identity);
}

// Nothing is set here for byWarehouseAndProject, while the older query window passes false for it.
BillSumCriteria frmGoodsBillSumResult::criteria() const
{
    return m_controls.readInto(BillSumCriteria());
}

void frmGoodsBillSumResult::cmdXPOK_Click()
{
    // A failure has been shown; the grid stays as it was.
    findInfo(criteria());
}

void frmGoodsBillSumResult::cmdXPClose_Click()
{
    // Ends a running exec() with the Rejected result.
    reject();
}

// The query finishes before anything on screen is touched, which is why the early returns can
// leave the grid and its Run alone.
bool frmGoodsBillSumResult::findInfo(const BillSumCriteria &criteria)
{
    if (!m_billSumContext.connection)
        return false;
    // Declared outside the block so the result outlives the connection. The empty table is just a
    // starting value.
    Result<BillSumRows> rows = BillSumRows();
    {
        // The connection scope and the wait cursor both end with this block, before error() can
        // open a message or the grid is refilled.
        Db::ConnectionScope scope(*m_billSumContext.connection, m_billSumContext.connectionString);
        if (!scope.ok())
            return false;
        const WaitCursor wait;
        rows = billSumRows(scope.db(), criteria, billSumSettings(m_billSumContext));
    }
    if (!rows) {
        error(rows.error());
        return false;
    }
    Report::Run run;
    run.kind = 62;
    run.setCriteria(billSumCriteriaLabels(m_billSumContext.itemAllName), billSumCriteriaTexts(criteria));
    // Kept for the drill-down: the user may edit the filter bar after the query, and these dates
    // still match the rows on display.
    run.from = criteria.from;
    run.to = criteria.to;
    run.tip = billSumTip(criteria, m_billSumContext.itemAllName);
    // Taken before the rows are moved into the grid, because the count is needed afterwards. With
    // 12 rows, index 11 becomes current.
    const int count = rows->rowCount();
    fillSource(std::make_unique<BillSumRows>(std::move(*rows)), std::move(run));
    // The last row, the total row when a row was found, is the current one.
    if (count > 0)
        grid()->setCurrentIndex(grid()->model()->index(count - 1, BillSumCol::Warehouse));
    // A query that finds nothing is still a success, so the older query window closes in that case
    // too.
    return true;
}

// Null when no query window is set or when it is of another class.
frmGoodsBillSumFind *frmGoodsBillSumResult::findWindow() const
{
    return qobject_cast<frmGoodsBillSumFind *>(queryWindow());
}

void frmGoodsBillSumResult::Toolbar1_ButtonClick(const QString &key)
{
    if (key != QStringLiteral("Filter")) {
        Report::frmReportResult::Toolbar1_ButtonClick(key);
        return;
    }
    // The older query window, modal over this one; it keeps its entries while hidden.
    QPointer<frmGoodsBillSumFind> find = findWindow();
    // The first use creates the window as a child of this one and registers it. Later clicks find
    // it again through findWindow().
    if (!find) {
        find = new frmGoodsBillSumFind(this);
        setQueryWindow(find);
    }
    // Blocks until the query window hides itself. Its findInfo() call therefore runs inside this
    // one and refills the grid behind it.
    find->exec();
}

// Stops silently unless the current row names an item.
void frmGoodsBillSumResult::MenuRelationReport_Click()
{
    const Report::TableSource &rows = grid()->source();
    const int row = grid()->currentDataRow();
    if (rows.rowCount() < 1 || row < 0 || row >= rows.rowCount())
        return;
    // The trimmed key becomes the item code, so "A01 " is looked up as "A01". A key reading 合计
    // marks a total and has no single item behind it.
    const QString key = rows.cellText(row, BillSumCol::Key).trimmed();
    if (key.isEmpty() || key == QStringLiteral("合计") || !m_billSumContext.connection)
        return;
    // The lines behind the row: its item's exact code, over the dates of the query that filled the grid.
    Report::DetailQuery query;
    // The dates come from the Run, not from the filter bar, which may have been edited since.
    query.from = run().from;
    query.to = run().to;
    query.code = key;
    query.intZeroNumber = m_billSumContext.intZeroNumber;
    query.intPriceNumber = m_billSumContext.intPriceNumber;
    query.itemAllName = m_billSumContext.itemAllName;
    Result<Report::Table> lines = Report::Table();
    {
        Db::ConnectionScope scope(*m_billSumContext.connection, m_billSumContext.connectionString);
        // A connection that cannot be opened ends the drill-down without a word.
        if (!scope.ok())
            return;
        lines = Report::getItemDetail(
            scope.db(), query.from, query.to, query.code,
            {.quantityDecimals = query.intZeroNumber, .priceDecimals = query.intPriceNumber, .itemWord = query.itemAllName});
    }
    if (!lines) {
        error(lines.error());
        return;
    }
    // The list is shown modally, so this call returns after the user has closed it.
    fillDetailListForDrillDown(m_billSumContext, std::move(*lines), tipLabel()->text(), query)->showList(true);
}

// The summary is the parent and destroys this window with itself. The QPointer also covers a
// summary that is null.
frmGoodsBillSumFind::frmGoodsBillSumFind(frmGoodsBillSumResult *summary) : QDialog(summary), m_summary(summary)
{
    setObjectName(QStringLiteral("frmGoodsBillSumFind"));
    setWindowTitle(QStringLiteral("收发单据汇总表"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(5400 / TwipsPerPixel, 3000 / TwipsPerPixel);
    // Depends on the size fixed just above. A 360 by 200 window has its centre at (179, 99), so a
    // screen centre of (959, 539) puts its corner at (780, 440).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    const Reports::ConditionTab tab = Reports::makeConditionTab(this);
    QGridLayout *grid = tab.grid;
    const QDate today = Clock::today();
    const Reports::DateRow dates = Reports::addDateRow(grid, 0,
                                                       {.caption = QStringLiteral("单据日期："),
                                                        .fromName = QStringLiteral("dtp(0)"),
                                                        .toName = QStringLiteral("dtp(1)"),
                                                        .from = today,
                                                        .to = today});
    m_from = dates.from;
    m_to = dates.to;
    m_items = Reports::addCodeRangeRow(
        grid, 1, {.caption = QStringLiteral("货品代码："), .classId = Reports::CodeClass::Items, .firstIndex = 0});
    // The identity is read once, here, so the item boxes open the same picker as the summary's.
    if (summary)
        m_items->setPicker(summary->pickerIdentity(), Reports::CodeClass::Items);
    // Row 2 is empty and absorbs the spare height, keeping the two condition rows at the top.
    grid->setRowStretch(2, 1);

    Reports::layOutQueryWindow(
        this, tab, [this] { cmdXPOK_Click(); }, [this] { cmdXPClose_Click(); });
}

// Asks for one row per item. Just the dates and item range are filled in, since this window has no
// warehouse or project boxes.
BillSumCriteria frmGoodsBillSumFind::criteria() const
{
    return {.from = m_from->date(), .to = m_to->date(), .items = m_items->range(), .byWarehouseAndProject = false};
}

void frmGoodsBillSumFind::cmdXPOK_Click()
{
    // On failure the window stays open with its entries, so the user can try again.
    if (!m_summary || !m_summary->findInfo(criteria()))
        return;
    hide();
}

void frmGoodsBillSumFind::cmdXPClose_Click()
{
    // Hiding ends the exec() that Toolbar1_ButtonClick is waiting in. Deletion is deferred,
    // because this handler is still running on the object.
    hide();
    deleteLater();
}

} // namespace Dovrak::Ledger

#include "moc_billsumwindows.cpp"
