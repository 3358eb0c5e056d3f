/*
 * Adds up quantity and amount per item and warehouse in a sorted map, first from the opening rows,
 * then from the bill lines, whose sides are looked up in the bill headers read before them. The
 * map is then merged in one pass with tblTimeStock, which is read in the same key order. Each key
 * found on one side only, or on both, goes to the comparison, which gives the verdict at the end.
 */
#include "bench/stockcells.h"

#include "bench/cellcomparison.h"
#include "bench/plainreading.h"
#include "bench/plainstockrule.h"
#include "common/report/table.h"

#include <cstdlib>
#include <map>
#include <string>
#include <utility>

namespace Dovrak::Bench {

namespace {

// The quantity decimals of the set (tblSystemInfo row 8): none for an empty value, two without the row.
int plainQuantityDecimals(sqlite3 *db)
{
    Plain::Statement row(db, "SELECT fvalue FROM tblSystemInfo WHERE ftypeid = 8");
    if (!row.next())
        return 2;
    const std::string text(row.text(0));
    // atoi gives 0 for text that does not start with a number.
    return text.empty() ? 0 : std::atoi(text.c_str());
}

} // namespace

bool currentStockSameCells(sqlite3 *db, const QString &what)
{
    const std::optional<double> heldBound = Plain::heldQuantityBound(db);
    if (!heldBound)
        return false;
    std::map<std::pair<sqlite3_int64, sqlite3_int64>, Plain::PlaceSums> sums;
    // A null ftypeid counts as 0 and is kept; a bare NOT IN would yield null and drop the row.
    Plain::Statement openings(db,
                              "SELECT fitemid, fstockid, fqty, famount FROM tblStockbal WHERE ifnull(ftypeid, 0) NOT IN (1, 2)");
    while (openings.next())
        sums[{openings.integer(0), openings.integer(1)}].add(1, openings.number(2), openings.number(3));
    Plain::Statement billRows(db,
                              "SELECT finterid, ftrantype, fstockid1, fstockid2 FROM icstockbill"
                              " WHERE fcancellation = 0 AND ftrantype IN (1, 3, 5, 9)");
    Plain::Bills bills;
    Plain::Statement lines(db, "SELECT finterid, fitemid, fqty, famount FROM icstockbillentry");
    if (!bills.read(billRows))
        return false;
    while (lines.next()) {
        // A transfer line of 5 from warehouse 101 into 100 adds 5 to the item's group at 100 and
        // takes 5 from its group at 101.
        Plain::forEachSide(bills[lines.integer(0)], [&](sqlite3_int64 stock, int, double sign) {
            sums[{lines.integer(1), stock}].add(sign, lines.number(2), lines.number(3));
        });
    }
    if (!openings.finished() || !lines.finished())
        return Plain::failed(db, "plain rebuild");
    const int decimals = plainQuantityDecimals(db);
    Plain::Statement stock(db, "SELECT fitemid, fstockid, fqty, famount FROM tblTimeStock ORDER BY fitemid, fstockid");
    RowComparison comparison({.what = what, .keyColumns = 2}, {std::nullopt, std::nullopt, decimals, 2});
    qint64 expectedRows = 0;
    qint64 shownRows = 0;
    bool more = stock.next();
    // Reads the row `stock` stands on, so it must be called before the next stock.next().
    const auto stored = [&] {
        return ShownRow{
            Report::RowKind::Data,
            {Cell(double(stock.integer(0))), Cell(double(stock.integer(1))), Cell(stock.number(2)), Cell(stock.number(3))}};
    };
    for (const auto &[key, sum] : sums) {
        const std::optional<Plain::HeldStock> held = Plain::heldStock(sum, *heldBound);
        // A row stored under a skipped key is not lost: a later group or the last loop reports it
        // as extra.
        if (!held)
            continue;
        const ShownRow expected{Report::RowKind::Data,
                                {Cell(double(key.first)), Cell(double(key.second)), Cell(held->qty), Cell(held->amount)}};
        ++expectedRows;
        // Rows of current stock before this group are rows the plain rebuild lacks.
        for (; more && std::pair(stock.integer(0), stock.integer(1)) < key; more = stock.next()) {
            const ShownRow extra = stored();
            comparison.compare(++shownRows, &extra, nullptr);
        }
        if (more && std::pair(stock.integer(0), stock.integer(1)) == key) {
            const ShownRow row = stored();
            comparison.compare(++shownRows, &row, &expected);
            more = stock.next();
        } else {
            // With no stored row to number, the difference takes the expected row's number.
            comparison.compare(expectedRows, nullptr, &expected);
        }
    }
    for (; more; more = stock.next()) {
        const ShownRow extra = stored();
        comparison.compare(++shownRows, &extra, nullptr);
    }
    // The comparison is finished only if current stock was read to its end.
    return (stock.finished() || Plain::failed(db, "current stock")) && comparison.finish(shownRows, expectedRows);
}

} // namespace Dovrak::Bench
