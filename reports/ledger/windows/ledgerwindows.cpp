/*
 * Takes a stock ledger query from the user's criteria to paged, printable item pages. The query
 * window turns its controls into criteria, selects the matching item ids and passes them with a
 * run to a result window, then hides. The result window computes one item's page at a time,
 * reading the dates back from the hidden query window for each page, so it depends on that window
 * staying alive. A new list has to be set before a page is computed, because setting it resets the
 * index and the shared page data. Bill viewing and item picking go through replaceable hooks
 * handed down at every OK.
 */
#include "reports/ledger/windows/ledgerwindows.h"

#include "common/billview/frmmainbill1.h"
#include "common/platform/callertokens.h"
#include "common/platform/clock.h"
#include "common/platform/componentregistry.h"
#include "common/platform/interfaces/ibasicinfo.h"
#include "common/platform/messages.h"
#include "common/report/windows/resultgrid.h"
#include "common/ui/twips.h"
#include "common/ui/waitcursor.h"
#include "reports/core/querypieces.h"
#include "reports/core/windows/queryrows.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace Dovrak::Ledger {

namespace {

const QString LedgerMsgDateOrder = QStringLiteral("起始日期应小于或等于截止日期!");
const QString LedgerMsgNoData = QStringLiteral("没有符合条件的数据!");

} // namespace

// The returned function keeps its own copy of the context, so it may outlive the reference passed
// here. It opens a connection for each bill, and without one it returns with no message and no
// bill.
BillViewer reportBillViewer(const Report::Context &context)
{
    return [context](QWidget *parent, qint64 billId) {
        if (!context.connection)
            return;
        // The scope lives until viewBill returns, so the database handle passed to it stays valid
        // while the bill is open.
        Db::ConnectionScope scope(*context.connection, context.connectionString);
        if (!scope.ok())
            return;
        BillView::viewBill({.db = scope.db(), .billId = billId, .variant = BillView::ViewerVariant::Report}, parent);
    };
}

// The viewer is built from the member m_context, since the parameter has already been moved from.
// This relies on m_context being declared before m_viewer in the class.
frmGoodsDetailByItemFind::frmGoodsDetailByItemFind(Report::Context context, QWidget *parent)
    : QDialog(parent), m_context(std::move(context)), m_viewer(reportBillViewer(m_context)),
      m_pickerIdentity(ClassIds::DovrakJCZL::clsBasicInfo.toString())
{
    setObjectName(QStringLiteral("frmGoodsDetailByItemFind"));
    setWindowTitle(QStringLiteral("库存台账"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The size is given in twips: at 15 twips to a pixel, for instance, it comes to 398 by 276
    // pixels.
    setFixedSize(5970 / TwipsPerPixel, 4140 / TwipsPerPixel);

    const Reports::ConditionTab tab = Reports::makeConditionTab(this);
    QWidget *page = tab.page;
    QGridLayout *grid = tab.grid;
    const QDate today = Clock::today();
    const Reports::DateRow dates = Reports::addDateRow(grid, 0,
                                                       {.caption = QStringLiteral("起始日期:"),
                                                        .from = Reports::firstOfMonth(today),
                                                        .to = today,
                                                        .joinText = QStringLiteral("截止日期:")});
    m_controls.from = dates.from;
    m_controls.to = dates.to;
    // Each range has two boxes, so firstIndex goes up by two from row to row (0, 2, 4) and no
    // index is used twice. The item caption follows the context's item word; the other two
    // captions are fixed.
    m_controls.items = Reports::addCodeRangeRow(grid, 1,
                                                {.caption = Reports::itemCodeCaption(m_context.itemAllName),
                                                 .classId = Reports::CodeClass::Items,
                                                 .firstIndex = 0,
                                                 .joinText = QStringLiteral("至:"),
                                                 .captionName = QStringLiteral("Label5(0)")});
    m_controls.warehouses = Reports::addCodeRangeRow(grid, 2,
                                                     {.caption = QStringLiteral("仓库代码："),
                                                      .classId = Reports::CodeClass::Warehouses,
                                                      .firstIndex = 2,
                                                      .joinText = QStringLiteral("至:")});
    m_controls.projects = Reports::addCodeRangeRow(grid, 3,
                                                   {.caption = QStringLiteral("工程代码："),
                                                    .classId = Reports::CodeClass::Projects,
                                                    .firstIndex = 4,
                                                    .joinText = QStringLiteral("至:")});
    m_check3 = new QCheckBox(QStringLiteral("本期未发生不显示"), page);
    m_check3->setObjectName(QStringLiteral("Check3"));
    grid->addWidget(m_check3, 4, 0, 1, 2);
    // The empty row below the check box takes the spare height, which keeps the rows above it
    // together at the top.
    grid->setRowStretch(5, 1);

    Reports::layOutQueryWindow(
        this, tab, [this] { cmdXPOK_Click(); }, [this] { cmdXPClose_Click(); });
}

frmGoodsDetailByItemFind::~frmGoodsDetailByItemFind() = default;

// The range boxes get the new picker at once, but a ledger window that is already open keeps its
// old one until the next OK hands it over.
void frmGoodsDetailByItemFind::setPickerIdentity(const QString &identity)
{
    m_pickerIdentity = identity;
    m_controls.setPicker(identity);
}

// Reads the controls afresh on every call. The result window calls this for each page, so what the
// controls hold at that moment decides the page's dates.
LedgerCriteria frmGoodsDetailByItemFind::criteria() const
{
    return m_controls.readInto(LedgerCriteria{.movedOnly = m_check3->isChecked()});
}

LedgerSettings frmGoodsDetailByItemFind::settings() const
{
    return {.quantityDecimals = m_context.intZeroNumber,
            .priceDecimals = m_context.intPriceNumber,
            .itemWord = m_context.itemAllName};
}

// Each early return comes before the result window is touched, so a refused or failed query leaves
// this window open and an open ledger as it was.
void frmGoodsDetailByItemFind::cmdXPOK_Click()
{
    const LedgerCriteria chosen = criteria();
    // A period of a single day passes, because equal dates are accepted.
    if (chosen.from > chosen.to) {
        warning(LedgerMsgDateOrder);
        return;
    }
    QList<qint64> ids;
    if (m_context.connection) {
        Db::ConnectionScope scope(*m_context.connection, m_context.connectionString);
        // Without a connection nothing is selected, which the message below says.
        if (scope.ok()) {
            const Result<QList<qint64>> selected = selectLedgerItems(scope.db(), chosen);
            // A failed selection shows its own error and returns here; otherwise the empty list
            // would also be reported as having no data.
            if (!selected) {
                error(selected.error());
                return;
            }
            ids = *selected;
        }
    }
    if (ids.isEmpty()) {
        warning(LedgerMsgNoData);
        return;
    }

    Report::Run run;
    run.kind = 74;
    // The dates print after their labels; the ranges are not printed.
    run.setCriteria({QStringLiteral("起始日期:"), QStringLiteral("截止日期:")}, ledgerCriteriaTexts(chosen));
    // These dates are starting values: find() writes the current ones into its copy of the run for
    // each page.
    run.from = chosen.from;
    run.to = chosen.to;

    // The result window deletes itself when closed, which sets this guarded pointer to null, and
    // the next OK makes a new window. While it exists, a further OK reuses it with the new list.
    if (!m_result) {
        m_result = new frmGoodsDetailByItemResult(this, m_context);
        m_result->setAttribute(Qt::WA_DeleteOnClose);
    }
    // Handed over on every OK, not just on creation, so that a reused window also gets a viewer or
    // picker changed since.
    m_result->setBillViewer(m_viewer);
    m_result->setPickerIdentity(m_pickerIdentity);
    // Must come before find(), which computes the item at the index that setList puts back to 0.
    m_result->setList(ids, run);
    hide();
    bool shown = false;
    {
        const WaitCursor wait;
        shown = m_result->find();
    }
    // If the first page fails, this window comes back with its entries; the result window stays
    // unshown and serves the next OK.
    if (shown) {
        m_result->show();
        m_result->raise();
        m_result->activateWindow();
    } else {
        show();
    }
}

void frmGoodsDetailByItemFind::cmdXPClose_Click()
{
    // While the ledger is open its pages read this window's dates: it only hides.
    Reports::closeQueryWindow(this, m_result);
}

Report::Definition ledgerDefinition()
{
    Report::Definition d;
    d.name = QStringLiteral("frmGoodsDetailByItemResult");
    d.title = QStringLiteral("库存台账");
    d.kinds = {74};
    d.widthKey = QStringLiteral("RfrmGoodsDetailByItemResult");
    d.lockColsKey = QStringLiteral("ReportA100");
    d.queryWindow = QStringLiteral("frmGoodsDetailByItemFind");
    // The dates after header controls 2 and 3; control 4 shows the item line (criteria text 5) alone.
    d.headerTexts = {{2, 1, false}, {3, 2, false}, {4, 5, true}};
    d.fieldMap = Report::FieldMap::VisibleColumns;
    // The definition asks for no drill-down, because MenuRelationReport_Click is overridden below
    // to open the bill of the current line.
    d.drillDown = Report::DrillDown::None;
    return d;
}

// The base class is constructed first and gets a copy of the context; after that the parameter can
// be moved into m_ledgerContext.
frmGoodsDetailByItemResult::frmGoodsDetailByItemResult(frmGoodsDetailByItemFind *find, Report::Context context, QWidget *parent)
    : Report::frmReportResult(ledgerDefinition(), context, parent), m_find(find), m_ledgerContext(std::move(context)),
      m_pickerIdentity(ClassIds::DovrakJCZL::clsBasicInfo.toString())
{
    setQueryWindow(find);
    tipLabel()->setObjectName(QStringLiteral("Label2"));
    // This window's own buttons in place of the result window's.
    toolbar()->setObjectName(QStringLiteral("Toolbar2"));
    // The keys are used twice more: setNavigation finds the paging actions by them as object
    // names, and Toolbar2_ButtonClick branches on them. A key changed here has to change there
    // too.
    setToolbarEntries({{QStringLiteral("Filter"), QStringLiteral("过滤")},
                       {},
                       {QStringLiteral("Skip"), QStringLiteral("跳转")},
                       {},
                       {QStringLiteral("First"), QStringLiteral("首页")},
                       {QStringLiteral("Back"), QStringLiteral("后退")},
                       {QStringLiteral("Next"), QStringLiteral("前进")},
                       {QStringLiteral("End"), QStringLiteral("末页")},
                       {},
                       {QStringLiteral("Preview"), QStringLiteral("预览")},
                       {QStringLiteral("Print"), QStringLiteral("打印")},
                       {},
                       {QStringLiteral("Detail"), QStringLiteral("明细账")},
                       {QStringLiteral("Foreign"), QStringLiteral("外币")},
                       {QStringLiteral("CashFlow"), QStringLiteral("流量")},
                       {},
                       {QStringLiteral("Exit"), QStringLiteral("关闭")}},
                      [this](const QString &key) { Toolbar2_ButtonClick(key); });
}

// Stores the list without computing anything; the grid keeps its earlier page until find() is
// called.
void frmGoodsDetailByItemResult::setList(QList<qint64> ids, Report::Run run)
{
    m_ids = std::move(ids);
    m_index = 0;
    m_baseRun = std::move(run);
    // With this empty, the next find() builds the shared page data again from the query window's
    // current settings.
    m_pages.reset();
}

void frmGoodsDetailByItemResult::setNavigation(const LedgerNavigation &navigation)
{
    const std::pair<const char *, bool> states[] = {
        {"First", navigation.first}, {"Back", navigation.back}, {"Next", navigation.next}, {"End", navigation.end}};
    for (const auto &[key, enabled] : states) {
        if (QAction *action = toolbar()->findChild<QAction *>(QLatin1StringView(key)))
            action->setEnabled(enabled);
    }
}

bool frmGoodsDetailByItemResult::find()
{
    // Set before anything can fail, so the paging buttons follow the index even when no page is
    // computed.
    setNavigation(ledgerNavigation(m_index, int(m_ids.size())));
    // The query window may be gone, which leaves m_find null. An empty list stops here as well:
    // index 0 is not below size 0, and 末页 would set the index to -1.
    if (!m_find || m_index < 0 || m_index >= m_ids.size() || !m_ledgerContext.connection)
        return false;
    const LedgerCriteria criteria = m_find->criteria();
    // Declared outside the block so that the connection scope has ended before a warning waits for
    // the user.
    Result<LedgerPage> page = LedgerPage{};
    {
        Db::ConnectionScope scope(*m_ledgerContext.connection, m_ledgerContext.connectionString);
        // A connection that cannot be opened ends the computation without a word.
        if (!scope.ok())
            return false;
        // Made for the first page of a list and kept for the later ones, until setList drops it.
        if (!m_pages)
            m_pages.emplace(m_find->settings());
        page = m_pages->compute(scope.db(), m_ids.at(m_index), criteria.from, criteria.to);
    }
    if (!page) {
        warning(page.error());
        return false;
    }
    // Works on a copy, so one page's dates and item line do not stay in the base run for the next
    // page.
    Report::Run run = m_baseRun;
    run.from = criteria.from;
    run.to = criteria.to;
    // The indexes here count from 0 and the definition's header texts from 1: entries 0, 1 and 4
    // are texts 1, 2 and 5, printed in header controls 2, 3 and 4.
    run.criteriaTexts[0] = Query::dateText(criteria.from);
    run.criteriaTexts[1] = Query::dateText(criteria.to);
    run.criteriaTexts[4] = page->itemLine;
    run.tip = page->itemLine;
    fill(std::move(page->table), std::move(run));
    // The ledger shows its bill ids.
    grid()->setColumnHidden(LedgerCol::BillId, false);
    return true;
}

void frmGoodsDetailByItemResult::Toolbar2_ButtonClick(const QString &key)
{
    if (key == QStringLiteral("Exit") || key == QStringLiteral("Filter") || key == QStringLiteral("Preview")
        || key == QStringLiteral("Print")) {
        Toolbar1_ButtonClick(key);
        return;
    }
    // Returns at once because skipToItem calls find() itself, and only if the picked item is in
    // the list.
    if (key == QStringLiteral("Skip")) {
        skipToItem();
        return;
    }
    // The index is held within the list: with three items, 前进 at index 2 gives qMin(2, 3) = 2 and
    // 后退 at 0 gives qMax(0, -1) = 0. The page is then computed again all the same.
    if (key == QStringLiteral("First"))
        m_index = 0;
    else if (key == QStringLiteral("Back"))
        m_index = qMax(0, m_index - 1);
    else if (key == QStringLiteral("Next"))
        m_index = qMin(int(m_ids.size()) - 1, m_index + 1);
    else if (key == QStringLiteral("End"))
        m_index = int(m_ids.size()) - 1;
    else
        return; // 明细账, 外币 and 流量 do nothing
    find();
}

// Looks the picked item up in the current list and moves there; an item outside the list changes
// neither the index nor the page.
void frmGoodsDetailByItemResult::skipToItem()
{
    QString picked;
    {
        // The picker is released at the end of this block, before a message is shown or a page
        // computed.
        Component<IBasicInfo> picker = createObject<IBasicInfo>(m_pickerIdentity);
        if (picker) {
            picker->mainInterface(Reports::CodeClass::Items, QStringLiteral("fNumber"), QString(),
                                  m_ledgerContext.connectionString, 1, CallerToken::BasicInfo_mainInterface, 0, QString());
            picked = picker->fItemId();
        }
    }
    // An empty text does not convert to a number, so a picker that could not be created ends in
    // the same message as an item outside the list. For ids 5, 9, 12, picking 9 gives position 1.
    bool isNumber = false;
    const qint64 id = picked.toLongLong(&isNumber);
    const qsizetype at = isNumber ? m_ids.indexOf(id) : -1;
    if (at < 0) {
        warning(QStringLiteral("当前") + m_ledgerContext.itemAllName + QStringLiteral("不在选定的范围内!"));
        return;
    }
    m_index = int(at);
    find();
}

void frmGoodsDetailByItemResult::MenuRelationReport_Click()
{
    const Report::Table &table = grid()->table();
    const int row = grid()->currentDataRow();
    // The last row is the total, so with n rows the usable ones are 0 to n - 2. An empty table has
    // none, as every row index is above -1.
    if (row < 0 || row >= table.rowCount() - 1)
        return; // no row, or the total row
    const qint64 billId = table.row(row).drill.billId;
    // The viewer is empty until setBillViewer is called, and calling an empty std::function
    // throws.
    if (billId == 0 || !m_viewer)
        return; // an opening row
    m_viewer(this, billId);
}

} // namespace Dovrak::Ledger

#include "moc_ledgerwindows.cpp"
