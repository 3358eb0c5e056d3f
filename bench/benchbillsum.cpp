// Times the bill summary (收发单据汇总表) on the synthetic account set:
//   dovrak_bench_billsum [--lines N] [--items N] [--warehouses N] [--runs N] [--cache FOLDER]
// The set (by default 10,000 items in ten categories, 20 warehouses, 1,000,000 bill lines over 2024)
// is made once and kept in the cache folder; every run works on a fresh copy. Measured, in one run:
// - the year's summary over every item, warehouse and project: the computation and the result grid's
//   model filled, as 查询 does it (target <= 2 s, and within 1.3 times its plain reading), with the peak
//   memory (target < 200 MiB);
// - a month's summary the same way (target: within 1.5 times its plain reading);
// - of each, the split of its time: the rows computed, and the grid's model filled (the grid weighs every
//   figure of every row to fit its columns), which its plain reading does not do;
// - beside each, the fastest plain reading of the same rows on the SQLite C API (plainbillsum.h, which
//   owes nothing to the program's code), the two taking turns going first: the ratio is printed against
//   it, on the clock and in the processor time of the thread;
// - after them, the plain SQL of the same rows: the lines of the dates, each on its side, summed by
//   item, warehouse and project ids by GROUP BY inside SQLite, then named and ordered by code and
//   names, read to the end;
// - once both are timed, every cell of each summary's rows, its total row too, beside its plain
//   reading's rows laid out as the summary lays them out and the total added up from what they show,
//   each difference printed (row, column, both values).
// Prints one line per measurement; ends with 1 where a cell differs.

#include "bench/benchsupport.h"
#include "bench/benchtiming.h"
#include "bench/cellcomparison.h"
#include "bench/plainbillsum.h"
#include "bench/plainreading.h"
#include "bench/sqlitetrace.h"
#include "common/db/dates.h"
#include "common/report/windows/resultgrid.h"
#include "common/stock/billmovements.h"
#include "reports/ledger/billsum.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QSqlDatabase>

#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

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

// The decimals the summary measured shows its quantities and prices with.
constexpr int BillSumQtyDecimals = 2;
constexpr int BillSumPriceDecimals = 2;

// The dates from `from` to `to` as the plain reading takes them.
Dovrak::Bench::Plain::BillSumSelection plainBillSumSelection(const QDate &from, const QDate &to)
{
    return {.from = from.toString(Qt::ISODate).toStdString(),
            .toExclusive = to.addDays(1).toString(Qt::ISODate).toStdString(),
            .qtyDecimals = BillSumQtyDecimals};
}

// The plain reading of the summary of `from` to `to` (plainbillsum.h).
bool plainBillSum(const QSqlDatabase &db, const QDate &from, const QDate &to, Dovrak::Bench::Plain::RowFigures *figures,
                  const std::function<void(const Dovrak::Bench::Plain::BillSumRow &)> &listed = {})
{
    return Dovrak::Bench::Plain::billSum(Dovrak::Bench::sqliteHandle(db), plainBillSumSelection(from, to), figures, listed);
}

// The settings the summary is measured with.
Dovrak::Ledger::LedgerSettings billSumSettings()
{
    Dovrak::Ledger::LedgerSettings settings;
    settings.quantityDecimals = BillSumQtyDecimals;
    settings.priceDecimals = BillSumPriceDecimals;
    return settings;
}

// The received and the issued quantity (rounded to the quantity decimals), price and amount of `sums`
// into `cells`, each side priced by its amount over its quantity as shown.
void billSumFigureCells(Dovrak::Bench::CellRow &cells, const Dovrak::Bench::Plain::BillSumSums &sums)
{
    using namespace Dovrak::Ledger::BillSumCol;
    const std::pair<double, double> sides[] = {{sums.inQty, sums.inAmount}, {sums.outQty, sums.outAmount}};
    for (const int first : {int(InQty), int(OutQty)}) {
        const auto &[qty, amount] = sides[first == InQty ? 0 : 1];
        cells[size_t(first)] = Dovrak::Bench::shownFigure(qty);
        cells[size_t(first) + 1] = Dovrak::Bench::shownPrice(amount, qty, BillSumPriceDecimals,
                                                             {.qtyDecimals = BillSumQtyDecimals});
        cells[size_t(first) + 2] = Dovrak::Bench::shownFigure(amount);
    }
}

// The sums of a row as the summary shows them: its quantities rounded to the quantity decimals.
Dovrak::Bench::Plain::BillSumSums billSumShown(const Dovrak::Bench::Plain::BillSumSums &sums)
{
    return {Dovrak::Bench::Plain::billSumShownQty(sums.inQty, BillSumQtyDecimals), sums.inAmount,
            Dovrak::Bench::Plain::billSumShownQty(sums.outQty, BillSumQtyDecimals), sums.outAmount};
}

// The decimals the summary shows each column with, the reference's own: each side's quantity and price
// to their decimals, its amount to cents, the texts none.
std::vector<Dovrak::Bench::ShownDecimals> billSumDecimals()
{
    using namespace Dovrak::Ledger::BillSumCol;
    std::vector<Dovrak::Bench::ShownDecimals> decimals(Count);
    for (const int first : {int(InQty), int(OutQty)}) {
        decimals[size_t(first)] = BillSumQtyDecimals;
        decimals[size_t(first) + 1] = BillSumPriceDecimals;
        decimals[size_t(first) + 2] = 2;
    }
    return decimals;
}

// A row of the summary as it shows a row of the plain reading: the item's code (the drill-down's key),
// the warehouse's and the project's name, the item's code, name, model and unit, and the figures.
Dovrak::Bench::CellRow billSumCells(const Dovrak::Bench::Plain::BillSumRow &row)
{
    using namespace Dovrak::Ledger::BillSumCol;
    using Dovrak::Bench::textCell;
    Dovrak::Bench::CellRow cells(Count);
    cells[Key] = textCell(std::string_view(row.item->code));
    cells[Warehouse] = textCell(std::string_view(*row.warehouse));
    cells[Project] = textCell(std::string_view(*row.project));
    cells[ItemCode] = textCell(std::string_view(row.item->code));
    cells[ItemName] = textCell(std::string_view(row.item->name));
    cells[Model] = textCell(std::string_view(row.item->model));
    cells[Unit] = textCell(std::string_view(row.item->unit));
    billSumFigureCells(cells, billSumShown(*row.sums));
    return cells;
}

// Every row of the summary of `from` to `to` beside its plain reading's laid out as the summary lays
// them out, and the total row beside the sums of what they show. True when every cell is the same.
bool billSumSameCells(const QSqlDatabase &db, const QString &what, const QDate &from, const QDate &to)
{
    Dovrak::Ledger::BillSumCriteria criteria;
    criteria.from = from;
    criteria.to = to;
    const Dovrak::Result<Dovrak::Ledger::BillSumRows> table = Dovrak::Ledger::billSumRows(db, criteria, billSumSettings());
    if (!table) {
        std::fprintf(stderr, "summary: %s\n", qPrintable(table.error()));
        return false;
    }
    Dovrak::Bench::ReportComparison comparison({.what = QStringLiteral("the bill summary, %1").arg(what)}, *table,
                                               billSumDecimals());
    Dovrak::Bench::Plain::BillSumSums total;
    Dovrak::Bench::Plain::RowFigures figures;
    if (!plainBillSum(db, from, to, &figures, [&](const Dovrak::Bench::Plain::BillSumRow &row) {
            comparison.expect({Dovrak::Report::RowKind::Data, billSumCells(row)});
            const Dovrak::Bench::Plain::BillSumSums shown = billSumShown(*row.sums);
            total.inQty += shown.inQty;
            total.inAmount += shown.inAmount;
            total.outQty += shown.outQty;
            total.outAmount += shown.outAmount;
        }))
        return false;
    if (figures.rows > 0) {
        Dovrak::Bench::CellRow cells(Dovrak::Ledger::BillSumCol::Count);
        cells[Dovrak::Ledger::BillSumCol::Warehouse] = Dovrak::Bench::textCell(QStringLiteral("合计"));
        billSumFigureCells(cells, total);
        comparison.expect({Dovrak::Report::RowKind::Total, std::move(cells)});
    }
    return comparison.finish();
}

// The medians of a summary, of its plain reading and of its plain SQL.
struct BillSumMedians
{
    double summary = 0;
    double computed = 0; // of the summary's time, the rows computed
    double filled = 0;   // and the grid's model filled with them
    double plain = 0;
    double bare = 0;
    double summaryThread = 0; // the processor time of the thread that made the summary
    double plainThread = 0;   // and its plain reading
};

// The processor time of the calling thread so far, in milliseconds: beside the clock, a figure that
// other programs' load on the machine sways less.
double threadMs()
{
    timespec spent{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
    return double(spent.tv_sec) * 1e3 + double(spent.tv_nsec) / 1e6;
}

// The milliseconds `work` took on the clock, or -1 when it failed, and its thread's processor time
// appended to `threadTimes` outside the warm-up run (`counted` false).
double timedWithThread(bool counted, QList<double> &threadTimes, const std::function<bool()> &work)
{
    const double start = threadMs();
    const double ms = Dovrak::Bench::timed(work);
    if (counted && ms >= 0)
        threadTimes.append(threadMs() - start);
    return ms;
}

// Times the summary of `from` to `to` beside its plain reading, then its plain SQL.
bool timeBillSum(const QSqlDatabase &db, const QString &what, const QDate &from, const QDate &to, int runs,
                 BillSumMedians *medians)
{
    Dovrak::Ledger::BillSumCriteria criteria;
    criteria.from = from;
    criteria.to = to;
    const Dovrak::Ledger::LedgerSettings settings = billSumSettings();
    qint64 rows = 0;
    double inQty = 0;
    Dovrak::Bench::Plain::RowFigures plain;
    Dovrak::Report::ResultGridView grid;
    Dovrak::Bench::RunsBeside times;
    QList<double> computed;
    QList<double> filled;
    QList<double> summaryThread;
    QList<double> plainThread;
    int plainRun = -1; // the plain reading's runs so far, the first the warm-up
    const bool timedOk = Dovrak::Bench::timeBeside(
        runs,
        [&](int run) {
            QElapsedTimer split;
            double computedMs = 0;
            const double ms = timedWithThread(run >= 0, summaryThread, [&] {
                split.start();
                Dovrak::Result<Dovrak::Ledger::BillSumRows> table = Dovrak::Ledger::billSumRows(db, criteria, settings);
                if (!table) {
                    std::fprintf(stderr, "summary: %s\n", qPrintable(table.error()));
                    return false;
                }
                computedMs = split.nsecsElapsed() / 1e6;
                rows = table->rowCount();
                inQty = rows > 0 ? table->value(int(rows) - 1, Dovrak::Ledger::BillSumCol::InQty).toDouble() : 0;
                grid.showSource(std::make_unique<Dovrak::Ledger::BillSumRows>(std::move(*table)), run > -1);
                return true;
            });
            if (run >= 0 && ms >= 0) {
                computed.append(computedMs);
                filled.append(ms - computedMs);
            }
            return ms;
        },
        [&] { return timedWithThread(plainRun++ >= 0, plainThread, [&] { return plainBillSum(db, from, to, &plain); }); },
        &times);
    if (!timedOk)
        return false;
    qint64 bareRows = 0;
    const QList<double> bare = Dovrak::Bench::timedRuns(runs, [&] { return bareBillSum(db, from, to, &bareRows); });
    if (bare.isEmpty())
        return false;
    const QList<double> &summary = times.measured;
    Dovrak::Bench::printRuns(QStringLiteral("summary, %1 (%2 rows with the total)").arg(what).arg(rows), summary, 60);
    Dovrak::Bench::printRuns(QStringLiteral("  of it the rows computed, %1").arg(what), computed, 60);
    Dovrak::Bench::printRuns(QStringLiteral("  of it the grid's model filled, %1").arg(what), filled, 60);
    Dovrak::Bench::printRuns(QStringLiteral("plain reading of the same rows, %1 (%2 rows)").arg(what).arg(plain.rows),
                             times.reference, 60);
    Dovrak::Bench::printRuns(QStringLiteral("plain GROUP BY of the same rows, %1 (%2 rows)").arg(what).arg(bareRows), bare, 60);
    Dovrak::Bench::printRuns(QStringLiteral("summary, %1, its thread's processor time").arg(what), summaryThread, 60);
    Dovrak::Bench::printRuns(QStringLiteral("plain reading, %1, its thread's processor time").arg(what), plainThread, 60);
    Dovrak::Bench::Plain::printBeside("the summary", plain.rows, rows > 0 ? rows - 1 : 0, plain.qty, inQty);
    medians->summary = Dovrak::Bench::median(summary);
    medians->computed = Dovrak::Bench::median(computed);
    medians->filled = Dovrak::Bench::median(filled);
    medians->plain = Dovrak::Bench::median(times.reference);
    medians->bare = Dovrak::Bench::median(bare);
    medians->summaryThread = Dovrak::Bench::median(summaryThread);
    medians->plainThread = Dovrak::Bench::median(plainThread);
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
    BillSumMedians year;
    if (!timeBillSum(db, QStringLiteral("year"), QDate(2024, 1, 1), QDate(2024, 12, 31), runs, &year))
        return false;
    BillSumMedians month;
    if (!timeBillSum(db, QStringLiteral("month"), QDate(2024, 3, 1), QDate(2024, 3, 31), runs, &month))
        return false;
    Dovrak::Bench::printReference(
        QStringLiteral("the bill summary"),
        QStringLiteral("the plain reading of the same rows on the SQLite C API through prepared "
                       "statements, owing nothing to the program's code: the counted bills of the dates once into a "
                       "table by id (over the ids they span) with their projects, their lines once (where the dates "
                       "hold most bills the items in the order of their codes, each item's lines through the covering "
                       "item index, in one statement, else those of the bills alone through the index by bill, their "
                       "sides kept in one list on huge pages sorted once by the ranks of the items' codes), each on its "
                       "sides, each item's sides summed by warehouse and project in the order of the names' ranks by "
                       "sorting them, the names read once by id and ranked; the two take turns going first"));
    Dovrak::Bench::printRatio(QStringLiteral("the bill summary of the year (target <= 2000 ms)"), year.summary, year.plain, 1.3);
    Dovrak::Bench::printRatio(QStringLiteral("the bill summary of the year, to the plain SQL GROUP BY"), year.summary, year.bare);
    Dovrak::Bench::printRatio(QStringLiteral("the bill summary of the year, its thread's processor time"), year.summaryThread,
                              year.plainThread, 1.3);
    Dovrak::Bench::printRatio(QStringLiteral("the bill summary of a month"), month.summary, month.plain, 1.5);
    Dovrak::Bench::printRatio(QStringLiteral("the bill summary of a month, its thread's processor time"), month.summaryThread,
                              month.plainThread, 1.5);
    Dovrak::Bench::printRatio(QStringLiteral("the bill summary of a month, its rows computed alone (the grid's model filled "
                                             "in %1 ms besides)")
                                  .arg(month.filled, 0, 'f', 1),
                              month.computed, month.plain);
    Dovrak::Bench::printRatio(QStringLiteral("the bill summary of a month, to the plain SQL GROUP BY"), month.summary,
                              month.bare);
    Dovrak::Bench::printPeakMemory(QStringLiteral("the summaries and the plain SQL"));
    // The cells are compared once both summaries are timed: the rows read for the comparison would
    // otherwise stay with the process's heap and count in the next summary's peak memory.
    const bool yearSame = billSumSameCells(db, QStringLiteral("year"), QDate(2024, 1, 1), QDate(2024, 12, 31));
    const bool same = billSumSameCells(db, QStringLiteral("month"), QDate(2024, 3, 1), QDate(2024, 3, 31)) && yearSame;
    if (!same)
        std::printf("a summary's cells differ from its plain reading's\n");
    return same;
}

} // namespace

int main(int argc, char **argv)
{
    return Dovrak::Bench::freshCopyMain<QApplication>(argc, argv, BillSumBenchConnection, timeBillSums);
}
