#pragma once

#include <QtGlobal>

#include <initializer_list>
#include <optional>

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
// Figures that are all short (decimals of up to 15 digits, as people type them) come to the decimal
// of fewest decimals within what they can miss of their sum: receipts of 38,424,956.33 and 2,550.69
// sum to 38,427,507.019999996 as doubles, and come to 38,427,507.02. A stock row holds that decimal
// (the double nearest to it), so that it never keeps the rounding of how it was summed. Figures a
// program worked out to all the digits of a double (a cost run's 0.0033333333333333335) tell no such
// decimal: their sum is what they come to.
//
//   Stock::StockSum qty;
//   qty.add(38424956.33);
//   qty.add(2550.69);
//   qty.decimal();            // 38427507.02, the double nearest to it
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
    // Whether the double `figure` is a decimal of at most 15 significant digits (the digits a double
    // always holds; its shortest text has no more): every figure a person types is.
    static bool isShort(double figure);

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
    // Whether every figure added is short (isShort).
    bool isShort() const { return !m_long; }

    // How far value() may lie from the sum of the figures' doubles: far below a unit in its last place.
    double summationError() const;
    // How far the sum may lie from the sum of the decimals its figures stand for: what their own doubles
    // miss of them (miss()), and the little more the summation itself may miss (summationError).
    double bound() const;
    // Whether the sum is no farther from zero than bound(): what figures whose decimals come to nothing
    // may sum to. An empty sum is one.
    bool isResidue() const;
    // The sum, or exactly 0 where it is a residue.
    double settled() const { return isResidue() ? 0 : value(); }
    // What the figures come to: where they are all short, the decimal of fewest decimals within bound()
    // of their sum (decimalWithin), exactly 0 for a residue; else, or where none is, the sum.
    double decimal() const;

    // The double nearest to the decimal of fewest decimals within `bound` of `value`, where that is the
    // only decimal of as many decimals within it; none where no decimal of up to fifteen digits is so
    // (a cost run's 0.0066666666666666671 within a few units in its last place). The decimal a sum
    // within `bound` of a sum of short decimals stands for: the sum of those decimals.
    static std::optional<double> decimalWithin(double value, double bound);

private:
    // What a figure misses of its decimal (missOf) and whether it is short (isShort), worked out at once.
    struct Figure
    {
        double miss = 0;
        bool isShort = true;
    };
    static Figure figureOf(double figure);

    // Adds `part` to the compensated sum alone, neither a figure nor a magnitude.
    void addPart(double part);

    double m_sum = 0;
    double m_compensation = 0;
    double m_miss = 0;
    double m_magnitude = 0;
    qint64 m_terms = 0;
    bool m_long = false;    // a figure added is not short
    bool m_rounded = false; // an addition rounded
};

} // namespace Dovrak::Stock
