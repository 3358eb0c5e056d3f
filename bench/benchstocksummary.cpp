// Times the receive–issue–stock summary on the synthetic account set:
//   dovrak_bench_stocksummary [--lines N] [--items N] [--warehouses N] [--runs N] [--cache FOLDER]
// The set (by default 10,000 items in ten categories, 20 warehouses, 1,000,000 bill lines over 2024)
// is made once and kept in the cache folder; every run works on a fresh copy. Measured, in one run:
// - the year's summary over every item, by warehouse, with transfers: the computation, the grid rows
//   and the result grid's model filled, as OK does it (target <= 2 s), with the peak memory after the
//   first and the most held while any one ran, the previous result let go of as the window does
//   (target <= 200 MiB), apart from the plain SQL's sorter;
// - beside it, the plain read of the same item rows: the year's lines grouped by item and warehouse ids
//   into opening, receipts and issues by plain GROUP BY on the SQLite C API, read to the end, the two
//   taking turns going first.
// With --lines above a million the summary is measured on a million lines as well, and its time and
// peak memory at both sizes set beside each other (target: at most 4.5 times the time for four times
// the lines). Prints one line per measurement.

#include "bench/benchsupport.h"
#include "bench/benchtiming.h"
#include "common/db/dates.h"
#include "common/report/windows/resultgrid.h"
#include "reports/stocksummary/stocksummary.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QSqlDatabase>

#include <cstdio>
#include <memory>

using namespace Dovrak;
using Dovrak::Bench::timed;

namespace {

const QString StockSummaryConnection = QStringLiteral("bench-stocksummary");

// The plain SQL of the item rows: the opening rows of the opening data and every counted line up to the
// end, the sending side of a transfer as a row of its own, grouped by item and warehouse ids into
// opening, receipts and issues.
bool bareSummary(const QSqlDatabase &db, const QDate &from, const QDate &to, qint64 *rows)
{
    const QString sql = QStringLiteral(
        "SELECT it, st, sum(oq), sum(oa), sum(iq), sum(ia), sum(xq), sum(xa) FROM ("
        " SELECT b.fitemid AS it, CASE WHEN m.sending = 1 THEN a.fstockid2 ELSE a.fstockid1 END AS st,"
        "        CASE WHEN a.fdate < ? THEN (CASE WHEN m.sending = 1 OR a.ftrantype = 3 THEN -b.fqty ELSE b.fqty END) ELSE 0 "
        "        END AS oq,"
        "        CASE WHEN a.fdate < ? THEN (CASE WHEN m.sending = 1 OR a.ftrantype = 3 THEN -b.famount ELSE b.famount END) "
        "        ELSE 0 END AS oa,"
        "        CASE WHEN a.fdate >= ? AND m.sending = 0 AND a.ftrantype <> 3 THEN b.fqty ELSE 0 END AS iq,"
        "        CASE WHEN a.fdate >= ? AND m.sending = 0 AND a.ftrantype <> 3 THEN b.famount ELSE 0 END AS ia,"
        "        CASE WHEN a.fdate >= ? AND (m.sending = 1 OR a.ftrantype = 3) THEN b.fqty ELSE 0 END AS xq,"
        "        CASE WHEN a.fdate >= ? AND (m.sending = 1 OR a.ftrantype = 3) THEN b.famount ELSE 0 END AS xa"
        "   FROM icstockbillentry AS b"
        "   JOIN icstockbill AS a ON a.finterid = b.finterid"
        "   CROSS JOIN (SELECT 0 AS sending UNION ALL SELECT 1) AS m ON m.sending = 0 OR a.ftrantype = 9"
        "  WHERE a.fcancellation = 0 AND a.ftrantype IN (1, 3, 5, 9) AND a.fdate < ?"
        " UNION ALL"
        " SELECT fitemid, fstockid, fqty, famount, 0, 0, 0, 0 FROM tblStockbal WHERE ifnull(ftypeid, 0) NOT IN (1, 2))"
        " GROUP BY it, st");
    // The start in each of the six sums, then the day after the end.
    const QString start = Db::isoDate(from);
    *rows = Bench::plainSelect(db, sql, {start, start, start, start, start, start, Db::dayAfter(to)});
    return *rows >= 0;
}

// The median of the summary's runs and the most held during one.
struct StockSummaryFigures
{
    double medianMs = 0;
    double peakMiB = -1;
};

bool timeSummary(const QSqlDatabase &db, int runs, StockSummaryFigures *figures)
{
    StockSummary::SummaryCriteria criteria;
    criteria.from = QDate(2024, 1, 1);
    criteria.to = QDate(2024, 12, 31);
    StockSummary::SummarySettings settings;
    settings.quantityDecimals = 2;
    qint64 rows = 0;
    qint64 subtotals = 0;
    qint64 bareRows = 0;
    Report::ResultGridView grid;
    // The most the process held during a summary, the previous one let go of as the window does: the bare
    // GROUP BY's sorter and page cache are not the summary's.
    Bench::StepPeak summaryPeak;
    Bench::RunsBeside times;
    const bool timedOk = Bench::timeGridFillsBeside(
        grid, runs, QStringLiteral("summary"),
        [&](bool keepWidths) {
            Result<StockSummary::SummaryRows> table = StockSummary::inOutSumRows(db, criteria, settings);
            if (!table) {
                std::fprintf(stderr, "summary: %s\n", qPrintable(table.error()));
                return false;
            }
            rows = table->rowCount();
            subtotals = 0;
            for (int r = 0; r < table->rowCount(); ++r)
                subtotals += table->rowKind(r) == Report::RowKind::Subtotal ? 1 : 0;
            grid.showSource(std::make_unique<StockSummary::SummaryRows>(std::move(*table)), keepWidths);
            return true;
        },
        [&] { return bareSummary(db, criteria.from, criteria.to, &bareRows); }, &summaryPeak, &times);
    if (!timedOk)
        return false;
    const QList<double> &summary = times.measured;
    const QList<double> &bare = times.reference;
    // One more run in its steps: the records, the grid rows, the grid's model.
    {
        grid.resultModel()->setSource(nullptr);
        QList<StockSummary::SummaryRecord> records;
        const double r = timed([&] {
            Result<QList<StockSummary::SummaryRecord>> read = StockSummary::summaryRecords(db, criteria, settings);
            if (read)
                records = std::move(*read);
            return read.ok();
        });
        std::unique_ptr<StockSummary::SummaryRows> table;
        const double t = timed([&] {
            table = std::make_unique<StockSummary::SummaryRows>(std::move(records), criteria, settings);
            return true;
        });
        records.clear();
        const double g = timed([&] {
            grid.showSource(std::move(table), true);
            return true;
        });
        std::printf("steps: records %.1f ms, grid rows %.1f ms, grid model %.1f ms\n", r, t, g);
    }
    Bench::printReference(QStringLiteral("the stock summary"),
                          QStringLiteral("the plain GROUP BY of the same item rows (the opening data's rows and the lines) by "
                                         "item and warehouse ids on the SQLite C API (no names, no subtotals), read to the end; "
                                         "the two take turns going first"));
    Bench::printRuns(QStringLiteral("summary, year, by warehouse (%1 rows, %2 subtotals)").arg(rows).arg(subtotals), summary, 60);
    Bench::printRuns(QStringLiteral("plain GROUP BY of the item rows (%1 rows)").arg(bareRows), bare, 60);
    Bench::printRatio(QStringLiteral("the stock summary of the year"), Bench::median(summary), Bench::median(bare));
    std::printf("summary median %.1f ms (target <= 2000 ms), peak memory during a summary %.0f MiB (target <= 200 MiB; -1: not "
                "measurable here)\n",
                Bench::median(summary), summaryPeak.peakMiB());
    Bench::printPeakMemory(QStringLiteral("the summaries and the plain SQL"));
    figures->medianMs = Bench::median(summary);
    figures->peakMiB = summaryPeak.peakMiB();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    Bench::preferOffscreen();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const Bench::SyntheticOptions options;
    Bench::readCommandLine(parser, app, options.all());
    const int runs = options.runCount(parser);
    QList<std::pair<qint64, StockSummaryFigures>> sizes;
    const int status = Bench::runAtGrowthSizes(parser, options, StockSummaryConnection,
                                               [&](const QSqlDatabase &db, const QString &, qint64 lines, bool) {
                                                   StockSummaryFigures figures;
                                                   const bool ok = timeSummary(db, runs, &figures);
                                                   sizes.append({lines, figures});
                                                   return ok;
                                               });
    if (status == 0 && sizes.size() == 2) {
        Bench::printGrowth(QStringLiteral("the stock summary of the year"), sizes.first().first, sizes.first().second.medianMs,
                           sizes.first().second.peakMiB, sizes.last().first, sizes.last().second.medianMs,
                           sizes.last().second.peakMiB);
    }
    return status;
}
