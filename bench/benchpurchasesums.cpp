// Times the supplier purchase summary and the material issue summary on the synthetic account set:
//   dovrak_bench_purchasesums [--lines N] [--items N] [--warehouses N] [--runs N] [--cache FOLDER]
// The set (by default 10,000 items, 20 warehouses, 1,000,000 bill lines over 2024; receipts name
// suppliers, issues projects and departments) is made once and kept in the cache folder; every run
// works on a fresh copy. Measured, in one run, each beside the fastest plain reading of its rows on the
// SQLite C API (Plain::groupedSummary: the year's bills of the type once into a table by id, the lines
// once through the covering item index, summed by supplier, or project and department, and item in
// short lists, named once by id and sorted by the ranks of the codes in memory), the two taking turns
// going first, and after them the plain grouped SELECT of the same rows (the lines summed by ids by
// GROUP BY inside SQLite, then named and ordered by code):
// - the year's supplier purchase summary over every item (kind 100): the computation, the grid rows
//   and the result grid's model filled, as OK does it (target: within 1.5 times the plain reading);
// - the year's material issue summary by project and department over every item (kind 202);
// - the peak memory of each summary and its grid in a process that does nothing else (this program run
//   again with --memory-of), since the bare SELECTs leave more resident than either summary takes
//   (target <= 200 MiB);
// - once both are timed, every cell of each summary's rows (its data rows, the subtotal row after each
//   supplier or project and the total row) beside its plain reading's rows laid out as the summary lays
//   them out, its subtotals and total added up from them: each difference printed (row, column, both
//   values).
// Prints one line per measurement; ends with 1 where a cell differs.

#include "bench/benchsupport.h"
#include "bench/benchtiming.h"
#include "bench/cellcomparison.h"
#include "bench/groupedcells.h"
#include "bench/plaingroupsums.h"
#include "bench/sqlitetrace.h"
#include "common/db/dates.h"
#include "common/report/windows/resultgrid.h"
#include "reports/summaries/groupsummaries.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QSqlDatabase>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace {

const QString PurchaseSumsConnection = QStringLiteral("bench-purchasesums");

// The plain grouped SELECT of a summary, read to the end.
bool bareGrouped(const QSqlDatabase &db, const QString &sql, const QDate &from, const QDate &to, qint64 *rows)
{
    *rows = Dovrak::Bench::plainSelect(db, sql, {Dovrak::Db::isoDate(from), Dovrak::Db::dayAfter(to)});
    return *rows >= 0;
}

// The receipts (type 1) summed by supplier and item ids, named and ordered by supplier and item code.
const QString BareSupplierSql = QStringLiteral(
    "SELECT p.fnumber, p.fname, i.fnumber, i.fname, i.fmodel, i.funit, s.q, s.m"
    "  FROM (SELECT a.fsupplyid AS sup, b.fitemid AS it, sum(b.fqty) AS q, sum(b.famount) AS m"
    "          FROM icstockbill AS a JOIN icstockbillentry AS b ON b.finterid = a.finterid"
    "         WHERE a.ftrantype = 1 AND a.fcancellation = 0 AND a.fdate >= ? AND a.fdate < ?"
    "         GROUP BY a.fsupplyid, b.fitemid) AS s"
    "  LEFT JOIN tblSupply AS p ON p.fitemid = s.sup LEFT JOIN icitem AS i ON i.fitemid = s.it"
    " ORDER BY p.fnumber, i.fnumber");

// The issues (type 3) summed by project, department and item ids, named and ordered by their codes.
const QString BareIssueSql = QStringLiteral(
    "SELECT g.fnumber, g.fname, d.fnumber, d.fname, i.fnumber, i.fname, i.fmodel, i.funit, s.q, s.m"
    "  FROM (SELECT a.fProjectId AS pro, a.fdeptid AS dep, b.fitemid AS it, sum(b.fqty) AS q, sum(b.famount) AS m"
    "          FROM icstockbill AS a JOIN icstockbillentry AS b ON b.finterid = a.finterid"
    "         WHERE a.ftrantype = 3 AND a.fcancellation = 0 AND a.fdate >= ? AND a.fdate < ?"
    "         GROUP BY a.fProjectId, a.fdeptid, b.fitemid) AS s"
    "  LEFT JOIN tblGC AS g ON g.fitemid = s.pro LEFT JOIN tblDepartment AS d ON d.fitemid = s.dep"
    "  LEFT JOIN icitem AS i ON i.fitemid = s.it"
    " ORDER BY g.fnumber, d.fnumber, i.fnumber");

// A summary's figures beside its plain reading's: its rows, its detail rows and the quantity of its
// total row.
struct PurchaseSumsFigures
{
    qint64 rows = 0;
    Dovrak::Bench::Plain::RowFigures detail;
};

// A summary's rows filled into `grid`, as OK does it; the quantity read from the grid column `qtyColumn`.
bool purchaseSumsFill(const QString &what, const std::function<Dovrak::Result<Dovrak::Summaries::GroupRows>()> &compute,
                      int qtyColumn, Dovrak::Report::ResultGridView &grid, bool keepWidths, PurchaseSumsFigures *figures)
{
    Dovrak::Result<Dovrak::Summaries::GroupRows> summary = compute();
    if (!summary) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(what), qPrintable(summary.error()));
        return false;
    }
    figures->rows = summary->rowCount();
    figures->detail = {};
    for (int r = 0; r < summary->rowCount(); ++r)
        figures->detail.rows += summary->rowKind(r) == Dovrak::Report::RowKind::Data ? 1 : 0;
    figures->detail.qty = summary->rowCount() > 0 ? summary->value(summary->rowCount() - 1, qtyColumn).toDouble() : 0;
    grid.showSource(std::make_unique<Dovrak::Summaries::GroupRows>(std::move(*summary)), keepWidths);
    return true;
}

// The two summaries the benchmark measures, by the name a run alone is asked for with: the
// computation and the grid column of its quantity (the price and the amount follow it), its plain
// reading with the layout of its rows, of its subtotal rows and of its total row, and its bare SELECT.
struct PurchaseSumsCase
{
    QString name;
    QString what;
    std::function<Dovrak::Result<Dovrak::Summaries::GroupRows>(const QSqlDatabase &)> compute;
    int qtyColumn = 0;
    Dovrak::Bench::Plain::GroupedSummary plain;
    Dovrak::Bench::GroupedRowLayout layout;
    Dovrak::Bench::GroupedSumsLayout subtotal;
    Dovrak::Bench::GroupedSumsLayout total;
    QString bareSql;
};

// The dates both summaries cover: the year 2024.
const QDate PurchaseSumsFrom(2024, 1, 1);
const QDate PurchaseSumsTo(2024, 12, 31);

// The plain reading of a summary's rows on `db`.
Dovrak::Bench::GroupedReading purchaseSumsPlain(const PurchaseSumsCase &summary, const QSqlDatabase &db)
{
    return [&summary, db, from = Dovrak::Db::isoDate(PurchaseSumsFrom).toStdString(),
            toExclusive = Dovrak::Db::dayAfter(PurchaseSumsTo).toStdString()](
               Dovrak::Bench::Plain::RowFigures *figures,
               const std::function<void(const Dovrak::Bench::Plain::GroupedSummaryRow &)> &listed) {
        return Dovrak::Bench::Plain::groupedSummary(Dovrak::Bench::sqliteHandle(db), summary.plain, from, toExclusive, figures,
                                                    listed);
    };
}

bool timeSummary(const PurchaseSumsCase &summary, const QSqlDatabase &db, int runs, const Dovrak::Bench::AlonePeak &alone)
{
    const Dovrak::Bench::GroupedReading plain = purchaseSumsPlain(summary, db);
    PurchaseSumsFigures shown;
    Dovrak::Bench::Plain::RowFigures read;
    Dovrak::Report::ResultGridView grid;
    Dovrak::Bench::RunsBeside times;
    if (!Dovrak::Bench::timeBeside(
            runs,
            [&](int run) {
                return Dovrak::Bench::timed([&] {
                    return purchaseSumsFill(
                        summary.what, [&] { return summary.compute(db); }, summary.qtyColumn, grid, run > -1, &shown);
                });
            },
            [&] { return Dovrak::Bench::timed([&] { return plain(&read, {}); }); }, &times))
        return false;
    qint64 bareRows = 0;
    const QList<double> bare = Dovrak::Bench::timedRuns(
        runs, [&] { return bareGrouped(db, summary.bareSql, PurchaseSumsFrom, PurchaseSumsTo, &bareRows); });
    if (bare.isEmpty())
        return false;
    const QList<double> &measured = times.measured;
    Dovrak::Bench::printRuns(QStringLiteral("%1 (%2 grid rows)").arg(summary.what).arg(shown.rows), measured, 64);
    Dovrak::Bench::printRuns(QStringLiteral("  its plain reading (%1 rows)").arg(read.rows), times.reference, 64);
    Dovrak::Bench::printRuns(QStringLiteral("  its plain grouped SELECT (%1 rows)").arg(bareRows), bare, 64);
    Dovrak::Bench::Plain::printBeside("the summary", read.rows, shown.detail.rows, read.qty, shown.detail.qty);
    Dovrak::Bench::printRatio(summary.what, Dovrak::Bench::median(measured), Dovrak::Bench::median(times.reference), 1.5);
    Dovrak::Bench::printRatio(QStringLiteral("%1, to the plain grouped SELECT").arg(summary.what),
                              Dovrak::Bench::median(measured), Dovrak::Bench::median(bare));
    Dovrak::Bench::printAlonePeak(QStringLiteral("the summary and its grid"), alone);
    return true;
}

// The grid columns of the quantity in the supplier purchase and in the material issue summaries.
constexpr int PurchaseQtyColumn = 5;
constexpr int IssueQtyColumn = 7;

// The quantity and price decimals of the summaries measured.
constexpr int PurchaseSumsQtyDecimals = 2;
constexpr int PurchaseSumsPriceDecimals = 2;

using PurchaseSumsRowOf = Dovrak::Bench::Plain::GroupedSummaryRow;

// A row of the supplier purchase summary (100), or with `department` of the material issue summary by
// project and department (202): the item's code (the drill-down key), the supplier's or project's name
// on the first row of its group, the department's name on every row (202), the item's code, name and
// model, its unit (202), the quantity, price and amount.
Dovrak::Bench::CellRow purchaseSumsRow(const PurchaseSumsRowOf &row, const PurchaseSumsRowOf *previous, bool department)
{
    using Dovrak::Bench::textCell;
    const Dovrak::Bench::Plain::ItemTexts &item = *row.item;
    const bool firstOfGroup = !previous || previous->records[0] != row.records[0];
    Dovrak::Bench::CellRow cells{textCell(item.code), firstOfGroup ? textCell(row.records[0]->name) : Dovrak::Bench::Cell()};
    if (department)
        cells.push_back(textCell(row.records[1]->name));
    cells.insert(cells.end(), {textCell(item.code), textCell(item.name), textCell(item.model)});
    if (department)
        cells.push_back(textCell(item.unit));
    cells.insert(cells.end(),
                 {Dovrak::Bench::shownFigure(row.qty), Dovrak::Bench::shownPrice(row.amount, row.qty, PurchaseSumsPriceDecimals),
                  Dovrak::Bench::shownFigure(row.amount)});
    return cells;
}

// A row of sums: `label` in column 1 beside the quantity, the price where `priced` and the amount (from
// column `qtyColumn`); every other cell empty.
Dovrak::Bench::CellRow purchaseSumsRow(const QString &label, const PurchaseSumsRowOf &sums, int qtyColumn, bool priced)
{
    Dovrak::Bench::CellRow cells(static_cast<size_t>(qtyColumn));
    cells[1] = Dovrak::Bench::textCell(label);
    cells.insert(cells.end(),
                 {Dovrak::Bench::shownFigure(sums.qty),
                  priced ? Dovrak::Bench::shownPrice(sums.amount, sums.qty, PurchaseSumsPriceDecimals) : Dovrak::Bench::Cell(),
                  Dovrak::Bench::shownFigure(sums.amount)});
    return cells;
}

// The subtotal row closing a supplier's or project's rows: the group's name and "(小计)", priced.
Dovrak::Bench::CellRow purchaseSumsSubtotal(const PurchaseSumsRowOf &group, int qtyColumn)
{
    return purchaseSumsRow(QString::fromStdString(group.records[0]->name) + QStringLiteral("(小计)"), group, qtyColumn, true);
}

// The total row: "合计" and the sums of every row, unpriced.
Dovrak::Bench::CellRow purchaseSumsTotal(const PurchaseSumsRowOf &sums, int qtyColumn)
{
    return purchaseSumsRow(QStringLiteral("合计"), sums, qtyColumn, false);
}

// The decimals the summary shows each column with, the reference's own: the texts before `qtyColumn`
// none, the quantity and the price two, the amount cents.
std::vector<Dovrak::Bench::ShownDecimals> purchaseSumsDecimals(int qtyColumn)
{
    std::vector<Dovrak::Bench::ShownDecimals> decimals(static_cast<size_t>(qtyColumn));
    decimals.insert(decimals.end(), {PurchaseSumsQtyDecimals, PurchaseSumsPriceDecimals, 2});
    return decimals;
}

QList<PurchaseSumsCase> purchaseSumsCases()
{
    Dovrak::Summaries::SummarySettings settings;
    settings.quantityDecimals = PurchaseSumsQtyDecimals;
    settings.priceDecimals = PurchaseSumsPriceDecimals;
    Dovrak::Summaries::SupplierPurchaseCriteria purchase;
    purchase.from = PurchaseSumsFrom;
    purchase.to = PurchaseSumsTo;
    Dovrak::Summaries::MaterialIssueCriteria issue;
    issue.from = purchase.from;
    issue.to = purchase.to;
    issue.grouping = Dovrak::Summaries::IssueGrouping::ByProjectAndDepartment;
    return {
        {QStringLiteral("purchase"),
         QStringLiteral("supplier purchase summary, year"),
         [=](const QSqlDatabase &db) { return Dovrak::Summaries::supplierPurchaseRows(db, purchase, settings); },
         PurchaseQtyColumn,
         {.billType = 1, .groups = {{"fsupplyid", "tblSupply"}}},
         [](const PurchaseSumsRowOf &row, const PurchaseSumsRowOf *previous) { return purchaseSumsRow(row, previous, false); },
         [](const PurchaseSumsRowOf &group) { return purchaseSumsSubtotal(group, PurchaseQtyColumn); },
         [](const PurchaseSumsRowOf &sums) { return purchaseSumsTotal(sums, PurchaseQtyColumn); },
         BareSupplierSql},
        {QStringLiteral("issue"),
         QStringLiteral("material issue summary by project and department, year"),
         [=](const QSqlDatabase &db) { return Dovrak::Summaries::materialIssueRows(db, issue, settings); },
         IssueQtyColumn,
         {.billType = 3, .groups = {{"fProjectId", "tblGC"}, {"fdeptid", "tblDepartment"}}},
         [](const PurchaseSumsRowOf &row, const PurchaseSumsRowOf *previous) { return purchaseSumsRow(row, previous, true); },
         [](const PurchaseSumsRowOf &group) { return purchaseSumsSubtotal(group, IssueQtyColumn); },
         [](const PurchaseSumsRowOf &sums) { return purchaseSumsTotal(sums, IssueQtyColumn); },
         BareIssueSql}};
}

// The summary's cells beside its plain reading's rows laid out as the summary lays them out: every
// cell compared, the differences printed. True when none differs.
bool purchaseSumsSameCells(const PurchaseSumsCase &summary, const QSqlDatabase &db)
{
    const Dovrak::Result<Dovrak::Summaries::GroupRows> rows = summary.compute(db);
    if (!rows) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(summary.what), qPrintable(rows.error()));
        return false;
    }
    return Dovrak::Bench::groupedSameCells({.what = summary.what,
                                            .decimals = purchaseSumsDecimals(summary.qtyColumn),
                                            .plain = purchaseSumsPlain(summary, db),
                                            .layout = summary.layout,
                                            .subtotal = summary.subtotal,
                                            .total = summary.total},
                                           *rows);
}

bool timeSummaries(const QSqlDatabase &db, const QString &path, int runs)
{
    Dovrak::Bench::printReference(
        QStringLiteral("each summary"),
        QStringLiteral("the plain reading of the same rows on the SQLite C API through prepared statements: the year's "
                       "bills of its type once into a table by id, the lines once through the covering item index, "
                       "summed by supplier, or project and department, and item in short lists by item, the items and "
                       "records named once by id and ranked by code, and the rows sorted by the ranks in memory; the "
                       "two take turns going first"));
    const QList<PurchaseSumsCase> summaries = purchaseSumsCases();
    for (const PurchaseSumsCase &summary : summaries) {
        const Dovrak::Bench::AlonePeak alone = Dovrak::Bench::peakAlone(summary.name, path);
        if (!alone.ok())
            return false;
        if (!timeSummary(summary, db, runs, alone))
            return false;
    }
    Dovrak::Bench::printPeakMemory(QStringLiteral("both summaries and their plain readings and SELECTs"));
    // The cells are compared once both summaries are timed: the rows laid out for the comparison would
    // otherwise stay with the process's heap and count in the next summary's peak memory.
    bool same = true;
    for (const PurchaseSumsCase &summary : summaries)
        same = purchaseSumsSameCells(summary, db) && same;
    if (!same)
        std::printf("a summary's cells differ from its plain reading's\n");
    return same;
}

// One summary alone, once, into a grid: what the memory of a run alone measures.
bool purchaseSumsAlone(const QSqlDatabase &db, const QString &name)
{
    for (const PurchaseSumsCase &summary : purchaseSumsCases()) {
        if (summary.name == name) {
            Dovrak::Report::ResultGridView grid;
            PurchaseSumsFigures figures;
            return purchaseSumsFill(
                summary.what, [&] { return summary.compute(db); }, summary.qtyColumn, grid, false, &figures);
        }
    }
    std::fprintf(stderr, "no summary named '%s'\n", qPrintable(name));
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    return Dovrak::Bench::freshCopyMainWithAlone<QApplication>(argc, argv, PurchaseSumsConnection, purchaseSumsAlone,
                                                               timeSummaries);
}
