/*
 * Decides whether an item at a warehouse holds any stock, and tidies the rows of tblTimeStock by
 * that decision. Quantities and amounts go through FigureSum into PlaceSums, heldStock turns the
 * sums into a row or none, and heldQuantityBound supplies the smallest quantity that counts.
 * PostedRows applies this to rows already in the table: settleAll picks the posted ones that may
 * be empty, and settle sums one afresh and updates or deletes it. The reading statements are
 * prepared once with the object and reset before each reading.
 */
#include "bench/plainstockrule.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Dovrak::Bench::Plain {

namespace {

// Half a cent: an amount at or above it is never nothing.
constexpr double HalfCent = 0.005;
// Within it of zero an amount is nothing whatever its figures.
constexpr double NoAmount = 1e-9;

} // namespace

bool FigureSum::isResidue() const
{
    const double sum = value();
    // Example: 0.1 + 0.2 - 0.3 sums to about 2.8e-17 here, while 2^-53 times the magnitude 0.6 is
    // about 6.7e-17, so it counts as a residue.
    return sum == 0 || std::fabs(sum) <= 0x1p-53 * m_magnitude;
}

std::optional<HeldStock> heldStock(const PlaceSums &sums, double heldQuantityBound)
{
    const double qty = sums.qty.value();
    const double amount = sums.amount.value();
    const bool qtyResidue = sums.qty.isResidue();
    const bool amountResidue = sums.amount.isResidue();
    const bool noQty = qtyResidue || std::fabs(qty) < heldQuantityBound;
    // The half cent also caps what a residue may be: 2^-53 of the magnitudes passes 0.005 only
    // once they exceed about 4.5e13.
    const bool noAmount = std::fabs(amount) < HalfCent && (amountResidue || std::fabs(amount) <= NoAmount);
    if (noQty && noAmount)
        return std::nullopt;
    return HeldStock{qty, amount};
}

double halfUnitOfDecimals(int decimals)
{
    double scale = 1;
    // The clamp keeps scale between 1 and 1e15: 2 decimals give 0.005, a negative count gives 0.5,
    // and from 9 decimals on the result stays at 1e-9.
    for (int i = 0; i < std::clamp(decimals, 0, 15); ++i)
        scale *= 10;
    return std::max(0.5 / scale, NoAmount);
}

std::optional<double> heldQuantityBound(sqlite3 *db)
{
    Statement decimals(db,
                       "SELECT (SELECT fvalue FROM tblSystemInfo WHERE ftypeid = 8),"
                       " (SELECT max(CAST(ifnull(fNumberDec, 0) AS INTEGER)) FROM tblBillInfoEntry"
                       "  WHERE ftypeid IN (1, 3, 5, 9) AND fFieldName = 'fqty'),"
                       " (SELECT CAST(fvalue AS INTEGER) FROM tblSystemInfo WHERE ftypeid = 48)");
    // A SELECT of subqueries alone yields one row even when they find nothing, so no row here
    // means an error.
    if (!decimals.next()) {
        failed(db, "the decimals stock is held with");
        return std::nullopt;
    }
    const int shown = sqlite3_column_type(decimals.handle(), 0) == SQLITE_NULL ? 2 : int(decimals.integer(0));
    return halfUnitOfDecimals(std::max({shown, int(decimals.integer(1)), int(decimals.integer(2))}));
}

PostedRows::PostedRows(sqlite3 *db)
    : m_db(db),
      // The condition of the partial index of such rows, so that it serves; ordered by its column alone,
      // since an order by warehouse as well makes SQLite scan every row through the item index instead.
      m_row(db,
            "SELECT fitemid, fstockid FROM tblTimeStock"
            " WHERE abs(ifnull(fqty, 0)) < 0.5 AND abs(ifnull(famount, 0)) < 0.005 ORDER BY fitemid"),
      m_openings(db,
                 "SELECT fqty, famount FROM tblStockbal"
                 " WHERE fitemid = ? AND fstockid = ? AND ifnull(ftypeid, 0) NOT IN (1, 2) ORDER BY rowid"),
      m_lines(db,
              "SELECT a.ftrantype, a.fstockid1, a.fstockid2, b.fqty, b.famount FROM icstockbillentry AS b"
              " JOIN icstockbill AS a ON a.finterid = b.finterid"
              " WHERE b.fitemid = ?1 AND a.fcancellation = 0 AND (a.fstockid1 = ?2 OR a.fstockid2 = ?2)"
              " ORDER BY b.finterid, b.fentryid"),
      m_write(db, "UPDATE tblTimeStock SET fqty = ?, famount = ? WHERE fitemid = ? AND fstockid = ?"),
      m_remove(db, "DELETE FROM tblTimeStock WHERE fitemid = ? AND fstockid = ?")
{ }

bool PostedRows::settle(sqlite3_int64 item, sqlite3_int64 stock, double heldQuantityBound)
{
    PlaceSums sums;
    if (!m_openings.reset() || !m_openings.bind(1, item) || !m_openings.bind(2, stock))
        return false;
    while (m_openings.next())
        sums.add(1, m_openings.number(0), m_openings.number(1));
    // The loop ends on an error as well as after the last row; finished() tells the two apart, so
    // a partial sum is never written.
    if (!m_openings.finished() || !m_lines.reset() || !m_lines.bind(1, item) || !m_lines.bind(2, stock))
        return failed(m_db, "the place's opening rows");
    while (m_lines.next()) {
        const StockSigns signs = stockSigns(int(m_lines.integer(0)));
        const double qty = m_lines.number(3);
        const double amount = m_lines.number(4);
        // The two sides are tested separately, so a bill naming this warehouse twice adds its line
        // once for each side that moves stock.
        if (signs.stock1 != 0 && m_lines.integer(1) == stock)
            sums.add(signs.stock1, qty, amount);
        if (signs.stock2 != 0 && m_lines.integer(2) == stock)
            sums.add(signs.stock2, qty, amount);
    }
    if (!m_lines.finished())
        return failed(m_db, "the place's lines");
    const std::optional<HeldStock> row = heldStock(sums, heldQuantityBound);
    if (!row)
        return m_remove.bind(1, item) && m_remove.bind(2, stock) && m_remove.run();
    return m_write.bindNumber(1, row->qty) && m_write.bindNumber(2, row->amount) && m_write.bind(3, item)
        && m_write.bind(4, stock) && m_write.run();
}

bool PostedRows::settleAll(const std::vector<std::pair<sqlite3_int64, sqlite3_int64>> &posted, double heldQuantityBound)
{
    std::vector<std::pair<sqlite3_int64, sqlite3_int64>> settled;
    if (!m_row.reset())
        return false;
    while (m_row.next()) {
        const std::pair place(m_row.integer(0), m_row.integer(1));
        // The search relies on posted being sorted by item, then warehouse; in another order a
        // posted row could be missed and left unsettled.
        if (std::binary_search(posted.begin(), posted.end(), place))
            settled.push_back(place);
    }
    if (!m_row.finished())
        return failed(m_db, "the rows that may hold nothing");
    // Summed once the rows are read: settling one changes the index being read.
    for (const auto &[item, stock] : settled) {
        if (!settle(item, stock, heldQuantityBound))
            return false;
    }
    return true;
}

} // namespace Dovrak::Bench::Plain
