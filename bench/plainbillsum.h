#pragma once

#include "bench/plainreading.h"

#include <functional>
#include <string>

// The fastest plain way to the rows of the bill summary (收发单据汇总表) of a range of dates, on the SQLite C
// API and standard containers. It owes nothing to the program's code: its own statements, structures,
// order of texts and rounding. The items, warehouses and projects are named once by id and ranked; the
// counted bills of the dates (not cancelled; receipts, issues, stocktakes and transfers) once into a table
// by id over the ids they span, with their projects; their lines once, each on its sides (a transfer's
// sending half at its sending warehouse, as issued), summed by warehouse and project for each item, the
// items in the order of their codes, each item's rows in the order of the names' ranks. Where the dates
// hold most bills, the items in the order of their codes through the code index, each item's lines
// through the covering item index, in one statement, each item's rows made as its lines end; else the
// lines of those bills alone through the index by bill, their sides kept in one list on huge pages and
// sorted once.
//
//   Plain::RowFigures figures;
//   Plain::billSum(db, {.from = "2024-03-01", .toExclusive = "2024-04-01"}, &figures, [&](const Plain::BillSumRow &row) {
//       … row.item->code, *row.warehouse, row.sums.inQty …
//   });
namespace Dovrak::Bench::Plain {

struct BillSumSelection
{
    std::string from;        // the first date, as stored ("YYYY-MM-DD")
    std::string toExclusive; // the day after the last
    int qtyDecimals = 2;     // the decimals the summary shows its quantities with (RowFigures::qty)
};

// What a row received and issued, the lines added as their bills store them.
struct BillSumSums
{
    double inQty = 0;
    double inAmount = 0;
    double outQty = 0;
    double outAmount = 0;
};

// One row of the summary with its texts.
struct BillSumRow
{
    const ItemTexts *item = nullptr;
    const std::string *warehouse = nullptr;
    const std::string *project = nullptr;
    const BillSumSums *sums = nullptr;
};

// A quantity as the summary shows it and adds it up in its total: rounded to `decimals`, halves to even.
double billSumShownQty(double qty, int decimals);

// The rows of `selection`, with the sum of their received quantities as shown in `figures`; with
// `listed`, each row handed to it in the summary's order.
bool billSum(sqlite3 *db, const BillSumSelection &selection, RowFigures *figures,
             const std::function<void(const BillSumRow &)> &listed = {});

} // namespace Dovrak::Bench::Plain
