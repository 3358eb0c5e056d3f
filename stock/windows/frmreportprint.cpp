/*
 * Keeps one print preview window and feeds it a grid rendered with the page set-up held in the
 * module state. An accepted set-up goes from the preview's signal into that state, and only then
 * is the grid rendered again, because rendering reads the set-up back from there. Closing the
 * window writes the state to the database and empties the window slot, so the next request builds
 * a fresh window.
 */
#include "stock/windows/frmreportprint.h"

#include "stock/core/mdlmain.h"
#include "stock/core/printinfo.h"
#include "stock/core/timestockstate.h"
#include "stock/windows/frmtimestockresult.h"
#include "stock/windows/timestockprint.h"
#include "stock/windows/timestockwindows.h"

#include "common/platform/messages.h"
#include "stock/windows/stockgrid.h"

#include <QAction>
#include <QPointer>
#include <QTableView>

namespace Dovrak::TimeStock {

namespace {

PrintInfo printInfoOf(const Dovrak::PageSetup &setup)
{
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
    // Only 1 reads back as landscape; 0 and every other stored number become portrait.
    setup.orientation = info.orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait;
    return setup;
}

QPointer<frmReportPrint> &windowSlot()
{
    static QPointer<frmReportPrint> window;
    return window;
}

} // namespace

Dovrak::PageSetup currentPageSetup()
{
    ModuleState &state = moduleState();
    // The default goes in first, so a database that does not open, a failed read, a missing row or
    // an unset row all leave it standing without a message from here.
    if (state.pageSetup.isUnset()) {
        // Nothing set in this component yet: what was stored for the kind, else the default.
        state.pageSetup = printInfoOf(Dovrak::PageSetup{});
        DbScope scope;
        if (scope.ok()) {
            const Result<std::optional<PrintInfo>> stored = loadPrintInfo(scope.db(), state.intReportKind);
            if (stored && stored->has_value() && !(*stored)->isUnset())
                state.pageSetup = **stored;
        }
    }
    return pageSetupOf(state.pageSetup);
}

frmReportPrint::frmReportPrint(QWidget *parent) : GridPrintPreview(parent)
{
    setObjectName(QStringLiteral("frmReportPrint"));
    setWindowTitle(QStringLiteral("报表打印"));
    setPageSetupVisible(true);
    connect(this, &GridPrintPreview::pageSetupChanged, this, &frmReportPrint::takePageSetup);
}

void frmReportPrint::MenuPageSetup_Click()
{
    editPageSetup();
}

void frmReportPrint::takePageSetup(const Dovrak::PageSetup &setup)
{
    moduleState().pageSetup = printInfoOf(setup);
    printAfterPageSetup();
}

void frmReportPrint::done(int result)
{
    // A second call to done on the same window must not store the set-up again.
    if (!m_unloaded) {
        m_unloaded = true;
        savePrintInfo();
    }
    GridPrintPreview::done(result);
    // The slot is emptied before the deletion, which waits for the event loop because done can run
    // inside one of the window's own handlers.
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

bool printGridPages(const QTableView &grid, const QString &title)
{
    frmReportPrint *window = reportPrintWindow();
    window->setDocument(GridPrinter(gridPrintData(grid), title, currentPageSetup()));
    return true;
}

void printAfterPageSetup()
{
    if (moduleState().intReportKind != ReportKindResultGrid)
        return;
    if (frmTimeStockResult *result = loadedResultWindow())
        printGridPages(*result->grid(), ReportTitle);
}

bool savePrintInfo()
{
    DbScope scope;
    if (!scope.ok())
        return false;
    // Called for its side effect: it fills an unset state, so the line below stores usable margins
    // even if nothing was printed.
    currentPageSetup();
    const Status saved = TimeStock::savePrintInfo(scope.db(), moduleState().intReportKind, moduleState().pageSetup);
    if (!saved)
        error(saved.error());
    return saved.ok();
}

} // namespace Dovrak::TimeStock
