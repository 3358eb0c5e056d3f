/*
 * Builds print reports and the template designer over a live grid view. Both start from a snapshot
 * that pairs the model's rows with the view's current column widths and hidden columns. A report
 * takes such snapshots in its callbacks, not when it is created, so it holds a pointer to the
 * view, which must outlive it. Its layout comes from the design passed in, else from the stored
 * template, else from the default.
 */
#include "timestock/windows/timestockprint.h"

#include "timestock/core/mdlmain.h"
#include "timestock/core/timestockstate.h"
#include "timestock/windows/stockgrid.h"
#include "timestock/windows/stocktable.h"

#include "common/db/connection.h"
#include "common/platform/messages.h"
#include "common/print/designer/frmuserdesign.h"
#include "common/print/templateformat.h"
#include "common/print/templatestore.h"
#include "common/session/rightscheck.h"
#include "common/ui/twips.h"

namespace Dovrak::TimeStock {

namespace {

// The grid at the time of the print, over a source that reads the browser's rows in place.
struct BrowserPrintSnapshot
{
    explicit BrowserPrintSnapshot(const StockGridView &grid) : rows(&grid.stockModel()->grid())
    {
        // Points into this same object, so a copied or moved snapshot would still refer to the old
        // one's rows; build it where it stays.
        snapshot.table = &rows;
        for (int column = 0; column < rows.columnCount(); ++column) {
            const bool hidden = grid.isColumnHidden(column);
            snapshot.hiddenColumns.append(hidden);
            // Qt gives a hidden column the width 0, so its width comes from the source, already in
            // twips; a visible one is converted from pixels.
            snapshot.widthsTwips.append(hidden ? rows.column(column).width : grid.columnWidth(column) * TwipsPerPixel);
        }
    }

    StockTableSource rows;
    Report::GridSnapshot snapshot;
};

std::optional<QByteArray> storedBrowserTemplate(int reportKind)
{
    DbScope scope;
    // Without a connection the grid prints with its default layout.
    if (!scope.ok())
        return std::nullopt;
    // Two layers: the outer result fails when reading fails, which is reported, while an empty
    // inner optional just means no template is stored.
    const Result<std::optional<Print::StoredReportTemplate>> stored = Print::loadReportPrint(scope.db(), reportKind);
    if (!stored) {
        error(stored.error());
        return std::nullopt;
    }
    if (!stored->has_value())
        return std::nullopt;
    return (*stored)->content;
}

} // namespace

const Report::Definition &timeStockBrowserDefinition()
{
    static const Report::Definition member = [] {
        Report::Definition d;
        d.name = QStringLiteral("frmTimeStock2");
        d.title = ReportTitle;
        d.pageNumberText = QStringLiteral("第 {page} 页  共 {pages} 页");
        d.drillDown = Report::DrillDown::None;
        d.exportCellsAsText = true;
        return d;
    }();
    return member;
}

Print::Template defaultTimeStockTemplate(const StockGridView &grid)
{
    const BrowserPrintSnapshot at(grid);
    return Report::defaultResultTemplate(timeStockBrowserDefinition(), at.snapshot);
}

std::unique_ptr<Print::Report> newGridReport(const StockGridView &grid, int reportKind, const std::optional<QByteArray> &design)
{
    auto report = std::make_unique<Print::Report>();
    Print::Report *raw = report.get();
    const StockGridView *view = &grid;
    // The closure is stored in the report itself, so a raw pointer suffices; the design is copied
    // in because the caller's may be gone by then.
    report->onInitialize = [raw, view, reportKind, design] {
        const BrowserPrintSnapshot at(*view);
        Report::Run run;
        run.kind = reportKind;
        Report::initializeResultReport(*raw, timeStockBrowserDefinition(), run, at.snapshot, moduleState().gLoginUserName,
                                       design ? design : storedBrowserTemplate(reportKind));
    };
    Report::fetchRecordsFromGrid(*report, timeStockBrowserDefinition(), [view] {
        // The returned pointer shares ownership of the whole holder, which keeps the rows alive
        // that the inner snapshot points to.
        const auto at = std::make_shared<const BrowserPrintSnapshot>(*view);
        return std::shared_ptr<const Report::GridSnapshot>(at, &at->snapshot);
    });
    return report;
}

void designTemplate(QWidget *owner, const StockGridView &grid, int reportKind)
{
    if (!isHaveRight(PrintTemplateRight))
        return;
    {
        // The block ends this connection check before the modal designer opens.
        DbScope scope;
        if (!scope.ok()) {
            Print::warnConnectionFailed(scope.status().problem());
            return;
        }
    }
    // A page set-up in the designer is judged as the window would print the design.
    const StockGridView *view = &grid;
    // Passing the design as bytes makes the report skip the stored template, so unsaved changes
    // show.
    const auto printed = [view, reportKind](const Print::Template &design) {
        return newGridReport(*view, reportKind, Print::serializeTemplate(design));
    };
    frmUserDesign designer(
        std::make_unique<Report::ResultPrintTarget>(mdlMain::connection(), reportKind, defaultTimeStockTemplate(grid), printed),
        owner);
    designer.exec();
}

} // namespace Dovrak::TimeStock
