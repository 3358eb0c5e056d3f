// Times the bill summary (收发单据汇总表) on the synthetic account set:
//   dovrak_bench_billsum [--lines N] [--items N] [--warehouses N] [--runs N] [--cache FOLDER]
// The set (by default 10,000 items in ten categories, 20 warehouses, 1,000,000 bill lines over 2024)
// is made once and kept in the cache folder; every run works on a fresh copy. Measured, in one run:
// - the year's summary over every item, warehouse and project: the computation and the result grid's
//   model filled, as 查询 does it (target <= 2 s), with the peak memory (target < 200 MiB);
// - a month's summary the same way (target: within 1.5 times its bare query);
// - beside each, the plain SQL of the same rows on the SQLite C API: the lines of the dates, each on its
//   side, summed by item, warehouse and project ids, then named and ordered by code and names, read to
//   the end; the two take turns going first.
// Prints one line per measurement.

#include "bench/benchsupport.h"
#include "bench/benchtiming.h"
#include "common/db/dates.h"
#include "common/report/windows/resultgrid.h"
#include "common/stock/billmovements.h"
#include "reports/ledger/billsum.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QSqlDatabase>

#include <cstdio>
#include <memory>

namespace {

const QString BillSumBenchConnection = QStringLiteral("bench-billsum");

// The plain SQL of the summary's rows: every line of an uncancelled bill of the dates, a transfer's
// sending half at its sending warehouse, a stocktake with its sign on the received side, summed by
// item, warehouse and project ids, then named and ordered by the item code and the names.
bool bareBillSum(const QSqlDatabase &db, const QDate &from, const QDate &to, qint64 *rows)
{
    const QString sql = QStringLiteral(
        "SELECT i.fnumber, i.fname, i.fmodel, i.funit, w.fname, g.fname, s.iq, s.oq, s.ia, s.oa FROM ("
        " SELECT b.fitemid AS it, CASE WHEN m.receiving = 1 THEN a.fstockid1 ELSE a.fstockid2 END AS st, a.fProjectId AS pro,"
        "        sum(CASE WHEN m.direction = 1 THEN b.fqty ELSE 0 END) AS iq,"
        "        sum(CASE WHEN m.direction = -1 THEN -b.fqty ELSE 0 END) AS oq,"
        "        sum(CASE WHEN m.direction = 1 THEN b.famount ELSE 0 END) AS ia,"
        "        sum(CASE WHEN m.direction = -1 THEN -b.famount ELSE 0 END) AS oa"
        "   FROM icstockbill AS a"
        "   JOIN icstockbillentry AS b ON b.finterid = a.finterid"
        "   JOIN (SELECT 1 AS ftrantype, 1 AS direction, 1 AS receiving UNION ALL SELECT 3, -1, 1"
        "         UNION ALL SELECT 9, 1, 1 UNION ALL SELECT 9, -1, 0 UNION ALL SELECT 5, 1, 1) AS m"
        "     ON m.ftrantype = a.ftrantype"
        "  WHERE a.fcancellation = 0 AND a.fdate >= ? AND a.fdate < ?"
        "  GROUP BY it, st, pro) AS s"
        " LEFT JOIN icitem AS i ON i.fitemid = s.it LEFT JOIN tblStock AS w ON w.fitemid = s.st"
        " LEFT JOIN tblGC AS g ON g.fitemid = s.pro"
        " ORDER BY i.fnumber, w.fname, g.fname");
    *rows = Dovrak::Bench::plainSelect(db, sql, {Dovrak::Db::isoDate(from), Dovrak::Db::dayAfter(to)});
    return *rows >= 0;
}

// Times the summary of `from` to `to` beside its plain SQL; returns the two medians.
bool timeBillSum(const QSqlDatabase &db, const QString &what, const QDate &from, const QDate &to, int runs, double *summaryMedian,
                 double *bareMedian)
{
    Dovrak::Ledger::BillSumCriteria criteria;
    criteria.from = from;
    criteria.to = to;
    Dovrak::Ledger::LedgerSettings settings;
    settings.quantityDecimals = 2;
    qint64 rows = 0;
    qint64 bareRows = 0;
    Dovrak::Report::ResultGridView grid;
    Dovrak::Bench::RunsBeside times;
    const bool timedOk = Dovrak::Bench::timeBeside(
        runs,
        [&](int run) {
            return Dovrak::Bench::timed([&] {
                Dovrak::Result<Dovrak::Ledger::BillSumRows> table = Dovrak::Ledger::billSumRows(db, criteria, settings);
                if (!table) {
                    std::fprintf(stderr, "summary: %s\n", qPrintable(table.error()));
                    return false;
                }
                rows = table->rowCount();
                grid.showSource(std::make_unique<Dovrak::Ledger::BillSumRows>(std::move(*table)), run > -1);
                return true;
            });
        },
        [&] { return Dovrak::Bench::timed([&] { return bareBillSum(db, from, to, &bareRows); }); }, &times);
    if (!timedOk)
        return false;
    const QList<double> &summary = times.measured;
    const QList<double> &bare = times.reference;
    Dovrak::Bench::printRuns(QStringLiteral("summary, %1 (%2 rows with the total)").arg(what).arg(rows), summary, 60);
    Dovrak::Bench::printRuns(QStringLiteral("plain GROUP BY of the same rows, %1 (%2 rows)").arg(what).arg(bareRows), bare, 60);
    *summaryMedian = Dovrak::Bench::median(summary);
    *bareMedian = Dovrak::Bench::median(bare);
    return true;
}

// The year's lines read through the movement layer alone, with and without the detail fields (the
// bill's project is one of them), for the share of the summary's time the reading takes.
bool timeBillSumReading(const QSqlDatabase &db)
{
    for (const bool detail : {false, true}) {
        Dovrak::Stock::MovementQuery query;
        query.from = QDate(2024, 1, 1);
        query.to = QDate(2024, 12, 31);
        query.withDetail = detail;
        qint64 lines = 0;
        const double ms = Dovrak::Bench::timed([&] {
            return Dovrak::Stock::forEachMovement(db, query,
                                                  [&](const Dovrak::Stock::Movement &) {
                                                      ++lines;
                                                      return true;
                                                  })
                .ok();
        });
        if (ms < 0)
            return false;
        std::printf("the year's %lld movements read %s: %.1f ms\n", lines, detail ? "with the detail fields" : "alone", ms);
    }
    return true;
}

bool timeBillSums(const QSqlDatabase &db, int runs)
{
    // The first summary alone, for the memory it takes with its grid.
    {
        Dovrak::Ledger::BillSumCriteria criteria;
        criteria.from = QDate(2024, 1, 1);
        criteria.to = QDate(2024, 12, 31);
        Dovrak::Report::ResultGridView grid;
        Dovrak::Result<Dovrak::Ledger::BillSumRows> table = Dovrak::Ledger::billSumRows(db, criteria, {});
        if (!table)
            return false;
        grid.showSource(std::make_unique<Dovrak::Ledger::BillSumRows>(std::move(*table)));
        std::printf("peak memory after the year's first summary and its grid: %.0f MiB (target < 200 MiB)\n",
                    Dovrak::Bench::peakMiB());
    }
    if (!timeBillSumReading(db))
        return false;
    double yearSummary = 0;
    double yearBare = 0;
    if (!timeBillSum(db, QStringLiteral("year"), QDate(2024, 1, 1), QDate(2024, 12, 31), runs, &yearSummary, &yearBare))
        return false;
    double monthSummary = 0;
    double monthBare = 0;
    if (!timeBillSum(db, QStringLiteral("month"), QDate(2024, 3, 1), QDate(2024, 3, 31), runs, &monthSummary, &monthBare))
        return false;
    Dovrak::Bench::printReference(QStringLiteral("the bill summary"),
                                  QStringLiteral("the plain SQL on the SQLite C API that sums the lines of the dates on their "
                                                 "sides by item, warehouse and project ids, then joins the names and orders by "
                                                 "the item code and the names; the two take turns going first"));
    Dovrak::Bench::printRatio(QStringLiteral("the bill summary of the year (target <= 2000 ms)"), yearSummary, yearBare);
    Dovrak::Bench::printRatio(QStringLiteral("the bill summary of a month"), monthSummary, monthBare, 1.5);
    Dovrak::Bench::printPeakMemory(QStringLiteral("the summaries and the plain SQL"));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    return Dovrak::Bench::freshCopyMain<QApplication>(argc, argv, BillSumBenchConnection, timeBillSums);
}
