// Times the receive–issue–stock summary on the synthetic account set:
//   dovrak_bench_stocksummary [--lines N] [--items N] [--warehouses N] [--runs N] [--cache FOLDER]
// The set (by default 10,000 items in ten categories, 20 warehouses, 1,000,000 bill lines over 2024)
// is made once and kept in the cache folder; every run works on a fresh copy. Measured, in one run:
// - the year's summary over every item, by warehouse, with transfers: the computation, the grid rows
//   and the result grid's model filled, as OK does it (target <= 2 s), with the peak memory after the
//   first and the most held while any one ran, the previous result let go of as the window does
//   (target <= 200 MiB), apart from the plain references';
// - beside it, the fastest plain reading of the same item rows on the SQLite C API (plainSummary), the
//   two taking turns going first: the ratio is printed against it;
// - after them, the plain SQL of the same item rows: the year's lines grouped by item and warehouse ids
//   into opening, receipts and issues by GROUP BY inside SQLite, read to the end.
// With --lines above a million the summary is measured on a million lines as well, and its time and
// peak memory at both sizes set beside each other (target: at most 4.5 times the time for four times
// the lines). Once every size is timed, every cell of the summary's rows at the lines asked for — its
// item rows, the subtotal row of each item category and the total row — is set beside the plain
// reading's rows laid out as the summary lays them out, the subtotals and the total added up from
// them, each difference printed (row, column, both values). Prints one line per measurement; ends with
// 1 where a cell differs.

#include "bench/benchsupport.h"
#include "bench/benchtiming.h"
#include "bench/cellcomparison.h"
#include "bench/plainreading.h"
#include "bench/referencerounding.h"
#include "bench/sqlitetrace.h"
#include "common/db/dates.h"
#include "common/db/numbers.h"
#include "common/query/ranges.h"
#include "common/report/windows/resultgrid.h"
#include "reports/stocksummary/stocksummary.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QSqlDatabase>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

using namespace Dovrak;
using Dovrak::Bench::timed;

namespace {

const QString StockSummaryConnection = QStringLiteral("bench-stocksummary");

// The grid's column of the opening quantity; the price and amount follow it, then the receipts', the
// issues' and the closing ones in the same way.
constexpr int SummaryQty1Column = 8;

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

struct PlainSummarySums
{
    double qty1 = 0; // opening
    double amount1 = 0;
    double qty2 = 0; // receipts
    double amount2 = 0;
    double qty3 = 0; // issues
    double amount3 = 0;
};

// One row of the summary by item and warehouse, its texts where they were read.
struct PlainSummaryRow
{
    const Bench::Plain::ItemTexts *item = nullptr;
    const Bench::Plain::Named *warehouse = nullptr;
    PlainSummarySums sums;
    double qty4 = 0; // closing
    double amount4 = 0;
};

// The closing figure of an opening, receipts and issues as the summary works it out: each rounded to
// `decimals` first (halves to even, as the system rounds the figures it works out), then the receipts
// added and the issues taken away; a figure of those decimals, so that the sum is rounded to them again
// (which takes away only the error of the additions).
double plainClosing(double opening, double receipts, double issues, int decimals)
{
    const auto rounded = [decimals](double figure) {
        return Bench::roundedFigure(figure, decimals, Bench::Halves::ToEven).value_or(std::numeric_limits<double>::quiet_NaN());
    };
    return rounded(rounded(opening) + rounded(receipts) - rounded(issues));
}

// The decimals the summary rounds amounts to before it works out the closing amount.
constexpr int PlainClosingAmountDecimals = 3;

// The fastest plain way to make the summary's item rows on the SQLite C API: the items and warehouses
// read once into tables by id, the counted bills up to the end once into a table by id, then the opening
// rows and every line (through the covering item index) side by side in the order of the item, each
// item's few warehouses summed in a short list into opening, receipts and issues (a line whose quantity
// rounds to 0 counting nowhere, a transfer an issue at its sending warehouse), the empty rows left out,
// and the rows sorted by item and warehouse code in memory; with `listed`, the rows handed to it in
// that order once all are made.
bool plainSummary(sqlite3 *db, const QDate &from, const QDate &to, int decimals, Bench::Plain::ClosingFigures *figures,
                  const std::function<void(const std::vector<PlainSummaryRow> &)> &listed = {})
{
    namespace Plain = Bench::Plain;
    Plain::Statement itemRows(db, Plain::ItemTextsSql);
    Plain::Statement warehouseRows(db, "SELECT fitemid, fnumber, fname FROM tblStock");
    Plain::Statement billRows(db,
                              "SELECT finterid, ftrantype, fstockid1, fstockid2, fdate FROM icstockbill"
                              " WHERE fcancellation = 0 AND ftrantype IN (1, 3, 5, 9) AND fdate < ?");
    Plain::Statement openings(db,
                              "SELECT fitemid, fstockid, fqty, famount FROM tblStockbal"
                              " WHERE ifnull(ftypeid, 0) NOT IN (1, 2) ORDER BY fitemid");
    Plain::Statement lines(db,
                           "SELECT fitemid, finterid, fqty, famount FROM icstockbillentry ORDER BY fitemid, finterid, fentryid");
    if (!billRows.bind(1, Db::dayAfter(to).toStdString()))
        return Plain::failed(db, "summary");
    bool read = true;
    const std::unordered_map<sqlite3_int64, Plain::ItemTexts> items = Plain::readItems(itemRows, &read);
    const std::unordered_map<sqlite3_int64, Plain::Named> warehouses = Plain::readNamed(warehouseRows, &read);
    if (!read)
        return Plain::failed(db, "summary names");

    const int fromDay = Plain::dayNumber(Db::isoDate(from).toStdString());
    static const Plain::ItemTexts unknownItem;
    static const Plain::Named unknownWarehouse;
    Plain::Bills bills;
    Plain::WarehouseSums<PlainSummarySums> sums;
    std::vector<PlainSummaryRow> rows;
    const bool done = bills.read(billRows)
        && Plain::forEachItem(openings, lines,
                              Plain::ItemVisits{
                                  [&](sqlite3_int64) { sums.clear(); },
                                  [&](sqlite3_int64, const Plain::Statement &row) {
                                      if (Plain::roundsToZero(row.number(2), decimals))
                                          return;
                                      PlainSummarySums &sum = sums.at(row.integer(1));
                                      sum.qty1 += row.number(2);
                                      sum.amount1 += row.number(3);
                                  },
                                  [&](sqlite3_int64, const Plain::Statement &line) {
                                      const Plain::Bill &bill = bills[line.integer(1)];
                                      const double qty = line.number(2);
                                      const double amount = line.number(3);
                                      if (bill.type == 0 || Plain::roundsToZero(qty, decimals))
                                          return;
                                      Plain::forEachSide(bill, [&](sqlite3_int64 stock, int type, double sign) {
                                          PlainSummarySums &sum = sums.at(stock);
                                          if (bill.day < fromDay) {
                                              sum.qty1 += sign * qty;
                                              sum.amount1 += sign * amount;
                                          } else if (Plain::issuing(type)) {
                                              sum.qty3 += qty;
                                              sum.amount3 += amount;
                                          } else {
                                              sum.qty2 += qty;
                                              sum.amount2 += amount;
                                          }
                                      });
                                  },
                                  [&](sqlite3_int64 item) {
                                      const auto found = items.find(item);
                                      const Plain::ItemTexts *texts = found != items.end() ? &found->second : &unknownItem;
                                      for (const auto &[stock, sum] : sums) {
                                          const double qty4 = plainClosing(sum.qty1, sum.qty2, sum.qty3, decimals);
                                          if (Plain::roundsToZero(sum.qty1, decimals) && isZero(sum.amount1)
                                              && Plain::roundsToZero(sum.qty2, decimals)
                                              && Plain::roundsToZero(sum.qty3, decimals) && Plain::roundsToZero(qty4, decimals))
                                              continue;
                                          const auto warehouse = warehouses.find(stock);
                                          rows.push_back(
                                              {texts, warehouse != warehouses.end() ? &warehouse->second : &unknownWarehouse, sum,
                                               qty4,
                                               plainClosing(sum.amount1, sum.amount2, sum.amount3, PlainClosingAmountDecimals)});
                                      }
                                  }});
    if (!done)
        return false;
    *figures = Plain::sortByItemAndWarehouse(rows);
    if (listed)
        listed(rows);
    return true;
}

// The summary's four pairs of quantity and amount (opening, receipts, issues, closing) of a row or of
// rows added up.
struct PlainSummaryFigures
{
    double qty[4] = {};
    double amount[4] = {};

    static PlainSummaryFigures of(const PlainSummaryRow &row)
    {
        return {{row.sums.qty1, row.sums.qty2, row.sums.qty3, row.qty4},
                {row.sums.amount1, row.sums.amount2, row.sums.amount3, row.amount4}};
    }
    // The closing amounts are figures of three decimals, and so is their sum, which is rounded to them
    // again so that the error of the additions never moves a half of the cent shown.
    void add(const PlainSummaryFigures &other)
    {
        for (int k = 0; k < 4; ++k) {
            qty[k] += other.qty[k];
            amount[k] += other.amount[k];
        }
        amount[3] = plainClosing(amount[3], 0, 0, PlainClosingAmountDecimals);
    }
};

// The summary's 25 columns: the level, the warehouse's name, the item's code, name and model, the
// hidden warehouse code and name, the unit, then from SummaryQty1Column each pair of quantity and
// amount with the price between them, the stock limits, the dates, and the drill-down's codes.
constexpr int SummaryColumns = 25;
constexpr int SummaryNameColumn = 3;
constexpr int SummaryLimitsColumn = SummaryQty1Column + 12;
constexpr int SummaryDatesColumn = SummaryLimitsColumn + 2;

// The quantity decimals of the summary measured.
constexpr int SummaryQtyDecimals = 2;

// The summary's figures of `figures` into `cells` from SummaryQty1Column: each quantity, the price (the
// amount over the quantity to 9 decimals, where there is a quantity; the closing ones the decimals they
// were rounded to) and the amount.
void summaryFigureCells(Bench::CellRow &cells, const PlainSummaryFigures &figures)
{
    for (int k = 0; k < 4; ++k) {
        const size_t at = size_t(SummaryQty1Column + 3 * k);
        const double qty = figures.qty[k];
        const Bench::RoundedFigures closing{.amountDecimals = PlainClosingAmountDecimals, .qtyDecimals = SummaryQtyDecimals};
        cells[at] = Bench::shownFigure(qty);
        cells[at + 1] = Bench::shownPrice(figures.amount[k], qty, 9, k == 3 ? closing : Bench::RoundedFigures{});
        cells[at + 2] = Bench::shownFigure(figures.amount[k]);
    }
}

// An item row of the summary by warehouse as it shows a row of the plain reading: its level, the
// warehouse, the item's texts, the figures, the stock limits, the dates and the item's code.
Bench::CellRow summaryRowCells(const PlainSummaryRow &row, const QString &dates)
{
    using Bench::textCell;
    const Bench::Plain::ItemTexts &item = *row.item;
    Bench::CellRow cells(SummaryColumns);
    cells[0] = Bench::Cell(double(StockSummary::ItemLevel));
    cells[1] = textCell(row.warehouse->name);
    cells[2] = textCell(item.code);
    cells[SummaryNameColumn] = textCell(item.name);
    cells[4] = textCell(item.model);
    cells[7] = textCell(item.unit);
    summaryFigureCells(cells, PlainSummaryFigures::of(row));
    cells[SummaryLimitsColumn] = Bench::shownFigure(item.minQty);
    cells[SummaryLimitsColumn + 1] = Bench::shownFigure(item.maxQty);
    cells[SummaryDatesColumn] = textCell(dates);
    cells[SummaryDatesColumn + 1] = textCell(item.code);
    return cells;
}

// An item category as the summary adds up its items: its code, name and depth in the item class.
struct PlainSummaryCategory
{
    std::string code;
    std::string name;
    int depth = 0;
};

// The item categories: the item class's records that are not items themselves.
bool plainSummaryCategories(sqlite3 *db, std::vector<PlainSummaryCategory> *categories)
{
    Bench::Plain::Statement rows(db,
                                 "SELECT fnumber, fname, fdepth FROM tblItem"
                                 " WHERE fitemclassid = 3 AND fisdetail = 0 AND fnumber IS NOT NULL");
    while (rows.next())
        categories->push_back({std::string(rows.text(0)), std::string(rows.text(1)), int(rows.integer(2))});
    return rows.finished() || Bench::Plain::failed(db, "item categories");
}

// Whether the item code `code` begins with the category code `category`, letters compared as the codes
// compare them.
bool summaryCodeBegins(std::string_view code, std::string_view category)
{
    return code.size() >= category.size() && Bench::Plain::compareCodes(code.substr(0, category.size()), category) == 0;
}

// The subtotal row of a category as the summary shows it: its depth as the level, its name and
// "(小计)", the figures of its items' rows added up, the dates and its code.
Bench::CellRow summarySubtotalCells(const PlainSummaryCategory &category, const PlainSummaryFigures &sums, const QString &dates)
{
    Bench::CellRow cells(SummaryColumns);
    cells[0] = Bench::Cell(double(category.depth));
    cells[SummaryNameColumn] = Bench::textCell(QString::fromStdString(category.name) + QStringLiteral("(小计)"));
    summaryFigureCells(cells, sums);
    cells[SummaryDatesColumn] = Bench::textCell(dates);
    cells[SummaryDatesColumn + 1] = Bench::textCell(category.code);
    return cells;
}

// The rows of the summary laid out from the plain reading's item rows, in its order: before the first
// item row whose code a category's code begins, that category's subtotal of all such rows (several in
// the order of their codes' lengths, then depths), each handed to `visit` with its kind; then the total
// row of the item rows added up, where there is any.
void summaryLayOut(const std::vector<PlainSummaryRow> &rows, const std::vector<PlainSummaryCategory> &categories,
                   const QString &dates, const std::function<void(const Bench::ShownRow &)> &visit)
{
    // Each category's sums, and the row it stands before (rows.size() where it begins none).
    std::vector<PlainSummaryFigures> sums(categories.size());
    std::vector<size_t> before(categories.size(), rows.size());
    PlainSummaryFigures total;
    for (size_t r = 0; r < rows.size(); ++r) {
        const PlainSummaryFigures figures = PlainSummaryFigures::of(rows[r]);
        total.add(figures);
        for (size_t k = 0; k < categories.size(); ++k) {
            if (!summaryCodeBegins(rows[r].item->code, categories[k].code))
                continue;
            sums[k].add(figures);
            before[k] = std::min(before[k], r);
        }
    }
    std::vector<size_t> order(categories.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return std::tuple(before[a], categories[a].code.size(), categories[a].depth)
            < std::tuple(before[b], categories[b].code.size(), categories[b].depth);
    });
    size_t next = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        for (; next < order.size() && before[order[next]] == r; ++next)
            visit({Report::RowKind::Subtotal, summarySubtotalCells(categories[order[next]], sums[order[next]], dates)});
        visit({Report::RowKind::Data, summaryRowCells(rows[r], dates)});
    }
    if (rows.empty())
        return;
    Bench::CellRow cells(SummaryColumns);
    cells[SummaryNameColumn] = Bench::textCell(QStringLiteral("合计"));
    summaryFigureCells(cells, total);
    visit({Report::RowKind::Total, std::move(cells)});
}

// The decimals the summary shows each column with, the reference's own: the quantities and the stock
// limits to the quantity decimals, the prices to the price decimals (two where none), the amounts to
// cents, the level and the texts none.
std::vector<Bench::ShownDecimals> summaryColumnDecimals(const StockSummary::SummarySettings &settings)
{
    std::vector<Bench::ShownDecimals> decimals(SummaryColumns);
    for (int k = 0; k < 4; ++k) {
        const size_t at = size_t(SummaryQty1Column + 3 * k);
        decimals[at] = std::max(0, settings.quantityDecimals);
        decimals[at + 1] = settings.priceDecimals > 0 ? settings.priceDecimals : 2;
        decimals[at + 2] = 2;
    }
    decimals[SummaryLimitsColumn] = decimals[SummaryLimitsColumn + 1] = std::max(0, settings.quantityDecimals);
    return decimals;
}

// Every row of the summary beside the plain reading's rows laid out as the summary lays them out, with
// the subtotals and the total added up from them. True when every cell is the same.
bool summarySameCells(const QSqlDatabase &db, const StockSummary::SummaryCriteria &criteria,
                      const StockSummary::SummarySettings &settings)
{
    Result<StockSummary::SummaryRows> table = StockSummary::inOutSumRows(db, criteria, settings);
    if (!table) {
        std::fprintf(stderr, "summary: %s\n", qPrintable(table.error()));
        return false;
    }
    std::vector<PlainSummaryCategory> categories;
    if (!plainSummaryCategories(Bench::sqliteHandle(db), &categories))
        return false;
    const QString dates = Query::dateText(criteria.from) + u',' + Query::dateText(criteria.to);
    Bench::ReportComparison comparison({.what = QStringLiteral("the stock summary of the year")}, *table,
                                       summaryColumnDecimals(settings));
    Bench::Plain::ClosingFigures figures;
    if (!plainSummary(Bench::sqliteHandle(db), criteria.from, criteria.to, settings.quantityDecimals, &figures,
                      [&](const std::vector<PlainSummaryRow> &rows) {
                          summaryLayOut(rows, categories, dates, [&](const Bench::ShownRow &row) { comparison.expect(row); });
                      }))
        return false;
    return comparison.finish();
}

// The median of the summary's runs and the most held during one.
struct StockSummaryFigures
{
    double medianMs = 0;
    double peakMiB = -1;
};

// The summary measured: the year, every item, by warehouse with transfers, quantities to their decimals.
StockSummary::SummaryCriteria stockSummaryCriteria()
{
    StockSummary::SummaryCriteria criteria;
    criteria.from = QDate(2024, 1, 1);
    criteria.to = QDate(2024, 12, 31);
    return criteria;
}

StockSummary::SummarySettings stockSummarySettings()
{
    StockSummary::SummarySettings settings;
    settings.quantityDecimals = SummaryQtyDecimals;
    return settings;
}

bool timeSummary(const QSqlDatabase &db, int runs, StockSummaryFigures *figures)
{
    const StockSummary::SummaryCriteria criteria = stockSummaryCriteria();
    const StockSummary::SummarySettings settings = stockSummarySettings();
    qint64 rows = 0;
    qint64 subtotals = 0;
    Bench::Plain::ClosingFigures plain;
    Report::ResultGridView grid;
    // The most the process held during a summary, the previous one let go of as the window does: the plain
    // reading's rows and the page cache are not the summary's.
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
        [&] { return plainSummary(Bench::sqliteHandle(db), criteria.from, criteria.to, settings.quantityDecimals, &plain); },
        &summaryPeak, &times);
    if (!timedOk)
        return false;
    const QList<double> &summary = times.measured;
    const QList<double> &reference = times.reference;
    qint64 bareRows = 0;
    const QList<double> bare = Bench::timedRuns(runs, [&] { return bareSummary(db, criteria.from, criteria.to, &bareRows); });
    if (bare.isEmpty())
        return false;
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
                          QStringLiteral("the plain reading of the same item rows on the SQLite C API through prepared "
                                         "statements: the items and warehouses once into tables by id, the counted bills once "
                                         "into a table by id, the opening rows and the lines once in the order of the item "
                                         "(covering index), each item's warehouses summed in a short list, the empty rows left "
                                         "out and the rows sorted by item and warehouse code in memory (no subtotals); the two "
                                         "take turns going first"));
    Bench::printRuns(QStringLiteral("summary, year, by warehouse (%1 rows, %2 subtotals)").arg(rows).arg(subtotals), summary, 60);
    Bench::printRuns(QStringLiteral("plain reading of the item rows (%1 rows)").arg(plain.rows), reference, 60);
    Bench::printRuns(QStringLiteral("plain SQL GROUP BY of the item rows (%1 rows)").arg(bareRows), bare, 60);
    Bench::printRatio(QStringLiteral("the stock summary of the year"), Bench::median(summary), Bench::median(reference));
    Bench::printRatio(QStringLiteral("the stock summary of the year, to the plain SQL GROUP BY"), Bench::median(summary),
                      Bench::median(bare));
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
    bool same = true;
    // The cells are compared once every size is timed (the lines asked for come last), on those lines:
    // the rows read for the comparison would otherwise stay with the process's heap and count in the
    // next size's peak memory.
    const int status = Bench::runAtGrowthSizes(
        parser, options, StockSummaryConnection, [&](const QSqlDatabase &db, const QString &, qint64 lines, bool asked) {
            StockSummaryFigures figures;
            const bool ok = timeSummary(db, runs, &figures);
            sizes.append({lines, figures});
            if (ok && asked)
                same = summarySameCells(db, stockSummaryCriteria(), stockSummarySettings());
            return ok;
        });
    if (status == 0 && sizes.size() == 2) {
        Bench::printGrowth(QStringLiteral("the stock summary of the year"), sizes.first().first, sizes.first().second.medianMs,
                           sizes.first().second.peakMiB, sizes.last().first, sizes.last().second.medianMs,
                           sizes.last().second.peakMiB);
    }
    if (!same)
        std::printf("the summary's cells differ from its plain reading's\n");
    return status == 0 && !same ? 1 : status;
}
