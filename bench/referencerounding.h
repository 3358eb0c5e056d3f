#pragma once

#include <optional>

// How the benchmarks' references round the figures they work out, by arithmetic of their own and never by
// the program's Round or roundShown: the exact binary value of each figure, divided and rounded in whole
// numbers. A fault in the program's rounding is then never the reference's too, and a tie is a tie
// however close to it the doubles of a quotient lie. The synthetic set's figures are multiples of powers
// of two (synthetic.h), so that the references' sums of them are exact in any order and their exact
// binary values are the figures themselves.
//
//   roundedQuotient(461, 8, 2, Halves::ToEven)             -> 57.62   (461 / 8 = 57.625, a tie)
//   roundedQuotient(461, 8, 2, Halves::AwayFromZero)       -> 57.63
//   roundedFigure(-12.125, 2, Halves::AwayFromZero)        -> -12.13
//   roundedFigure(2.675, 2, Halves::ToEven)                -> 2.67    (the double lies below the tie)
namespace Dovrak::Bench {

// How a rounding takes a half of the last place kept: to the even digit, as the system rounds the
// figures it works out and stores (a price of an amount over a quantity, a quantity summed); away
// from zero, as it rounds the figures it shows and judges as shown (stock against its levels).
enum class Halves { ToEven, AwayFromZero };

// The exact quotient of `amount` over `qty` rounded to `decimals` places (0 to 18), `halves` as given:
// the nearest double to that decimal. None where `qty` is zero, a figure is no number, or the quotient's
// whole numbers would pass 128 bits (never for the figures of a synthetic set, whose figures stay within
// a double's 53 bits of a sixty-fourth of a unit).
std::optional<double> roundedQuotient(double amount, double qty, int decimals, Halves halves);

// The exact value of `figure` rounded to `decimals` places so.
std::optional<double> roundedFigure(double figure, int decimals, Halves halves);

} // namespace Dovrak::Bench
