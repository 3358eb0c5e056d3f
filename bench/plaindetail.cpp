#include "bench/plaindetail.h"

#include "bench/plainhugelist.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Dovrak::Bench::Plain {

namespace {

// What a bill's rows show besides their lines: its date and number (where they stand in the texts of
// the bills, one after the other: a bill keeps no strings of its own, so that a year's bills take a few
// megabytes, not a string's room twice each), its project, and on each side (a transfer's sending half
// is the second) its type's name and its warehouse.
struct DetailBill
{
    std::uint32_t textsAt = 0;
    std::uint32_t dateSize = 0;
    std::uint32_t billNoSize = 0;
    const std::string *project = nullptr;
    const std::string *typeName[2] = {};
    const std::string *stock[2] = {};

    std::string_view date(const std::string &texts) const { return std::string_view(texts).substr(textsAt, dateSize); }
    std::string_view billNo(const std::string &texts) const
    {
        return std::string_view(texts).substr(textsAt + dateSize, billNoSize);
    }
};

// One side of a bill as the list orders them: by date, type and bill, or by date, type, bill number
// (letters compared as codes compare them) and bill; with the bill's place among the bills read.
struct DetailSide
{
    int day = 0;
    int type = 0;
    sqlite3_int64 billId = 0;
    std::uint32_t bill = 0;
    int side = 0;
};

// No line: the end of a bill's chain of lines.
constexpr std::uint32_t NoLine = UINT32_MAX;

// A line of a counted bill as read, kept until its bill's sides take their turn: its item's place among
// the items ranked by code (an item not in the basic data after them all), what its rows show, and the
// bill's line read before it (the lines of a bill are a chain from the last read).
struct DetailLine
{
    std::uint32_t itemPlace = 0;
    std::uint32_t previous = NoLine;
    sqlite3_int64 lineId = 0;
    double qty = 0;
    double price = 0;
    double amount = 0;
    const std::string *unit = nullptr;
    std::int32_t memo = -1; // into the memos kept, -1 for none
};

// A row: a line on one side of its bill (a transfer's line gives two).
struct DetailLineSide
{
    const DetailLine *line = nullptr;
    const DetailSide *side = nullptr;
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

// What is stored of the bills and lines: how many bills, how many of them are dated within the
// selection's dates (through the date index), the highest bill id, and the highest line row id (as many
// lines at most, found at the end of the table without counting its rows).
struct DetailStored
{
    sqlite3_int64 bills = 0;
    sqlite3_int64 billsInDates = 0;
    sqlite3_int64 lastBillId = 0;
    sqlite3_int64 lastLine = 0;
};

// What is stored, or nothing when it could not be counted.
std::optional<DetailStored> countStored(sqlite3 *db, const DetailSelection &selection)
{
    Statement all(db, "SELECT count(*), ifnull(max(finterid), 0) FROM icstockbill");
    Statement dated(db, "SELECT count(*) FROM icstockbill WHERE fdate >= ? AND fdate < ?");
    Statement lines(db, "SELECT ifnull(max(rowid), 0) FROM icstockbillentry");
    if (!all.next() || !dated.bind(1, selection.from) || !dated.bind(2, selection.toExclusive) || !dated.next() || !lines.next())
        return std::nullopt;
    return DetailStored{all.integer(0), dated.integer(0), all.integer(1), lines.integer(0)};
}

// Hands each line of the bills `ids` to `visit(line)`, its columns finterid, fentryid, fitemid, funitid,
// fqty, fprice, famount, fmemory; with `everyLine`, every line stored, those of other bills too.
template<typename Visit> bool readBillLines(sqlite3 *db, std::vector<sqlite3_int64> ids, bool everyLine, Visit &&visit)
{
    if (everyLine) {
        Statement lines(db, "SELECT finterid, fentryid, fitemid, funitid, fqty, fprice, famount, fmemory FROM icstockbillentry");
        while (lines.next())
            visit(lines);
        return lines.finished();
    }
    std::sort(ids.begin(), ids.end());
    Statement lines(db,
                    "SELECT finterid, fentryid, fitemid, funitid, fqty, fprice, famount, fmemory FROM icstockbillentry"
                    " WHERE finterid BETWEEN ? AND ?");
    return forEachLineOfBills(lines, ids, visit);
}

// The lines of the items `items` (ascending), item by item through the item index: `visit(line)` on each,
// its columns those of readBillLines. The lines of a few items are far fewer than every line.
template<typename Visit> bool readItemLines(sqlite3 *db, const std::vector<sqlite3_int64> &items, Visit &&visit)
{
    Statement lines(db,
                    "SELECT finterid, fentryid, fitemid, funitid, fqty, fprice, famount, fmemory FROM icstockbillentry"
                    " WHERE fitemid = ?");
    for (const sqlite3_int64 item : items) {
        if (!lines.reset() || !lines.bind(1, item))
            return false;
        while (lines.next())
            visit(lines);
        if (!lines.finished())
            return false;
    }
    return true;
}

// The bills the lines of the items `items` stand on (ascending, each once), and how many lines they have,
// through the item index alone, which holds the bill of each line.
bool billsOfItems(sqlite3 *db, const std::vector<sqlite3_int64> &items, std::vector<sqlite3_int64> *bills, sqlite3_int64 *lines)
{
    Statement rows(db, "SELECT finterid FROM icstockbillentry WHERE fitemid = ?");
    *lines = 0;
    for (const sqlite3_int64 item : items) {
        if (!rows.reset() || !rows.bind(1, item))
            return false;
        for (; rows.next(); ++*lines)
            bills->push_back(rows.integer(0));
        if (!rows.finished())
            return false;
    }
    std::sort(bills->begin(), bills->end());
    bills->erase(std::unique(bills->begin(), bills->end()), bills->end());
    return true;
}

// The day a stored date shows: the date without a time of day.
std::string_view shownDay(std::string_view stored)
{
    return stored.substr(0, 10);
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
    // The units by id, looked up once a line.
    TableById<const std::string *> unitNames;
    for (const auto &[id, name] : units)
        unitNames.at(id) = &name;
    // A type the numbering rules do not name shows as a transfer (its sending half has no rule of its own).
    for (int type = 1; type <= 10; ++type)
        typeNames.emplace(type, "调拨单");
    static const std::string none;
    const auto nameOf = [](const std::unordered_map<sqlite3_int64, std::string> &names, sqlite3_int64 id) {
        const auto found = names.find(id);
        return found != names.end() ? &found->second : &none;
    };
    const auto chosen = [&](const ItemTexts &item) {
        const std::string_view code = item.code;
        const std::string_view prefix = selection.codePrefix;
        return code.size() >= prefix.size() && compareCodes(code.substr(0, prefix.size()), prefix) == 0;
    };

    // A bill or a line read through an index is found in the table on its own, about two and a half times
    // the cost of one read as stored. The lines of the items of a code prefix come through the item index,
    // item by item, where they are fewer than two fifths of the lines stored (the index tells their bills
    // and their number without the table); their bills then by id where they are fewer than two fifths
    // of the bills of the dates. Else, where the dates hold two fifths of the stored bills or more (a
    // year's), every bill and every line are read as stored in one pass each, those of other dates passed
    // over; else (a month's) the bills through the index by type and date, and the lines of those bills
    // alone, one range of the index by bill for each run of consecutive bills.
    const std::optional<DetailStored> stored = countStored(db, selection);
    if (!stored)
        return failed(db, "detail list bills counted");
    const sqlite3_int64 storedBills = stored->bills;
    const sqlite3_int64 billsInDates = stored->billsInDates;
    const sqlite3_int64 lastBillId = stored->lastBillId;
    std::vector<sqlite3_int64> chosenItems;
    std::vector<sqlite3_int64> billsOfChosen;
    bool byItems = false;
    if (!selection.codePrefix.empty()) {
        for (const auto &[id, item] : itemTexts) {
            if (chosen(item))
                chosenItems.push_back(id);
        }
        std::sort(chosenItems.begin(), chosenItems.end());
        sqlite3_int64 linesOfChosen = 0;
        if (!billsOfItems(db, chosenItems, &billsOfChosen, &linesOfChosen))
            return failed(db, "detail list lines counted");
        byItems = linesOfChosen * 5 < stored->lastLine * 2;
    }
    const bool billsById = byItems && sqlite3_int64(billsOfChosen.size()) * 5 < billsInDates * 2;
    const bool readEverything = !billsById && billsInDates * 5 >= storedBills * 2;
    constexpr const char *BillColumns =
        "SELECT finterid, ftrantype, fstockid1, fstockid2, fdate, fbillno, fProjectId FROM icstockbill";
    const std::string billSql = std::string(BillColumns)
        + (billsById ? " WHERE fcancellation = 0 AND ftrantype BETWEEN 1 AND 9 AND fdate >= ? AND fdate < ? AND finterid = ?"
               : readEverything
               ? " NOT INDEXED WHERE fcancellation = 0 AND ftrantype BETWEEN 1 AND 9 AND fdate >= ? AND fdate < ?"
               : " WHERE fcancellation = 0 AND ftrantype IN (1, 2, 3, 4, 5, 6, 7, 8, 9) AND fdate >= ? AND fdate < ?");
    Statement billRows(db, billSql.c_str());
    if (!billRows.bind(1, selection.from) || !billRows.bind(2, selection.toExclusive))
        return failed(db, "detail list");

    // The counted bills with the names of their sides.
    Bills bills;
    // The texts of the counted bills in the order read, and each bill's place among them by id, counted
    // from 1: a table by id of the texts themselves would be made afresh over every id stored, for a
    // month's bills as for a year's.
    std::vector<DetailBill> billTexts;
    std::string billStrings; // the dates and numbers of the bills, one after the other
    TableById<std::uint32_t> billPlaces;
    std::vector<sqlite3_int64> billIds;
    std::vector<DetailSide> sides;
    const size_t expected = size_t(billsById ? sqlite3_int64(billsOfChosen.size()) : billsInDates);
    bills.reserveUpTo(lastBillId);
    billPlaces.reserveUpTo(lastBillId);
    billTexts.reserve(expected);
    billIds.reserve(expected);
    sides.reserve(expected);
    const auto keepBill = [&](sqlite3_int64 id, const Statement &row) {
        const auto place = std::uint32_t(billTexts.size());
        billPlaces.at(id) = place + 1;
        billIds.push_back(id);
        DetailBill &texts = billTexts.emplace_back();
        const std::string_view date = row.text(4);
        const std::string_view billNo = row.text(5);
        texts.textsAt = std::uint32_t(billStrings.size());
        texts.dateSize = std::uint32_t(date.size());
        texts.billNoSize = std::uint32_t(billNo.size());
        billStrings.append(date).append(billNo);
        texts.project = nameOf(projects, row.integer(6));
        int side = 0;
        forEachSide(bills[id], [&](sqlite3_int64 stock, int type, double) {
            texts.typeName[side] = &typeNames[type];
            texts.stock[side] = nameOf(stocks, stock);
            sides.push_back({bills[id].day, type, id, place, side++});
        });
    };
    bool billsRead = true;
    if (billsById) {
        for (const sqlite3_int64 id : billsOfChosen) {
            if (!billRows.reset() || !billRows.bind(3, id) || !bills.read(billRows, keepBill)) {
                billsRead = false;
                break;
            }
        }
    } else {
        billsRead = bills.read(billRows, keepBill);
    }
    if (!billsRead)
        return failed(db, "detail list bills");

    // Every line of the counted bills once, kept in one list that grows without copying what it holds (a
    // transfer's line stands on both its sides), on huge pages where the system offers them (a year's
    // lines take tens of megabytes, a page fault each 4 KiB otherwise), with room for every line stored
    // (a bound found at the end of the table, without counting its rows), each bill's lines chained from
    // the last read.
    HugePageList<DetailLine> lines(size_t(stored->lastLine));
    std::vector<std::uint32_t> lastLines(billTexts.size(), NoLine);
    std::vector<std::string> memos;
    const auto keepLine = [&](const Statement &line) {
        const std::uint32_t bill = billPlaces[line.integer(0)];
        if (bill == 0)
            return;
        const std::int32_t item = itemRanks[line.integer(2)] - 1;
        if (!selection.codePrefix.empty() && (item < 0 || !chosen(*items[size_t(item)])))
            return;
        const std::string *unit = unitNames[line.integer(3)];
        const std::string_view memo = line.text(7);
        DetailLine kept;
        // An item not in the basic data comes after every item that is.
        kept.itemPlace = item >= 0 ? std::uint32_t(item) : std::uint32_t(items.size());
        kept.previous = std::exchange(lastLines[bill - 1], std::uint32_t(lines.size()));
        kept.lineId = line.integer(1);
        kept.qty = line.number(4);
        kept.price = line.number(5);
        kept.amount = line.number(6);
        kept.unit = unit ? unit : (item >= 0 ? &items[size_t(item)]->unit : &none);
        if (!memo.empty()) {
            kept.memo = std::int32_t(memos.size());
            memos.emplace_back(memo);
        }
        lines.push_back(kept);
    };
    const bool linesRead = byItems ? readItemLines(db, chosenItems, keepLine)
                                   : readBillLines(db, std::move(billIds), readEverything, keepLine);
    if (!linesRead)
        return failed(db, "detail list lines");

    // The sides in the list's order; sides alike up to the bill (by number, bills of one number) list
    // their rows together.
    const auto numberOf = [&](const DetailSide &side) -> std::string_view {
        return selection.byBillNumber ? billTexts[side.bill].billNo(billStrings) : std::string_view();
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

    // The rows of each group of sides alike in turn: the lines of the group's bills, each on the side
    // the group holds, sorted by item, bill and line and handed on.
    std::vector<DetailLineSide> rows;
    figures->rows = 0;
    figures->inQty = figures->outQty = 0;
    for (size_t first = 0; first < sides.size();) {
        size_t end = first + 1;
        while (end < sides.size() && !beforeBill(sides[first], sides[end]))
            ++end;
        rows.clear();
        for (size_t k = first; k < end; ++k) {
            for (std::uint32_t l = lastLines[sides[k].bill]; l != NoLine; l = lines[l].previous)
                rows.push_back({&lines[l], &sides[k]});
        }
        const auto keyOf = [](const DetailLineSide &row) {
            return std::tuple(row.line->itemPlace, row.side->billId, row.line->lineId);
        };
        std::sort(rows.begin(), rows.end(),
                  [&](const DetailLineSide &a, const DetailLineSide &b) { return keyOf(a) < keyOf(b); });
        for (const auto &[line, side] : rows) {
            const bool issued = issuing(side->type); // a transfer's sending half is of type 10
            ++figures->rows;
            (issued ? figures->outQty : figures->inQty) += line->qty;
            if (!listed)
                continue;
            const DetailBill &texts = billTexts[side->bill];
            listed({side->billId, shownDay(texts.date(billStrings)), texts.billNo(billStrings), texts.typeName[side->side],
                    texts.stock[side->side], texts.project, line->itemPlace < items.size() ? items[line->itemPlace] : nullptr,
                    line->memo >= 0 ? &memos[size_t(line->memo)] : &none, line->unit, issued, line->qty, line->price,
                    line->amount});
        }
        first = end;
    }
    return true;
}

} // namespace Dovrak::Bench::Plain
