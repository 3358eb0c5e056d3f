/*
 * Builds each report's query window, fills in its criteria, runs its query and hands back the
 * result window, or null when the query gives none. Some windows hold criteria and result together
 * and are returned themselves; others are asked for a separate result window. Runs that take an
 * option come as functions holding it, so a table of cases can store them. The fixture supplies
 * the context that the runs and the drill-down share, fixes the clock, and turns a window into the
 * text of its PDF. Its teardown closes windows before the connection they were given.
 */
#include "reports/windows/tests/reportwindowruns.h"

#include "reports/ledger/windows/billsumwindows.h"
#include "reports/ledger/windows/ledgerwindows.h"
#include "reports/levels/windows/noticewindows.h"
#include "reports/stocksummary/windows/inoutdailyfind.h"
#include "reports/stocksummary/windows/iteminoutdatefind.h"
#include "reports/summaries/windows/groupfinds.h"
#include "reports/summaries/windows/summarywindows.h"

#include "common/platform/clock.h"
#include "common/platform/componentregistry.h"
#include "common/print/report.h"
#include "common/report/windows/detaillist.h"
#include "common/report/windows/resultgrid.h"
#include "testsupport/modal.h"
#include "testsupport/pdftext.h"
#include "testsupport/testenvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QRadioButton>

namespace Dovrak::Testing {

using namespace Qt::Literals::StringLiterals;

namespace {

// Sets the window's two date boxes (by their names) to the printed period; a window with one date
// box gets the period's end.
void setPrintPeriod(QWidget *window, const QString &fromName, const QString &toName = {})
{
    // ASSERT_NE returns from this function only: a missing date box is recorded as a failure, yet
    // the caller still goes on to its query.
    auto *from = window->findChild<QDateEdit *>(fromName);
    ASSERT_NE(from, nullptr) << qPrintable(fromName);
    from->setDate(toName.isEmpty() ? PrintTo : PrintFrom);
    if (toName.isEmpty())
        return;
    auto *to = window->findChild<QDateEdit *>(toName);
    ASSERT_NE(to, nullptr) << qPrintable(toName);
    to->setDate(PrintTo);
}

// The row of the grid whose cell in `column` reads `text`, made current; -1 when none does.
int selectRowOf(Report::frmReportResult *window, int column, const QString &text)
{
    Report::ResultGridView *grid = window->grid();
    for (int r = 0; r < grid->source().rowCount(); ++r) {
        if (grid->source().cellText(r, column) == text) {
            // The row is made current because a drill-down started afterwards works from the
            // current row. The first match wins, and the grid's own current data row is returned
            // rather than r.
            grid->setCurrentIndex(grid->model()->index(r, column));
            return grid->currentDataRow();
        }
    }
    return -1;
}

// A query window of the summaries: its dates set, then its OK's query.
template<typename Find> Report::frmReportResult *runSummaryFind(Find *find)
{
    // Works for any query window with these two date boxes, a find() that reports success and a
    // resultWindow(). The dates go in first, since find() runs the query.
    setPrintPeriod(find, u"DTPicker1"_s, u"DTPicker2"_s);
    return find->find() ? find->resultWindow() : nullptr;
}

} // namespace

Report::frmReportResult *runStockLevels(const Report::Context &context)
{
    auto *window = new Levels::frmNoticeResult(context);
    return window->findInfo() ? window : nullptr;
}

Report::frmReportResult *runStockLevelsByBatch(const Report::Context &context)
{
    auto *window = new Levels::frmNoticeResult(context);
    // The query starts from the find window, but its rows are looked for in the window made here,
    // so that is the one returned.
    return window->findWindow(true)->findInfo1() ? window : nullptr;
}

Report::frmReportResult *runStockSummary(const Report::Context &context)
{
    return runSummaryFind(new StockSummary::ItemInOutDateFind(context, QString()));
}

ReportWindowRun dailyReportRun(bool dateRange, bool byWarehouse)
{
    return [dateRange, byWarehouse](const Report::Context &context) -> Report::frmReportResult * {
        auto *find = new StockSummary::InOutDailyFind(
            dateRange ? StockSummary::DailyReport::DateRange : StockSummary::DailyReport::Daily, context);
        // The daily form has its single date set to the period's end, so its header reads
        // 2026-12-31; the range form prints both ends.
        if (dateRange)
            setPrintPeriod(find, u"DTPicker1"_s, u"DTPicker2"_s);
        else
            setPrintPeriod(find, u"DTPicker1"_s);
        find->findChild<QCheckBox *>(u"Check1"_s)->setChecked(byWarehouse);
        return find->find() ? find->resultWindow() : nullptr;
    };
}

Report::frmReportResult *runDetailList(const Report::Context &context)
{
    auto *find = new Ledger::frmGoodsInOutDetailFind(context);
    setPrintPeriod(find, u"dtp1(0)"_s, u"dtp1(1)"_s);
    // The list is fetched from the ledger module, not from the find window, so a drill-down can
    // fill the same list later.
    return find->findInfo() ? Ledger::openDetailList() : nullptr;
}

// The list a drill-down from the summary's row of item 01.001 fills, over the row's own dates.
Report::frmReportResult *runDetailListFromSummary(const Report::Context &context)
{
    // The list was opened by its own query window before, and so keeps its print commands.
    if (!runDetailList(context))
        return nullptr;
    Report::frmReportResult *summary = runStockSummary(context);
    // Column 2 holds the item code. Without this row made current, the list would not be narrowed
    // to 01.001, which the printed criteria show in place of 全部.
    if (!summary || selectRowOf(summary, 2, u"01.001"_s) < 0)
        return nullptr;
    summary->MenuRelationReport_Click();
    return Ledger::openDetailList();
}

Report::frmReportResult *runBillSummary(const Report::Context &context)
{
    auto *window = new Ledger::frmGoodsBillSumResult(context);
    setPrintPeriod(window, u"dtp(0)"_s, u"dtp(1)"_s);
    // The criteria are taken from the window after its dates are set, so that they carry the
    // printed period.
    return window->findInfo(window->criteria()) ? window : nullptr;
}

Report::frmReportResult *runLedger(const Report::Context &context)
{
    auto *find = new Ledger::frmGoodsDetailByItemFind(context);
    setPrintPeriod(find, u"DTPicker1"_s, u"DTPicker2"_s);
    find->cmdXPOK_Click();
    // The click returns nothing that is used here, so whether the query filled a window shows only
    // in this pointer.
    return find->resultWindow();
}

Report::frmReportResult *runSupplierPurchase(const Report::Context &context)
{
    return runSummaryFind(new Summaries::frmFind1(context));
}

ReportWindowRun receiptSummaryRun(bool byProject)
{
    return [byProject](const Report::Context &context) {
        auto *find = new Summaries::frmFind3(context);
        // The grouping is chosen before runSummaryFind, because the query runs inside it.
        find->Check1()->setChecked(byProject);
        return runSummaryFind(find);
    };
}

ReportWindowRun materialIssueRun(int grouping)
{
    return [grouping](const Report::Context &context) {
        auto *find = new Summaries::frmFind5(context);
        // The grouping is the index of the option button to check, so it must be one the window
        // has.
        find->opt(grouping)->setChecked(true);
        return runSummaryFind(find);
    };
}

Report::frmReportResult *runCustomerSales(const Report::Context &context)
{
    return runSummaryFind(new Summaries::frmFind7(context, 2026, 12));
}

ReportWindowRun productSalesRun(bool byCustomer)
{
    return [byCustomer](const Report::Context &context) {
        auto *find = new Summaries::frmFind9(context, 2026, 12);
        find->Check1()->setChecked(byCustomer);
        return runSummaryFind(find);
    };
}

void ReportPrintTest::SetUp()
{
    AccountSetTest::SetUp();
    const QString bin = QCoreApplication::applicationDirPath();
    ComponentRegistry::instance().setSearchFolders({bin + u"/components"_s, bin + u"/test-components"_s});
    // A fixed day inside the printed period keeps anything that asks for today the same on every
    // run.
    Clock::setNow(QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
    m_context.connection = &m_connection;
    m_context.connectionString = m_path;
    m_context.loginUserName = u"管理员"_s;
    m_drillDown.setContext(m_context);
    // A plain pointer to a fixture member is registered, so TearDown has to withdraw it before the
    // fixture goes.
    Report::installDetailListFiller(&m_drillDown);
}

void ReportPrintTest::TearDown()
{
    Report::installDetailListFiller(nullptr);
    // Result windows are closed first through their own done(). The second loop asks for the
    // top-level widgets afresh, as closing may have changed them.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *result = qobject_cast<Report::frmReportResult *>(w))
            result->done(0);
    }
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->inherits("QDialog"))
            w->deleteLater();
    }
    // deleteLater only queues the deletions; they are carried out here, while the connection is
    // still open.
    flushDeletes();
    m_connection.close();
    Clock::reset();
    ComponentRegistry::instance().setSearchFolders({QCoreApplication::applicationDirPath() + u"/components"_s});
    AccountSetTest::TearDown();
}

// Gives no value in two cases: a failed export, which is also recorded as a test failure, and a
// PDF that yields no text, which is left to the caller to skip or fail on.
std::optional<QString> ReportPrintTest::printedText(Report::frmReportResult *window, const QString &name)
{
    const QString path = programFolder() + u'/' + name + u".pdf"_s;
    std::unique_ptr<Print::Report> report = window->newReport();
    const Status written = report->exportPdf(path);
    if (!written) {
        ADD_FAILURE() << qPrintable(written.error());
        return std::nullopt;
    }
    const QString text = pdfDrawnText(path);
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// Call this before running a window, since the run receives m_context. The drill-down is handed
// the context again so that both work with the same decimals: setDecimals(0, 4) gives whole
// quantities and prices to four places.
void ReportPrintTest::setDecimals(int quantity, int price)
{
    m_context.intZeroNumber = quantity;
    m_context.intPriceNumber = price;
    m_drillDown.setContext(m_context);
}

} // namespace Dovrak::Testing
