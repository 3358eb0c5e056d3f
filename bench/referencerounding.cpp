#include "bench/referencerounding.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace Dovrak::Bench {

namespace {

using Whole = unsigned __int128;

constexpr std::uint64_t PowersOfTen[] = {1ull,
                                         10ull,
                                         100ull,
                                         1000ull,
                                         10000ull,
                                         100000ull,
                                         1000000ull,
                                         10000000ull,
                                         100000000ull,
                                         1000000000ull,
                                         10000000000ull,
                                         100000000000ull,
                                         1000000000000ull,
                                         10000000000000ull,
                                         100000000000000ull,
                                         1000000000000000ull,
                                         10000000000000000ull,
                                         100000000000000000ull,
                                         1000000000000000000ull};

// A finite double as its exact value: mantissa × 2^exponent, the mantissa odd (or zero), read from its
// bits.
struct BinaryValue
{
    std::uint64_t mantissa = 0;
    int exponent = 0;
    bool negative = false;
};

BinaryValue binaryValue(double figure)
{
    const auto bits = std::bit_cast<std::uint64_t>(figure);
    const int biased = int((bits >> 52) & 0x7ff);
    const std::uint64_t fraction = bits & ((std::uint64_t(1) << 52) - 1);
    BinaryValue value;
    value.negative = (bits >> 63) != 0;
    value.mantissa = biased == 0 ? fraction : fraction | (std::uint64_t(1) << 52);
    value.exponent = (biased == 0 ? 1 : biased) - 1075;
    if (value.mantissa != 0) {
        const int zeros = std::countr_zero(value.mantissa);
        value.mantissa >>= zeros;
        value.exponent += zeros;
    }
    return value;
}

int bitsOf(Whole number)
{
    const auto high = std::uint64_t(number >> 64);
    return high != 0 ? 128 - std::countl_zero(high) : 64 - std::countl_zero(std::uint64_t(number));
}

// `number` shifted left by `shift` bits; none where it would pass 127 bits.
std::optional<Whole> shiftedLeft(Whole number, int shift)
{
    if (number != 0 && bitsOf(number) + shift > 127)
        return std::nullopt;
    return number << shift;
}

// The nearest double to ±`units` × 10^-decimals: the quotient of two doubles that hold them exactly
// where they do, else read from its decimal text.
double doubleOfUnits(Whole units, int decimals, bool negative)
{
    if (units < (Whole(1) << 53)) {
        const double figure = double(std::uint64_t(units)) / double(PowersOfTen[decimals]);
        return negative ? -figure : figure;
    }
    std::string digits;
    for (; units != 0; units /= 10)
        digits.insert(digits.begin(), char('0' + int(units % 10)));
    const std::string text = (negative ? "-" : "") + digits + "e-" + std::to_string(decimals);
    double figure = 0;
    std::from_chars(text.data(), text.data() + text.size(), figure);
    return figure;
}

} // namespace

std::optional<double> roundedQuotient(double amount, double qty, int decimals, Halves halves)
{
    if (!std::isfinite(amount) || !std::isfinite(qty) || qty == 0 || decimals < 0 || decimals >= int(std::size(PowersOfTen)))
        return std::nullopt;
    const BinaryValue numerator = binaryValue(amount);
    const BinaryValue denominator = binaryValue(qty);
    // amount × 10^decimals / qty as a quotient of two whole numbers, the powers of two moved to one side.
    Whole top = Whole(numerator.mantissa) * PowersOfTen[decimals]; // below 2^53 × 2^60
    Whole bottom = denominator.mantissa;
    const int shift = numerator.exponent - denominator.exponent;
    const std::optional<Whole> shifted = shift >= 0 ? shiftedLeft(top, shift) : shiftedLeft(bottom, -shift);
    // A denominator past 127 bits over a numerator below 2^114 leaves less than half a unit: nothing.
    if (!shifted)
        return shift >= 0 ? std::nullopt : std::optional<double>(0.0);
    (shift >= 0 ? top : bottom) = *shifted;
    // A figure rounded by itself is divided by a power of two: a shift, which the references' timed
    // readings can afford on every row.
    const bool powerOfTwo = (bottom & (bottom - 1)) == 0;
    const int bottomBits = bitsOf(bottom) - 1;
    Whole units = powerOfTwo ? top >> bottomBits : top / bottom;
    const Whole rest = powerOfTwo ? top & (bottom - 1) : top % bottom;
    const Whole toNext = bottom - rest; // the rest lies above a half where this is smaller
    const bool half = rest == toNext;
    if (rest > toNext || (half && (halves == Halves::AwayFromZero || units % 2 == 1)))
        ++units;
    if (units == 0)
        return 0.0;
    return doubleOfUnits(units, decimals, numerator.negative != denominator.negative);
}

std::optional<double> roundedFigure(double figure, int decimals, Halves halves)
{
    return roundedQuotient(figure, 1.0, decimals, halves);
}

} // namespace Dovrak::Bench
