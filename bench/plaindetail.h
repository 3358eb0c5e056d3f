#pragma once

#include "bench/plainreading.h"

#include <functional>
#include <string>
#include <string_view>

// The fastest plain way to the rows of the receive and issue detail list over dates on the SQLite C API
// and standard containers. It owes nothing to the program's code: its own statements, structures and order
// of texts. The names the list shows (items ranked by code, bill types, warehouses, projects, units) read
// once into tables by id, the counted bills of the dates once into a table by id (through the date index)
// with the names of their sides, then every line of those bills once: for a month's bills the lines of
// those bills alone, one range of the index by bill for each run of consecutive bills, and where the dates
// hold most bills (a year's) every line as stored in one pass, others passed over. Each line is kept
// compactly in one list on huge pages (plainhugelist.h), chained to its bill; the bills' sides are sorted
// in memory into the list's order (a transfer's sending half a side of its own), and side by side the rows
// of the sides alike up to the bill are sorted by their item's rank, their bill and their line and handed
// on.
//
//   Plain::DetailFigures figures;
//   Plain::detailList(db, {.from = "2024-03-01", .toExclusive = "2024-04-01"}, &figures, [&](const Plain::DetailRow &row) {
//       … row.billNo, row.item->code, row.qty …
//   });
namespace Dovrak::Bench::Plain {

// Which lines a detail list shows and in which order.
struct DetailSelection
{
    std::string from;        // the first date, as stored ("YYYY-MM-DD")
    std::string toExclusive; // the day after the last
    // The lines of the items whose code begins with this (letters compared as codes compare them);
    // empty: every line.
    std::string codePrefix{};
    // The drill-down's order: the bills' sides by date, type and bill number, each side's rows by item
    // code, bill and line. Else the list's own: by date, type and bill, then item code and line.
    bool byBillNumber = false;
};

// One row of the list: a bill line on one side of its bill, with the texts the list shows.
struct DetailRow
{
    sqlite3_int64 billId = 0;
    std::string_view date; // as shown: the day of the stored date
    std::string_view billNo;
    const std::string *typeName = nullptr; // the bill type's name in the numbering rules, "调拨单" where it has none
    const std::string *stock = nullptr;    // the warehouse of the row's side
    const std::string *project = nullptr;
    const ItemTexts *item = nullptr; // null: an item not in the basic data
    const std::string *memo = nullptr;
    const std::string *unit = nullptr; // the line's unit's name, or the item's own unit where it has none
    bool issued = false;               // on the issue side (an issuing type, or a transfer's sending half)
    double qty = 0;                    // as the bill stores them
    double price = 0;
    double amount = 0;
};

// What the plain reading made: its rows and the sums of their quantities on each side.
struct DetailFigures
{
    long long rows = 0;
    double inQty = 0;
    double outQty = 0;
};

// The rows of `selection`; with `listed`, each row handed to it in the list's order once all are made.
bool detailList(sqlite3 *db, const DetailSelection &selection, DetailFigures *figures,
                const std::function<void(const DetailRow &)> &listed = {});

} // namespace Dovrak::Bench::Plain
