#pragma once

#include "bench/plainreading.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The fastest plain way to a summary of one bill type's lines over dates, grouped by up to two of the
// bill's records (supplier, project, department, customer) and the item, on the SQLite C API: the
// counted bills of the dates read once, a bit for each id saying which count and their records in a
// table by id, the lines read once (through the covering item index, or those of the bills alone through the index
// by bill where a summed column is not in the covering one), each item's few groups summed in a short
// list, the records and items named once by id and ranked by code, and the rows sorted by the ranks in
// memory (by item first: the items in the order of their ranks, each item's rows among themselves and
// handed on at once, so that the rows are never all held).
namespace Dovrak::Bench::Plain {

// One record column of the bill the lines are grouped by, and the table that names it.
struct GroupColumn
{
    std::string column; // of icstockbill, e.g. "fProjectId"
    std::string table;  // whose fitemid, fnumber and fname name it, e.g. "tblGC"
};

struct GroupedSummary
{
    int billType = 0;
    std::vector<GroupColumn> groups; // up to two, in the order the rows are listed by them
    bool itemFirst = false;          // listed by the item's code first, then by the records'
    bool withTax = false;            // famountTax summed besides fqty and famount
};

// A row of the summary as listed: its records (an empty one where the summary groups by fewer, or
// where a bill names none), its item and its sums.
struct GroupedSummaryRow
{
    std::array<const Named *, 2> records{};
    const ItemTexts *item = nullptr;
    double qty = 0;
    double amount = 0;
    double tax = 0; // where the summary sums it
};

// The rows of `summary` for the bills dated from `from` up to before `toExclusive` (stored date texts);
// with `listed`, each row handed to it in the order listed.
bool groupedSummary(sqlite3 *db, const GroupedSummary &summary, std::string_view from, std::string_view toExclusive,
                    RowFigures *figures, const std::function<void(const GroupedSummaryRow &)> &listed = {});

} // namespace Dovrak::Bench::Plain
