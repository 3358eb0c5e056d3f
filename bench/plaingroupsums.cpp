#include "bench/plaingroupsums.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <unordered_map>
#include <utility>

namespace Dovrak::Bench::Plain {

namespace {

// A bill's records as the lines are grouped by them; both 0 where the summary has fewer.
using GroupIds = std::pair<sqlite3_int64, sqlite3_int64>;

// The counted bills by id: a bit for each id saying whether the bill counts, so that a line of a bill
// that does not count is passed over with a look into a table that stays in the processor's nearest
// cache, and the records of those that count in a table by id.
class GroupedBills
{
public:
    void add(sqlite3_int64 id, GroupIds records)
    {
        if (id < 0)
            return;
        const size_t word = size_t(id) / 64;
        if (word >= m_counted.size())
            m_counted.resize(word + 1 + word / 4);
        m_counted[word] |= std::uint64_t(1) << (size_t(id) % 64);
        m_records.at(id) = records;
        m_ids.push_back(id);
    }
    // The records of bill `id`, or null when it does not count.
    const GroupIds *find(sqlite3_int64 id) const
    {
        if (id < 0 || size_t(id) / 64 >= m_counted.size() || !(m_counted[size_t(id) / 64] >> (size_t(id) % 64) & 1))
            return nullptr;
        return &m_records[id];
    }
    // The ids of the counted bills, ascending.
    const std::vector<sqlite3_int64> &ids()
    {
        std::sort(m_ids.begin(), m_ids.end());
        return m_ids;
    }

private:
    std::vector<std::uint64_t> m_counted;
    TableById<GroupIds> m_records;
    std::vector<sqlite3_int64> m_ids;
};

struct GroupedSums
{
    double qty = 0;
    double amount = 0;
    double tax = 0; // famountTax, where the summary sums it
};

// A row of the summary with its texts where they were read, and its place in the order listed: the
// ranks of the codes and the ids between equal codes.
struct GroupedRow
{
    std::array<const Named *, 2> records{};
    const ItemTexts *item = nullptr;
    GroupedSums sums;
    std::array<sqlite3_int64, 6> order{};
};

// The counted bills of the summary's type and dates with the records its lines are grouped by, 0 in
// place of those it has not.
std::string groupedBillSql(const GroupedSummary &summary)
{
    std::string sql = "SELECT finterid";
    for (size_t k = 0; k < 2; ++k)
        sql += k < summary.groups.size() ? ", " + summary.groups[k].column : std::string(", 0");
    return sql + " FROM icstockbill WHERE ftrantype = ? AND fcancellation = 0 AND fdate >= ? AND fdate < ?";
}

using GroupedItemSums = TableById<WarehouseSums<GroupedSums, GroupIds>>;

// Sums every line of the counted bills, read through the covering item index in the order of the item.
bool sumLinesByItem(sqlite3 *db, const GroupedBills &bills, GroupedItemSums &sums)
{
    Statement lines(db, "SELECT fitemid, finterid, fqty, famount FROM icstockbillentry ORDER BY fitemid, finterid, fentryid");
    while (lines.next()) {
        const GroupIds *bill = bills.find(lines.integer(1));
        if (!bill)
            continue;
        GroupedSums &sum = sums.at(lines.integer(0)).at(*bill);
        sum.qty += lines.number(2);
        sum.amount += lines.number(3);
    }
    return lines.finished();
}

// Sums the lines of the counted bills with their sales amounts, which the covering item index does not
// hold: the lines of those bills alone, through the index by bill. Every line read belongs to a bill
// read; one that does not fails the reading.
bool sumLinesByBill(sqlite3 *db, GroupedBills &bills, GroupedItemSums &sums)
{
    Statement lines(db,
                    "SELECT fitemid, finterid, fqty, famount, famountTax FROM icstockbillentry WHERE finterid BETWEEN ? AND ?");
    bool everyBillRead = true;
    const bool read = forEachLineOfBills(lines, bills.ids(), [&](const Statement &line) {
        const GroupIds *bill = bills.find(line.integer(1));
        if (!bill) {
            everyBillRead = false;
            return;
        }
        GroupedSums &sum = sums.at(line.integer(0)).at(*bill);
        sum.qty += line.number(2);
        sum.amount += line.number(3);
        sum.tax += line.number(4);
    });
    if (!everyBillRead)
        std::fprintf(stderr, "a line read by its bill's id belongs to no bill read\n");
    return read && everyBillRead;
}

} // namespace

bool groupedSummary(sqlite3 *db, const GroupedSummary &summary, std::string_view from, std::string_view toExclusive,
                    RowFigures *figures, const std::function<void(const GroupedSummaryRow &)> &listed)
{
    Statement itemRows(db, ItemTextsSql);
    Statement billRows(db, groupedBillSql(summary).c_str());
    if (!billRows.bind(1, sqlite3_int64(summary.billType)) || !billRows.bind(2, from) || !billRows.bind(3, toExclusive))
        return failed(db, "grouped summary");
    bool read = true;
    const std::unordered_map<sqlite3_int64, ItemTexts> items = readItems(itemRows, &read);
    std::array<std::unordered_map<sqlite3_int64, Named>, 2> records;
    for (size_t k = 0; k < summary.groups.size() && k < records.size(); ++k) {
        Statement recordRows(db, ("SELECT fitemid, fnumber, fname FROM " + summary.groups[k].table).c_str());
        records[k] = readNamed(recordRows, &read);
    }
    if (!read)
        return failed(db, "grouped summary names");

    GroupedBills bills;
    while (billRows.next())
        bills.add(billRows.integer(0), {billRows.integer(1), billRows.integer(2)});
    if (!billRows.finished())
        return failed(db, "grouped summary bills");
    TableById<WarehouseSums<GroupedSums, GroupIds>> sums; // by item
    const bool linesRead = summary.withTax ? sumLinesByBill(db, bills, sums) : sumLinesByItem(db, bills, sums);
    if (!linesRead)
        return failed(db, "grouped summary lines");

    static const ItemTexts unknownItem;
    static const Named unknownRecord;
    const auto recordOf = [&](size_t k, sqlite3_int64 id) {
        const auto found = records[k].find(id);
        return found != records[k].end() ? &found->second : &unknownRecord;
    };
    const auto codeOf = [](const auto &record) { return std::string_view(record.code); };
    const Ranks itemRanks = ranksByText(items, codeOf);
    const std::array<Ranks, 2> recordRanks{ranksByText(records[0], codeOf), ranksByText(records[1], codeOf)};
    const auto byOrder = [](const GroupedRow &a, const GroupedRow &b) { return a.order < b.order; };
    const auto addRows = [&](sqlite3_int64 itemId, const WarehouseSums<GroupedSums, GroupIds> &itemSums,
                             std::vector<GroupedRow> &rows) {
        const auto item = items.find(itemId);
        const sqlite3_int64 itemRank = rankOf(itemRanks, itemId);
        for (const auto &[ids, sum] : itemSums) {
            const sqlite3_int64 first = rankOf(recordRanks[0], ids.first);
            const sqlite3_int64 second = rankOf(recordRanks[1], ids.second);
            GroupedRow row{
                {recordOf(0, ids.first), recordOf(1, ids.second)}, item != items.end() ? &item->second : &unknownItem, sum, {}};
            row.order = summary.itemFirst ? std::array{itemRank, itemId, first, ids.first, second, ids.second}
                                          : std::array{first, ids.first, second, ids.second, itemRank, itemId};
            rows.push_back(row);
        }
    };
    figures->rows = 0;
    figures->qty = 0;
    const auto handOn = [&](const std::vector<GroupedRow> &rows) {
        for (const GroupedRow &row : rows) {
            ++figures->rows;
            figures->qty += row.sums.qty;
            if (listed)
                listed({row.records, row.item, row.sums.qty, row.sums.amount, row.sums.tax});
        }
    };
    std::vector<GroupedRow> rows;
    if (summary.itemFirst) {
        // The items in the order of their ranks, each item's few rows sorted among themselves and handed
        // on: no sort of every row, nor every row held at once.
        std::vector<std::pair<sqlite3_int64, sqlite3_int64>> itemOrder; // rank, id
        sums.forEach([&](sqlite3_int64 itemId, const WarehouseSums<GroupedSums, GroupIds> &itemSums) {
            if (itemSums.size() > 0)
                itemOrder.emplace_back(rankOf(itemRanks, itemId), itemId);
        });
        std::sort(itemOrder.begin(), itemOrder.end());
        for (const auto &[rank, itemId] : itemOrder) {
            rows.clear();
            addRows(itemId, sums.at(itemId), rows);
            std::sort(rows.begin(), rows.end(), byOrder);
            handOn(rows);
        }
    } else {
        size_t groups = 0;
        sums.forEach([&](sqlite3_int64, const WarehouseSums<GroupedSums, GroupIds> &itemSums) { groups += itemSums.size(); });
        rows.reserve(groups);
        sums.forEach(
            [&](sqlite3_int64 itemId, const WarehouseSums<GroupedSums, GroupIds> &itemSums) { addRows(itemId, itemSums, rows); });
        std::sort(rows.begin(), rows.end(), byOrder);
        handOn(rows);
    }
    return true;
}

} // namespace Dovrak::Bench::Plain
