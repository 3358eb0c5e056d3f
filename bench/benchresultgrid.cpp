// Times the one result window on a large report table:
//   dovrak_bench_resultgrid [--rows N] [--runs N]
// A table of 200,000 rows and 25 columns (a hidden key column, codes, names and units as texts, 21
// number columns in the grids' formats, a subtotal every 100 rows and the total row) is
//   - built (Report::Table, as a compute function fills it),
//   - shown in frmReportResult (filled, shown, painted at the top and again at the bottom): target
//     within 1.5x of building it,
//   - exported through 导出到Excel's writer (exportTable, row by row from the table): target within
//     1.5x of writeSpreadsheet alone on the same rows made ready beforehand,
// and the peak memory of the process after showing and exporting (target <= 200 MiB) is printed
// before the rows for writeSpreadsheet alone are made. Prints one line per figure.

#include "bench/benchtiming.h"
#include "common/io/spreadsheetwriter.h"
#include "common/report/definition.h"
#include "common/report/table.h"
#include "common/report/windows/frmreportresult.h"
#include "common/report/windows/resultexport.h"
#include "common/report/windows/resultgrid.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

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
        exports.append(timed([&] { return Report::exportTable(window.grid()->source(), path).ok(); }));
        window.hide();
    }
    const double build = Bench::median(builds);
    const double show = Bench::median(shows);
    const double exported = Bench::median(exports);
    const double peakShown = Bench::peakMiB();
    std::printf("table of %d rows x %d columns\n", rows, ResultGridColumns);
    std::printf("%-40s %9.1f ms\n", "built (Report::Table)", build);
    std::printf("%-40s %9.1f ms   ratio to building %.2f (target <= 1.5)\n", "shown (frmReportResult)", show,
                build > 0 ? show / build : 0.0);
    std::printf("peak memory after showing and exporting: %.1f MiB (target <= 200)\n", peakShown);

    // writeSpreadsheet alone, on the same sheet rows made ready beforehand (not timed).
    const Report::Table table = buildResultGridTable(rows);
    const QList<QVariantList> sheetRows = Report::exportRows(table);
    const QStringList formats = Report::exportFormats(table);
    QList<double> writes;
    for (int run = 0; run < runs; ++run)
        writes.append(timed([&] { return writeSpreadsheet(path, sheetRows, formats).ok(); }));
    const double write = Bench::median(writes);
    std::printf("%-40s %9.1f ms\n", "writeSpreadsheet alone", write);
    std::printf("%-40s %9.1f ms   ratio to writeSpreadsheet alone %.2f (target <= 1.5)\n", "exported (exportTable)", exported,
                write > 0 ? exported / write : 0.0);
    std::printf("peak memory with the rows made ready for writeSpreadsheet alone: %.1f MiB\n", Bench::peakMiB());
    const bool ok = build > 0 && show > 0 && exported > 0 && write > 0;
    return ok ? 0 : 1;
}
