#pragma once

#include "bench/cellcomparison.h"
#include "bench/plaingroupsums.h"

#include <QString>

#include <functional>
#include <vector>

namespace Dovrak::Report {
class TableSource;
}

// How a benchmark sets the cells of a summary grouped by records and item beside its plain reading
// (Plain::groupedSummary): the plain rows laid out as the summary lays them out while they are handed
// on (their texts are the plain reading's, held while it runs), a subtotal row closing each group of
// rows of one first record where the summary lists them, and every cell compared by compareCells.
//
//   const bool same = Bench::groupedSameCells({.what = u"supplier purchases"_s, .plain = plain, .layout = purchaseRow,
//                                              .subtotal = purchaseSubtotal, .summed = {5, 7}},
//                                             *rows);
namespace Dovrak::Bench {

// A figure as the summaries show it: empty where it would read 0.
Cell summaryFigure(double value);
// A price as the summaries show it: the amount over the quantity rounded half to even to `decimals`,
// where there is a quantity; empty where there is none or it would read 0.
Cell summaryPrice(double amount, double qty, int decimals);

// A grouped plain reading: its figures, and its rows handed to the function given where one is.
using GroupedReading = std::function<bool(Plain::RowFigures *, const std::function<void(const Plain::GroupedSummaryRow &)> &)>;

// How a summary lays out a row of its plain reading: its cells, every column, as the summary's data row
// shows them, the row listed before it beside it (null for the first; some texts show once a group).
using GroupedRowLayout = std::function<CellRow(const Plain::GroupedSummaryRow &row, const Plain::GroupedSummaryRow *previous)>;

// How a summary lays out the subtotal row closing a group: its cells, every column, given the group's
// record (records[0]; no item) and the sums of the group's rows.
using GroupedSubtotalLayout = std::function<CellRow(const Plain::GroupedSummaryRow &group)>;

struct GroupedCells
{
    QString what; // named in the lines printed
    GroupedReading plain;
    GroupedRowLayout layout;
    // Where the summary lists a subtotal row after each group, how it lays it out; none: its subtotal
    // rows are not compared.
    GroupedSubtotalLayout subtotal{};
    // The columns whose cell in the total row holds the sum of the data rows'.
    std::vector<int> summed{};
};

// The cells of `report` beside the rows of `how.plain` laid out as the report lays them out: every
// difference printed with its row, column and both values, then the line of compareCells. True when
// none differs; false as well where the plain reading fails.
bool groupedSameCells(const GroupedCells &how, const Report::TableSource &report);

} // namespace Dovrak::Bench
