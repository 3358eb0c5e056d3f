// Times the daily and the date-range receive–issue–stock reports on the synthetic account set:
//   dovrak_bench_daily [--lines N] [--items N] [--warehouses N] [--runs N] [--cache FOLDER]
// The set (by default 10,000 items, 20 warehouses, 1,000,000 bill lines over 2024) is made once and
// kept in the cache folder; every run works on a fresh copy. Measured, in one run, each by warehouse
// with transfers and stocktakes:
// - the daily report of 16 December and the date-range report of the year: the computation, the grid
//   rows and the result grid's model filled, as OK does it (target <= 2 s each), with the peak memory
//   after each and the most held while one ran, the previous result let go of as the window does
//   (target <= 200 MiB), apart from the plain references';
// - beside each, the fastest plain reading of the same rows on the SQLite C API (plainDaily), the two
//   taking turns going first: the ratio is printed against it;
// - after them, the plain SQL of the same rows: the lines grouped by item and warehouse ids into
//   opening, receipts and issues by GROUP BY inside SQLite, read to the end;
// - every cell of each report's rows, its total row too, beside the plain reading's rows laid out as the
//   report lays them out and the total added up from them, each difference printed (row, column, both
//   values).
// Prints one line per measurement; ends with 1 where a cell differs.

#include "bench/benchsupport.h"
#include "bench/benchtiming.h"
#include "bench/cellcomparison.h"
#include "bench/plainreading.h"
#include "bench/sqlitetrace.h"
#include "common/db/dates.h"
#include "common/db/numbers.h"
#include "common/query/ranges.h"
#include "common/report/windows/resultgrid.h"
#include "reports/stocksummary/inoutdaily.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QSqlDatabase>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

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

struct PlainDailySums
{
    double qty1 = 0; // opening
    double qty2 = 0; // receipts
    double qty3 = 0; // issues
};

// One row of a report by item and warehouse, its texts where they were read.
struct PlainDailyRow
{
    const Bench::Plain::ItemTexts *item = nullptr;
    const Bench::Plain::Named *warehouse = nullptr;
    PlainDailySums sums;
    double qty4 = 0; // closing
};

// The fastest plain way to make a report's rows on the SQLite C API: the units, items and warehouses
// read once into tables by id, the counted bills up to the end once into a table by id, then the opening
// rows and every line once each in the order they are stored, each item's few warehouses summed in a
// short list (the lists in a table by item id) into opening, receipts and issues, each line and each
// opening row turned from the unit it was stored in into its item's unit. The lines are read from the
// table rather than through the covering item index in the order of the item: the unit each line needs
// is not in that index, and fetching it line by line from the table costs many times the whole scan.
// The rows with nothing left out and the rest sorted by item and warehouse code in memory.
bool plainDaily(sqlite3 *db, const StockSummary::DailyCriteria &criteria, int decimals, Bench::Plain::ClosingFigures *figures,
                const std::function<void(const PlainDailyRow &)> &listed = {})
{
    namespace Plain = Bench::Plain;
    Plain::Statement unitRows(db, "SELECT fitemid, fname, fxs FROM tblMeasureUnit");
    Plain::Statement itemRows(db, Plain::ItemTextsSql);
    Plain::Statement warehouseRows(db, "SELECT fitemid, fnumber, fname FROM tblStock");
    Plain::Statement billRows(db,
                              "SELECT finterid, ftrantype, fstockid1, fstockid2, fdate FROM icstockbill"
                              " WHERE fcancellation = 0 AND ftrantype BETWEEN 1 AND 9 AND fdate < ?");
    Plain::Statement openings(db,
                              "SELECT fitemid, fstockid, funitid, fqty FROM tblStockbal WHERE ifnull(ftypeid, 0) NOT IN (1, 2)");
    Plain::Statement lines(db, "SELECT fitemid, finterid, funitid, fqty FROM icstockbillentry");
    const QDate to = criteria.report == StockSummary::DailyReport::Daily ? criteria.from : criteria.to;
    if (!billRows.bind(1, Db::dayAfter(to).toStdString()))
        return Plain::failed(db, "daily");
    std::unordered_map<sqlite3_int64, std::pair<std::string, double>> units;
    while (unitRows.next())
        units[unitRows.integer(0)] = {std::string(unitRows.text(1)), unitRows.number(2)};
    bool read = unitRows.finished();
    std::unordered_map<sqlite3_int64, Plain::ItemTexts> items = Plain::readItems(itemRows, &read);
    // The name of the item's unit: the unit record's, or the item's own unit text where it has none.
    for (auto &[id, item] : items) {
        const auto unit = units.find(item.unitId);
        if (unit != units.end() && !unit->second.first.empty())
            item.unit = unit->second.first;
    }
    const std::unordered_map<sqlite3_int64, Plain::Named> warehouses = Plain::readNamed(warehouseRows, &read);
    if (!read)
        return Plain::failed(db, "daily names");

    // What turns a quantity of a line or an opening row, in the unit it was stored in, into one of its
    // item's unit: 1 where either unit is unknown or has no factor above 0.
    const auto factorOf = [&](sqlite3_int64 itemId, sqlite3_int64 unitId) {
        if (unitId == 0)
            return 1.0;
        const auto item = items.find(itemId);
        if (item == items.end() || item->second.unitId == unitId)
            return 1.0;
        const auto lineUnit = units.find(unitId);
        const auto itemUnit = units.find(item->second.unitId);
        if (lineUnit == units.end() || itemUnit == units.end() || lineUnit->second.second <= 0 || itemUnit->second.second <= 0)
            return 1.0;
        return lineUnit->second.second / itemUnit->second.second;
    };
    const int fromDay = Plain::dayNumber(Db::isoDate(criteria.from).toStdString());
    Plain::Bills bills;
    if (!bills.read(billRows))
        return false;
    Plain::TableById<Plain::WarehouseSums<PlainDailySums>> sums; // by item
    while (openings.next()) {
        const sqlite3_int64 item = openings.integer(0);
        sums.at(item).at(openings.integer(1)).qty1 += openings.number(3) * factorOf(item, openings.integer(2));
    }
    while (lines.next()) {
        const Plain::Bill &bill = bills[lines.integer(1)];
        if (bill.type == 0)
            continue;
        const sqlite3_int64 item = lines.integer(0);
        const double qty = lines.number(3) * factorOf(item, lines.integer(2));
        Plain::WarehouseSums<PlainDailySums> &itemSums = sums.at(item);
        Plain::forEachSide(bill, [&](sqlite3_int64 stock, int type, double sign) {
            if (bill.day >= fromDay) {
                if ((type == 9 || type == 10) && !criteria.withTransfers)
                    return;
                if ((type == 5 || type == 6) && !criteria.withStocktakes)
                    return;
            }
            PlainDailySums &sum = itemSums.at(stock);
            if (bill.day < fromDay)
                sum.qty1 += sign * qty;
            else if (Plain::issuing(type))
                sum.qty3 += qty;
            else
                sum.qty2 += sign * qty;
        });
    }
    if (!openings.finished() || !lines.finished())
        return Plain::failed(db, "daily lines");

    static const Plain::ItemTexts unknownItem;
    static const Plain::Named unknownWarehouse;
    std::vector<PlainDailyRow> rows;
    sums.forEach([&](sqlite3_int64 itemId, const Plain::WarehouseSums<PlainDailySums> &itemSums) {
        const auto item = items.find(itemId);
        for (const auto &[stock, sum] : itemSums) {
            const double qty4 = sum.qty1 + sum.qty2 - sum.qty3;
            if (Plain::roundsToZero(sum.qty1, decimals) && Plain::roundsToZero(sum.qty2, decimals)
                && Plain::roundsToZero(sum.qty3, decimals) && Plain::roundsToZero(qty4, decimals))
                continue;
            const auto warehouse = warehouses.find(stock);
            rows.push_back({item != items.end() ? &item->second : &unknownItem,
                            warehouse != warehouses.end() ? &warehouse->second : &unknownWarehouse, sum, qty4});
        }
    });
    *figures = Plain::sortByItemAndWarehouse(rows);
    if (listed) {
        for (const PlainDailyRow &row : rows)
            listed(row);
    }
    return true;
}

// A row of a report by warehouse as it shows a row of the plain reading: the item's code, the day (of
// the daily report alone), the warehouse, the item's texts, the four quantities, the unit and the
// stock limits.
Bench::CellRow dailyRowCells(const PlainDailyRow &row, const QString &day)
{
    using Bench::textCell;
    const Bench::Plain::ItemTexts &item = *row.item;
    return {textCell(item.code),
            textCell(day),
            textCell(row.warehouse->name),
            textCell(item.code),
            textCell(item.name),
            textCell(item.model),
            Bench::shownFigure(row.sums.qty1),
            Bench::shownFigure(row.sums.qty2),
            Bench::shownFigure(row.sums.qty3),
            Bench::shownFigure(row.qty4),
            textCell(item.unit),
            Bench::shownFigure(item.minQty),
            Bench::shownFigure(item.maxQty)};
}

// The grid's column of the opening quantity by warehouse; the receipts, issues and closing follow it.
constexpr int DailyQty1Column = 6;

// The total row of a report by warehouse as it adds up the plain reading's rows: "合计" in the day's
// column and the sums of the four quantities, every other cell empty.
Bench::CellRow dailyTotalCells(const PlainDailySums &sums, double qty4)
{
    Bench::CellRow cells(13);
    cells[1] = Bench::textCell(QStringLiteral("合计"));
    const double quantities[] = {sums.qty1, sums.qty2, sums.qty3, qty4};
    for (int k = 0; k < 4; ++k)
        cells[size_t(DailyQty1Column + k)] = Bench::shownFigure(quantities[k]);
    return cells;
}

// The decimals a report by warehouse shows each column with, the reference's own: the four quantities
// and the stock limits to the quantity decimals, the texts none.
std::vector<Bench::ShownDecimals> dailyColumnDecimals(int quantityDecimals)
{
    std::vector<Bench::ShownDecimals> decimals(13);
    for (const int c : {DailyQty1Column, DailyQty1Column + 1, DailyQty1Column + 2, DailyQty1Column + 3, 11, 12})
        decimals[size_t(c)] = std::max(0, quantityDecimals);
    return decimals;
}

// The report's rows beside the plain reading's laid out as the report lays them out, the total row
// added up from them. True when every cell is the same.
bool dailySameCells(const QSqlDatabase &db, const StockSummary::DailyCriteria &criteria,
                    const StockSummary::DailySettings &settings, const QString &what)
{
    Result<StockSummary::DailyRows> table = StockSummary::inOutDailyRows(db, criteria, settings);
    if (!table) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(what), qPrintable(table.error()));
        return false;
    }
    const QString day = criteria.report == StockSummary::DailyReport::Daily ? Query::dateText(criteria.from) : QString();
    Bench::ReportComparison comparison({.what = what}, *table, dailyColumnDecimals(settings.quantityDecimals));
    PlainDailySums total;
    double totalQty4 = 0;
    Bench::Plain::ClosingFigures figures;
    if (!plainDaily(Bench::sqliteHandle(db), criteria, settings.quantityDecimals, &figures, [&](const PlainDailyRow &row) {
            comparison.expect({Report::RowKind::Data, dailyRowCells(row, day)});
            total.qty1 += row.sums.qty1;
            total.qty2 += row.sums.qty2;
            total.qty3 += row.sums.qty3;
            totalQty4 += row.qty4;
        }))
        return false;
    if (figures.rows > 0)
        comparison.expect({Report::RowKind::Total, dailyTotalCells(total, totalQty4)});
    return comparison.finish();
}

// The settings both reports run with.
StockSummary::DailySettings benchDailySettings()
{
    StockSummary::DailySettings settings;
    settings.quantityDecimals = 2;
    return settings;
}

bool timeOneDailyReport(const QSqlDatabase &db, const StockSummary::DailyCriteria &criteria, const QString &what, int runs)
{
    const StockSummary::DailySettings settings = benchDailySettings();
    qint64 rows = 0;
    Bench::Plain::ClosingFigures plain;
    Report::ResultGridView grid;
    // The most the process held during a report, the previous one let go of as the window does: the plain
    // reading's rows and the page cache are not the report's.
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
        [&] { return plainDaily(Bench::sqliteHandle(db), criteria, settings.quantityDecimals, &plain); }, &reportPeak, &times);
    if (!timedOk)
        return false;
    const QList<double> &report = times.measured;
    const QList<double> &reference = times.reference;
    qint64 bareRows = 0;
    const QList<double> bare = Bench::timedRuns(runs, [&] { return bareDaily(db, criteria.from, criteria.to, &bareRows); });
    if (bare.isEmpty())
        return false;
    Bench::printRuns(QStringLiteral("%1 (%2 rows)").arg(what).arg(rows), report, 60);
    Bench::printRuns(QStringLiteral("plain reading of its rows (%1 rows)").arg(plain.rows), reference, 60);
    Bench::printRuns(QStringLiteral("plain SQL GROUP BY of its rows (%1 rows)").arg(bareRows), bare, 60);
    Bench::printRatio(what, Bench::median(report), Bench::median(reference));
    Bench::printWithinTarget(QStringLiteral("%1, median").arg(what), Bench::median(report), QStringLiteral("ms"), 2000);
    Bench::printRatio(QStringLiteral("%1, to the plain SQL GROUP BY").arg(what), Bench::median(report), Bench::median(bare));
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
    Bench::printReference(
        QStringLiteral("the daily reports"),
        QStringLiteral("the plain reading of the same rows on the SQLite C API through prepared statements: "
                       "the units, items and warehouses once into tables by id, the counted bills up to the "
                       "end once into a table by id, the opening rows and the lines once each as stored, "
                       "each item's warehouses summed in a short list into opening, receipts and issues in "
                       "the item's unit, the empty rows left out and the rows sorted by item and warehouse code "
                       "in memory; the two take turns going first"));
    const QString dailyWhat = QStringLiteral("daily report, 16 December, by warehouse");
    const QString yearWhat = QStringLiteral("date-range report, the year, by warehouse");
    const bool ok = timeOneDailyReport(db, daily, dailyWhat, runs) && timeOneDailyReport(db, year, yearWhat, runs);
    Bench::printPeakMemory(QStringLiteral("the reports and the plain SQL"));
    // The cells are compared once every report is timed: the rows laid out for the comparison would
    // otherwise stay with the process's heap and count in the next report's peak memory.
    const StockSummary::DailySettings settings = benchDailySettings();
    bool same = true;
    for (const auto &[criteria, what] : {std::pair{daily, dailyWhat}, std::pair{year, yearWhat}})
        same = dailySameCells(db, criteria, settings, what) && same;
    if (!same)
        std::printf("a report's cells differ from its plain reading's\n");
    return ok && same;
}

} // namespace

int main(int argc, char **argv)
{
    return Bench::freshCopyMain<QApplication>(argc, argv, DailyBenchConnection, timeDailyReports);
}
