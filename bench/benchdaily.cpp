// Times the daily and the date-range receive–issue–stock reports on the synthetic account set:
//   dovrak_bench_daily [--lines N] [--items N] [--warehouses N] [--runs N] [--cache FOLDER]
// The set (by default 10,000 items, 20 warehouses, 1,000,000 bill lines over 2024) is made once and
// kept in the cache folder; every run works on a fresh copy. Measured, in one run, each by warehouse
// with transfers and stocktakes:
// - the daily report of 16 December and the date-range report of the year: the computation, the grid
//   rows and the result grid's model filled, as OK does it (target <= 2 s each), with the peak memory
//   after each and the most held while one ran, the previous result let go of as the window does
//   (target <= 200 MiB), apart from the bare SQL's sorter;
// - beside each, the plain SQL of the same rows on the SQLite C API: the lines grouped by item and
//   warehouse ids into opening, receipts and issues by plain GROUP BY, read to the end; the two take
//   turns going first.
// Prints one line per measurement.

#include "bench/benchsupport.h"
#include "bench/benchtiming.h"
#include "common/db/dates.h"
#include "common/report/windows/resultgrid.h"
#include "reports/stocksummary/inoutdaily.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QSqlDatabase>

#include <cstdio>
#include <memory>

using namespace Dovrak;

namespace {

const QString DailyBenchConnection = QStringLiteral("bench-daily");

// The plain SQL of the rows: the opening rows of the opening data and every uncancelled line up to the
// end, the sending side of a transfer as a row of its own, grouped by item and warehouse ids into
// opening, receipts and issues.
bool bareDaily(const QSqlDatabase &db, const QDate &from, const QDate &to, qint64 *rows)
{
    const QString issued = QStringLiteral("(m.sending = 1 OR a.ftrantype IN (3, 4, 8))");
    const QString sql = QStringLiteral(
                            "SELECT it, st, sum(oq), sum(iq), sum(xq) FROM ("
                            " SELECT b.fitemid AS it, CASE WHEN m.sending = 1 THEN a.fstockid2 ELSE a.fstockid1 END AS st,"
                            "        CASE WHEN a.fdate < ? THEN (CASE WHEN %1 THEN -b.fqty ELSE b.fqty END) ELSE 0 END AS oq,"
                            "        CASE WHEN a.fdate >= ? AND NOT %1 THEN b.fqty ELSE 0 END AS iq,"
                            "        CASE WHEN a.fdate >= ? AND %1 THEN b.fqty ELSE 0 END AS xq"
                            "   FROM icstockbillentry AS b"
                            "   JOIN icstockbill AS a ON a.finterid = b.finterid"
                            "   CROSS JOIN (SELECT 0 AS sending UNION ALL SELECT 1) AS m ON m.sending = 0 OR a.ftrantype = 9"
                            "  WHERE a.fcancellation = 0 AND a.ftrantype BETWEEN 1 AND 9 AND a.fdate < ?"
                            " UNION ALL"
                            " SELECT fitemid, fstockid, fqty, 0, 0 FROM tblStockbal WHERE ifnull(ftypeid, 0) NOT IN (1, 2))"
                            " GROUP BY it, st")
                            .arg(issued);
    const QString start = Db::isoDate(from);
    *rows = Bench::plainSelect(db, sql, {start, start, start, Db::dayAfter(to)});
    return *rows >= 0;
}

bool timeOneDailyReport(const QSqlDatabase &db, const StockSummary::DailyCriteria &criteria, const QString &what, int runs)
{
    StockSummary::DailySettings settings;
    settings.quantityDecimals = 2;
    qint64 rows = 0;
    qint64 bareRows = 0;
    Report::ResultGridView grid;
    // The most the process held during a report, the previous one let go of as the window does: the bare
    // GROUP BY's sorter and page cache are not the report's.
    Bench::StepPeak reportPeak;
    Bench::RunsBeside times;
    const bool timedOk = Bench::timeGridFillsBeside(
        grid, runs, what,
        [&](bool keepWidths) {
            Result<StockSummary::DailyRows> table = StockSummary::inOutDailyRows(db, criteria, settings);
            if (!table) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(what), qPrintable(table.error()));
                return false;
            }
            rows = table->rowCount();
            grid.showSource(std::make_unique<StockSummary::DailyRows>(std::move(*table)), keepWidths);
            return true;
        },
        [&] { return bareDaily(db, criteria.from, criteria.to, &bareRows); }, &reportPeak, &times);
    if (!timedOk)
        return false;
    const QList<double> &report = times.measured;
    const QList<double> &bare = times.reference;
    Bench::printRuns(QStringLiteral("%1 (%2 rows)").arg(what).arg(rows), report, 60);
    Bench::printRuns(QStringLiteral("plain GROUP BY of its rows (%1 rows)").arg(bareRows), bare, 60);
    Bench::printRatio(QStringLiteral("%1 (target <= 2000 ms)").arg(what), Bench::median(report), Bench::median(bare));
    std::printf("%s: peak memory during a report %.0f MiB (target <= 200 MiB; -1: not measurable here)\n", qPrintable(what),
                reportPeak.peakMiB());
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
    Bench::printReference(QStringLiteral("the daily reports"),
                          QStringLiteral("the plain GROUP BY on the SQLite C API of the opening data's rows and every counted "
                                         "line up to the end by item and warehouse ids into opening, receipts and issues (no "
                                         "names, no grid rows), read to the end; the two take turns going first"));
    const bool ok = timeOneDailyReport(db, daily, QStringLiteral("daily report, 16 December, by warehouse"), runs)
        && timeOneDailyReport(db, year, QStringLiteral("date-range report, the year, by warehouse"), runs);
    Bench::printPeakMemory(QStringLiteral("the reports and the plain SQL"));
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    return Bench::freshCopyMain<QApplication>(argc, argv, DailyBenchConnection, timeDailyReports);
}
