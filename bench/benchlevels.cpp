// Times the stock-level comparison on the synthetic account set:
//   dovrak_bench_levels [--lines N] [--items N] [--warehouses N] [--runs N] [--cache FOLDER]
// The set (by default 10,000 items in 20 warehouses, 1,000,000 bill lines over 2024, current stock
// posted) is made once and kept in the cache folder; every run works on a fresh copy. Measured, in one
// run: the comparison window's own query over every item with all three states ticked, its grid
// rows and the result grid's model filled (target: within 1.5 times the plain reading), beside the
// fastest plain reading of the same rows on the SQLite C API (plainLevels), the two taking turns going
// first; after them the plain SELECT on vGNotice (current stock summed by item id inside SQLite, joined
// to the items in code order) read to the end; and the peak memory of the comparison and its grid in a
// process that does nothing else (target <= 200 MiB). After the timed runs every cell of the
// comparison, its total row too, is set beside its plain reading's rows laid out as the window lays them
// out and the total added up from them; the bench fails where one differs.

#include "bench/benchsupport.h"
#include "bench/benchtiming.h"
#include "bench/cellcomparison.h"
#include "bench/plainreading.h"
#include "bench/referencerounding.h"
#include "bench/sqlitetrace.h"
#include "common/db/numbers.h"
#include "common/report/windows/resultgrid.h"
#include "reports/levels/stocklevels.h"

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
#include <vector>

namespace {

const QString LevelsBenchConnection = QStringLiteral("bench-levels");

bool bareNotice(const QSqlDatabase &db, qint64 *rows)
{
    *rows = Dovrak::Bench::plainSelect(db, QStringLiteral("SELECT * FROM vGNotice ORDER BY fItemNumber"));
    return *rows >= 0;
}

// One item's row of the comparison: its texts, and its levels where set (NaN where not) and its stock
// on hand as shown, rounded half to even to the quantity decimals.
struct PlainLevelRow
{
    std::string code;
    std::string name;
    std::string model;
    std::string unit;
    double minQty = 0;
    double maxQty = 0;
    double qty = 0;
};

// A level as stored, NaN where it is not set: every comparison with NaN is false, as with NULL.
double plainLevel(const Dovrak::Bench::Plain::Statement &row, int column)
{
    return sqlite3_column_type(row.handle(), column) == SQLITE_NULL ? std::numeric_limits<double>::quiet_NaN()
                                                                    : row.number(column);
}

// The fastest plain way to the comparison's rows on the SQLite C API: current stock read once as stored
// and summed in a table by item id, then every item once with its texts and levels, those in one of the
// three states kept (an item with no level set is in none) and sorted by code in memory. An item is
// judged as a person compares the figures shown: the stock and the levels rounded to `decimals`. The
// figures are the rows and the sum of their stock as the total shows it; `listed`, where given, is shown
// every row kept in order.
bool plainLevels(sqlite3 *db, int decimals, Dovrak::Bench::Plain::RowFigures *figures,
                 const std::function<void(const PlainLevelRow &)> &listed = {})
{
    namespace Plain = Dovrak::Bench::Plain;
    Plain::Statement stockRows(db, "SELECT fitemid, fqty FROM tblTimeStock");
    Plain::Statement itemRows(db, "SELECT fitemid, fnumber, fname, fmodel, funit, fMinQty, fMaxQty FROM icitem");
    Plain::TableById<double> stock; // by item
    while (stockRows.next())
        stock.at(stockRows.integer(0)) += stockRows.number(1);
    if (!stockRows.finished())
        return Plain::failed(db, "stock levels");
    std::vector<PlainLevelRow> rows;
    while (itemRows.next()) {
        // Each figure as shown, halves away from zero; a level not set stays NaN, with which every
        // comparison is false.
        const auto shown = [decimals](double figure) {
            return Dovrak::Bench::roundedFigure(figure, decimals, Dovrak::Bench::Halves::AwayFromZero)
                .value_or(std::numeric_limits<double>::quiet_NaN());
        };
        const double minQty = shown(plainLevel(itemRows, 5));
        const double maxQty = shown(plainLevel(itemRows, 6));
        const double qty = shown(stock[itemRows.integer(0)]);
        if (!(qty < minQty || qty > maxQty || (qty >= minQty && qty <= maxQty)))
            continue;
        rows.push_back({std::string(itemRows.text(1)), std::string(itemRows.text(2)), std::string(itemRows.text(3)),
                        std::string(itemRows.text(4)), minQty, maxQty, qty});
    }
    if (!itemRows.finished())
        return Plain::failed(db, "stock levels items");
    std::sort(rows.begin(), rows.end(),
              [](const PlainLevelRow &a, const PlainLevelRow &b) { return Plain::compareCodes(a.code, b.code) < 0; });
    figures->rows = static_cast<long long>(rows.size());
    figures->qty = 0;
    for (const PlainLevelRow &row : rows)
        figures->qty += row.qty;
    if (listed) {
        for (const PlainLevelRow &row : rows)
            listed(row);
    }
    return true;
}

// The grid column of the stock on hand; 超出 and 缺少 follow it.
constexpr int LevelsQtyColumn = 7;

// The quantity decimals of the comparison, and of the stock its plain reading adds up.
constexpr int LevelsDecimals = 2;

// The comparison window's own query over every item with all three states ticked, its rows shown in
// `grid` as the window shows them.
bool levelsFill(const QSqlDatabase &db, Dovrak::Report::ResultGridView &grid, bool keepWidths, qint64 *rows,
                double *qty = nullptr)
{
    Dovrak::Levels::NoticeSettings settings;
    settings.quantityDecimals = LevelsDecimals;
    Dovrak::Result<Dovrak::Levels::NoticeRows> notice = Dovrak::Levels::noticeRows(db, Dovrak::Levels::NoticeLayout::Window, {},
                                                                                   settings);
    if (!notice) {
        std::fprintf(stderr, "comparison: %s\n", qPrintable(notice.error()));
        return false;
    }
    *rows = notice->rowCount();
    if (qty)
        *qty = *rows > 0 ? notice->value(int(*rows) - 1, LevelsQtyColumn).toDouble() : 0;
    grid.showSource(std::make_unique<Dovrak::Levels::NoticeRows>(std::move(*notice)), keepWidths);
    return true;
}

// A level or the stock as the comparison shows it: empty where it is not set (NaN) or is 0.
Dovrak::Bench::Cell levelCell(double value)
{
    return std::isnan(value) || Dovrak::isZero(value) ? Dovrak::Bench::Cell() : Dovrak::Bench::Cell(value);
}

// How far the stock shown lies above the maximum shown, where it does.
double plainOver(const PlainLevelRow &row)
{
    return row.qty > row.maxQty ? row.qty - row.maxQty : 0;
}

// How far it lies below the minimum shown, where it does.
double plainShort(const PlainLevelRow &row)
{
    return row.qty < row.minQty ? row.minQty - row.qty : 0;
}

// A row of the comparison window as it shows a row of the plain reading: the hidden first column, the
// item's code, name and model, the hidden batch, the levels and the stock, 超出 and 缺少 where the stock
// shown is above the maximum shown or below the minimum, and the unit.
Dovrak::Bench::CellRow levelRowCells(const PlainLevelRow &row)
{
    using Dovrak::Bench::textCell;
    return {Dovrak::Bench::Cell(),
            textCell(row.code),
            textCell(row.name),
            textCell(row.model),
            Dovrak::Bench::Cell(),
            levelCell(row.minQty),
            levelCell(row.maxQty),
            levelCell(row.qty),
            Dovrak::Bench::shownFigure(plainOver(row)),
            Dovrak::Bench::shownFigure(plainShort(row)),
            textCell(row.unit)};
}

// The decimals the comparison window shows each column with, the reference's own: texts none, the
// levels, the stock, 超出 and 缺少 the quantity decimals.
std::vector<Dovrak::Bench::ShownDecimals> levelsColumnDecimals()
{
    std::vector<Dovrak::Bench::ShownDecimals> decimals(11);
    for (int c = LevelsQtyColumn - 2; c <= LevelsQtyColumn + 2; ++c)
        decimals[size_t(c)] = LevelsDecimals;
    return decimals;
}

// The comparison's rows beside the plain reading's laid out as the window lays them out, and its total
// row beside the sums of them. True when every cell is the same.
bool levelsSameCells(const QSqlDatabase &db)
{
    Dovrak::Levels::NoticeSettings settings;
    settings.quantityDecimals = LevelsDecimals;
    const Dovrak::Result<Dovrak::Levels::NoticeRows> notice = Dovrak::Levels::noticeRows(db, Dovrak::Levels::NoticeLayout::Window,
                                                                                         {}, settings);
    if (!notice) {
        std::fprintf(stderr, "comparison: %s\n", qPrintable(notice.error()));
        return false;
    }
    Dovrak::Bench::ReportComparison comparison({.what = QStringLiteral("the stock-level comparison")}, *notice,
                                               levelsColumnDecimals());
    double stock = 0;
    double over = 0;
    double shortBy = 0;
    Dovrak::Bench::Plain::RowFigures figures;
    if (!plainLevels(Dovrak::Bench::sqliteHandle(db), LevelsDecimals, &figures, [&](const PlainLevelRow &row) {
            comparison.expect({Dovrak::Report::RowKind::Data, levelRowCells(row)});
            stock += row.qty;
            over += plainOver(row);
            shortBy += plainShort(row);
        }))
        return false;
    if (figures.rows > 0) {
        Dovrak::Bench::CellRow total(11);
        total[1] = Dovrak::Bench::textCell(QStringLiteral("合计"));
        const double sums[] = {stock, over, shortBy};
        for (int k = 0; k < 3; ++k)
            total[size_t(LevelsQtyColumn + k)] = Dovrak::Bench::shownFigure(sums[k]);
        comparison.expect({Dovrak::Report::RowKind::Total, std::move(total)});
    }
    return comparison.finish();
}

// The name of the measurement run alone for its memory.
const QString LevelsAlone = QStringLiteral("comparison");

bool timeLevels(const QSqlDatabase &db, const QString &path, int runs)
{
    const Dovrak::Bench::AlonePeak alone = Dovrak::Bench::peakAlone(LevelsAlone, path);
    if (!alone.ok())
        return false;
    qint64 rows = 0;
    double qty = 0;
    Dovrak::Bench::Plain::RowFigures plain;
    Dovrak::Report::ResultGridView grid;
    Dovrak::Bench::RunsBeside times;
    if (!Dovrak::Bench::timeBeside(
            runs, [&](int run) { return Dovrak::Bench::timed([&] { return levelsFill(db, grid, run > -1, &rows, &qty); }); },
            [&] {
                return Dovrak::Bench::timed([&] { return plainLevels(Dovrak::Bench::sqliteHandle(db), LevelsDecimals, &plain); });
            },
            &times))
        return false;
    qint64 bareRows = 0;
    const QList<double> bare = Dovrak::Bench::timedRuns(runs, [&] { return bareNotice(db, &bareRows); });
    if (bare.isEmpty())
        return false;
    const QList<double> &compared = times.measured;
    Dovrak::Bench::printRuns(QStringLiteral("stock-level comparison, every item (%1 grid rows)").arg(rows), compared, 60);
    Dovrak::Bench::printRuns(QStringLiteral("  plain reading of the same rows (%1 rows)").arg(plain.rows), times.reference, 60);
    Dovrak::Bench::printRuns(QStringLiteral("  plain SELECT on vGNotice (%1 rows)").arg(bareRows), bare, 60);
    Dovrak::Bench::Plain::printBeside("the comparison", plain.rows, rows > 0 ? rows - 1 : 0, plain.qty, qty);
    Dovrak::Bench::printReference(
        QStringLiteral("the stock-level comparison"),
        QStringLiteral("the plain reading of the same rows on the SQLite C API through prepared "
                       "statements: current stock once as stored, summed in a table by item id, every "
                       "item once with its texts and levels, those in a state kept and sorted by code in "
                       "memory; the two take turns going first"));
    Dovrak::Bench::printRatio(QStringLiteral("the stock-level comparison"), Dovrak::Bench::median(compared),
                              Dovrak::Bench::median(times.reference), 1.5);
    Dovrak::Bench::printRatio(QStringLiteral("the stock-level comparison, to the plain SELECT on vGNotice"),
                              Dovrak::Bench::median(compared), Dovrak::Bench::median(bare));
    Dovrak::Bench::printAlonePeak(QStringLiteral("the comparison and its grid"), alone);
    Dovrak::Bench::printPeakMemory(QStringLiteral("the comparisons and the plain SELECT"));
    // The cells are compared once both are timed and the peak memory printed: the rows laid out for
    // the comparison would otherwise count in it.
    if (!levelsSameCells(db)) {
        std::printf("the comparison's cells differ from its plain reading's\n");
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    return Dovrak::Bench::freshCopyMainWithAlone<QApplication>(
        argc, argv, LevelsBenchConnection,
        [](const QSqlDatabase &db, const QString &what) {
            Dovrak::Report::ResultGridView grid;
            qint64 rows = 0;
            return what == LevelsAlone && levelsFill(db, grid, false, &rows);
        },
        timeLevels);
}
