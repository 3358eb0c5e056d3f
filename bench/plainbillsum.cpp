#include "bench/plainbillsum.h"

#include "bench/plainhugelist.h"
#include "bench/referencerounding.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Dovrak::Bench::Plain {

namespace {

// Where a row of an item stands among the item's rows: the ranks of its warehouse's and its project's
// names, then their ids.
using BillSumPlace = std::array<sqlite3_int64, 4>;

// A side of a line of an item, or once they are summed (sumItemRows) a row of the item: its place and
// what it received and issued.
struct BillSumItemRow
{
    BillSumPlace place{};
    BillSumSums sums;
};

// The sides of an item's lines, then its rows.
using BillSumItemRows = std::vector<BillSumItemRow>;

// The sides of an item's lines summed into its rows, in the order of their places.
void sumItemRows(BillSumItemRows &rows)
{
    std::sort(rows.begin(), rows.end(), [](const BillSumItemRow &a, const BillSumItemRow &b) { return a.place < b.place; });
    size_t kept = 0;
    for (const BillSumItemRow &side : rows) {
        if (kept > 0 && rows[kept - 1].place == side.place) {
            BillSumSums &sums = rows[kept - 1].sums;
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
struct BillSumNames
{
    std::unordered_map<sqlite3_int64, ItemTexts> items;
    std::unordered_map<sqlite3_int64, std::string> warehouses;
    std::unordered_map<sqlite3_int64, std::string> projects;
    Ranks itemRanks;
    Ranks warehouseRanks;
    Ranks projectRanks;

    bool read(sqlite3 *db)
    {
        Statement itemRows(db, ItemTextsSql);
        Statement warehouseRows(db, "SELECT fitemid, fname FROM tblStock");
        Statement projectRows(db, "SELECT fitemid, fname FROM tblGC");
        bool ok = true;
        items = readItems(itemRows, &ok);
        warehouses = readNames(warehouseRows, &ok);
        projects = readNames(projectRows, &ok);
        itemRanks = ranksByText(items, [](const ItemTexts &item) { return std::string_view(item.code); });
        const auto byName = [](const std::string &name) { return std::string_view(name); };
        warehouseRanks = ranksByText(warehouses, byName);
        projectRanks = ranksByText(projects, byName);
        return ok || failed(db, "bill summary names");
    }
};

// Where a bill's lines stand in the order of the rows: its project, and the ranks of its warehouses'
// and project's names, looked up once a bill rather than once a line.
struct BillSumBillPlace
{
    sqlite3_int64 project = 0;
    sqlite3_int64 stock1Rank = 0;
    sqlite3_int64 stock2Rank = 0;
    sqlite3_int64 projectRank = 0;
};

// A counted bill of the dates as its lines need it: its sides and its place.
struct BillSumBill
{
    Bill bill;
    BillSumBillPlace place;
};

// The counted bills of the dates with their places, in a table by `id - firstId` over the ids they span
// (bills are given their ids one after the other: a month's bills span a month's ids, not every id
// stored before them).
struct BillSumBills
{
    std::vector<BillSumBill> table;
    sqlite3_int64 firstId = 0;
    std::vector<sqlite3_int64> ids; // ascending
    sqlite3_int64 stored = 0;       // every bill stored

    // The bill `id`, or an empty one (type 0) where it does not count.
    const BillSumBill &operator[](sqlite3_int64 id) const
    {
        static const BillSumBill none{};
        const auto at = static_cast<std::uint64_t>(id - firstId);
        return id >= firstId && at < table.size() ? table[size_t(at)] : none;
    }

    bool read(sqlite3 *db, const BillSumSelection &selection, const BillSumNames &names)
    {
        Statement count(db, "SELECT count(*) FROM icstockbill");
        Statement rows(db,
                       "SELECT finterid, ftrantype, fstockid1, fstockid2, fProjectId FROM icstockbill"
                       " WHERE fcancellation = 0 AND ftrantype IN (1, 3, 5, 9) AND fdate >= ? AND fdate < ?");
        if (!count.next() || !rows.bind(1, selection.from) || !rows.bind(2, selection.toExclusive))
            return failed(db, "bill summary bills");
        stored = count.integer(0);
        std::vector<std::pair<sqlite3_int64, BillSumBill>> read;
        while (rows.next()) {
            const sqlite3_int64 project = rows.integer(4);
            read.push_back({rows.integer(0),
                            {{rows.integer(2), rows.integer(3), int(rows.integer(1)), 0},
                             {project, rankOf(names.warehouseRanks, rows.integer(2)),
                              rankOf(names.warehouseRanks, rows.integer(3)), rankOf(names.projectRanks, project)}}});
        }
        if (!rows.finished())
            return failed(db, "bill summary bills");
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
template<typename Done> bool billSumItems(sqlite3 *db, const BillSumBills &counted, const BillSumNames &names, Done &&done)
{
    const auto addSides = [&](BillSumItemRows &rows, const Statement &line) {
        const BillSumBill &bill = counted[line.integer(1)];
        const BillSumBillPlace &place = bill.place;
        forEachSide(bill.bill, [&](sqlite3_int64 stock, int type, double) {
            // The sending half of a transfer (type 10) stands at the bill's second warehouse.
            const sqlite3_int64 stockRank = type == 10 ? place.stock2Rank : place.stock1Rank;
            const double qty = line.number(2);
            const double amount = line.number(3);
            const bool issued = issuing(type);
            rows.push_back({{stockRank, place.projectRank, stock, place.project},
                            {issued ? 0 : qty, issued ? 0 : amount, issued ? qty : 0, issued ? amount : 0}});
        });
    };
    if (counted.ids.size() * 2 >= size_t(counted.stored)) {
        Statement lines(db,
                        "SELECT b.fitemid, b.finterid, b.fqty, b.famount FROM icitem AS i"
                        " CROSS JOIN icstockbillentry AS b ON b.fitemid = i.fitemid"
                        " ORDER BY i.fnumber COLLATE NOCASE, i.fitemid");
        BillSumItemRows rows;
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
        return lines.finished() || failed(db, "bill summary lines");
    }
    // Every side in one list with the item's rank and id before its place, the list sorted once (on huge
    // pages: a month of four million lines has a third of a million sides), each item's sides then taken
    // in turn: no list of its own for each item, grown line by line. The list has room for two sides of
    // every line stored (a bound found at the end of the table, without counting its rows).
    struct KeyedSide
    {
        sqlite3_int64 itemRank = 0;
        sqlite3_int64 item = 0;
        BillSumItemRow side;
    };
    Statement storedLines(db, "SELECT ifnull(max(rowid), 0) FROM icstockbillentry");
    Statement lines(db, "SELECT fitemid, finterid, fqty, famount FROM icstockbillentry WHERE finterid BETWEEN ? AND ?");
    if (!storedLines.next())
        return failed(db, "bill summary lines counted");
    HugePageList<KeyedSide> sides(size_t(storedLines.integer(0)) * 2);
    BillSumItemRows lineSides;
    if (!forEachLineOfBills(lines, counted.ids, [&](const Statement &line) {
            lineSides.clear();
            addSides(lineSides, line);
            const sqlite3_int64 item = line.integer(0);
            for (const BillSumItemRow &side : lineSides)
                sides.push_back({rankOf(names.itemRanks, item), item, side});
        }))
        return failed(db, "bill summary lines");
    std::sort(sides.begin(), sides.end(), [](const KeyedSide &a, const KeyedSide &b) {
        return std::tie(a.itemRank, a.item, a.side.place) < std::tie(b.itemRank, b.item, b.side.place);
    });
    BillSumItemRows rows;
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

} // namespace

double billSumShownQty(double qty, int decimals)
{
    return roundedFigure(qty, decimals, Halves::ToEven).value_or(std::numeric_limits<double>::quiet_NaN());
}

bool billSum(sqlite3 *db, const BillSumSelection &selection, RowFigures *figures,
             const std::function<void(const BillSumRow &)> &listed)
{
    BillSumNames names;
    BillSumBills counted;
    if (!names.read(db) || !counted.read(db, selection, names))
        return false;
    static const ItemTexts unknownItem;
    static const std::string unnamed;
    const auto nameOf = [](const std::unordered_map<sqlite3_int64, std::string> &records, sqlite3_int64 id) {
        const auto found = records.find(id);
        return found != records.end() ? &found->second : &unnamed;
    };
    figures->rows = 0;
    figures->qty = 0;
    return billSumItems(db, counted, names, [&](sqlite3_int64 itemId, const BillSumItemRows &rows) {
        const auto item = names.items.find(itemId);
        for (const BillSumItemRow &row : rows) {
            ++figures->rows;
            figures->qty += billSumShownQty(row.sums.inQty, selection.qtyDecimals);
            if (listed) {
                listed({item != names.items.end() ? &item->second : &unknownItem, nameOf(names.warehouses, row.place[2]),
                        nameOf(names.projects, row.place[3]), &row.sums});
            }
        }
    });
}

} // namespace Dovrak::Bench::Plain
