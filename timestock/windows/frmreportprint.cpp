/*
 * Renders grids into one shared preview window and carries the page set-up between the call, the
 * set-up dialog and the database. printGridPages hands over the call before it renders, because
 * the report kind in it selects the stored set-up. An accepted set-up goes into the window's copy
 * of the call, and closing the window stores it.
 */
#include "timestock/windows/frmreportprint.h"

#include "timestock/core/mdlmain.h"
#include "timestock/core/printinfo.h"
#include "timestock/windows/frmtimestockresult.h"
#include "timestock/windows/stockgrid.h"
#include "timestock/windows/timestockprint.h"
#include "timestock/windows/timestockwindows.h"

#include "common/platform/messages.h"
#include "common/report/windows/resultgrid.h"

#include <QAction>
#include <QPointer>
#include <QTableView>

namespace Dovrak::TimeStock {

namespace {

PrintInfo printInfoOf(const Dovrak::PageSetup &setup)
{
    // The paper is dropped here because PrintInfo has no field for it; the window keeps it in
    // m_paper.
    return PrintInfo{setup.leftTwips, setup.rightTwips, setup.topTwips, setup.bottomTwips,
                     setup.orientation == QPageLayout::Landscape ? 1 : 0};
}

Dovrak::PageSetup pageSetupOf(const PrintInfo &info)
{
    Dovrak::PageSetup setup;
    setup.leftTwips = info.left;
    setup.rightTwips = info.right;
    setup.topTwips = info.top;
    setup.bottomTwips = info.bottom;
    setup.orientation = info.orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait;
    return setup;
}

QPointer<frmReportPrint> &windowSlot()
{
    // A QPointer turns null when its window is destroyed, so reportPrintWindow() then makes a new
    // one.
    static QPointer<frmReportPrint> window;
    return window;
}

} // namespace

frmReportPrint::frmReportPrint(QWidget *parent) : GridPrintPreview(parent)
{
    setObjectName(QStringLiteral("frmReportPrint"));
    setWindowTitle(QStringLiteral("报表打印"));
    setPageSetupVisible(true);
    connect(this, &GridPrintPreview::pageSetupChanged, this, &frmReportPrint::takePageSetup);
}

Dovrak::PageSetup frmReportPrint::currentPageSetup()
{
    if (m_call.pageSetup.isUnset()) {
        // Nothing set in this call yet: what was stored for the kind, else the default.
        m_call.pageSetup = printInfoOf(Dovrak::PageSetup{});
        // The default is already in place, so no connection, a failed read, a missing row or an
        // all-zero row leaves it standing.
        DbScope scope;
        if (scope.ok()) {
            const Result<std::optional<PrintInfo>> stored = loadPrintInfo(scope.db(), m_call.reportKind);
            if (stored && stored->has_value() && !(*stored)->isUnset())
                m_call.pageSetup = **stored;
        }
    }
    Dovrak::PageSetup setup = pageSetupOf(m_call.pageSetup);
    setup.paper = m_paper;
    return setup;
}

bool frmReportPrint::printGrid(const QTableView &grid, const QString &title)
{
    setDocument(GridPrinter(gridPrintData(grid), title, currentPageSetup()));
    return true;
}

void frmReportPrint::MenuPageSetup_Click()
{
    editPageSetup();
}

void frmReportPrint::takePageSetup(const Dovrak::PageSetup &setup)
{
    // Set-up and paper must both be taken before the new rendering, which reads them through
    // currentPageSetup().
    m_call.pageSetup = printInfoOf(setup);
    m_paper = setup.paper;
    printAfterPageSetup();
}

void frmReportPrint::printAfterPageSetup()
{
    if (m_call.reportKind != ReportKindResultGrid)
        return;
    if (frmTimeStockResult *result = loadedResultWindow())
        printGrid(*result->grid(), ReportTitle);
}

bool frmReportPrint::savePrintInfo()
{
    DbScope scope;
    if (!scope.ok())
        return false;
    // Called for its side effect: a set-up still unset is filled from the stored row or the
    // default before it is written.
    currentPageSetup();
    const Status saved = TimeStock::savePrintInfo(scope.db(), m_call.reportKind, m_call.pageSetup);
    if (!saved)
        error(saved.error());
    return saved.ok();
}

void frmReportPrint::done(int result)
{
    if (!m_unloaded) {
        m_unloaded = true;
        savePrintInfo();
    }
    GridPrintPreview::done(result);
    // Emptying the slot first lets the next reportPrintWindow() build a new window while this one
    // waits for deletion. A window that is not in the slot is left to its owner.
    if (windowSlot() == this) {
        windowSlot() = nullptr;
        deleteLater();
    }
}

frmReportPrint *reportPrintWindow()
{
    if (!windowSlot())
        windowSlot() = new frmReportPrint;
    return windowSlot();
}

bool printGridPages(const QTableView &grid, const QString &title, const TimeStockCall &call)
{
    frmReportPrint *window = reportPrintWindow();
    window->setCall(call);
    return window->printGrid(grid, title);
}

} // namespace Dovrak::TimeStock

#include "moc_frmreportprint.cpp"
