#pragma once

#include "common/print/designer/designtarget.h"
#include "common/print/report.h"
#include "common/report/definition.h"
#include "common/report/table.h"

#include <QByteArray>

#include <functional>
#include <memory>
#include <optional>

// Printing a result window: a new Print::Report per preview or print, over the template of the run's
// own kind (Report::templateKind: the issue summaries' kinds print with 200), its header and footer
// filled from the run and the user, its detail columns scaled to the grid, one record per row.
// Nothing passes through a work file: the template's bytes go from the row into the report.
namespace Dovrak::Report {

// What the grid holds at the time of the print: the table, every column's width in twips and which
// columns are hidden.
struct GridSnapshot
{
    const TableSource *table = nullptr;
    QList<int> widthsTwips;
    QList<bool> hiddenColumns;
};

// The grid column behind field "f<k>" and detail column k, for k = 1 … (index k − 1): by the
// member's field map — the visible columns in order, every column from 1 by position, or its list.
QList<int> printedColumns(const Definition &definition, const GridSnapshot &grid);

// The layout a kind prints with while it has no template, showing what the window shows: the member's
// title, the printed columns with their widths (those hidden in the grid invisible) and their captions
// as the grid's header rows read (a group's heading before the column's own, "入库数量"; under a
// heading the unit column's "计量单位" reads "单位", "入库单位") and its figures in the grid's formats,
// a criteria control for each the member fills (at least four), each that takes a criteria text
// labelled as the run's criteria label labels it ("起始日期:"), the print date and "制表人:".
Print::Template defaultResultTemplate(const Definition &definition, const GridSnapshot &grid, const Run &run = {});

// Report_Initialize. `stored` is the kind's template (nothing: the default layout; bytes that are not
// a template: the reason is shown and the default layout prints). Header controls take the run's
// criteria texts as the member says, the report footer's control the user's name; controls the
// template lacks are passed over. The fields of the grid's number columns print in the grid's formats,
// whatever the template's, so that their decimals are the window's, which follow the account set's
// settings. Detail columns are hidden by kind and by the by-warehouse choice.
// The detail table spans the printable width (Print::Table::fitToPage), every figure printed whole.
void initializeResultReport(Print::Report &report, const Definition &definition, const Run &run, const GridSnapshot &grid,
                            const QString &userName, const std::optional<QByteArray> &stored);

// Report_FetchRecord: ratio = total width of the detail columns / total width of the grid's shown
// columns, rounded to 8 decimals (0 when the grid's is 0); detail column k gets ratio × the width of
// its grid column (a hidden one counts with its width). Then one record per row, every row or the
// shown rows only as the member says, fields set from the rows' texts by their type codes; a cell the
// grid shows empty (an empty cell, or a figure its format leaves out) leaves its field unset, so that
// it prints empty as the window shows it.
void fetchResultRecords(Print::Report &report, const Definition &definition, const GridSnapshot &grid);

// fetchResultRecords in its two parts: the detail columns scaled to the grid, and the records appended
// from the grid's rows. The second reads nothing but the grid's table, and so may run off the window's
// thread while nothing changes the table; it tells `progress` the rows done and stops when told to
// (false).
void scaleResultColumns(Print::Report &report, const Definition &definition, const GridSnapshot &grid);
bool appendResultRecords(Print::RecordSet &records, const Definition &definition, const GridSnapshot &grid,
                         const Print::StepProgress &progress = {});

// Hooks a report to a grid for every output: onFetchRecord takes the grid as `takeGrid` gives it at
// that moment and scales the detail columns (on the window's thread); onFetchRecordsInSteps appends
// the records from the rows (off it, in the preview's and the print's preparation). The grid taken
// is kept, with whatever owns its table, until the next output.
void fetchRecordsFromGrid(Print::Report &report, const Definition &definition,
                          std::function<std::shared_ptr<const GridSnapshot>()> takeGrid);

// The design target of the run's template row, starting from the default layout. `printed`, where
// given, makes the report the window prints a design as (its criteria, its user, its grid's rows and
// formats), over whose figures the designer judges a page set-up.
class ResultPrintTarget : public Print::ReportPrintTarget
{
public:
    using PrintedReport = std::function<std::unique_ptr<Print::Report>(const Print::Template &design)>;
    ResultPrintTarget(Db::Connection &connection, int kind, Print::Template starting, PrintedReport printed = {})
        : Print::ReportPrintTarget(connection, kind), m_starting(std::move(starting)), m_printed(std::move(printed))
    { }
    Print::Template startingTemplate() const override { return m_starting; }
    std::unique_ptr<Print::Report> printedReport(const Print::Template &design) const override
    {
        return m_printed ? m_printed(design) : nullptr;
    }

private:
    Print::Template m_starting;
    PrintedReport m_printed;
};

} // namespace Dovrak::Report
