#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

// The pieces the plain references of the benchmarks share: the fastest plain way to read a report's
// rows, on the SQLite C API with prepared statements, standard containers and no Qt in the loops that
// see every line. A reference reads the counted bills once into a table by id, then the opening rows
// and the bill lines once each, and sums each item's few warehouses in a short list.
//
//   Plain::Bills bills;
//   Plain::Statement billRows(db, "SELECT finterid, ftrantype, fstockid1, fstockid2, fdate FROM icstockbill WHERE …");
//   Plain::Statement openings(db, "SELECT fitemid, fstockid, fqty, famount FROM tblStockbal … ORDER BY fitemid");
//   Plain::Statement lines(db, "SELECT fitemid, finterid, fqty, famount FROM icstockbillentry ORDER BY fitemid, …");
//   Plain::WarehouseSums<Sums> sums;
//   const bool done = bills.read(billRows)
//       && Plain::forEachItem(openings, lines, Plain::ItemVisits{
//              [&](sqlite3_int64) { sums.clear(); },
//              [&](sqlite3_int64, const Plain::Statement &row) { sums.at(row.integer(1)).qty += row.number(2); },
//              [&](sqlite3_int64, const Plain::Statement &line) { … bills[line.integer(1)] … },
//              [&](sqlite3_int64 item) { … the item's sums … }});
namespace Dovrak::Bench::Plain {

// Prints `what` with SQLite's last message on `db`; false, so that `return done || failed(db, "…")`.
bool failed(sqlite3 *db, const char *what);

// A statement prepared on `db`, finalised when it goes. A statement that cannot be prepared is printed
// and its object is not ok().
class Statement
{
public:
    Statement(sqlite3 *db, const char *sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool ok() const { return m_statement != nullptr; }
    sqlite3 *db() const { return m_db; }
    sqlite3_stmt *handle() const { return m_statement; }

    bool bind(int place, sqlite3_int64 value);
    bool bind(int place, std::string_view text);
    bool bindNumber(int place, double value);

    // Steps to the next row: false at the end, and on an error (finished() tells them apart).
    bool next();
    bool finished() const { return m_last == SQLITE_DONE; }
    // Runs a statement that gives no rows (with the values bound) and readies it to run again.
    bool run();
    // Readies a statement whose rows were read to run again, with other values bound.
    bool reset();

    sqlite3_int64 integer(int column) const { return sqlite3_column_int64(m_statement, column); }
    double number(int column) const { return sqlite3_column_double(m_statement, column); }
    // The text of a column as stored, valid until the next step.
    std::string_view text(int column) const
    {
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        return bytes ? std::string_view(bytes, size_t(sqlite3_column_bytes(m_statement, column))) : std::string_view();
    }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    int m_last = SQLITE_OK;
};

// Reads the lines of the bills `ids` (ascending) through the line index by bill, one range for each
// run of consecutive ids, so that bills stored one after another are read in one pass: `lines` takes
// the first and the last id of a run as its parameters 1 and 2 ("… WHERE finterid BETWEEN ? AND ?"),
// and `visit(lines)` is called on each of its rows. False when a statement failed.
template<typename Visit> bool forEachLineOfBills(Statement &lines, const std::vector<sqlite3_int64> &ids, Visit &&visit)
{
    for (size_t first = 0; first < ids.size();) {
        size_t last = first;
        while (last + 1 < ids.size() && ids[last + 1] == ids[last] + 1)
            ++last;
        if (!lines.reset() || !lines.bind(1, ids[first]) || !lines.bind(2, ids[last]))
            return false;
        while (lines.next())
            visit(lines);
        if (!lines.finished())
            return false;
        first = last + 1;
    }
    return true;
}

// A date as stored ("YYYY-MM-DD", with or without a time of day) as the number YYYYMMDD, which orders as
// the texts do; 0 for a text that is no such date.
int dayNumber(std::string_view stored);

// The bill types that issue stock: a line of them takes stock out of its warehouse (10: the sending half
// of a transfer); every other counted type receives it.
constexpr bool issuing(int type)
{
    return type == 3 || type == 4 || type == 8 || type == 10;
}

// How the lines of a stored bill move current stock, by the bill's type: the sign at the warehouse of
// fstockid1 and at that of fstockid2. Receipts (1) and stocktakes (5, signed) add at fstockid1, issues
// (3) take from it, transfers (9) add at fstockid1 and take from fstockid2; no other type moves stock.
struct StockSigns
{
    int stock1 = 0;
    int stock2 = 0;
};

constexpr StockSigns stockSigns(int type)
{
    switch (type) {
    case 1:
    case 5:
        return {1, 0};
    case 3:
        return {-1, 0};
    case 9:
        return {1, -1};
    default:
        return {};
    }
}

// A counted bill as the lines need it.
struct Bill
{
    sqlite3_int64 stock1 = 0;
    sqlite3_int64 stock2 = 0;
    int type = 0; // 0: no such bill, or it does not count
    int day = 0;  // dayNumber of its date, when read
};

// The sides a line of `bill` moves stock on: `visit(stock, type, sign)` at fstockid1 with the bill's type
// (+1 for a receiving type, -1 for an issuing one) and, for a transfer, at fstockid2 as type 10 with -1.
template<typename Visit> void forEachSide(const Bill &bill, Visit &&visit)
{
    if (bill.type == 0)
        return;
    visit(bill.stock1, bill.type, issuing(bill.type) ? -1.0 : 1.0);
    if (bill.type == 9)
        visit(bill.stock2, 10, -1.0);
}

// Records in a table by their ids, which are small whole numbers: a vector indexed by id, grown as
// ids come. An id below 0 or not stored finds an empty record.
template<typename T> class TableById
{
public:
    T &at(sqlite3_int64 id)
    {
        if (id < 0)
            return m_none;
        if (size_t(id) >= m_records.size())
            m_records.resize(size_t(id) + 1 + size_t(id) / 4);
        return m_records[size_t(id)];
    }
    // Room for the ids up to `last` at once, where the caller knows the highest id (a table's max(rowid)):
    // no growing step by step as the ids come.
    void reserveUpTo(sqlite3_int64 last)
    {
        if (last >= 0 && size_t(last) >= m_records.size())
            m_records.resize(size_t(last) + 1);
    }
    const T &operator[](sqlite3_int64 id) const
    {
        static const T none{};
        return id >= 0 && size_t(id) < m_records.size() ? m_records[size_t(id)] : none;
    }
    // Each stored place in the order of the ids: `visit(id, record)`, empty ones too.
    template<typename Visit> void forEach(Visit &&visit) const
    {
        for (size_t id = 0; id < m_records.size(); ++id)
            visit(sqlite3_int64(id), m_records[id]);
    }

private:
    std::vector<T> m_records;
    T m_none{};
};

// The counted bills by id, read once.
class Bills
{
public:
    // Reads `bills`, whose columns are finterid, ftrantype, fstockid1, fstockid2 and optionally fdate;
    // `more(id, bills)` is called on each row for columns of the caller's own.
    template<typename More> bool read(Statement &bills, More &&more)
    {
        const bool withDate = sqlite3_column_count(bills.handle()) > 4;
        while (bills.next()) {
            const sqlite3_int64 id = bills.integer(0);
            m_bills.at(id) = {bills.integer(2), bills.integer(3), int(bills.integer(1)), withDate ? dayNumber(bills.text(4)) : 0};
            more(id, bills);
        }
        return bills.finished() || failed(bills.db(), "bills");
    }
    bool read(Statement &bills)
    {
        return read(bills, [](sqlite3_int64, const Statement &) {});
    }

    const Bill &operator[](sqlite3_int64 id) const { return m_bills[id]; }
    // Room for the bills up to id `last`, read at once (TableById::reserveUpTo).
    void reserveUpTo(sqlite3_int64 last) { m_bills.reserveUpTo(last); }

private:
    TableById<Bill> m_bills;
};

// The sums of one item's warehouses: an item stands in a few, so a short list searched in order beats
// a hash. `Key` may be more than the warehouse (a warehouse and a project, say) where an item's rows
// are still few.
template<typename Sums, typename Key = sqlite3_int64> class WarehouseSums
{
public:
    struct Entry
    {
        Key stock{};
        Sums sums{};
    };

    Sums &at(const Key &stock)
    {
        auto entry = std::find_if(m_entries.begin(), m_entries.end(), [stock](const Entry &e) { return e.stock == stock; });
        if (entry == m_entries.end())
            entry = m_entries.insert(m_entries.end(), Entry{stock, Sums{}});
        return entry->sums;
    }
    void clear() { m_entries.clear(); }
    size_t size() const { return m_entries.size(); }
    // In the order of the keys (the warehouse ids).
    void sort()
    {
        std::sort(m_entries.begin(), m_entries.end(), [](const Entry &a, const Entry &b) { return a.stock < b.stock; });
    }
    auto begin() const { return m_entries.cbegin(); }
    auto end() const { return m_entries.cend(); }

private:
    std::vector<Entry> m_entries;
};

// What forEachItem calls: when an item begins, on each of its opening rows and lines (the statement
// on its row), and when the item is done.
template<typename Begin, typename Opening, typename Line, typename Done> struct ItemVisits
{
    Begin begin;
    Opening opening;
    Line line;
    Done done;
};

// Walks `openings` and `lines`, both ordered by the item id in their first column, side by side one
// item at a time: each item's opening rows, then its lines. False when a statement failed.
template<typename Begin, typename Opening, typename Line, typename Done>
bool forEachItem(Statement &openings, Statement &lines, ItemVisits<Begin, Opening, Line, Done> visits)
{
    bool moreOpenings = openings.next();
    bool moreLines = lines.next();
    while (moreOpenings || moreLines) {
        const sqlite3_int64 item = !moreLines || (moreOpenings && openings.integer(0) < lines.integer(0)) ? openings.integer(0)
                                                                                                          : lines.integer(0);
        visits.begin(item);
        for (; moreOpenings && openings.integer(0) == item; moreOpenings = openings.next())
            visits.opening(item, openings);
        for (; moreLines && lines.integer(0) == item; moreLines = lines.next())
            visits.line(item, lines);
        visits.done(item);
    }
    return (openings.finished() || failed(openings.db(), "opening rows")) && (lines.finished() || failed(lines.db(), "lines"));
}

// A quantity that rounds (half to even, as the reports round) to 0 at `decimals` (up to eight): at
// most half a unit of the last decimal, a hair above the half taken as the half, as the rounding takes
// it. One multiplication and a compare, as a plain loop over every line tests it.
inline bool roundsToZero(double qty, int decimals)
{
    constexpr double Scales[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    const double scale = decimals >= 0 && decimals < int(std::size(Scales)) ? Scales[decimals] : std::pow(10.0, decimals);
    return std::fabs(qty * scale) <= 0.5 + 1e-9;
}

// Codes compared without regard to the case of ASCII letters, as the code columns compare (NOCASE).
int compareCodes(std::string_view a, std::string_view b);

// A record's code and name, read once into a table by id.
struct Named
{
    std::string code;
    std::string name;
};

// An item's texts the reports show, its unit and its stock limits.
struct ItemTexts
{
    std::string code;
    std::string name;
    std::string model;
    std::string unit; // the item's own unit text
    sqlite3_int64 unitId = 0;
    double minQty = 0;
    double maxQty = 0;
};

// The statement of readItems.
inline constexpr const char *ItemTextsSql =
    "SELECT fitemid, fnumber, fname, fmodel, funit, funitid, fMinQty, fMaxQty FROM icitem";

// Reads `items` (ItemTextsSql) to the end into a table by id; false in `*ok` on an error.
std::unordered_map<sqlite3_int64, ItemTexts> readItems(Statement &items, bool *ok);
// Reads `records` (id, code, name) to the end into a table by id; false in `*ok` on an error.
std::unordered_map<sqlite3_int64, Named> readNamed(Statement &records, bool *ok);
// Reads `records` (id, name) to the end into a table by id; false in `*ok` on an error.
std::unordered_map<sqlite3_int64, std::string> readNames(Statement &records, bool *ok);

// What a reference of rows by item and warehouse made: its rows and the sum of their closing quantities.
struct ClosingFigures
{
    long long rows = 0;
    double closingQty = 0;
};

// Ranks of records by id: in a hash, as record ids need not be small (customers may start at millions).
using Ranks = std::unordered_map<sqlite3_int64, sqlite3_int64>;

// The rank of the record `id`; 0 for one not ranked, as an empty text sorts first.
inline sqlite3_int64 rankOf(const Ranks &ranks, sqlite3_int64 id)
{
    const auto found = ranks.find(id);
    return found != ranks.end() ? found->second : 0;
}

// The rank of each record of `records` by its text `textOf(record)` as compareCodes orders them, ids
// between equal texts, from 1 up. Rows then sort by whole numbers instead of comparing their texts
// again and again.
template<typename Record, typename TextOf>
Ranks ranksByText(const std::unordered_map<sqlite3_int64, Record> &records, TextOf &&textOf)
{
    std::vector<std::pair<std::string_view, sqlite3_int64>> order;
    order.reserve(records.size());
    for (const auto &[id, record] : records)
        order.emplace_back(textOf(record), id);
    std::sort(order.begin(), order.end(), [](const auto &a, const auto &b) {
        const int byText = compareCodes(a.first, b.first);
        return byText != 0 ? byText < 0 : a.second < b.second;
    });
    Ranks ranks;
    ranks.reserve(order.size());
    for (size_t k = 0; k < order.size(); ++k)
        ranks.emplace(order[k].second, sqlite3_int64(k) + 1);
    return ranks;
}

// What a plain reading made, to set beside the report: its rows and the sum of their quantities.
struct RowFigures
{
    long long rows = 0;
    double qty = 0;
};

// Prints one line setting the plain reading's rows and the sum of their quantities beside the
// report's, each pair marked the same or not (quantities within half a cent).
void printBeside(const char *report, long long plainRows, long long reportRows, double plainQty, double reportQty);

// The rank of each record among `records` (pointers, each once) by the code it holds, as compareCodes
// orders them: records of equal codes share a rank.
template<typename Record> std::unordered_map<const Record *, std::uint32_t> codeRanks(std::vector<const Record *> records)
{
    std::sort(records.begin(), records.end(),
              [](const Record *a, const Record *b) { return compareCodes(a->code, b->code) < 0; });
    std::unordered_map<const Record *, std::uint32_t> ranks;
    ranks.reserve(records.size());
    std::uint32_t rank = 0;
    for (size_t k = 0; k < records.size(); ++k) {
        if (k > 0 && compareCodes(records[k - 1]->code, records[k]->code) != 0)
            ++rank;
        ranks.emplace(records[k], rank);
    }
    return ranks;
}

// Sorts rows by item and warehouse, by the codes `item` and `warehouse` point to, as the reports list
// them; their figures, of each row's `qty4`. Each item's and warehouse's code is ranked once, and the
// rows are sorted by the two ranks: a year's two hundred thousand rows are not compared by their texts.
template<typename Row> ClosingFigures sortByItemAndWarehouse(std::vector<Row> &rows)
{
    using Item = std::remove_cv_t<std::remove_pointer_t<decltype(Row::item)>>;
    using Warehouse = std::remove_cv_t<std::remove_pointer_t<decltype(Row::warehouse)>>;
    std::unordered_map<const Item *, std::uint32_t> itemRanks;
    std::unordered_map<const Warehouse *, std::uint32_t> warehouseRanks;
    {
        std::vector<const Item *> items;
        std::vector<const Warehouse *> warehouses;
        for (const Row &row : rows) {
            if (itemRanks.emplace(row.item, 0).second)
                items.push_back(row.item);
            if (warehouseRanks.emplace(row.warehouse, 0).second)
                warehouses.push_back(row.warehouse);
        }
        itemRanks = codeRanks(std::move(items));
        warehouseRanks = codeRanks(std::move(warehouses));
    }
    // Each row's two ranks as one key beside its place; the rows then taken in the order of the keys.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> order;
    order.reserve(rows.size());
    const Item *lastItem = nullptr;
    std::uint64_t itemKey = 0;
    for (size_t k = 0; k < rows.size(); ++k) {
        if (rows[k].item != lastItem) {
            lastItem = rows[k].item;
            itemKey = std::uint64_t(itemRanks.at(lastItem)) << 32;
        }
        order.emplace_back(itemKey | warehouseRanks.at(rows[k].warehouse), std::uint32_t(k));
    }
    std::sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    for (const auto &[key, place] : order)
        sorted.push_back(rows[place]);
    rows = std::move(sorted);
    ClosingFigures figures;
    figures.rows = static_cast<long long>(rows.size());
    for (const Row &row : rows)
        figures.closingQty += row.qty4;
    return figures;
}

} // namespace Dovrak::Bench::Plain
