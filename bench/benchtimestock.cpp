// Times the current-stock browser's query on a large account set:
//   dovrak_bench_timestock [items] [warehouses] [folder]
// An account set with `items` items (10,000) in 20 categories and `warehouses` warehouses (20), and
// one current-stock row for every item in every warehouse (200,000 rows), each the sum of an opening
// row of the same figures, as a rebuild makes it. Measured, each several times:
//   - the plain SQL: the member's whole query as one statement (join, narrow, sum, order), run on the
//     SQLite C API and every row stepped through with its values read;
//   - the query: runStockQuery, the grid's rows made (prices, zeros shown empty, the total row);
//   - the browser: the query and the rows put into the browser's grid (offscreen), as 即时库存 lists them;
//   - the same three with a filter on the item name, and the find member (sums per item).
// Once all is timed, every cell the browser's grid shows for each query (the find member's grid for
// it), the total row too, is set beside a plain reading of the current-stock rows on the SQLite C API:
// the stock of each item and warehouse (of each item for the find member) added up, the groups whose
// quantity is none left out, the names filtered, in the browser's order, each figure written at the
// decimals its column shows beside the text the grid shows. Ends with 1 where a cell differs.

#include "bench/benchsupport.h"
#include "bench/benchtiming.h"
#include "bench/cellcomparison.h"
#include "bench/plainreading.h"
#include "bench/sqlitetrace.h"
#include "timestock/core/stockquery.h"
#include "timestock/windows/stockgrid.h"
#include "timestock/windows/stocktable.h"

#include "common/db/connection.h"
#include "common/db/numbers.h"
#include "common/db/query.h"
#include "common/db/transaction.h"
#include "common/platform/commandline.h"
#include "schema/accountset.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

using namespace Dovrak;
using namespace Dovrak::TimeStock;

namespace {

constexpr int Runs = 7;
constexpr qint64 FirstCategory = 100;
constexpr qint64 FirstWarehouse = 1000;
constexpr qint64 FirstItem = 10000;

Status fill(const QSqlDatabase &db, int items, int warehouses)
{
    Db::Transaction transaction(db);
    if (!transaction.isActive())
        return Status::failure(transaction.error());
    // Categories, items and warehouses from a counting CTE; stock in every warehouse, with quantities
    // that vary (half of them with sixty-fourths) at a price of the item's (in sixty-fourths, one item in
    // sixteen at a half of a cent), and a few zero groups that hold an amount alone: so that halves of
    // the unit, the tenth and the cent are among the quantities, amounts and prices shown.
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) ");
    const QStringList statements{
        numbers
            + QStringLiteral("INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid, fparentid, fisdetail, fdepth) "
                             "SELECT ? + i, printf('%02d', i), '分类' || i, 3, 0, 0, 1 FROM n"),
        numbers
            + QStringLiteral("INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid, fparentid, fisdetail, fdepth) "
                             "SELECT ? + i, printf('%02d.%05d', i % 20, i), '货品' || i, 3, ? + i % 20, 1, 2 FROM n"),
        numbers
            + QStringLiteral(
                "INSERT INTO icitem (fitemid, fnumber, fname, fmodel, funit, fMinQty, fMaxQty) "
                "SELECT ? + i, printf('%02d.%05d', i % 20, i), '货品' || i, 'M' || (i % 97), '个', i % 5, 100 FROM n"),
        numbers
            + QStringLiteral(
                "INSERT INTO tblStock (fitemid, fnumber, fname) SELECT ? + i, printf('%03d', i), '仓库' || i FROM n"),
    };
    QList<QVariantList> values{
        {20, FirstCategory}, {items, FirstItem, FirstCategory}, {items, FirstItem}, {warehouses, FirstWarehouse}};
    for (int s = 0; s < statements.size(); ++s) {
        if (Status done = Db::execute(db, statements.at(s), values.at(s)); !done)
            return done;
    }
    const Status stock = Db::execute(
        db,
        QStringLiteral("INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) "
                       "SELECT item, stock, qty, CASE WHEN qty = 0 THEN base * 12.5 ELSE qty * price END FROM "
                       "(SELECT i.fitemid AS item, s.fitemid AS stock, (i.fitemid * 7 + s.fitemid * 13) % 50 AS base, "
                       "((i.fitemid * 7 + s.fitemid * 13) % 50) - 2 + CASE WHEN (i.fitemid + s.fitemid) % 2 = 0 "
                       "THEN ((i.fitemid * 5 + s.fitemid * 3) % 64) / 64.0 ELSE 0 END AS qty, "
                       "12.5 + ((i.fitemid * 13) % 64) / 64.0 AS price FROM icitem AS i CROSS JOIN tblStock AS s)"));
    if (!stock)
        return stock;
    // The stock is what the opening rows sum to, as a rebuild makes it: the query judges a quantity that
    // may be a residue (below half a unit) by the figures of its place.
    const Status openings = Db::execute(db,
                                        QStringLiteral("INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fitemid, fstockid,"
                                                       " fqty, famount) SELECT 2024, 1, 0, fitemid, fstockid, fqty, famount"
                                                       " FROM tblTimeStock"));
    if (!openings)
        return openings;
    return transaction.commit();
}

qint64 bareSql(const QSqlDatabase &db, const StockQuery &query)
{
    return Bench::plainSelect(db, stockStatement(query.member, query.sort, query.condition), query.condition.values());
}

qint64 gridRows(const QSqlDatabase &db, const StockQuery &query)
{
    const Result<StockGrid> grid = runStockQuery(db, query);
    if (!grid) {
        std::fprintf(stderr, "%s\n", qPrintable(grid.error()));
        return -1;
    }
    return qint64(grid->rowCount());
}

qint64 browserList(const QSqlDatabase &db, const StockQuery &query, StockGridView &view)
{
    Result<StockGrid> grid = runStockQuery(db, query);
    if (!grid)
        return -1;
    view.fill(std::move(*grid));
    // Paint the rows in view, as the window shows them.
    view.viewport()->repaint();
    return view.stockModel()->rowCount();
}

bool measureAll(const QSqlDatabase &db, const char *label, const StockQuery &query, StockGridView &view)
{
    const QByteArray name = label;
    double plain = 0;
    double rows = 0;
    double browser = 0;
    const auto measure = [&](const char *what, const std::function<qint64()> &work, double *median) {
        return Bench::measureRows(QByteArray(name + what).constData(), 40, Runs, work, median);
    };
    const bool ok = measure(
                        " plain SQL", [&] { return bareSql(db, query); }, &plain)
        && measure(
                        " query (grid rows)", [&] { return gridRows(db, query); }, &rows)
        && (query.member == Member::Find
            || measure(
                " browser list", [&] { return browserList(db, query, view); }, &browser));
    if (!ok)
        return false;
    Bench::printRatio(QString::fromUtf8(name) + QStringLiteral(" the query"), rows, plain);
    if (query.member != Member::Find)
        Bench::printRatio(QString::fromUtf8(name) + QStringLiteral(" the browser"), browser, plain);
    return true;
}

// What a query of the bench lists, as its plain reading needs it.
struct PlainStockCase
{
    bool perItem = false;     // the find member: the stock of each item over every warehouse
    bool byWarehouse = false; // the browser sorted by warehouse
    std::string nameHas;      // only the items whose name holds this text; empty: every item
};

// One group of current-stock rows: an item in a warehouse (0 for the find member), its sums.
struct PlainStockGroup
{
    sqlite3_int64 item = 0;
    sqlite3_int64 stock = 0;
    double qty = 0;
    double amount = 0;
};

// A text that reads as a number equal to 0 ("0", "0.00"), which the grid shows as an empty cell.
bool plainReadsAsZero(const std::string &text)
{
    const char *begin = text.c_str();
    char *end = nullptr;
    const double value = std::strtod(begin, &end);
    while (end && *end == ' ')
        ++end;
    return end != begin && end && *end == '\0' && Dovrak::isZero(value);
}

Bench::Cell plainText(const std::string &text, bool blankZero = false)
{
    return blankZero && plainReadsAsZero(text) ? Bench::Cell() : Bench::textCell(std::string_view(text));
}

// Every row of `shown` beside the plain reading of the current stock laid out as the browser (or, for
// the find member, the result window) lays it out: the groups, then the total row "合计" of their
// quantities and amounts, the quantities and levels to `query`'s quantity decimals, the prices to its
// price decimals (two where it has none), the amounts to cents. True when every cell is the same.
bool stockSameCells(sqlite3 *db, const char *what, const PlainStockCase &stockCase, const StockQuery &query,
                    const Report::TableSource &shown)
{
    Bench::Plain::Statement itemRows(db, Bench::Plain::ItemTextsSql);
    Bench::Plain::Statement stockRows(db, "SELECT fitemid, fname FROM tblStock");
    Bench::Plain::Statement rows(db, "SELECT fitemid, fstockid, fqty, famount FROM tblTimeStock");
    bool read = true;
    const std::unordered_map<sqlite3_int64, Bench::Plain::ItemTexts> items = Bench::Plain::readItems(itemRows, &read);
    const std::unordered_map<sqlite3_int64, std::string> stocks = Bench::Plain::readNames(stockRows, &read);
    std::vector<PlainStockGroup> stock;
    while (rows.next()) {
        const auto item = items.find(rows.integer(0));
        if (!stockCase.nameHas.empty() && (item == items.end() || item->second.name.find(stockCase.nameHas) == std::string::npos))
            continue;
        stock.push_back({rows.integer(0), stockCase.perItem ? 0 : rows.integer(1), rows.number(2), rows.number(3)});
    }
    if (!read || !rows.finished())
        return Bench::Plain::failed(db, "current stock");

    // The rows of each group added up; groups whose quantity is none are not listed.
    std::sort(stock.begin(), stock.end(), [](const PlainStockGroup &a, const PlainStockGroup &b) {
        return std::tie(a.item, a.stock) < std::tie(b.item, b.stock);
    });
    std::vector<PlainStockGroup> groups;
    for (const PlainStockGroup &row : stock) {
        if (!groups.empty() && groups.back().item == row.item && groups.back().stock == row.stock) {
            groups.back().qty += row.qty;
            groups.back().amount += row.amount;
        } else {
            groups.push_back(row);
        }
    }
    std::erase_if(groups, [](const PlainStockGroup &group) { return Dovrak::isZero(group.qty); });

    static const Bench::Plain::ItemTexts noItem;
    static const std::string noName;
    const auto itemOf = [&](sqlite3_int64 id) -> const Bench::Plain::ItemTexts & {
        const auto found = items.find(id);
        return found != items.end() ? found->second : noItem;
    };
    const auto stockOf = [&](sqlite3_int64 id) -> const std::string & {
        const auto found = stocks.find(id);
        return found != stocks.end() ? found->second : noName;
    };
    // By item code, warehouse name and unit, then the ids; by warehouse name first when sorted so.
    std::sort(groups.begin(), groups.end(), [&](const PlainStockGroup &a, const PlainStockGroup &b) {
        const Bench::Plain::ItemTexts &x = itemOf(a.item);
        const Bench::Plain::ItemTexts &y = itemOf(b.item);
        const int byCode = Bench::Plain::compareCodes(x.code, y.code);
        const int byStock = Bench::Plain::compareCodes(stockOf(a.stock), stockOf(b.stock));
        const int byUnit = Bench::Plain::compareCodes(x.unit, y.unit);
        if (stockCase.perItem)
            return byCode != 0 ? byCode < 0 : a.item < b.item;
        if (stockCase.byWarehouse) {
            if (byStock != 0 || byCode != 0 || byUnit != 0)
                return byStock != 0 ? byStock < 0 : byCode != 0 ? byCode < 0 : byUnit < 0;
            return std::tie(a.stock, a.item) < std::tie(b.stock, b.item);
        }
        if (byCode != 0 || byStock != 0 || byUnit != 0)
            return byCode != 0 ? byCode < 0 : byStock != 0 ? byStock < 0 : byUnit < 0;
        return std::tie(a.item, a.stock) < std::tie(b.item, b.stock);
    });

    const int qtyColumn = stockCase.perItem ? int(RQty) : int(BQty);
    const int amountColumn = stockCase.perItem ? int(RAmount) : int(BAmount);
    const size_t columns = stockCase.perItem ? size_t(ResultColumnCount) : size_t(BrowserColumnCount);
    std::vector<Bench::ShownDecimals> decimals(columns);
    const int quantityColumns[2][3] = {{BQty, BMinQty, BMaxQty}, {RQty, RMinQty, RMaxQty}};
    for (const int c : quantityColumns[stockCase.perItem ? 1 : 0])
        decimals[size_t(c)] = std::max(0, query.intZeroNumber);
    decimals[size_t(stockCase.perItem ? int(RPrice) : int(BPrice))] = query.intPriceNumber > 0 ? query.intPriceNumber : 2;
    decimals[size_t(amountColumn)] = 2;
    Bench::ReportComparison comparison({.what = QString::fromUtf8(what).remove(u':'), .keyColumns = 3}, shown,
                                       std::move(decimals));
    double totalQty = 0;
    double totalAmount = 0;
    for (const PlainStockGroup &group : groups) {
        const Bench::Plain::ItemTexts &item = itemOf(group.item);
        Bench::CellRow cells(columns);
        if (stockCase.perItem) {
            cells[RItemNumber] = plainText(item.code);
            cells[RItemName] = plainText(item.name);
            cells[RModel] = plainText(item.model);
            cells[RUnit] = plainText(item.unit, true);
            cells[RPrice] = Bench::shownPrice(group.amount, group.qty, 2);
            cells[RMinQty] = Bench::shownFigure(item.minQty);
            cells[RMaxQty] = Bench::shownFigure(item.maxQty);
            cells[RItemId] = Bench::Cell(double(group.item));
        } else {
            cells[BStockHidden] = cells[BStock] = plainText(stockOf(group.stock));
            cells[BItemNumber] = plainText(item.code);
            cells[BItemName] = plainText(item.name);
            cells[BModel] = plainText(item.model, true);
            cells[BUnit] = plainText(item.unit, true);
            cells[BPrice] = Bench::shownFigure(group.amount / group.qty);
            cells[BMinQty] = Bench::shownFigure(item.minQty);
            cells[BMaxQty] = Bench::shownFigure(item.maxQty);
        }
        cells[size_t(qtyColumn)] = Bench::shownFigure(group.qty);
        cells[size_t(amountColumn)] = Bench::shownFigure(group.amount);
        totalQty += group.qty;
        totalAmount += group.amount;
        comparison.expect({Report::RowKind::Data, std::move(cells)});
    }
    if (!groups.empty()) {
        Bench::CellRow total(columns);
        total[1] = Bench::textCell(QStringLiteral("合计"));
        total[size_t(qtyColumn)] = Bench::Cell(totalQty);
        total[size_t(amountColumn)] = Bench::Cell(totalAmount);
        comparison.expect({Report::RowKind::Total, std::move(total)});
    }
    return comparison.finish();
}

// A query of the bench, its label and its plain reading's case.
struct StockMeasure
{
    const char *label;
    StockQuery query;
    PlainStockCase plain;
};

// Every cell each query shows beside its plain reading: the browser's grid as 即时库存 fills it, the
// find member's grid as its result window gets it. True when every cell is the same.
bool allSameCells(const QSqlDatabase &db, const QList<StockMeasure> &measures, StockGridView &view)
{
    bool same = true;
    for (const StockMeasure &measure : measures) {
        Result<StockGrid> grid = runStockQuery(db, measure.query);
        if (!grid) {
            std::fprintf(stderr, "%s\n", qPrintable(grid.error()));
            return false;
        }
        if (measure.query.member == Member::Find) {
            const StockTableSource shown(std::move(*grid));
            same = stockSameCells(Bench::sqliteHandle(db), measure.label, measure.plain, measure.query, shown) && same;
        } else {
            view.fill(std::move(*grid));
            const StockTableSource shown(&view.stockModel()->grid());
            same = stockSameCells(Bench::sqliteHandle(db), measure.label, measure.plain, measure.query, shown) && same;
        }
    }
    return same;
}

bool run(const QString &path, int items, int warehouses)
{
    QElapsedTimer timer;
    timer.start();
    QFile::remove(path);
    Status made = Schema::createAccountSet(path, QDate(2024, 3, 15));
    const Result<QSqlDatabase> db = made ? Db::openAccountSet(path, QStringLiteral("bench"))
                                         : Result<QSqlDatabase>::failure(made.error());
    if (db)
        made = fill(*db, items, warehouses);
    if (!db || !made) {
        std::fprintf(stderr, "%s\n", qPrintable(db ? made.error() : db.error()));
        return false;
    }
    const qint64 stockRows = Db::scalar(*db, QStringLiteral("SELECT count(*) FROM tblTimeStock"))->toLongLong();
    std::printf("account set: %d items, %d warehouses, %lld current-stock rows, made in %.1f s\n", items, warehouses, stockRows,
                timer.nsecsElapsed() / 1e9);

    Bench::printReference(QStringLiteral("the current-stock queries"),
                          QStringLiteral("the member's own statement run bare on the SQLite C API, every row read; each "
                                         "measured in %1 runs one after another, medians compared")
                              .arg(Runs));
    StockGridView view;
    view.resize(1200, 700);
    view.show();
    StockQuery all{Member::Browser, {}, 0, SortOrder::ByItem, 2, 2};
    StockQuery byWarehouse = all;
    byWarehouse.sort = SortOrder::ByWarehouse;
    StockQuery filtered = all;
    filtered.condition = filterCondition({}, QStringLiteral("货品12"), {}, {});
    StockQuery find{Member::Find, {}, 0, SortOrder::ByItem, 2, 2};
    const QList<StockMeasure> measures{{"browser, all stock:", all, PlainStockCase{false, false, {}}},
                                       {"browser, by warehouse:", byWarehouse, PlainStockCase{false, true, {}}},
                                       {"browser, name has 货品12:", filtered, PlainStockCase{false, false, "货品12"}},
                                       {"find, per item:", find, PlainStockCase{true, false, {}}}};
    for (const StockMeasure &measure : measures) {
        if (!measureAll(*db, measure.label, measure.query, view))
            return false;
    }
    // The cells once all is timed.
    if (!allSameCells(*db, measures, view)) {
        std::printf("the current stock shown differs from its plain reading\n");
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("items"), QStringLiteral("items of the account set (10000)"),
                                 QStringLiteral("[items]"));
    parser.addPositionalArgument(QStringLiteral("warehouses"), QStringLiteral("warehouses of the account set (20)"),
                                 QStringLiteral("[warehouses]"));
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("folder that keeps the account set between runs"),
                                 QStringLiteral("[folder]"));
    CommandLine::read(parser, app, QStringLiteral("Times the current-stock browser's query beside its plain SQL."));
    const QStringList args = parser.positionalArguments();
    const int items = args.value(0, QStringLiteral("10000")).toInt();
    const int warehouses = args.value(1, QStringLiteral("20")).toInt();
    QTemporaryDir scratch;
    const QString folder = args.size() > 2 ? args.at(2) : scratch.path();
    const Result<QString> path = Bench::keptSetPath(folder,
                                                    QStringLiteral("timestock-%1x%2-fractions.kx").arg(items).arg(warehouses));
    if (!path) {
        std::fprintf(stderr, "%s\n", qPrintable(path.error()));
        return 1;
    }

    const bool ok = run(*path, items, warehouses);
    Db::closeConnection(QStringLiteral("bench"));
    Bench::printPeakMemory();
    return ok ? 0 : 1;
}
