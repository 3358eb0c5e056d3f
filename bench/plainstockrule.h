#pragma once

#include "bench/plainreading.h"

#include <optional>

// The plain references' own rule of a row of current stock, written from the account set's rule and
// owing nothing to the program's code. For each item and warehouse the place's figures (its opening
// rows, then its lines, each signed as its bill type moves the warehouse) are added with compensated
// summation (Neumaier's), and the magnitudes of the figures beside them. Each figure's double misses
// its decimal by at most half a unit in its last place, at most 2^-53 of its size: a sum within 2^-53
// of the magnitudes of its figures, or 0, is a residue of them, what exact arithmetic would make 0.
//   - The quantity is nothing where it is a residue or lies below half a unit of the decimals stock is
//     held with (heldQuantityBound).
//   - The amount is nothing where it lies below half a cent and is a residue or within 1e-9 of zero:
//     an amount is held as stored, and 0.000698 that the sums do not make 0 is kept.
//   - A place whose quantity and amount are both nothing holds no row; any other holds a row of its
//     figures as they sum (a residue beside a figure that is not nothing stays, as posting leaves it).
//
//   Plain::PlaceSums sums;
//   sums.add(+1, openingQty, openingAmount);   // an opening row
//   sums.add(-1, issuedQty, issuedAmount);     // an issue's line at its warehouse
//   if (const std::optional<Plain::HeldStock> row = Plain::heldStock(sums, bound))
//       … write row->qty, row->amount …
namespace Dovrak::Bench::Plain {

// One figure of a place added up, with compensated summation, beside the magnitudes of its terms.
class FigureSum
{
public:
    void add(double figure)
    {
        const double sum = m_sum + figure;
        // What the addition lost of the smaller of the two, kept apart and added back at the end.
        m_compensation += std::fabs(m_sum) >= std::fabs(figure) ? (m_sum - sum) + figure : (figure - sum) + m_sum;
        m_sum = sum;
        m_magnitude += std::fabs(figure);
    }
    double value() const { return m_sum + m_compensation; }
    double magnitude() const { return m_magnitude; }
    // 0, or within 2^-53 of the magnitudes of the terms.
    bool isResidue() const;

private:
    double m_sum = 0;
    double m_compensation = 0;
    double m_magnitude = 0;
};

// The quantity and the amount of one place.
struct PlaceSums
{
    FigureSum qty;
    FigureSum amount;

    // A row's quantity and amount, `sign` as its bill type moves the place (+1 in, -1 out).
    void add(double sign, double rowQty, double rowAmount)
    {
        qty.add(sign * rowQty);
        amount.add(sign * rowAmount);
    }
};

// A row of current stock as the rule writes it.
struct HeldStock
{
    double qty = 0;
    double amount = 0;
};

// The row the place of `sums` holds, none where its quantity and amount are both nothing;
// `heldQuantityBound` is half a unit of the decimals stock is held with.
std::optional<HeldStock> heldStock(const PlaceSums &sums, double heldQuantityBound);

// Half a unit of the last of `decimals` decimals, never closer to zero than 1e-9.
double halfUnitOfDecimals(int decimals);

// Half a unit of the decimals stock is held with in the set on `db`: the most of the set's quantity
// decimals (tblSystemInfo row 8; two without the row, none for an empty value), those of the quantity
// columns of the bill types that move stock and those stock was ever held with (row 48). None where
// they cannot be read (printed).
std::optional<double> heldQuantityBound(sqlite3 *db);

// The clean-up of the rows of current stock that a plain write has posted to, as the rule keeps them.
// A posted row that may hold nothing (below half a unit of quantity and half a cent: the partial index
// of such rows serves them; a residue of the figures a set holds never comes near either) is summed
// afresh from its place's figures — the opening data's balance rows (no period type 1 or 2) and the
// lines of the uncancelled bills that move its warehouse (the set has had no carry-forward) — and
// removed or written by the rule.
class PostedRows
{
public:
    explicit PostedRows(sqlite3 *db);

    bool ok() const { return m_row.ok() && m_openings.ok() && m_lines.ok() && m_write.ok() && m_remove.ok(); }

    // Sums the place of `item` at warehouse `stock` afresh and removes or writes its row by the rule.
    // False where a statement failed (printed).
    bool settle(sqlite3_int64 item, sqlite3_int64 stock, double heldQuantityBound);
    // The same for each row of `posted` (item and warehouse, ascending, each once) that may hold nothing,
    // found through the partial index of such rows.
    bool settleAll(const std::vector<std::pair<sqlite3_int64, sqlite3_int64>> &posted, double heldQuantityBound);

private:
    sqlite3 *m_db;
    Statement m_row;
    Statement m_openings;
    Statement m_lines;
    Statement m_write;
    Statement m_remove;
};

} // namespace Dovrak::Bench::Plain
