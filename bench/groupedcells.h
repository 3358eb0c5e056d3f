#pragma once

#include "bench/cellcomparison.h"
#include "bench/plaingroupsums.h"

#include <QString>

#include <functional>
#include <vector>

namespace Dovrak::Report {
class TableSource;
}

// How a benchmark sets the rows of a summary grouped by records and item beside its plain reading
// (Plain::groupedSummary): the plain rows laid out as the summary lays them out while they are handed
// on (their texts are the plain reading's, held while it runs), a subtotal row closing each group of
// rows of one first record where the summary lists them, and the total row of the sums of every row;
// each row compared as it is laid out (ReportComparison).
//
//   const bool same = Bench::groupedSameCells({.what = u"supplier purchases"_s, .decimals = {…}, .plain = plain,
//                                              .layout = purchaseRow, .subtotal = purchaseSubtotal,
//                                              .total = purchaseTotal},
//                                             *rows);
namespace Dovrak::Bench {

// A grouped plain reading: its figures, and its rows handed to the function given where one is.
using GroupedReading = std::function<bool(Plain::RowFigures *, const std::function<void(const Plain::GroupedSummaryRow &)> &)>;

// How a summary lays out a row of its plain reading: its cells, every column, as the summary's data row
// shows them, the row listed before it beside it (null for the first; some texts show once a group).
using GroupedRowLayout = std::function<CellRow(const Plain::GroupedSummaryRow &row, const Plain::GroupedSummaryRow *previous)>;

// How a summary lays out a row of sums — the subtotal closing a group, or the total row — its cells,
// every column, given the sums of the rows it adds up and, for a subtotal, the group's record
// (records[0]; null for the total row; no item).
using GroupedSumsLayout = std::function<CellRow(const Plain::GroupedSummaryRow &sums)>;

struct GroupedCells
{
    QString what; // named in the lines printed
    // The decimals the summary shows each column with, the reference's own (ReportComparison).
    std::vector<ShownDecimals> decimals;
    GroupedReading plain;
    GroupedRowLayout layout;
    // Where the summary lists a subtotal row after each group, how it lays it out; none: it lists none.
    GroupedSumsLayout subtotal{};
    // How the summary lays out its total row, which follows the rows when there is any.
    GroupedSumsLayout total{};
};

// Every row of `report` beside the rows of `how.plain` laid out as the report lays them out: every
// difference printed with its row, column and both values, then the line of the comparison. True when
// none differs; false as well where the plain reading fails.
bool groupedSameCells(const GroupedCells &how, const Report::TableSource &report);

} // namespace Dovrak::Bench
