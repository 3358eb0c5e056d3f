#include "bench/plaindetail.h"

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Dovrak::Bench::Plain {

namespace {

// What a bill's rows show besides their lines: its date and number, its project, and on each side (a
// transfer's sending half is the second) its type's name and its warehouse.
struct DetailBill
{
    std::string date;
    std::string billNo;
    const std::string *project = nullptr;
    const std::string *typeName[2] = {};
    const std::string *stock[2] = {};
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

// One row: a bill line on one side of its bill (a transfer gives two), with its place among the rows of
// the sides alike up to the bill: by its item's rank by code, its bill and its line.
struct DetailLine
{
    std::uint32_t itemPlace = 0;
    sqlite3_int64 billId = 0;
    sqlite3_int64 lineId = 0;
    double qty = 0;
    double price = 0;
    double amount = 0;
    const std::string *unit = nullptr;
    std::int32_t memo = -1; // into the memos kept, -1 for none
    std::int32_t item = -1; // the item's rank by code, -1 for none
    std::int8_t side = 0;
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

    // The counted bills with the names of their sides.
    Bills bills;
    // The texts of the counted bills in the order read, and each bill's place among them by id, counted
    // from 1: a table by id of the texts themselves would be made afresh over every id stored, for a
    // month's bills as for a year's.
    std::vector<DetailBill> billTexts;
    TableById<std::uint32_t> billPlaces;
    const auto textsOf = [&](sqlite3_int64 id) -> DetailBill & { return billTexts[billPlaces[id] - 1]; };
    std::vector<DetailSide> sides;
    const bool billsRead = bills.read(billRows, [&](sqlite3_int64 id, const Statement &row) {
        billPlaces.at(id) = std::uint32_t(billTexts.size() + 1);
        DetailBill &texts = billTexts.emplace_back();
        texts.date = row.text(4);
        texts.billNo = row.text(5);
        texts.project = nameOf(projects, row.integer(6));
        int side = 0;
        forEachSide(bills[id], [&](sqlite3_int64 stock, int type, double) {
            texts.typeName[side] = &typeNames[type];
            texts.stock[side] = nameOf(stocks, stock);
            sides.push_back({bills[id].day, type, id, side++});
        });
    });
    if (!billsRead)
        return failed(db, "detail list bills");
    // The sides in the list's order; sides alike up to the bill (by number, bills of one number) list
    // their rows together.
    const auto numberOf = [&](const DetailSide &side) -> std::string_view {
        return selection.byBillNumber ? std::string_view(textsOf(side.billId).billNo) : std::string_view();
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

    // The rows of each group of sides alike in turn: the group's bills' lines read through the index by
    // bill as its turn comes, its rows sorted by item, bill and line and handed on, and no row held
    // longer.
    Statement lines(db,
                    "SELECT fentryid, fitemid, funitid, fqty, fprice, famount, fmemory FROM icstockbillentry WHERE finterid = ?");
    std::vector<DetailLine> rows;
    std::vector<std::string> memos;
    const auto readSide = [&](const DetailSide &side) {
        if (!lines.reset() || !lines.bind(1, side.billId))
            return false;
        while (lines.next()) {
            const std::int32_t item = itemRanks[lines.integer(1)] - 1;
            if (!selection.codePrefix.empty()) {
                const std::string_view code = item >= 0 ? std::string_view(items[size_t(item)]->code) : std::string_view();
                const std::string_view prefix = selection.codePrefix;
                if (item < 0 || code.size() < prefix.size() || compareCodes(code.substr(0, prefix.size()), prefix) != 0)
                    continue;
            }
            const auto unit = units.find(lines.integer(2));
            const std::string_view memo = lines.text(6);
            DetailLine row;
            // An item not in the basic data comes after every item that is.
            row.itemPlace = item >= 0 ? std::uint32_t(item) : std::uint32_t(items.size());
            row.billId = side.billId;
            row.lineId = lines.integer(0);
            row.qty = lines.number(3);
            row.price = lines.number(4);
            row.amount = lines.number(5);
            row.unit = unit != units.end() ? &unit->second : (item >= 0 ? &items[size_t(item)]->unit : &none);
            row.item = item;
            row.side = std::int8_t(side.side);
            if (!memo.empty()) {
                row.memo = std::int32_t(memos.size());
                memos.emplace_back(memo);
            }
            rows.push_back(row);
        }
        return lines.finished();
    };
    figures->rows = 0;
    figures->inQty = figures->outQty = 0;
    for (size_t first = 0; first < sides.size();) {
        size_t end = first + 1;
        while (end < sides.size() && !beforeBill(sides[first], sides[end]))
            ++end;
        rows.clear();
        memos.clear();
        for (size_t k = first; k < end; ++k) {
            if (!readSide(sides[k]))
                return failed(db, "detail list lines");
        }
        std::sort(rows.begin(), rows.end(), [](const DetailLine &a, const DetailLine &b) {
            return std::tie(a.itemPlace, a.billId, a.lineId) < std::tie(b.itemPlace, b.billId, b.lineId);
        });
        for (const DetailLine &line : rows) {
            const bool issued = issuing(bills[line.billId].type) || line.side == 1;
            ++figures->rows;
            (issued ? figures->outQty : figures->inQty) += line.qty;
            if (!listed)
                continue;
            const DetailBill &texts = textsOf(line.billId);
            listed({line.billId, shownDay(texts.date), &texts.billNo, texts.typeName[line.side], texts.stock[line.side],
                    texts.project, line.item >= 0 ? items[size_t(line.item)] : nullptr,
                    line.memo >= 0 ? &memos[size_t(line.memo)] : &none, line.unit, issued, line.qty, line.price, line.amount});
        }
        first = end;
    }
    return true;
}

} // namespace Dovrak::Bench::Plain
