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
// - beside each, the fastest plain reading of the same rows on the SQLite C API (plainBillSum), the two
//   taking turns going first: the ratio is printed against it;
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
#include "bench/plainreading.h"
#include "bench/referencerounding.h"
#include "bench/sqlitetrace.h"
#include "common/db/dates.h"
#include "common/db/numbers.h"
#include "common/report/blockvector.h"
#include "common/report/windows/resultgrid.h"
#include "common/stock/billmovements.h"
#include "reports/ledger/billsum.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QSqlDatabase>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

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

// What a row received and issued, the lines added as their bills store them.
struct PlainBillSumSums
{
    double inQty = 0;
    double inAmount = 0;
    double outQty = 0;
    double outAmount = 0;
};

// Where a row of an item stands among the item's rows: the ranks of its warehouse's and its project's
// names, then their ids.
using PlainBillSumPlace = std::array<sqlite3_int64, 4>;

// A side of a line of an item, or once they are summed (sumItemRows) a row of the item: its place and
// what it received and issued.
struct PlainBillSumItemRow
{
    PlainBillSumPlace place{};
    PlainBillSumSums sums;
};

// The sides of an item's lines, then its rows.
using PlainBillSumItemRows = std::vector<PlainBillSumItemRow>;

// The sides of an item's lines summed into its rows, in the order of their places.
void sumItemRows(PlainBillSumItemRows &rows)
{
    std::sort(rows.begin(), rows.end(),
              [](const PlainBillSumItemRow &a, const PlainBillSumItemRow &b) { return a.place < b.place; });
    size_t kept = 0;
    for (const PlainBillSumItemRow &side : rows) {
        if (kept > 0 && rows[kept - 1].place == side.place) {
            PlainBillSumSums &sums = rows[kept - 1].sums;
            sums.inQty += side.sums.inQty;
            sums.inAmount += side.sums.inAmount;
            sums.outQty += side.sums.outQty;
            sums.outAmount += side.sums.outAmount;
        } else {
            rows[kept++] = side;
        }
    }
    rows.resize(kept);
}

// The names the summary shows, read once by id, and the ranks its rows are listed by.
struct PlainBillSumNames
{
    std::unordered_map<sqlite3_int64, Dovrak::Bench::Plain::ItemTexts> items;
    std::unordered_map<sqlite3_int64, std::string> warehouses;
    std::unordered_map<sqlite3_int64, std::string> projects;
    Dovrak::Bench::Plain::Ranks itemRanks;
    Dovrak::Bench::Plain::Ranks warehouseRanks;
    Dovrak::Bench::Plain::Ranks projectRanks;

    bool read(sqlite3 *db)
    {
        namespace Plain = Dovrak::Bench::Plain;
        Plain::Statement itemRows(db, Plain::ItemTextsSql);
        Plain::Statement warehouseRows(db, "SELECT fitemid, fname FROM tblStock");
        Plain::Statement projectRows(db, "SELECT fitemid, fname FROM tblGC");
        bool ok = true;
        items = Plain::readItems(itemRows, &ok);
        warehouses = Plain::readNames(warehouseRows, &ok);
        projects = Plain::readNames(projectRows, &ok);
        itemRanks = Plain::ranksByText(items, [](const Plain::ItemTexts &item) { return std::string_view(item.code); });
        const auto byName = [](const std::string &name) { return std::string_view(name); };
        warehouseRanks = Plain::ranksByText(warehouses, byName);
        projectRanks = Plain::ranksByText(projects, byName);
        return ok || Plain::failed(db, "bill summary names");
    }
};

// Where a bill's lines stand in the order of the rows: its project, and the ranks of its warehouses'
// and project's names, looked up once a bill rather than once a line.
struct PlainBillSumBillPlace
{
    sqlite3_int64 project = 0;
    sqlite3_int64 stock1Rank = 0;
    sqlite3_int64 stock2Rank = 0;
    sqlite3_int64 projectRank = 0;
};

// A counted bill of the dates as its lines need it: its sides and its place.
struct PlainBillSumBill
{
    Dovrak::Bench::Plain::Bill bill;
    PlainBillSumBillPlace place;
};

// The counted bills of the dates with their places, in a table by `id - firstId` over the ids they span
// (bills are given their ids one after the other: a month's bills span a month's ids, not every id
// stored before them).
struct PlainBillSumBills
{
    std::vector<PlainBillSumBill> table;
    sqlite3_int64 firstId = 0;
    std::vector<sqlite3_int64> ids; // ascending
    sqlite3_int64 stored = 0;       // every bill stored

    // The bill `id`, or an empty one (type 0) where it does not count.
    const PlainBillSumBill &operator[](sqlite3_int64 id) const
    {
        static const PlainBillSumBill none{};
        const auto at = static_cast<std::uint64_t>(id - firstId);
        return id >= firstId && at < table.size() ? table[size_t(at)] : none;
    }

    bool read(sqlite3 *db, const QDate &from, const QDate &to, const PlainBillSumNames &names)
    {
        namespace Plain = Dovrak::Bench::Plain;
        Plain::Statement count(db, "SELECT count(*) FROM icstockbill");
        Plain::Statement rows(db,
                              "SELECT finterid, ftrantype, fstockid1, fstockid2, fProjectId FROM icstockbill"
                              " WHERE fcancellation = 0 AND ftrantype IN (1, 3, 5, 9) AND fdate >= ? AND fdate < ?");
        if (!count.next() || !rows.bind(1, Dovrak::Db::isoDate(from).toStdString())
            || !rows.bind(2, Dovrak::Db::dayAfter(to).toStdString()))
            return Plain::failed(db, "bill summary bills");
        stored = count.integer(0);
        std::vector<std::pair<sqlite3_int64, PlainBillSumBill>> read;
        while (rows.next()) {
            const sqlite3_int64 project = rows.integer(4);
            read.push_back(
                {rows.integer(0),
                 {{rows.integer(2), rows.integer(3), int(rows.integer(1)), 0},
                  {project, Plain::rankOf(names.warehouseRanks, rows.integer(2)),
                   Plain::rankOf(names.warehouseRanks, rows.integer(3)), Plain::rankOf(names.projectRanks, project)}}});
        }
        if (!rows.finished())
            return Plain::failed(db, "bill summary bills");
        std::sort(read.begin(), read.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        table.clear();
        ids.clear();
        if (read.empty())
            return true;
        firstId = read.front().first;
        table.resize(size_t(read.back().first - firstId + 1));
        ids.reserve(read.size());
        for (const auto &[id, bill] : read) {
            table[size_t(id - firstId)] = bill;
            ids.push_back(id);
        }
        return true;
    }
};

// Each item's rows, the sides of the counted bills' lines summed by warehouse and project, handed to
// `done(item, rows)` item by item in the order of the items' codes. Where the dates hold most bills: the
// items in that order through the code index, each item's lines through the covering item index, in one
// statement, each item's rows summed and handed on as its lines end, so that no row is held longer (the
// lines of an item no longer in the basic data are not read: a synthetic set has none, and the cells
// compared would show their rows as rows the reading lacks). Else the lines of those bills alone through
// the index by bill, their sides kept in one list and sorted once by the ranks of the items' codes.
bool plainBillSumItems(sqlite3 *db, PlainBillSumBills &counted, const PlainBillSumNames &names,
                       const std::function<void(sqlite3_int64 item, const PlainBillSumItemRows &rows)> &done)
{
    namespace Plain = Dovrak::Bench::Plain;
    const auto addSides = [&](PlainBillSumItemRows &rows, const Plain::Statement &line) {
        const PlainBillSumBill &bill = counted[line.integer(1)];
        const PlainBillSumBillPlace &place = bill.place;
        Plain::forEachSide(bill.bill, [&](sqlite3_int64 stock, int type, double) {
            // The sending half of a transfer (type 10) stands at the bill's second warehouse.
            const sqlite3_int64 stockRank = type == 10 ? place.stock2Rank : place.stock1Rank;
            const double qty = line.number(2);
            const double amount = line.number(3);
            const bool issued = Plain::issuing(type);
            rows.push_back({{stockRank, place.projectRank, stock, place.project},
                            {issued ? 0 : qty, issued ? 0 : amount, issued ? qty : 0, issued ? amount : 0}});
        });
    };
    if (counted.ids.size() * 2 >= size_t(counted.stored)) {
        Plain::Statement lines(db,
                               "SELECT b.fitemid, b.finterid, b.fqty, b.famount FROM icitem AS i"
                               " CROSS JOIN icstockbillentry AS b ON b.fitemid = i.fitemid"
                               " ORDER BY i.fnumber COLLATE NOCASE, i.fitemid");
        PlainBillSumItemRows rows;
        bool more = lines.next();
        while (more) {
            const sqlite3_int64 item = lines.integer(0);
            rows.clear();
            for (; more && lines.integer(0) == item; more = lines.next())
                addSides(rows, lines);
            sumItemRows(rows);
            if (!rows.empty())
                done(item, rows);
        }
        return lines.finished() || Plain::failed(db, "bill summary lines");
    }
    // Every side in one list with the item's rank and id before its place, the list sorted once (in
    // blocks on huge pages: a month of four million lines has a third of a million sides), each item's
    // sides then taken in turn: no list of its own for each item, grown line by line.
    struct KeyedSide
    {
        sqlite3_int64 itemRank = 0;
        sqlite3_int64 item = 0;
        PlainBillSumItemRow side;
    };
    Plain::Statement lines(db, "SELECT fitemid, finterid, fqty, famount FROM icstockbillentry WHERE finterid BETWEEN ? AND ?");
    Dovrak::Report::BlockVector<KeyedSide, 18, Dovrak::Report::HugePageBlocks<KeyedSide>, 10> sides;
    PlainBillSumItemRows lineSides;
    if (!Plain::forEachLineOfBills(lines, counted.ids, [&](const Plain::Statement &line) {
            lineSides.clear();
            addSides(lineSides, line);
            const sqlite3_int64 item = line.integer(0);
            for (const PlainBillSumItemRow &side : lineSides)
                sides.push_back({Plain::rankOf(names.itemRanks, item), item, side});
        }))
        return Plain::failed(db, "bill summary lines");
    std::sort(sides.begin(), sides.end(), [](const KeyedSide &a, const KeyedSide &b) {
        return std::tie(a.itemRank, a.item, a.side.place) < std::tie(b.itemRank, b.item, b.side.place);
    });
    PlainBillSumItemRows rows;
    for (size_t first = 0; first < sides.size();) {
        const sqlite3_int64 item = sides[first].item;
        rows.clear();
        for (; first < sides.size() && sides[first].item == item; ++first)
            rows.push_back(sides[first].side);
        sumItemRows(rows);
        done(item, rows);
    }
    return true;
}

// One row of the summary with its texts, where they were read.
struct PlainBillSumRow
{
    const Dovrak::Bench::Plain::ItemTexts *item = nullptr;
    const std::string *warehouse = nullptr;
    const std::string *project = nullptr;
    const PlainBillSumSums *sums = nullptr;
};

// The decimals the summary measured shows its quantities and prices with.
constexpr int BillSumQtyDecimals = 2;
constexpr int BillSumPriceDecimals = 2;

// A quantity as the summary shows it and adds it up in its total: rounded to the quantity decimals,
// halves to even.
double billSumShownQty(double qty)
{
    return Dovrak::Bench::roundedFigure(qty, BillSumQtyDecimals, Dovrak::Bench::Halves::ToEven)
        .value_or(std::numeric_limits<double>::quiet_NaN());
}

// The fastest plain way to make the summary's rows on the SQLite C API: the items, warehouses and
// projects named once by id and ranked, the counted bills of the dates once into a table by id (over
// the ids they span) with their projects, their lines once (plainBillSumItems), each on its sides (a transfer's sending half at
// its sending warehouse), summed by warehouse and project for each item in the order of the names'
// ranks, the items in the order of their codes; with `listed`, each row handed to it in that order.
bool plainBillSum(sqlite3 *db, const QDate &from, const QDate &to, Dovrak::Bench::Plain::RowFigures *figures,
                  const std::function<void(const PlainBillSumRow &)> &listed = {})
{
    namespace Plain = Dovrak::Bench::Plain;
    PlainBillSumNames names;
    PlainBillSumBills counted;
    if (!names.read(db) || !counted.read(db, from, to, names))
        return false;
    static const Plain::ItemTexts unknownItem;
    static const std::string unnamed;
    const auto nameOf = [](const std::unordered_map<sqlite3_int64, std::string> &records, sqlite3_int64 id) {
        const auto found = records.find(id);
        return found != records.end() ? &found->second : &unnamed;
    };
    figures->rows = 0;
    figures->qty = 0;
    return plainBillSumItems(db, counted, names, [&](sqlite3_int64 itemId, const PlainBillSumItemRows &rows) {
        const auto item = names.items.find(itemId);
        for (const PlainBillSumItemRow &row : rows) {
            ++figures->rows;
            figures->qty += billSumShownQty(row.sums.inQty);
            if (listed) {
                listed({item != names.items.end() ? &item->second : &unknownItem, nameOf(names.warehouses, row.place[2]),
                        nameOf(names.projects, row.place[3]), &row.sums});
            }
        }
    });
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
void billSumFigureCells(Dovrak::Bench::CellRow &cells, const PlainBillSumSums &sums)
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
PlainBillSumSums billSumShown(const PlainBillSumSums &sums)
{
    return {billSumShownQty(sums.inQty), sums.inAmount, billSumShownQty(sums.outQty), sums.outAmount};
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
Dovrak::Bench::CellRow billSumCells(const PlainBillSumRow &row)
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
    PlainBillSumSums total;
    Dovrak::Bench::Plain::RowFigures figures;
    if (!plainBillSum(Dovrak::Bench::sqliteHandle(db), from, to, &figures, [&](const PlainBillSumRow &row) {
            comparison.expect({Dovrak::Report::RowKind::Data, billSumCells(row)});
            const PlainBillSumSums shown = billSumShown(*row.sums);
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
};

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
    const bool timedOk = Dovrak::Bench::timeBeside(
        runs,
        [&](int run) {
            QElapsedTimer split;
            double computedMs = 0;
            const double ms = Dovrak::Bench::timed([&] {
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
        [&] { return Dovrak::Bench::timed([&] { return plainBillSum(Dovrak::Bench::sqliteHandle(db), from, to, &plain); }); },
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
    Dovrak::Bench::Plain::printBeside("the summary", plain.rows, rows > 0 ? rows - 1 : 0, plain.qty, inQty);
    medians->summary = Dovrak::Bench::median(summary);
    medians->computed = Dovrak::Bench::median(computed);
    medians->filled = Dovrak::Bench::median(filled);
    medians->plain = Dovrak::Bench::median(times.reference);
    medians->bare = Dovrak::Bench::median(bare);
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
                       "statements: the counted bills of the dates once into a table by id (over the "
                       "ids they span) with their projects, their lines once (where the dates hold most bills the items in the "
                       "order of their codes, each item's lines through the covering item index, in "
                       "one statement, else those of the bills alone through the index by "
                       "bill, their sides kept in one list sorted once by the ranks of the items' codes), "
                       "each on its sides, each item's sides summed by warehouse and project "
                       "in the order of the names' ranks by sorting them, the names read once by id and "
                       "ranked; the two take turns going first"));
    Dovrak::Bench::printRatio(QStringLiteral("the bill summary of the year (target <= 2000 ms)"), year.summary, year.plain, 1.3);
    Dovrak::Bench::printRatio(QStringLiteral("the bill summary of the year, to the plain SQL GROUP BY"), year.summary, year.bare);
    Dovrak::Bench::printRatio(QStringLiteral("the bill summary of a month"), month.summary, month.plain, 1.5);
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
