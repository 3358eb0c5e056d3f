#include "timestock/windows/timestockprint.h"

#include "timestock/core/mdlmain.h"
#include "timestock/core/timestockstate.h"
#include "timestock/windows/stockgrid.h"

#include "common/platform/messages.h"
#include "common/print/defaulttemplates.h"
#include "common/print/designer/frmuserdesign.h"
#include "common/print/recordfeed.h"
#include "common/print/templatestore.h"
#include "common/ui/gridexport.h"

namespace Dovrak::TimeStock {

namespace {

constexpr int PrintTwipsPerPixel = 15;
const QString PageFooterText = QStringLiteral("第 {page} 页  共 {pages} 页");

QList<int> visibleWidthsTwips(const StockGridView &grid)
{
    QList<int> widths;
    for (int column : visibleColumns(grid))
        widths.append(grid.columnWidth(column) * PrintTwipsPerPixel);
    return widths;
}

} // namespace

Print::Template defaultTimeStockTemplate(const StockGridView &grid)
{
    const QList<int> columns = visibleColumns(grid);
    QStringList captions;
    QList<bool> numeric;
    for (int column : columns) {
        captions.append(grid.stockModel()->column(column).title);
        numeric.append(!grid.stockModel()->column(column).format.isEmpty());
    }
    // Every field is text: it prints what the grid holds, an empty cell empty.
    QList<Print::ColumnSpec> printColumns = Print::gridColumns(captions, visibleWidthsTwips(grid), numeric);
    for (Print::ColumnSpec &printed : printColumns)
        printed.type = 1;
    Print::Template layout = Print::defaultTemplateForColumns(ReportTitle, printColumns);
    for (qsizetype k = 0; k < layout.table.columns.size() && k < columns.size(); ++k)
        layout.table.columns[k].format = grid.stockModel()->column(columns.at(k)).format;
    for (Print::Band &band : layout.bands) {
        for (Print::Item &item : band.items) {
            if (item.kind == Print::ItemKind::PageNumber)
                item.text = PageFooterText;
        }
    }
    return layout;
}

void initializeReport(Print::Report &report, const StockGridView &grid, int reportKind)
{
    bool loaded = false;
    {
        DbScope scope;
        if (scope.ok()) {
            const Result<std::optional<Print::StoredReportTemplate>> stored = Print::loadReportPrint(scope.db(), reportKind);
            if (!stored) {
                error(stored.error());
            } else if (stored->has_value()) {
                const Status read = report.loadFromBytes((*stored)->content);
                if (!read)
                    error(read.error());
                loaded = read.ok();
            }
        }
    }
    if (!loaded)
        report.setTemplate(defaultTimeStockTemplate(grid));
    report.appendControlText(Print::BandKind::ReportFooter, 2, moduleState().gLoginUserName);
    report.setTitle(ReportTitle);
}

void fetchRecords(Print::Report &report, const StockGridView &grid, PrintSource source)
{
    Print::scaleDetailColumns(report.layout().table, visibleWidthsTwips(grid));
    const QList<int> columns = visibleColumns(grid);
    const QList<int> numericTypes = source == PrintSource::Browser ? QList<int>{3, 5, 6} : QList<int>{5, 6};
    const StockGridModel *model = grid.stockModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList texts;
        texts.reserve(columns.size());
        for (int column : columns)
            texts.append(model->storedText(row, column));
        Print::appendGridRecord(report.records(), texts, numericTypes);
    }
}

std::unique_ptr<Print::Report> newGridReport(const StockGridView &grid, PrintSource source, int reportKind)
{
    auto report = std::make_unique<Print::Report>();
    Print::Report *raw = report.get();
    const StockGridView *view = &grid;
    report->onInitialize = [raw, view, reportKind] { initializeReport(*raw, *view, reportKind); };
    report->onFetchRecord = [raw, view, source] { fetchRecords(*raw, *view, source); };
    return report;
}

TimeStockPrintTarget::TimeStockPrintTarget(int reportKind, Print::Template startingLayout)
    : Print::ReportPrintTarget(mdlMain::connection(), reportKind), m_starting(std::move(startingLayout))
{ }

void designTemplate(QWidget *owner, const StockGridView &grid, int reportKind)
{
    {
        DbScope scope;
        if (!scope.ok()) {
            warning(Print::MsgConnectionFailed);
            return;
        }
    }
    frmUserDesign designer(std::make_unique<TimeStockPrintTarget>(reportKind, defaultTimeStockTemplate(grid)), owner);
    designer.exec();
}

} // namespace Dovrak::TimeStock
