#include "bench/plaindetail.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Dovrak::Bench::Plain {

namespace {

// What a bill's rows show besides their lines: its date and number, its project, and on each side (a
// transfer's sending half is the second) its type's name, its warehouse and its rank in the list's
// order.
struct DetailBill
{
    std::string date;
    std::string billNo;
    const std::string *project = nullptr;
    const std::string *typeName[2] = {};
    const std::string *stock[2] = {};
    std::uint32_t rank[2] = {};
};

// One side of a bill as the list orders them: by date, type and bill, or by date, type, bill number
// (letters compared as codes compare them) and bill.
struct DetailSide
{
    int day = 0;
    int type = 0;
    sqlite3_int64 billId = 0;
    int side = 0;
};

// One row: a bill line on one side of its bill (a transfer gives two).
struct DetailLine
{
    sqlite3_int64 billId = 0;
    double qty = 0;
    double price = 0;
    double amount = 0;
    const std::string *unit = nullptr;
    std::int32_t memo = -1; // into the memos kept, -1 for none
    std::int32_t item = -1; // the item's rank by code, -1 for none
    std::int8_t side = 0;
};

// A row's place in the list's order: its bill side's rank, its item's rank by code, its bill and its
// line.
struct DetailOrder
{
    std::uint32_t billSide = 0;
    std::uint32_t item = 0;
    sqlite3_int64 billId = 0;
    std::uint32_t lineId = 0;
    std::uint32_t row = 0;
};

// The items ranked by code (then id), and their ranks by id, counted from 1 (0 for none).
std::vector<const ItemTexts *> rankedItems(const std::unordered_map<sqlite3_int64, ItemTexts> &items,
                                           TableById<std::int32_t> *ranks)
{
    std::vector<std::pair<sqlite3_int64, const ItemTexts *>> byCode;
    byCode.reserve(items.size());
    for (const auto &[id, item] : items)
        byCode.emplace_back(id, &item);
    std::sort(byCode.begin(), byCode.end(), [](const auto &a, const auto &b) {
        const int byNumber = compareCodes(a.second->code, b.second->code);
        return byNumber != 0 ? byNumber < 0 : a.first < b.first;
    });
    std::vector<const ItemTexts *> ranked;
    ranked.reserve(byCode.size());
    for (const auto &[id, item] : byCode) {
        ranks->at(id) = std::int32_t(ranked.size()) + 1;
        ranked.push_back(item);
    }
    return ranked;
}

// The day a stored date shows: the date without a time of day.
std::string_view shownDay(const std::string &stored)
{
    return std::string_view(stored).substr(0, 10);
}

} // namespace

bool detailList(sqlite3 *db, const DetailSelection &selection, DetailFigures *figures,
                const std::function<void(const DetailRow &)> &listed)
{
    Statement itemRows(db, ItemTextsSql);
    Statement typeRows(db, "SELECT ftypeid, fNewBillName FROM tblMaxBillNo WHERE ifnull(fNewBillName, '') <> ''");
    Statement stockRows(db, "SELECT fitemid, fname FROM tblStock");
    Statement projectRows(db, "SELECT fitemid, fname FROM tblGC");
    Statement unitRows(db, "SELECT fitemid, fname FROM tblMeasureUnit WHERE ifnull(fname, '') <> ''");
    Statement billRows(db,
                       "SELECT finterid, ftrantype, fstockid1, fstockid2, fdate, fbillno, fProjectId FROM icstockbill"
                       " WHERE fcancellation = 0 AND ftrantype BETWEEN 1 AND 9 AND fdate >= ? AND fdate < ?");
    Statement lines(db,
                    "SELECT finterid, fentryid, fitemid, funitid, fqty, fprice, famount, fmemory"
                    " FROM icstockbillentry WHERE finterid BETWEEN ? AND ?");
    if (!billRows.bind(1, selection.from) || !billRows.bind(2, selection.toExclusive))
        return failed(db, "detail list");
    bool read = true;
    const std::unordered_map<sqlite3_int64, ItemTexts> itemTexts = readItems(itemRows, &read);
    TableById<std::int32_t> itemRanks;
    const std::vector<const ItemTexts *> items = rankedItems(itemTexts, &itemRanks);
    std::unordered_map<sqlite3_int64, std::string> typeNames = readNames(typeRows, &read);
    const std::unordered_map<sqlite3_int64, std::string> stocks = readNames(stockRows, &read);
    const std::unordered_map<sqlite3_int64, std::string> projects = readNames(projectRows, &read);
    const std::unordered_map<sqlite3_int64, std::string> units = readNames(unitRows, &read);
    if (!read)
        return failed(db, "detail list names");
    // A type the numbering rules do not name shows as a transfer (its sending half has no rule of its own).
    for (int type = 1; type <= 10; ++type)
        typeNames.emplace(type, "调拨单");
    static const std::string none;
    const auto nameOf = [](const std::unordered_map<sqlite3_int64, std::string> &names, sqlite3_int64 id) {
        const auto found = names.find(id);
        return found != names.end() ? &found->second : &none;
    };

    // The bills with the names of their sides, and the sides ranked in the list's order.
    Bills bills;
    TableById<DetailBill> billTexts;
    std::vector<DetailSide> sides;
    sqlite3_int64 firstBill = std::numeric_limits<sqlite3_int64>::max();
    sqlite3_int64 lastBill = 0;
    const bool billsRead = bills.read(billRows, [&](sqlite3_int64 id, const Statement &row) {
        DetailBill &texts = billTexts.at(id);
        texts.date = row.text(4);
        texts.billNo = row.text(5);
        texts.project = nameOf(projects, row.integer(6));
        int side = 0;
        forEachSide(bills[id], [&](sqlite3_int64 stock, int type, double) {
            texts.typeName[side] = &typeNames[type];
            texts.stock[side] = nameOf(stocks, stock);
            sides.push_back({bills[id].day, type, id, side++});
        });
        firstBill = std::min(firstBill, id);
        lastBill = std::max(lastBill, id);
    });
    if (!billsRead || !lines.bind(1, firstBill) || !lines.bind(2, lastBill))
        return failed(db, "detail list bills");
    // Sides alike up to the bill (by number, bills of one number) share a rank.
    const auto numberOf = [&](const DetailSide &side) -> std::string_view {
        return selection.byBillNumber ? std::string_view(billTexts[side.billId].billNo) : std::string_view();
    };
    const auto beforeBill = [&](const DetailSide &a, const DetailSide &b) {
        if (a.day != b.day || a.type != b.type)
            return std::tie(a.day, a.type) < std::tie(b.day, b.type);
        if (!selection.byBillNumber)
            return a.billId < b.billId;
        return compareCodes(numberOf(a), numberOf(b)) < 0;
    };
    std::sort(sides.begin(), sides.end(), [&](const DetailSide &a, const DetailSide &b) {
        return beforeBill(a, b) || (!beforeBill(b, a) && a.billId < b.billId);
    });
    std::uint32_t rank = 0;
    for (size_t k = 0; k < sides.size(); ++k) {
        if (k > 0 && beforeBill(sides[k - 1], sides[k]))
            ++rank;
        billTexts.at(sides[k].billId).rank[sides[k].side] = rank;
    }

    std::vector<DetailLine> rows;
    std::vector<DetailOrder> order;
    std::vector<std::string> memos;
    while (lines.next()) {
        const sqlite3_int64 billId = lines.integer(0);
        const Bill &bill = bills[billId];
        if (bill.type == 0)
            continue;
        const std::int32_t item = itemRanks[lines.integer(2)] - 1;
        if (!selection.codePrefix.empty()) {
            const std::string_view code = item >= 0 ? std::string_view(items[size_t(item)]->code) : std::string_view();
            const std::string_view prefix = selection.codePrefix;
            if (item < 0 || code.size() < prefix.size() || compareCodes(code.substr(0, prefix.size()), prefix) != 0)
                continue;
        }
        const auto unit = units.find(lines.integer(3));
        const std::string_view memo = lines.text(7);
        DetailLine row;
        row.billId = billId;
        row.qty = lines.number(4);
        row.price = lines.number(5);
        row.amount = lines.number(6);
        row.unit = unit != units.end() ? &unit->second : (item >= 0 ? &items[size_t(item)]->unit : &none);
        row.item = item;
        if (!memo.empty()) {
            row.memo = std::int32_t(memos.size());
            memos.emplace_back(memo);
        }
        const DetailBill &texts = billTexts[billId];
        // An item not in the basic data comes after every item that is.
        const auto itemPlace = item >= 0 ? std::uint32_t(item) : std::uint32_t(items.size());
        const auto lineId = std::uint32_t(lines.integer(1));
        forEachSide(bill, [&](sqlite3_int64, int type, double) {
            row.side = type == 10 ? 1 : 0;
            order.push_back({texts.rank[row.side], itemPlace, billId, lineId, std::uint32_t(rows.size())});
            rows.push_back(row);
        });
    }
    if (!lines.finished())
        return failed(db, "detail list lines");
    std::sort(order.begin(), order.end(), [](const DetailOrder &a, const DetailOrder &b) {
        return std::tie(a.billSide, a.item, a.billId, a.lineId) < std::tie(b.billSide, b.item, b.billId, b.lineId);
    });
    figures->rows = static_cast<long long>(order.size());
    figures->inQty = figures->outQty = 0;
    for (const DetailOrder &place : order) {
        const DetailLine &line = rows[place.row];
        const bool issued = issuing(bills[line.billId].type) || line.side == 1;
        (issued ? figures->outQty : figures->inQty) += line.qty;
        if (!listed)
            continue;
        const DetailBill &texts = billTexts[line.billId];
        listed({line.billId, shownDay(texts.date), &texts.billNo, texts.typeName[line.side], texts.stock[line.side],
                texts.project, line.item >= 0 ? items[size_t(line.item)] : nullptr,
                line.memo >= 0 ? &memos[size_t(line.memo)] : &none, line.unit, issued, line.qty, line.price, line.amount});
    }
    return true;
}

} // namespace Dovrak::Bench::Plain
