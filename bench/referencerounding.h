#pragma once

#include <cstdint>
#include <optional>

// How the benchmarks' references round the figures they work out, by arithmetic of their own and never by
// the program's Round or roundShown: the exact value of each figure, divided and rounded in whole
// numbers. A fault in the program's rounding is then never the reference's too, and a tie is a tie
// however close to it the doubles of a quotient lie. A figure is its double's exact binary value — the
// synthetic set's figures are multiples of powers of two (synthetic.h), so that the references' sums of
// them are exact in any order — or, where it was rounded to decimals (a quantity as a report shows it,
// a closing amount of three decimals), the decimal its double stands for.
//
//   roundedQuotient(461, 8, 2, Halves::ToEven)             -> 57.62   (461 / 8 = 57.625, a tie)
//   roundedQuotient(461, 8, 2, Halves::AwayFromZero)       -> 57.63
//   roundedFigure(-12.125, 2, Halves::AwayFromZero)        -> -12.13
//   roundedFigure(2.675, 2, Halves::ToEven)                -> 2.67    (the double lies below the tie)
//   roundedQuotient(ExactFigure::binary(0.25), *ExactFigure::decimal(0.8, 1), 3,
//                   Halves::AwayFromZero)                  -> 0.313   (0.3125: 0.8 taken as the decimal,
//                                                                      where its double gives 0.312)
namespace Dovrak::Bench {

// How a rounding takes a half of the last place kept: to the even digit, as the system rounds the
// figures it works out and stores (a price of an amount over a quantity, a quantity summed); away
// from zero, as it rounds the figures it shows and judges as shown (stock against its levels).
enum class Halves { ToEven, AwayFromZero };

// A figure held exactly: mantissa × 2^twos × 10^tens.
class ExactFigure
{
public:
    // The exact binary value of `figure` (finite).
    static ExactFigure binary(double figure);
    // The decimal of `decimals` places (0 to 18) that `figure` stands for, a figure rounded to them:
    // the nearest such decimal. None for a figure that is no number or past 2^63 units.
    static std::optional<ExactFigure> decimal(double figure, int decimals);

    std::uint64_t mantissa = 0;
    int twos = 0;
    int tens = 0;
    bool negative = false;
};

// The exact quotient of `amount` over `qty` rounded to `decimals` places (0 to 18), `halves` as given:
// the nearest double to that decimal. None where `qty` is zero, a figure is no number, or the quotient's
// whole numbers would pass 128 bits (never for the figures of a synthetic set).
std::optional<double> roundedQuotient(const ExactFigure &amount, const ExactFigure &qty, int decimals, Halves halves);
// The same of two figures' exact binary values.
std::optional<double> roundedQuotient(double amount, double qty, int decimals, Halves halves);

// The exact binary value of `figure` rounded to `decimals` places so.
std::optional<double> roundedFigure(double figure, int decimals, Halves halves);

// The decimal of 15 significant digits that `figure` stands for (the digits a double always holds, so
// that a product or quotient that misses a decimal by its last bits reads as that decimal, a tie as a
// tie) rounded to `decimals` places so: how a reference rounds a figure it works out in doubles as the
// program's rules do, where the figure meant is no sum of the set's figures (a first-in, first-out
// layer's share of an amount). A figure far from a half of the last place kept is rounded from its
// double alone, at the cost of an instruction or two.
std::optional<double> roundedHeldFigure(double figure, int decimals, Halves halves);

} // namespace Dovrak::Bench
