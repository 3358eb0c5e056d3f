// Times the receipt and product sales summaries on the synthetic account set:
//   dovrak_bench_summaries [--lines N] [--items N] [--warehouses N] [--sales N] [--runs N] [--cache FOLDER]
// The set (by default 10,000 items, 20 warehouses, 1,000,000 bill lines over 2024) is made once and
// kept in the cache folder; every run works on a fresh copy. Measured, in one run:
// - the year's receipt summary by project (kind 102) and by item (kind 110): the computation and the
//   result grid's model filled, as OK does it, beside the fastest plain reading of the same rows on the
//   SQLite C API (Plain::groupedSummary: the year's receipts once into a table by id, with a bit for each
//   id saying which count, the lines once through the covering item index, summed by project and item in
//   short lists, named once by id and sorted by the ranks of the codes in memory), the two taking turns
//   going first (target: within 1.3 times);
// - the year's product sales summary by product and customer (108) and by product (111) on the copy
//   to which this program adds sales-out bills (by default 100,000 lines, 500 customers): its compact
//   rows computed and the grid's model filled from them, as OK does it, beside the plain reading of the
//   same rows the same way, the lines of its bills alone read through the index by bill (target: within
//   1.5 times);
// - where a summary misses its target, the split of its time: the rows alone, and the grid's model;
// - after each pair, the plain grouped SELECT of the same rows: the lines summed by ids by GROUP BY
//   inside SQLite, then named and ordered by code, read to the end;
// - the peak memory of each summary and its grid in a process that does nothing else (this program run
//   again with --memory-of on the same copy; target below 200 MiB);
// - every cell of each summary's rows — data rows, the subtotal row after each project (102) and the
//   total row — beside its plain reading's rows laid out as the summary lays them out, its subtotals
//   and total added up from them: each difference printed (row, column, both values).
// Prints one line per measurement; ends with 1 where a cell differs.

#include "bench/benchsupport.h"
#include "bench/benchtiming.h"
#include "bench/cellcomparison.h"
#include "bench/groupedcells.h"
#include "bench/plaingroupsums.h"
#include "bench/sqlitetrace.h"
#include "common/db/connection.h"
#include "common/db/dates.h"
#include "common/db/transaction.h"
#include "common/report/windows/resultgrid.h"
#include "reports/summaries/productsales.h"
#include "reports/summaries/receiptsummary.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace {

using Dovrak::Bench::timed;

const QString SummariesBenchConnection = QStringLiteral("bench-summaries");
const QString SummariesSalesConnection = QStringLiteral("bench-summaries-sales");

// The rows of a summary as its window keeps them: its compact rows.
using SummaryRows = Dovrak::Result<std::unique_ptr<Dovrak::Report::TableSource>>;

// The plain reading, its rows handed to the function given where one is, and how a summary lays out
// one of them.
using PlainSummary = Dovrak::Bench::GroupedReading;
using SummaryLayout = Dovrak::Bench::GroupedRowLayout;
using SumsLayout = Dovrak::Bench::GroupedSumsLayout;

// One summary to measure on a connection: what it is, the ratio to its plain reading it must keep
// within, its computation, its plain reading with the layout of its rows, of its subtotal rows (none
// where it lists none) and of its total row, and its plain grouped SELECT.
struct SummaryMeasure
{
    QString what;
    // The decimals the summary shows each column with, the reference's own.
    std::vector<Dovrak::Bench::ShownDecimals> decimals;
    double target = 0;
    std::function<SummaryRows()> compute;
    PlainSummary plain;
    SummaryLayout layout;
    SumsLayout subtotal;
    SumsLayout total;
    std::function<qint64()> bare;
};

// The summary's rows beside its plain reading's laid out as the summary lays them out: every cell of
// every row compared, the differences printed. True when none differs.
bool summariesSameCells(const SummaryMeasure &summary)
{
    SummaryRows computed = summary.compute();
    if (!computed) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(summary.what), qPrintable(computed.error()));
        return false;
    }
    return Dovrak::Bench::groupedSameCells({.what = summary.what,
                                            .decimals = summary.decimals,
                                            .plain = summary.plain,
                                            .layout = summary.layout,
                                            .subtotal = summary.subtotal,
                                            .total = summary.total},
                                           **computed);
}

// Where a summary misses its target: the share of the rows and of the grid's model in its median.
void summariesPrintSplit(double measuredMs, double rowsMs, double referenceMs)
{
    std::printf("  split, as the target is missed: the rows %.1f ms (ratio %.2f to the plain reading), the grid's model filled"
                " %.1f ms\n",
                rowsMs, Dovrak::Bench::ratio(rowsMs, referenceMs), measuredMs - rowsMs);
}

// One summary beside its plain reading, taking turns going first, the first pair untimed; then its
// plain grouped SELECT.
bool summariesCompare(const SummaryMeasure &summary, int runs, const Dovrak::Bench::AlonePeak &alone)
{
    const QString &what = summary.what;
    Dovrak::Report::ResultGridView grid;
    QList<double> computeTimes;
    qint64 rows = 0;
    Dovrak::Bench::Plain::RowFigures read;
    qint64 bareRows = 0;
    Dovrak::Bench::RunsBeside times;
    const bool ok = Dovrak::Bench::timeBeside(
        runs,
        [&](int run) {
            return timed([&] {
                QElapsedTimer computing;
                computing.start();
                SummaryRows computed = summary.compute();
                if (run >= 0)
                    computeTimes.append(computing.nsecsElapsed() / 1e6);
                if (!computed) {
                    std::fprintf(stderr, "%s: %s\n", qPrintable(what), qPrintable(computed.error()));
                    return false;
                }
                rows = (*computed)->rowCount();
                grid.showSource(std::move(*computed), run > -1);
                return true;
            });
        },
        [&] { return timed([&] { return summary.plain(&read, {}); }); }, &times);
    if (!ok)
        return false;
    const QList<double> bareTimes = Dovrak::Bench::timedRuns(runs, [&] {
        bareRows = summary.bare();
        return bareRows >= 0;
    });
    if (bareTimes.isEmpty())
        return false;
    Dovrak::Bench::printRuns(QStringLiteral("%1 (%2 rows; the rows alone median %3 ms)")
                                 .arg(what)
                                 .arg(rows)
                                 .arg(Dovrak::Bench::median(computeTimes), 0, 'f', 1),
                             times.measured, 72);
    Dovrak::Bench::printRuns(QStringLiteral("  its plain reading (%1 rows)").arg(read.rows), times.reference, 72);
    Dovrak::Bench::printRuns(QStringLiteral("  its plain grouped SELECT (%1 rows)").arg(bareRows), bareTimes, 72);
    const double measured = Dovrak::Bench::median(times.measured);
    const double reference = Dovrak::Bench::median(times.reference);
    Dovrak::Bench::printRatio(what, measured, reference, summary.target);
    if (Dovrak::Bench::ratio(measured, reference) > summary.target)
        summariesPrintSplit(measured, Dovrak::Bench::median(computeTimes), reference);
    Dovrak::Bench::printRatio(QStringLiteral("%1, to the plain grouped SELECT").arg(what), Dovrak::Bench::median(times.measured),
                              Dovrak::Bench::median(bareTimes));
    Dovrak::Bench::printAlonePeak(QStringLiteral("the summary and its grid"), alone);
    return true;
}

// Sales-out bills of 2024 added to the copy: customers, then bills of ten lines each, their quantities
// and unit costs in sixty-fourths, the sales amount a quarter above the cost.
bool summariesAddSales(const QSqlDatabase &db, qint64 lines, int items, int warehouses, int customers)
{
    const Dovrak::Status added = Dovrak::Db::inTransaction(db, [&]() -> Dovrak::Status {
        QSqlQuery query(db);
        const qint64 firstCustomer = 9000000;
        if (!query.prepare(QStringLiteral("INSERT INTO tblOrganization (fitemid, fnumber, fname) VALUES (?, ?, ?)")))
            return Dovrak::Status::failure(query.lastError().text());
        for (int c = 0; c < customers; ++c) {
            query.bindValue(0, firstCustomer + c);
            query.bindValue(1, QStringLiteral("C%1").arg(c, 4, 10, QLatin1Char('0')));
            query.bindValue(2, QStringLiteral("客户%1").arg(c));
            if (!query.exec())
                return Dovrak::Status::failure(query.lastError().text());
        }
        QSqlQuery next(db);
        if (!next.exec(QStringLiteral("SELECT ifnull(max(finterid), 0), (SELECT min(fitemid) FROM icitem), "
                                      "(SELECT min(fitemid) FROM tblStock) FROM icstockbill"))
            || !next.next())
            return Dovrak::Status::failure(next.lastError().text());
        qint64 bill = next.value(0).toLongLong();
        const qint64 firstItem = next.value(1).toLongLong();
        const qint64 firstStock = next.value(2).toLongLong();
        QSqlQuery header(db);
        QSqlQuery line(db);
        if (!header.prepare(
                QStringLiteral("INSERT INTO icstockbill (finterid, fbillno, ftrantype, fdate, fyear, fperiod, fstatus, "
                               "fcancellation, frob, fstockid1, fcustomerid) VALUES (?, ?, 4, ?, 2024, ?, ?, 0, 0, ?, ?)"))
            || !line.prepare(QStringLiteral("INSERT INTO icstockbillentry (finterid, fentryid, forderid, fitemid, fqty, fprice, "
                                            "famount, famountTax) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")))
            return Dovrak::Status::failure(header.lastError().text() + line.lastError().text());
        QRandomGenerator random(36);
        // The fractions of the quantities and unit costs, from a stream of their own: sixty-fourths, so
        // that sums are exact in any order and halves of a cent are among the figures.
        QRandomGenerator fractions(37);
        const QDate start(2024, 1, 1);
        for (qint64 written = 0; written < lines;) {
            ++bill;
            const QDate date = start.addDays(random.bounded(366));
            header.bindValue(0, bill);
            header.bindValue(1, QStringLiteral("XS%1").arg(bill));
            header.bindValue(2, Dovrak::Db::isoDate(date));
            header.bindValue(3, date.month());
            header.bindValue(4, random.bounded(2));
            header.bindValue(5, firstStock + random.bounded(warehouses));
            header.bindValue(6, firstCustomer + random.bounded(customers));
            if (!header.exec())
                return Dovrak::Status::failure(header.lastError().text());
            for (int entry = 1; entry <= 10 && written < lines; ++entry, ++written) {
                const double qty = 1 + random.bounded(20) + fractions.bounded(64) / 64.0;
                const double cost = qty * (1 + random.bounded(100) + fractions.bounded(64) / 64.0);
                line.bindValue(0, bill);
                line.bindValue(1, entry);
                line.bindValue(2, entry);
                line.bindValue(3, firstItem + random.bounded(items));
                line.bindValue(4, qty);
                line.bindValue(5, cost / qty);
                line.bindValue(6, cost);
                line.bindValue(7, cost * 1.25);
                if (!line.exec())
                    return Dovrak::Status::failure(line.lastError().text());
            }
        }
        return {};
    });
    if (!added)
        std::fprintf(stderr, "adding sales: %s\n", qPrintable(added.error()));
    return added.ok();
}

// The plain way to a summary of the year's lines of bill type `type`: their `sums` (line columns)
// summed by ids, by the bill's `groupColumn` and the item or by the item alone (no group column), then
// named (the group from `groupTable`) and ordered by code, the group's first or, with `itemFirst`, the
// item's.
QString plainGroupedSelect(int type, const QStringList &sums, const QString &groupColumn = QString(),
                           const QString &groupTable = QString(), bool itemFirst = false)
{
    const bool grouped = !groupColumn.isEmpty();
    QStringList summed;
    QStringList shown;
    for (int k = 0; k < sums.size(); ++k) {
        summed.append(QStringLiteral("sum(b.%1) AS s%2").arg(sums.at(k)).arg(k));
        shown.append(QStringLiteral("s.s%1").arg(k));
    }
    const QString groupCode = grouped ? QStringLiteral("g.fnumber") : QString();
    QStringList order{QStringLiteral("i.fnumber")};
    if (grouped)
        order.insert(itemFirst ? 1 : 0, groupCode);
    return QStringLiteral("SELECT %1 i.fnumber, i.fname, i.fmodel, i.funit, %2"
                          "  FROM (SELECT %3 b.fitemid AS it, %4"
                          "          FROM icstockbill AS a JOIN icstockbillentry AS b ON b.finterid = a.finterid"
                          "         WHERE a.ftrantype = %5 AND a.fcancellation = 0 AND a.fdate >= ? AND a.fdate < ?"
                          "         GROUP BY %6 b.fitemid) AS s"
                          "  %7 LEFT JOIN icitem AS i ON i.fitemid = s.it"
                          " ORDER BY %8")
        .arg(grouped ? QStringLiteral("g.fnumber, g.fname,") : QString(), shown.join(QStringLiteral(", ")),
             grouped ? QStringLiteral("a.%1 AS grp,").arg(groupColumn) : QString(), summed.join(QStringLiteral(", ")))
        .arg(type)
        .arg(grouped ? QStringLiteral("a.%1,").arg(groupColumn) : QString(),
             grouped ? QStringLiteral("LEFT JOIN %1 AS g ON g.fitemid = s.grp").arg(groupTable) : QString(),
             order.join(QStringLiteral(", ")));
}

const QStringList ReceiptSums{QStringLiteral("fqty"), QStringLiteral("famount")};
const QStringList SalesSums{QStringLiteral("fqty"), QStringLiteral("famount"), QStringLiteral("famountTax")};

// One summary of the benchmark: the name a run alone is asked for with, whether it reads the copy
// with sales added, the computation, its plain reading, the layout of its rows, of its subtotal rows
// (none where it lists none) and of its total row, and its bare SELECT.
struct SummariesCase
{
    QString name;
    QString what;
    bool sales = false;
    std::function<SummaryRows(const QSqlDatabase &)> compute;
    Dovrak::Bench::Plain::GroupedSummary plain;
    SummaryLayout layout;
    SumsLayout subtotal;
    SumsLayout total;
    std::function<qint64(const QSqlDatabase &)> bare;
};

using SummaryRowOf = Dovrak::Bench::Plain::GroupedSummaryRow;

using Dovrak::Bench::shownFigure;
using Dovrak::Bench::shownPrice;

// Whether a row's item texts show: on the first row of its item code.
bool summariesFirstOfCode(const SummaryRowOf &row, const SummaryRowOf *previous)
{
    return !previous || previous->item->code != row.item->code;
}

// A text the summaries show on the first row of its group alone.
Dovrak::Bench::Cell summariesOnFirst(bool first, const std::string &text)
{
    return first ? Dovrak::Bench::textCell(text) : Dovrak::Bench::Cell();
}

// The quantity and price decimals of the summaries measured.
constexpr int SummariesQtyDecimals = 2;
constexpr int SummariesPriceDecimals = 2;

// The item's code, name and model, each empty where not `shown`.
void summariesAppendItemTexts(Dovrak::Bench::CellRow &cells, const Dovrak::Bench::Plain::ItemTexts &item, bool shown)
{
    for (const std::string *text : {&item.code, &item.name, &item.model})
        cells.push_back(summariesOnFirst(shown, *text));
}

// A row of the receipt summaries: the item's code; by project (102) the project's name on its first row
// and the item's texts, by item (110) the item's texts on the first row of its code and the (hidden)
// supplier column empty; the unit, quantity, price and amount.
Dovrak::Bench::CellRow receiptRow(const SummaryRowOf &row, const SummaryRowOf *previous, bool byProject)
{
    using Dovrak::Bench::textCell;
    const Dovrak::Bench::Plain::ItemTexts &item = *row.item;
    Dovrak::Bench::CellRow cells{textCell(item.code)};
    if (byProject) {
        cells.push_back(summariesOnFirst(!previous || previous->records[0] != row.records[0], row.records[0]->name));
        summariesAppendItemTexts(cells, item, true);
    } else {
        summariesAppendItemTexts(cells, item, summariesFirstOfCode(row, previous));
        cells.push_back(Dovrak::Bench::Cell());
    }
    cells.insert(cells.end(),
                 {textCell(item.unit), shownFigure(row.qty), shownPrice(row.amount, row.qty, SummariesPriceDecimals),
                  shownFigure(row.amount)});
    return cells;
}

Dovrak::Bench::CellRow receiptsByProjectRow(const SummaryRowOf &row, const SummaryRowOf *previous)
{
    return receiptRow(row, previous, true);
}

Dovrak::Bench::CellRow receiptsByItemRow(const SummaryRowOf &row, const SummaryRowOf *previous)
{
    return receiptRow(row, previous, false);
}

// A row of the sales summaries (108, 111): the product's texts on the first row of its code, the
// customer's name (none by product), the quantity, the cost price and cost, the sales price and amount,
// and the profit.
Dovrak::Bench::CellRow salesRow(const SummaryRowOf &row, const SummaryRowOf *previous)
{
    using Dovrak::Bench::textCell;
    Dovrak::Bench::CellRow cells{textCell(row.item->code)};
    summariesAppendItemTexts(cells, *row.item, summariesFirstOfCode(row, previous));
    cells.insert(cells.end(),
                 {textCell(row.records[0]->name), shownFigure(row.qty), shownPrice(row.amount, row.qty, SummariesPriceDecimals),
                  shownFigure(row.amount), shownPrice(row.tax, row.qty, 2), shownFigure(row.tax),
                  shownFigure(row.tax - row.amount)});
    return cells;
}

// The columns of the receipt summaries (102, 110): the quantity, its price and the amount.
constexpr int ReceiptColumns = 9;
constexpr int ReceiptQtyColumn = 6;

// A row of sums of the receipt summaries, every other cell empty: `label` in column 1, the quantity and
// the amount, and the price between them where `priced`.
Dovrak::Bench::CellRow receiptSumsRow(const QString &label, const SummaryRowOf &sums, bool priced)
{
    Dovrak::Bench::CellRow cells(ReceiptColumns);
    cells[1] = Dovrak::Bench::textCell(label);
    cells[ReceiptQtyColumn] = shownFigure(sums.qty);
    cells[ReceiptQtyColumn + 1] = priced ? shownPrice(sums.amount, sums.qty, SummariesPriceDecimals) : Dovrak::Bench::Cell();
    cells[ReceiptQtyColumn + 2] = shownFigure(sums.amount);
    return cells;
}

// The subtotal row after a project's rows (102): the project's name and "(小计)", priced.
Dovrak::Bench::CellRow receiptSubtotalRow(const SummaryRowOf &project)
{
    return receiptSumsRow(QString::fromStdString(project.records[0]->name) + QStringLiteral("(小计)"), project, true);
}

// The total row of the receipt summaries: "合计" and the sums, unpriced.
Dovrak::Bench::CellRow receiptTotalRow(const SummaryRowOf &sums)
{
    return receiptSumsRow(QStringLiteral("合计"), sums, false);
}

// The total row of the sales summaries: "合计" in column 1, the quantity, the cost, the sales amount and
// the profit, unpriced.
Dovrak::Bench::CellRow salesTotalRow(const SummaryRowOf &sums)
{
    return {Dovrak::Bench::Cell(),
            Dovrak::Bench::textCell(QStringLiteral("合计")),
            Dovrak::Bench::Cell(),
            Dovrak::Bench::Cell(),
            Dovrak::Bench::Cell(),
            shownFigure(sums.qty),
            Dovrak::Bench::Cell(),
            shownFigure(sums.amount),
            Dovrak::Bench::Cell(),
            shownFigure(sums.tax),
            shownFigure(sums.tax - sums.amount)};
}

// The decimals the receipt summaries (9 columns) or the sales summaries (11) show each column with, the
// reference's own: the texts none; the quantity and the price to their decimals; the amount, and in
// the sales summaries the sales price, sales amount and profit, to cents.
std::vector<Dovrak::Bench::ShownDecimals> summariesDecimals(bool sales)
{
    std::vector<Dovrak::Bench::ShownDecimals> decimals(size_t(sales ? 5 : ReceiptQtyColumn));
    decimals.insert(decimals.end(), {SummariesQtyDecimals, SummariesPriceDecimals, 2});
    if (sales)
        decimals.insert(decimals.end(), {2, 2, 2});
    return decimals;
}

// The ratios to their plain readings the receipt and the sales summaries keep within.
constexpr double ReceiptTarget = 1.3;
constexpr double SalesTarget = 1.5;

QList<SummariesCase> summariesCases()
{
    const QDate from(2024, 1, 1);
    const QDate to(2024, 12, 31);
    const QVariantList dates{Dovrak::Db::isoDate(from), Dovrak::Db::dayAfter(to)};
    Dovrak::Reports::SummaryQuery year{.dates = {from, to}};
    for (int i = 0; i < 4; ++i)
        year.ranges.append(Dovrak::Query::CodeRange{});
    const Dovrak::Summaries::SummarySettings settings{.quantityDecimals = SummariesQtyDecimals,
                                                      .priceDecimals = SummariesPriceDecimals};
    using Dovrak::Summaries::ReceiptGrouping;
    using Dovrak::Summaries::SalesGrouping;
    const auto bareOf = [dates](const QString &sql) {
        return [sql, dates](const QSqlDatabase &db) { return Dovrak::Bench::plainSelect(db, sql, dates); };
    };
    const Dovrak::Bench::Plain::GroupColumn project{"fProjectId", "tblGC"};
    const Dovrak::Bench::Plain::GroupColumn customer{"fcustomerid", "tblOrganization"};
    return {
        {QStringLiteral("receipts-project"),
         QStringLiteral("receipts of the year by project (102)"),
         false,
         [=](const QSqlDatabase &db) {
             return Dovrak::Report::sourceOf(
                 Dovrak::Summaries::receiptSummaryRows(db, year, ReceiptGrouping::ByProject, settings));
         },
         {.billType = 1, .groups = {project}},
         receiptsByProjectRow,
         receiptSubtotalRow,
         receiptTotalRow,
         bareOf(plainGroupedSelect(1, ReceiptSums, QStringLiteral("fProjectId"), QStringLiteral("tblGC")))},
        {QStringLiteral("receipts-item"),
         QStringLiteral("receipts of the year by item (110)"),
         false,
         [=](const QSqlDatabase &db) {
             return Dovrak::Report::sourceOf(Dovrak::Summaries::receiptSummaryRows(db, year, ReceiptGrouping::ByItem, settings));
         },
         {.billType = 1, .groups = {}},
         receiptsByItemRow,
         {},
         receiptTotalRow,
         bareOf(plainGroupedSelect(1, ReceiptSums))},
        {QStringLiteral("sales-customer"),
         QStringLiteral("sales of the year by product and customer (108)"),
         true,
         [=](const QSqlDatabase &db) {
             return Dovrak::Report::sourceOf(Dovrak::Summaries::productSalesRows(db, year, SalesGrouping::ByCustomer, settings));
         },
         {.billType = 4, .groups = {customer}, .itemFirst = true, .withTax = true},
         salesRow,
         {},
         salesTotalRow,
         bareOf(plainGroupedSelect(4, SalesSums, QStringLiteral("fcustomerid"), QStringLiteral("tblOrganization"), true))},
        {QStringLiteral("sales-product"),
         QStringLiteral("sales of the year by product (111)"),
         true,
         [=](const QSqlDatabase &db) {
             return Dovrak::Report::sourceOf(Dovrak::Summaries::productSalesRows(db, year, SalesGrouping::ByProduct, settings));
         },
         {.billType = 4, .groups = {}, .itemFirst = true, .withTax = true},
         salesRow,
         {},
         salesTotalRow,
         bareOf(plainGroupedSelect(4, SalesSums))},
    };
}

// The receipt summaries on `db` at `path`, or the sales summaries: each measured alone for its memory,
// then timed beside its plain reading, then its plain SELECT timed, then its cells compared with its
// plain reading's (`same` false where any differs).
bool summariesRun(const QSqlDatabase &db, const QString &path, int runs, bool sales, bool *same)
{
    Dovrak::Bench::printReference(
        sales ? QStringLiteral("the sales summaries") : QStringLiteral("the receipt summaries"),
        QStringLiteral("the plain reading of the same rows on the SQLite C API through prepared "
                       "statements: the year's bills of the type once into a table by id, with a bit for "
                       "each id saying which count, the lines "
                       "once (%1), summed by project or customer and item in short lists by item, the "
                       "items and records named once by id and ranked by code, and the rows sorted by the "
                       "ranks in memory; the two take turns going first")
            .arg(sales
                     ? QStringLiteral("the lines of those bills alone, through the index by bill: the sales amount is not in the "
                                      "covering index")
                     : QStringLiteral("through the covering item index")));
    const std::string from = Dovrak::Db::isoDate(QDate(2024, 1, 1)).toStdString();
    const std::string toExclusive = Dovrak::Db::dayAfter(QDate(2024, 12, 31)).toStdString();
    for (const SummariesCase &summary : summariesCases()) {
        if (summary.sales != sales)
            continue;
        const Dovrak::Bench::AlonePeak alone = Dovrak::Bench::peakAlone(summary.name, path);
        if (!alone.ok())
            return false;
        const PlainSummary plain = [&](Dovrak::Bench::Plain::RowFigures *figures,
                                       const std::function<void(const SummaryRowOf &)> &listed) {
            return Dovrak::Bench::Plain::groupedSummary(Dovrak::Bench::sqliteHandle(db), summary.plain, from, toExclusive,
                                                        figures, listed);
        };
        const SummaryMeasure measure{.what = summary.what,
                                     .decimals = summariesDecimals(summary.sales),
                                     .target = summary.sales ? SalesTarget : ReceiptTarget,
                                     .compute = [&] { return summary.compute(db); },
                                     .plain = plain,
                                     .layout = summary.layout,
                                     .subtotal = summary.subtotal,
                                     .total = summary.total,
                                     .bare = [&] { return summary.bare(db); }};
        if (!summariesCompare(measure, runs, alone))
            return false;
        *same = summariesSameCells(measure) && *same;
    }
    return true;
}

// One summary alone, once, into a grid: what the memory of a run alone measures.
bool summariesAlone(const QSqlDatabase &db, const QString &name)
{
    for (const SummariesCase &summary : summariesCases()) {
        if (summary.name != name)
            continue;
        SummaryRows rows = summary.compute(db);
        if (!rows) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(summary.what), qPrintable(rows.error()));
            return false;
        }
        Dovrak::Report::ResultGridView grid;
        grid.showSource(std::move(*rows));
        return true;
    }
    std::fprintf(stderr, "no summary named '%s'\n", qPrintable(name));
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    Dovrak::Bench::preferOffscreen();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const Dovrak::Bench::SyntheticOptions options;
    const Dovrak::Bench::AloneOptions alone;
    const QCommandLineOption salesOption(QStringLiteral("sales"), QStringLiteral("sales-out lines added to the copy"),
                                         QStringLiteral("n"), QStringLiteral("100000"));
    Dovrak::Bench::readCommandLine(
        parser, app,
        {options.lines, options.items, options.warehouses, salesOption, options.runs, options.cache, alone.memoryOf, alone.set});
    if (alone.asked(parser))
        return Dovrak::Bench::runAlone(parser, alone, SummariesBenchConnection, summariesAlone);
    const Dovrak::Bench::SyntheticSize size = options.size(parser);
    const int runs = options.runCount(parser);

    const Dovrak::Result<QString> cached = Dovrak::Bench::readySyntheticSet(parser.value(options.cache), size);
    if (!cached) {
        std::fprintf(stderr, "%s\n", qPrintable(cached.error()));
        return 1;
    }
    QTemporaryDir scratch;
    const Dovrak::Result<QString> copied = Dovrak::Bench::copySyntheticSet(*cached, scratch.path());
    const Dovrak::Result<QString> salesCopied = copied
        ? Dovrak::Bench::copySyntheticSet(*cached, scratch.path(), QStringLiteral("sales.kx"))
        : copied;
    if (!salesCopied) {
        std::fprintf(stderr, "%s\n", qPrintable(salesCopied.error()));
        return 1;
    }
    const QString path = *copied;
    const QString salesPath = *salesCopied;
    bool ok = true;
    bool same = true;
    {
        const qint64 salesLines = parser.value(salesOption).toLongLong();
        {
            Dovrak::Db::Connection writer(SummariesSalesConnection);
            writer.setConnectionString(salesPath);
            const Dovrak::Status opened = writer.open();
            if (!opened) {
                std::fprintf(stderr, "%s\n", qPrintable(opened.error()));
                return 1;
            }
            QElapsedTimer timer;
            timer.start();
            if (!summariesAddSales(writer.database(), salesLines, size.items, size.warehouses, 500))
                return 1;
            QSqlQuery(writer.database()).exec(QStringLiteral("ANALYZE"));
            std::printf("%lld sales-out lines added in %.1f s\n", salesLines, timer.nsecsElapsed() / 1e9);
            writer.close();
        }
        // One reading connection at a time, as the program has it.
        for (const bool receipts : {true, false}) {
            const QString name = receipts ? SummariesBenchConnection : SummariesSalesConnection;
            const bool opened = Dovrak::Bench::onReadingConnection(
                receipts ? path : salesPath, name, [&](const QSqlDatabase &db) {
                    ok = summariesRun(db, receipts ? path : salesPath, runs, !receipts, &same) && ok;
                    return true;
                });
            if (!opened)
                return 1;
        }
    }
    Dovrak::Bench::printPeakMemory(QStringLiteral("every summary and its plain SELECT"));
    if (!same)
        std::printf("a summary's cells differ from its plain reading's\n");
    return ok && same ? 0 : 1;
}
