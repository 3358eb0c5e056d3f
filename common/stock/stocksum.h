#pragma once

#include <QtGlobal>

#include <initializer_list>

namespace Dovrak::Stock {

// A sum of stock figures (quantities or amounts of one item at one warehouse) that knows what it can
// miss. The figures are added with compensated summation (Neumaier's), so that the sum is the sum of
// the doubles as they are, whatever their order, to far below a unit in the last place of the
// largest; beside it what each figure's double may miss of the decimal it stands for is added up.
//
// A figure is typed as a decimal and held as the double nearest to it. Where that double is the
// decimal itself (5,000,000,000, 0.5, 450,000,000: the double equals the shortest text that reads back
// as it) the figure misses nothing; any other misses its decimal by at most half a unit in its last
// place. So figures whose decimals add up to nothing (the same lines in another order, a line deleted
// and typed again, receipts of 38,424,956.33 and 2,550.69 against an issue of 38,427,507.02) sum to no
// more than what their own doubles miss: such a sum is a residue, and counts as nothing. Any other sum
// is a change of stock, however small beside its figures or beside what else the place moved:
// 400,000,000,000.00 typed over as 400,000,000,000.01 moves a cent, and 0.000001 received after 5e9
// in and out is 0.000001, since 5e9 misses nothing.
//
//   Stock::StockSum qty;
//   qty.add(38424956.33);
//   qty.add(2550.69);
//   qty.add(-38427507.02);
//   qty.isResidue();          // true: the decimals come to nothing
class StockSum
{
public:
    // The distance between 1 and the next double, halved: a double's relative rounding error.
    static constexpr double Unit = 1.0 / 9007199254740992.0; // 2^-53

    StockSum() = default;
    // The sum of one figure, and of figures in their order.
    static StockSum of(double figure);
    static StockSum of(std::initializer_list<double> figures);

    // What the double `figure` may miss of the decimal it stands for: 0 where it is that decimal (its
    // shortest text that reads back as it is exactly it), else half a unit in its last place.
    static double missOf(double figure);

    // Adds one figure.
    void add(double figure);
    // Adds `factor` (1 or -1) times the figures of `other`.
    void add(const StockSum &other, double factor = 1);

    // The sum of the figures added.
    double value() const { return m_sum + m_compensation; }
    // What the figures added may miss of their decimals, added up (missOf of each).
    double miss() const { return m_miss; }
    // The magnitudes of the figures added, added up.
    double magnitude() const { return m_magnitude; }
    // How many figures were added.
    qint64 terms() const { return m_terms; }

    // Whether the sum is no more than what its figures' own doubles miss of their decimals (miss()),
    // and the little more the summation itself may miss: what figures whose decimals come to nothing
    // may sum to. An empty sum is one.
    bool isResidue() const;
    // The sum, or exactly 0 where it is a residue.
    double settled() const { return isResidue() ? 0 : value(); }

private:
    // Adds `part` to the compensated sum alone, neither a figure nor a magnitude.
    void addPart(double part);

    double m_sum = 0;
    double m_compensation = 0;
    double m_miss = 0;
    double m_magnitude = 0;
    qint64 m_terms = 0;
};

} // namespace Dovrak::Stock
