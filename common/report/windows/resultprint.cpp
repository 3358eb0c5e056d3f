#include "common/report/windows/resultprint.h"

#include "common/db/numbers.h"
#include "common/platform/messages.h"
#include "common/print/defaulttemplates.h"
#include "common/print/recordfeed.h"

#include <cmath>

namespace Dovrak::Report {

namespace {

bool isHidden(const GridSnapshot &grid, int column)
{
    return grid.hiddenColumns.value(column, false);
}

int widthOf(const GridSnapshot &grid, int column)
{
    return grid.widthsTwips.value(column, 0);
}

// The text a cell reaches its record with: the text the row holds, or nothing where the grid shows
// nothing (a figure its column's format leaves out, such as a zero under "#,###"), so that the print
// shows what the window shows. A figure of a number column, which the print formats in the grid's
// format (useGridFormats), goes as the decimal the window's formatter reads it as (decimalText): its
// fifteen significant digits would round a figure a hair below a half of its last decimal shown
// (1.004999999999995 at two decimals) up, where the window shows it rounded down.
QString printedCellText(const TableSource &table, int r, int c)
{
    if (const std::optional<double> figure = table.figure(r, c)) {
        // Only a figure that rounds to nothing can show nothing: the shown text of the others is not
        // worked out for every cell of a long list.
        if (std::abs(*figure) < 1 && table.displayText(r, c).isEmpty())
            return {};
        if (const Column &column = table.column(c); column.printType == PrintType::Number && !column.format.isEmpty())
            return decimalText(cleanZero(*figure));
    }
    return table.cellText(r, c);
}

// Each printed field of a number column takes the format its grid column shows its figures in,
// whatever format the layout gives it: the window's formats follow the account set's decimals, which
// a template, written once for every set, cannot know.
void useGridFormats(Print::Template &layout, const Definition &definition, const GridSnapshot &grid)
{
    const QList<int> columns = printedColumns(definition, grid);
    for (qsizetype k = 0; k < columns.size(); ++k) {
        const Column &column = grid.table->column(columns.at(k));
        if (column.printType == PrintType::Number)
            layout.setFieldFormat(u'f' + QString::number(k + 1), column.format);
    }
}

} // namespace

QList<int> printedColumns(const Definition &definition, const GridSnapshot &grid)
{
    const int count = grid.table ? grid.table->columnCount() : 0;
    QList<int> columns;
    switch (definition.fieldMap) {
    case FieldMap::VisibleColumns:
        for (int c = 0; c < count; ++c) {
            if (!isHidden(grid, c))
                columns.append(c);
        }
        break;
    case FieldMap::ByPosition:
        for (int c = 1; c < count; ++c)
            columns.append(c);
        break;
    case FieldMap::Listed:
        for (int c : definition.fieldColumns) {
            if (c >= 0 && c < count)
                columns.append(c);
        }
        break;
    }
    return columns;
}

// A column's caption as the grid's header rows show it from the top: a group's heading over several
// columns, then the column's own title; a title that spans the header rows counts once. Under a
// heading the unit column's 计量单位 reads 单位 (入库单位), as the shipped templates print it: the
// caption then keeps to one line beside 入库数量 in a column as narrow as its units, where
// 入库计量单位 would wrap.
QString groupedCaption(const TableSource &table, int c)
{
    const Column &column = table.column(c);
    QString caption;
    QString above;
    for (int row = 0; row < table.headerRows(); ++row) {
        const QString title = column.title(row);
        if (!title.isEmpty() && title != above)
            caption += !caption.isEmpty() && title == QStringLiteral("计量单位") ? QStringLiteral("单位") : title;
        above = title;
    }
    return caption;
}

Print::Template defaultResultTemplate(const Definition &definition, const GridSnapshot &grid, const Run &run)
{
    const QList<int> columns = printedColumns(definition, grid);
    QStringList captions;
    QList<int> widths;
    QList<bool> numeric;
    for (int c : columns) {
        const Column &column = grid.table->column(c);
        captions.append(groupedCaption(*grid.table, c));
        widths.append(widthOf(grid, c));
        numeric.append(column.printType == PrintType::Number);
    }
    QList<Print::ColumnSpec> printColumns = Print::gridColumns(captions, widths, numeric);
    // Every field prints the text the row holds: an empty cell prints empty.
    for (Print::ColumnSpec &printed : printColumns)
        printed.type = 1;
    // A criteria control for every header control the member fills (the title is control 1).
    int criteriaControls = 4;
    for (const HeaderText &text : definition.headerTexts)
        criteriaControls = std::max(criteriaControls, text.control - 1);
    Print::Template layout = Print::defaultTemplateForColumns(definition.title, printColumns, criteriaControls);
    if (!definition.pageNumberText.isEmpty()) {
        for (Print::Band &band : layout.bands) {
            for (Print::Item &item : band.items) {
                if (item.kind == Print::ItemKind::PageNumber)
                    item.text = definition.pageNumberText;
            }
        }
    }
    for (qsizetype k = 0; k < layout.table.columns.size() && k < columns.size(); ++k) {
        if (isHidden(grid, columns.at(k)))
            layout.table.columns[k].visible = false;
    }
    useGridFormats(layout, definition, grid);
    // A criteria text comes after its label, as the window's criteria label shows it; a text that
    // replaces its control's carries its own.
    if (Print::Band *header = layout.band(Print::BandKind::ReportHeader)) {
        for (const HeaderText &text : definition.headerTexts) {
            if (!text.replace && text.control >= 1 && text.control <= header->items.size())
                header->items[text.control - 1].text = run.criteriaLabel(text.criteriaText);
        }
    }
    return layout;
}

void initializeResultReport(Print::Report &report, const Definition &definition, const Run &run, const GridSnapshot &grid,
                            const QString &userName, const std::optional<QByteArray> &stored)
{
    bool loaded = false;
    if (stored && !stored->isEmpty()) {
        const Status read = report.loadFromBytes(*stored);
        if (!read)
            error(read.error());
        loaded = read.ok();
    }
    if (loaded)
        useGridFormats(report.layout(), definition, grid);
    else
        report.setTemplate(defaultResultTemplate(definition, grid, run));
    // A template short of a control leaves that text out; it is no reason to stop the print.
    for (const HeaderText &header : definition.headerTexts) {
        const QString text = run.criteriaText(header.criteriaText);
        if (header.replace)
            report.setControlText(Print::BandKind::ReportHeader, header.control, text);
        else
            report.appendControlText(Print::BandKind::ReportHeader, header.control, text);
    }
    if (definition.footerUserControl > 0)
        report.appendControlText(Print::BandKind::ReportFooter, definition.footerUserControl, userName);
    for (const std::array<int, 2> &hidden : definition.hiddenDetailColumnByKind) {
        if (hidden[0] == run.kind)
            report.setDetailColumnVisible(hidden[1], false);
    }
    if (definition.hiddenDetailColumnUnlessByWarehouse > 0 && !run.byWarehouse)
        report.setDetailColumnVisible(definition.hiddenDetailColumnUnlessByWarehouse, false);
    // A report uses the width of its paper, whatever columns the kind and the choices leave out, and
    // prints every figure whole.
    report.layout().table.fitToPage = true;
    report.setTitle(definition.title);
}

void scaleResultColumns(Print::Report &report, const Definition &definition, const GridSnapshot &grid)
{
    if (!grid.table)
        return;
    const TableSource &table = *grid.table;
    const QList<int> columns = printedColumns(definition, grid);

    qint64 gridTotal = 0;
    for (int c = 0; c < table.columnCount(); ++c) {
        if (!isHidden(grid, c))
            gridTotal += widthOf(grid, c);
    }
    double reportTotal = 0;
    for (int k = 1; k <= report.detailColumnCount(); ++k)
        reportTotal += report.detailColumnWidth(k);
    const double ratio = gridTotal != 0 ? Round(reportTotal / double(gridTotal), 8) : 0.0;
    for (int k = 1; k <= columns.size() && k <= report.detailColumnCount(); ++k)
        report.setDetailColumnWidth(k, ratio * widthOf(grid, columns.at(k - 1)));
}

bool appendResultRecords(Print::RecordSet &records, const Definition &definition, const GridSnapshot &grid,
                         const Print::StepProgress &progress)
{
    if (!grid.table)
        return true;
    const TableSource &table = *grid.table;
    const QList<int> columns = printedColumns(definition, grid);
    return Print::appendRecordsInPieces(records, table.rowCount(), progress, [&](Print::RecordSet &piece) -> Print::RowFeed {
        auto feed = std::make_shared<Print::GridRecordFeed>(piece, definition.numberFieldTypes);
        return [&, feed, texts = QStringList()](qint64 row) mutable {
            const int r = int(row);
            if (!definition.printHiddenRows && table.rowHidden(r))
                return;
            texts.clear();
            for (int c : columns)
                texts.append(printedCellText(table, r, c));
            feed->append(std::move(texts));
        };
    });
}

void fetchResultRecords(Print::Report &report, const Definition &definition, const GridSnapshot &grid)
{
    scaleResultColumns(report, definition, grid);
    appendResultRecords(report.records(), definition, grid);
}

void fetchRecordsFromGrid(Print::Report &report, const Definition &definition,
                          std::function<std::shared_ptr<const GridSnapshot>()> takeGrid)
{
    auto taken = std::make_shared<std::shared_ptr<const GridSnapshot>>();
    Print::Report *printed = &report;
    report.onFetchRecord = [printed, &definition, takeGrid = std::move(takeGrid), taken] {
        *taken = takeGrid();
        scaleResultColumns(*printed, definition, **taken);
    };
    report.onFetchRecordsInSteps = [&definition, taken](Print::RecordSet &records, const Print::StepProgress &progress) {
        return !*taken || appendResultRecords(records, definition, **taken, progress);
    };
}

} // namespace Dovrak::Report
