#pragma once

#include "bench/plaindetail.h"

#include <QString>

#include <optional>
#include <string>

namespace Dovrak::Report {
class TableSource;
}

// How a benchmark sets the rows of a receive and issue detail list (getDetail, listDetail) beside its
// plain reading (Plain::detailList): each plain row laid out as the list lays out a bill line — the
// bill's id, date, number, type and names, the item's texts, the memo, and on the row's side its unit,
// quantity, price and amount — and the total row added up from them, every row compared as it comes
// (ReportComparison).
//
//   const bool same = Bench::detailSameCells(u"the detail list of March"_s, *rows, handle,
//                                            {.from = "2024-03-01", .toExclusive = "2024-04-01"},
//                                            {.quantity = 2, .price = 2});
namespace Dovrak::Bench {

// The decimals the list is asked to show its quantities and prices with (intZeroNumber, intPriceNumber).
struct DetailDecimals
{
    int quantity = 0;
    int price = 2;
};

// The set's settings as a reference reads them for itself, plainly on `db`, never through the program:
// the decimals of its quantities and prices (tblSystemInfo rows 8 and 30, a whole number each, blank for
// none) and its item word (row 43). Empty, after a message, where a row is missing or holds no whole
// number.
struct StoredSetSettings
{
    DetailDecimals decimals;
    std::string itemWord;
};
std::optional<StoredSetSettings> storedSetSettings(sqlite3 *db);

// Every row of `list` beside the rows of `selection` read plainly on `db`, laid out as the list lays
// them out: quantities to `decimals.quantity`, prices to `decimals.price` (two where none), amounts to
// cents; its total row prices each side to the price decimals. Each difference printed, then the line
// of the comparison. True when none differs; false as well where the plain reading fails.
bool detailSameCells(const QString &what, const Report::TableSource &list, sqlite3 *db, const Plain::DetailSelection &selection,
                     DetailDecimals decimals);

} // namespace Dovrak::Bench
