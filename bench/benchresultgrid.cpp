// Times the one result window on a large report table:
//   dovrak_bench_resultgrid [--rows N] [--runs N]
// A table of 200,000 rows and 25 columns (a hidden key column, codes, names and units as texts, 21
// number columns in the grids' formats, a subtotal every 100 rows and the total row) is
//   - built (Report::Table, as a compute function fills it),
//   - shown in frmReportResult (filled, shown, painted at the top and again at the bottom), beside the
//     plain way to show the same table: a QTableView on a bare model that gives each cell's shown text,
//     shown and painted the same way (target within 1.5x), and beside a truer floor: the same plain view
//     and every figure of the table read once, the least a grid reads that fits each number column
//     exactly to its widest figure,
//   - scrolled sideways from one end to the other with its first columns locked, beside the plain
//     view scrolled the same steps,
//   - exported through 导出到Excel's writer (exportTable, row by row from the table): target within
//     1.5x of writeSpreadsheet alone on the same rows made ready beforehand,
// and the peak memory of the process after the result window's runs of building, showing and exporting
// (target <= 200 MiB) is printed before anything else runs; the process's peak after everything (the
// plain views, the rows made ready for writeSpreadsheet alone, the comparison) is printed last. Prints
// one line per figure. Once all is timed, every row the window holds and every row of the exported file
// (read back) is set beside the rows the table was built from, worked out again on their own, each
// figure written at its column's decimals beside the text the window shows or the number the file
// holds; ends with 1 where a cell differs.

#include "bench/benchsupport.h"
#include "bench/benchtiming.h"
#include "bench/cellcomparison.h"
#include "common/io/spreadsheetwriter.h"
#include "common/io/xlsxreader.h"
#include "common/report/definition.h"
#include "common/report/table.h"
#include "common/report/windows/frmreportresult.h"
#include "common/report/windows/resultexport.h"
#include "common/report/windows/resultgrid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

using namespace Dovrak;
using Dovrak::Bench::timed;

namespace {

constexpr int ResultGridColumns = 25;
constexpr int ResultGridNumberColumns = 21;

QList<Report::Column> resultGridColumns()
{
    QList<Report::Column> columns;
    const auto text = [&](const QString &title, int width) {
        Report::Column column;
        column.titles = {title};
        column.width = width;
        columns.append(column);
    };
    text(QStringLiteral("key"), 0);
    text(QStringLiteral("货品代码"), 1400);
    text(QStringLiteral("货品名称"), 2000);
    text(QStringLiteral("计量单位"), 800);
    const QStringList formats = {QStringLiteral("#,###0.00"), QStringLiteral("#,###.##"), QStringLiteral("#,###")};
    for (int k = 0; k < ResultGridNumberColumns; ++k) {
        Report::Column column;
        column.titles = {QStringLiteral("数%1").arg(k + 1)};
        column.width = 1100;
        column.format = formats.at(k % formats.size());
        column.alignment = Qt::AlignRight | Qt::AlignVCenter;
        column.printType = Report::PrintType::Number;
        columns.append(column);
    }
    return columns;
}

// The table a compute function of that size returns.
Report::Table buildResultGridTable(int rows)
{
    Report::Table table(resultGridColumns());
    table.reserveRows(rows, 3);
    const QStringList units = {QStringLiteral("个"), QStringLiteral("箱"), QStringLiteral("吨")};
    for (int r = 0; r < rows; ++r) {
        const bool total = r == rows - 1;
        const bool subtotal = !total && r % 100 == 99;
        const QString code =
            QStringLiteral("%1.%2").arg(r / 1000, 3, 10, QLatin1Char('0')).arg(r % 1000, 3, 10, QLatin1Char('0'));
        const int row = table.appendRow(total ? Report::RowKind::Total
                                              : (subtotal ? Report::RowKind::Subtotal : Report::RowKind::Data),
                                        {.code = total || subtotal ? QString() : code});
        if (total) {
            table.setText(row, 1, QStringLiteral("合计"));
        } else if (subtotal) {
            table.setText(row, 1, QStringLiteral("小计"));
        } else {
            table.setText(row, 0, code);
            table.setText(row, 1, code);
            table.setText(row, 2, QStringLiteral("货品") + code);
            table.setText(row, 3, units.at(r % units.size()));
        }
        for (int k = 0; k < ResultGridNumberColumns; ++k)
            table.setNumber(row, 4 + k, (r % 997) * 1.25 + k);
    }
    return table;
}

// Row `r` of the table buildResultGridTable(`rows`) builds, worked out on its own: its kind and every
// cell, the hidden key column first.
Bench::ShownRow expectedResultRow(int r, int rows)
{
    const bool total = r == rows - 1;
    const bool subtotal = !total && r % 100 == 99;
    Bench::ShownRow row{total ? Report::RowKind::Total : subtotal ? Report::RowKind::Subtotal : Report::RowKind::Data};
    char code[16];
    std::snprintf(code, sizeof code, "%03d.%03d", r / 1000, r % 1000);
    static const char *const Units[] = {"个", "箱", "吨"};
    if (total || subtotal) {
        row.cells = {Bench::Cell(), Bench::textCell(total ? QStringLiteral("合计") : QStringLiteral("小计")), Bench::Cell(),
                     Bench::Cell()};
    } else {
        row.cells = {Bench::textCell(std::string_view(code)), Bench::textCell(std::string_view(code)),
                     Bench::textCell(std::string("货品") + code), Bench::textCell(std::string_view(Units[r % 3]))};
    }
    for (int k = 0; k < ResultGridNumberColumns; ++k)
        row.cells.push_back((r % 997) * 1.25 + k);
    return row;
}

// The decimals each column of the table shows, the hidden key column first: the texts none, then the
// number columns' formats in turn ("#,###0.00" and "#,###.##" two, "#,###" none after the point).
std::vector<Bench::ShownDecimals> resultGridDecimals()
{
    std::vector<Bench::ShownDecimals> decimals(ResultGridColumns - ResultGridNumberColumns);
    for (int k = 0; k < ResultGridNumberColumns; ++k)
        decimals.push_back(k % 3 == 2 ? 0 : 2);
    return decimals;
}

// Whether the rows `window` holds are the table's, worked out on their own.
bool sameShownRows(const Report::frmReportResult &window, int rows)
{
    Bench::ReportComparison comparison({.what = QStringLiteral("the result window's rows"), .keyColumns = 2},
                                       window.grid()->source(), resultGridDecimals());
    for (int r = 0; r < rows; ++r)
        comparison.expect(expectedResultRow(r, rows));
    return comparison.finish();
}

// Whether the file at `path` holds the headings and then the table's rows, without the hidden key
// column, worked out on their own.
bool sameExportedRows(const QString &path, int rows)
{
    // The file read with bounds that hold its cells: a file of the default size spans more than the
    // readers allow a user's file to.
    SpreadsheetDetail::SheetLimits limits;
    limits.cells = std::max(limits.cells, 2 * (qint64(rows) + 1) * ResultGridColumns);
    limits.characters = std::max(limits.characters, 64 * (qint64(rows) + 1) * ResultGridColumns);
    limits.partBytes = std::max(limits.partBytes, 256 * (qint64(rows) + 1) * ResultGridColumns);
    const Result<QList<QVariantList>> sheet = SpreadsheetDetail::readXlsx(path, SheetRequest{}, limits);
    if (!sheet) {
        std::printf("the exported file cannot be read: %s\n", qPrintable(sheet.error()));
        return false;
    }
    std::vector<Bench::ShownDecimals> decimals = resultGridDecimals();
    decimals.erase(decimals.begin());
    Bench::RowComparison comparison({.what = QStringLiteral("the exported file"), .keyColumns = 1}, decimals);
    const auto sheetRow = [&](qsizetype at, Report::RowKind kind) {
        Bench::ShownRow row{kind};
        for (const QVariant &value : sheet->at(at))
            row.cells.push_back(Bench::variantCell(value));
        row.cells.resize(std::max(row.cells.size(), size_t(ResultGridColumns - 1)));
        return row;
    };
    Bench::ShownRow headings{Report::RowKind::Data,
                             {Bench::textCell(QStringLiteral("货品代码")), Bench::textCell(QStringLiteral("货品名称")),
                              Bench::textCell(QStringLiteral("计量单位"))}};
    for (int k = 0; k < ResultGridNumberColumns; ++k)
        headings.cells.push_back(Bench::textCell(QStringLiteral("数%1").arg(k + 1)));
    const Bench::ShownRow shownHeadings = sheetRow(0, Report::RowKind::Data);
    comparison.compare(1, sheet->isEmpty() ? nullptr : &shownHeadings, &headings);
    for (int r = 0; r < std::max(qsizetype(rows), sheet->size() - 1); ++r) {
        std::optional<Bench::ShownRow> expected;
        if (r < rows) {
            expected = expectedResultRow(r, rows);
            expected->cells.erase(expected->cells.begin());
        }
        // The sheet does not tell a row's kind: each is taken as the kind the table gave it.
        std::optional<Bench::ShownRow> shown;
        if (r + 1 < sheet->size())
            shown = sheetRow(r + 1, expected ? expected->kind : Report::RowKind::Data);
        comparison.compare(r + 2, shown ? &*shown : nullptr, expected ? &*expected : nullptr);
    }
    return comparison.finish(sheet->size(), qint64(rows) + 1);
}

// The plain way to show a table: each cell's shown text, the header's titles, nothing more.
class PlainResultModel final : public QAbstractTableModel
{
public:
    explicit PlainResultModel(const Report::Table &table) : m_table(table) { }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_table.rowCount(); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_table.columnCount(); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return m_table.displayText(index.row(), index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
            return {};
        return m_table.column(section).title(0);
    }

private:
    const Report::Table &m_table;
};

// The same table shown in a plain QTableView of the window's size, painted at the top and at the bottom.
bool showPlainly(const Report::Table &table, const QSize &size)
{
    PlainResultModel model(table);
    QTableView view;
    view.resize(size);
    view.setModel(&model);
    view.show();
    QApplication::processEvents();
    view.scrollToBottom();
    QApplication::processEvents();
    return model.rowCount() == table.rowCount();
}

// Walks `view`'s sideways scroll bar from one end to the other in `steps` steps, the view painted at
// each place.
bool scrollSideways(QTableView &view, int steps)
{
    QScrollBar *bar = view.horizontalScrollBar();
    for (int step = 0; step <= steps; ++step) {
        bar->setValue(bar->maximum() * step / steps);
        QApplication::processEvents();
    }
    return bar->maximum() > 0 && bar->value() == bar->maximum();
}

// Every figure of the number columns read once, a block of rows at a time for all the columns as a
// grid's fit reads them, with the largest magnitude and whether one is below zero kept for each column:
// the least a fit reads that makes each number column as wide as its widest figure, whichever row it
// stands in. Gives the count of figures read.
qint64 readEveryFigure(const Report::Table &table)
{
    constexpr int BlockRows = 512;
    std::vector<double> block(BlockRows);
    std::vector<double> largest(size_t(table.columnCount()), 0);
    std::vector<bool> negative(size_t(table.columnCount()), false);
    qint64 figures = 0;
    for (int first = 0; first < table.rowCount(); first += BlockRows) {
        const std::span<double> into(block.data(), size_t(std::min(BlockRows, table.rowCount() - first)));
        for (int c = 0; c < table.columnCount(); ++c) {
            if (table.column(c).printType != Report::PrintType::Number)
                continue;
            table.figures(c, first, into);
            for (const double value : into) {
                if (std::isnan(value))
                    continue;
                ++figures;
                largest[size_t(c)] = std::max(largest[size_t(c)], std::fabs(value));
                negative[size_t(c)] = negative[size_t(c)] || value < 0;
            }
        }
    }
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption rowsOption(QStringLiteral("rows"), QStringLiteral("rows of the table"), QStringLiteral("N"),
                                        QStringLiteral("200000"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("runs of each measurement"), QStringLiteral("N"),
                                        QStringLiteral("3"));
    parser.addOptions({rowsOption, runsOption});
    parser.addHelpOption();
    parser.process(app);
    const int rows = qMax(2, parser.value(rowsOption).toInt());
    const int runs = qMax(1, parser.value(runsOption).toInt());
    QTemporaryDir scratch;
    const QString path = QDir(scratch.path()).filePath(QStringLiteral("result.xlsx"));
    const QString barePath = QDir(scratch.path()).filePath(QStringLiteral("bare.xlsx"));
    const Report::Definition &member = *Report::definition(QStringLiteral("frmResult1"));

    QList<double> builds;
    QList<double> shows;
    QList<double> exports;
    QSize shownSize(1024, 700);
    for (int run = 0; run < runs; ++run) {
        Report::Table table;
        builds.append(timed([&] {
            table = buildResultGridTable(rows);
            return table.rowCount() == rows;
        }));
        Report::frmReportResult window(member, Report::Context{});
        shows.append(timed([&] {
            window.fill(std::move(table), Report::Run{});
            window.show();
            QApplication::processEvents();
            window.grid()->scrollToBottom();
            QApplication::processEvents();
            return window.grid()->source().rowCount() == rows;
        }));
        shownSize = window.grid()->size();
        exports.append(timed([&] { return Report::exportTable(window.grid()->source(), path).ok(); }));
        window.hide();
    }
    const double build = Bench::median(builds);
    const double show = Bench::median(shows);
    const double exported = Bench::median(exports);
    const double peakShown = Bench::peakMiB();
    std::printf("table of %d rows x %d columns\n", rows, ResultGridColumns);
    std::printf("%-40s %9.1f ms\n", "built (Report::Table)", build);
    std::printf("%-40s %9.1f ms   ratio to building %.2f\n", "shown (frmReportResult)", show, build > 0 ? show / build : 0.0);
    std::printf("peak memory of the process after the result window's runs (the table built, shown and exported, "
                "%d times; nothing else had run): %.1f MiB (target <= 200 MiB)\n",
                runs, peakShown);
    QList<double> plainShows;
    QList<double> floorShows;
    qint64 figuresRead = 0;
    {
        const Report::Table table = buildResultGridTable(rows);
        for (int run = 0; run < runs; ++run) {
            plainShows.append(timed([&] { return showPlainly(table, shownSize); }));
            floorShows.append(timed([&] {
                figuresRead = readEveryFigure(table);
                return showPlainly(table, shownSize);
            }));
        }
    }
    std::printf("%-40s %9.1f ms\n", "shown plainly (QTableView, bare model)", Bench::median(plainShows));
    std::printf("%-40s %9.1f ms   (%lld figures read)\n", "every figure read, then shown plainly", Bench::median(floorShows),
                figuresRead);
    Bench::printReference(QStringLiteral("showing the result"),
                          QStringLiteral("the same table in a plain QTableView of the grid's size on a bare model that gives "
                                         "each cell's shown text, shown and painted at the top and the bottom, measured after "
                                         "the window's runs"));
    Bench::printRatio(QStringLiteral("shown in the result window"), show, Bench::median(plainShows), 1.5);
    Bench::printReference(QStringLiteral("showing the result, beside a truer floor"),
                          QStringLiteral("every figure of the number columns read once, a block of rows at a time, its "
                                         "largest magnitude and sign kept per column (the least a grid reads that fits each "
                                         "number column exactly to its widest figure), then the same plain view; the plain "
                                         "view and this floor take turns"));
    Bench::printRatio(QStringLiteral("shown in the result window, to the truer floor"), show, Bench::median(floorShows), 1.5);

    // The list scrolled sideways, with its first columns locked, beside a plain view of the same size
    // scrolled the same steps; the two take turns.
    constexpr int SidewaysSteps = 100;
    constexpr int LockedColumns = 3; // as the texts below say
    QList<double> sidewaysScrolls;
    QList<double> plainScrolls;
    {
        Report::frmReportResult window(member, Report::Context{});
        window.fill(buildResultGridTable(rows), Report::Run{});
        window.show();
        QApplication::processEvents();
        window.grid()->setFrozenColumns(LockedColumns);
        window.grid()->verticalScrollBar()->setValue(window.grid()->verticalScrollBar()->maximum() / 2);
        const Report::Table table = buildResultGridTable(rows);
        PlainResultModel model(table);
        QTableView plain;
        plain.resize(window.grid()->size());
        plain.setModel(&model);
        plain.show();
        plain.verticalScrollBar()->setValue(plain.verticalScrollBar()->maximum() / 2);
        QApplication::processEvents();
        for (int run = 0; run < runs; ++run) {
            sidewaysScrolls.append(timed([&] { return scrollSideways(*window.grid(), SidewaysSteps); }));
            plainScrolls.append(timed([&] { return scrollSideways(plain, SidewaysSteps); }));
        }
    }
    const double sideways = Bench::median(sidewaysScrolls);
    const double plainSideways = Bench::median(plainScrolls);
    std::printf("%-40s %9.1f ms\n", "scrolled sideways, 3 columns locked", sideways);
    std::printf("%-40s %9.1f ms\n", "scrolled sideways plainly (QTableView)", plainSideways);
    Bench::printReference(QStringLiteral("scrolling sideways"),
                          QStringLiteral("the same table in a plain QTableView of the grid's size, halfway down, its sideways "
                                         "scroll bar walked from one end to the other in 100 steps and painted at each, as the "
                                         "result window's with its first 3 columns locked; the two take turns"));
    Bench::printRatio(QStringLiteral("scrolled sideways in the result window"), sideways, plainSideways);

    // writeSpreadsheet alone, on the same sheet rows made ready beforehand (not timed).
    const Report::Table table = buildResultGridTable(rows);
    const QList<QVariantList> sheetRows = Report::exportRows(table);
    const QStringList formats = Report::exportFormats(table);
    QList<double> writes;
    for (int run = 0; run < runs; ++run)
        writes.append(timed([&] { return writeSpreadsheet(barePath, sheetRows, formats).ok(); }));
    const double write = Bench::median(writes);
    std::printf("%-40s %9.1f ms\n", "writeSpreadsheet alone", write);
    std::printf("%-40s %9.1f ms\n", "exported (exportTable)", exported);
    Bench::printReference(QStringLiteral("the export"),
                          QStringLiteral("writeSpreadsheet alone on the same sheet rows, made ready beforehand (not timed)"));
    Bench::printRatio(QStringLiteral("exported through 导出到Excel's writer"), exported, write, 1.5);
    Bench::printPeakMemory(QStringLiteral("the rows were made ready for writeSpreadsheet alone"));
    const bool ok = build > 0 && show > 0 && sideways > 0 && plainSideways > 0 && exported > 0 && write > 0;

    // The cells, once all is timed: the window filled once more, and the last export read back.
    Report::frmReportResult window(member, Report::Context{});
    window.fill(buildResultGridTable(rows), Report::Run{});
    const bool shownSame = sameShownRows(window, rows);
    const bool exportedSame = sameExportedRows(path, rows);
    Bench::printPeakMemory(QStringLiteral("everything: the plain views, the rows made ready for writeSpreadsheet alone and "
                                          "the comparison of the cells"));
    if (!shownSame || !exportedSame)
        std::printf("the result window's or the exported file's cells differ from the table's rows\n");
    return ok && shownSame && exportedSame ? 0 : 1;
}
