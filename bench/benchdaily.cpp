// Times the daily and the date-range receive–issue–stock reports on the synthetic account set:
//   dovrak_bench_daily [--lines N] [--items N] [--warehouses N] [--runs N] [--cache FOLDER]
// The set (by default 10,000 items, 20 warehouses, 1,000,000 bill lines over 2024) is made once and
// kept in the cache folder; every run works on a fresh copy. Measured, in one run, each by warehouse
// with transfers and stocktakes:
// - the daily report of 16 December and the date-range report of the year: the computation, the grid
//   rows and the result grid's model filled, as OK does it (target <= 2 s each), with the peak memory
//   after each and the most held while one ran, the previous result let go of as the window does
//   (target <= 200 MiB), apart from the bare SQL's sorter;
// - beside each, the bare SQL of the same rows: the lines grouped by item and warehouse into opening,
//   receipts and issues by plain GROUP BY, read to the end.
// Prints one line per measurement.

#include "bench/benchsupport.h"
#include "bench/benchtiming.h"
#include "common/db/dates.h"
#include "common/report/windows/resultgrid.h"
#include "reports/stocksummary/inoutdaily.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QSqlDatabase>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace Dovrak;
using Dovrak::Bench::timed;

namespace {

const QString DailyBenchConnection = QStringLiteral("bench-daily");

// The bare SQL of the rows: every uncancelled line up to the end, the sending side of a transfer as
// a row of its own, grouped by item and warehouse into opening, receipts and issues.
bool bareDaily(const QSqlDatabase &db, const QDate &from, const QDate &to, qint64 *rows)
{
    const QString issued = QStringLiteral("(m.sending = 1 OR a.ftrantype IN (3, 4, 8))");
    const QString sql = QStringLiteral(
                            "SELECT b.fitemid, CASE WHEN m.sending = 1 THEN a.fstockid2 ELSE a.fstockid1 END AS fstock,"
                            "       sum(CASE WHEN a.fdate < ? THEN (CASE WHEN %1 THEN -b.fqty ELSE b.fqty END) ELSE 0 END),"
                            "       sum(CASE WHEN a.fdate >= ? AND NOT %1 THEN b.fqty ELSE 0 END),"
                            "       sum(CASE WHEN a.fdate >= ? AND %1 THEN b.fqty ELSE 0 END)"
                            "  FROM icstockbillentry AS b"
                            "  JOIN icstockbill AS a ON a.finterid = b.finterid"
                            "  CROSS JOIN (SELECT 0 AS sending UNION ALL SELECT 1) AS m ON m.sending = 0 OR a.ftrantype = 9"
                            " WHERE a.fcancellation = 0 AND a.ftrantype BETWEEN 1 AND 9 AND a.fdate < ?"
                            " GROUP BY b.fitemid, fstock")
                            .arg(issued);
    const QString start = Db::isoDate(from);
    *rows = Bench::bareSelect(db, sql, {start, start, start, Db::dayAfter(to)});
    return *rows >= 0;
}

bool timeOneDailyReport(const QSqlDatabase &db, const StockSummary::DailyCriteria &criteria, const QString &what, int runs)
{
    StockSummary::DailySettings settings;
    settings.quantityDecimals = 2;
    QList<double> report;
    QList<double> bare;
    qint64 rows = 0;
    qint64 bareRows = 0;
    Report::ResultGridView grid;
    // The most the process held during a report, the previous one let go of as the window does: the bare
    // GROUP BY's sorter and page cache are not the report's.
    double reportPeak = -1;
    for (int run = -1; run < runs; ++run) {
        // The result window lets go of its rows before it is refilled.
        grid.resultModel()->setSource(nullptr);
        const bool reset = Bench::resetPeakMemory();
        const double s = timed([&] {
            Result<StockSummary::DailyRows> table = StockSummary::inOutDailyRows(db, criteria, settings);
            if (!table) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(what), qPrintable(table.error()));
                return false;
            }
            rows = table->rowCount();
            grid.showSource(std::make_unique<StockSummary::DailyRows>(std::move(*table)), run > -1);
            return true;
        });
        reportPeak = reset ? std::max(reportPeak, Bench::peakSinceResetMiB()) : -1;
        if (run == -1)
            std::printf("peak memory after the first %s and its grid: %.0f MiB\n", qPrintable(what), Bench::peakMiB());
        const double b = timed([&] { return bareDaily(db, criteria.from, criteria.to, &bareRows); });
        if (s < 0 || b < 0)
            return false;
        if (run >= 0) {
            report.append(s);
            bare.append(b);
        }
    }
    Bench::printRuns(QStringLiteral("%1 (%2 rows)").arg(what).arg(rows), report, 60);
    Bench::printRuns(QStringLiteral("bare GROUP BY of its rows (%1 rows)").arg(bareRows), bare, 60);
    std::printf("%s median %.1f ms (target <= 2000 ms), ratio to bare SQL %.2f, peak memory during a report %.0f MiB "
                "(target <= 200 MiB; -1: not measurable here), of the whole run with the bare SQL %.0f MiB\n",
                qPrintable(what), Bench::median(report), Bench::ratio(Bench::median(report), Bench::median(bare)), reportPeak,
                Bench::peakMiB());
    return true;
}

bool timeDailyReports(const QSqlDatabase &db, int runs)
{
    StockSummary::DailyCriteria daily;
    daily.report = StockSummary::DailyReport::Daily;
    daily.from = daily.to = QDate(2024, 12, 16);
    daily.byWarehouse = true;
    daily.withTransfers = true;
    daily.withStocktakes = true;
    StockSummary::DailyCriteria year = daily;
    year.report = StockSummary::DailyReport::DateRange;
    year.from = QDate(2024, 1, 1);
    year.to = QDate(2024, 12, 31);
    return timeOneDailyReport(db, daily, QStringLiteral("daily report, 16 December, by warehouse"), runs)
        && timeOneDailyReport(db, year, QStringLiteral("date-range report, the year, by warehouse"), runs);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCommandLineParser parser;
    parser.addHelpOption();
    const Bench::SyntheticOptions options;
    parser.addOptions({options.lines, options.items, options.warehouses, options.runs, options.cache});
    parser.process(app);
    const int runs = options.runCount(parser);

    return Bench::runOnFreshCopy(parser, options, DailyBenchConnection,
                                 [&](const QSqlDatabase &db) { return timeDailyReports(db, runs); });
}
