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
//   - exported through 导出到Excel's writer (exportTable, row by row from the table): target within
//     1.5x of writeSpreadsheet alone on the same rows made ready beforehand,
// and the peak memory of the process after showing and exporting (target <= 200 MiB) is printed
// before the rows for writeSpreadsheet alone are made. Prints one line per figure.

#include "bench/benchsupport.h"
#include "bench/benchtiming.h"
#include "common/io/spreadsheetwriter.h"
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
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>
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
    std::printf("peak memory after showing and exporting: %.1f MiB (target <= 200)\n", peakShown);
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

    // writeSpreadsheet alone, on the same sheet rows made ready beforehand (not timed).
    const Report::Table table = buildResultGridTable(rows);
    const QList<QVariantList> sheetRows = Report::exportRows(table);
    const QStringList formats = Report::exportFormats(table);
    QList<double> writes;
    for (int run = 0; run < runs; ++run)
        writes.append(timed([&] { return writeSpreadsheet(path, sheetRows, formats).ok(); }));
    const double write = Bench::median(writes);
    std::printf("%-40s %9.1f ms\n", "writeSpreadsheet alone", write);
    std::printf("%-40s %9.1f ms\n", "exported (exportTable)", exported);
    Bench::printReference(QStringLiteral("the export"),
                          QStringLiteral("writeSpreadsheet alone on the same sheet rows, made ready beforehand (not timed)"));
    Bench::printRatio(QStringLiteral("exported through 导出到Excel's writer"), exported, write, 1.5);
    Bench::printPeakMemory(QStringLiteral("the rows were made ready for writeSpreadsheet alone"));
    const bool ok = build > 0 && show > 0 && exported > 0 && write > 0;
    return ok ? 0 : 1;
}
