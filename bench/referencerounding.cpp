#include "bench/referencerounding.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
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
constexpr int MostTens = int(std::size(PowersOfTen)) - 1;

int bitsOf(Whole number)
{
    const auto high = std::uint64_t(number >> 64);
    return high != 0 ? 128 - std::countl_zero(high) : 64 - std::countl_zero(std::uint64_t(number));
}

// `number` × 10^tens (tens from 0 to twice MostTens); none where it would pass 127 bits.
std::optional<Whole> timesTens(Whole number, int tens)
{
    for (; tens > 0; tens -= MostTens) {
        const std::uint64_t factor = PowersOfTen[std::min(tens, MostTens)];
        if (number != 0 && bitsOf(number) + bitsOf(factor) > 127)
            return std::nullopt;
        number *= factor;
    }
    return number;
}

// `number` × 2^shift; none where it would pass 127 bits.
std::optional<Whole> timesTwos(Whole number, int shift)
{
    if (number != 0 && bitsOf(number) + shift > 127)
        return std::nullopt;
    return number << shift;
}

// A rounded quotient: its units of the last place kept and its sign.
struct Units
{
    Whole units = 0;
    bool negative = false;
};

// amount × 10^decimals ÷ qty rounded to a whole number, `halves` as given. None where a whole number
// would pass 128 bits; zero units where the quotient is below half a unit by that much.
std::optional<Units> roundedUnits(const ExactFigure &amount, const ExactFigure &qty, int decimals, Halves halves)
{
    Whole top = amount.mantissa;
    Whole bottom = qty.mantissa;
    // The powers of ten and of two moved to one side each.
    const int tens = amount.tens - qty.tens + decimals;
    const std::optional<Whole> tensMoved = tens >= 0 ? timesTens(top, tens) : timesTens(bottom, -tens);
    const int twos = amount.twos - qty.twos;
    if (!tensMoved)
        return std::nullopt;
    (tens >= 0 ? top : bottom) = *tensMoved;
    const std::optional<Whole> twosMoved = twos >= 0 ? timesTwos(top, twos) : timesTwos(bottom, -twos);
    // A denominator past 127 bits over a numerator of fewer leaves less than half a unit: nothing.
    if (!twosMoved)
        return twos >= 0 || bitsOf(top) >= 126 ? std::nullopt : std::optional<Units>(Units{});
    (twos >= 0 ? top : bottom) = *twosMoved;
    // A figure rounded by itself is divided by a power of two: a shift, which the references' timed
    // readings can afford on every row.
    const bool powerOfTwo = (bottom & (bottom - 1)) == 0;
    Units rounded{powerOfTwo ? top >> (bitsOf(bottom) - 1) : top / bottom, amount.negative != qty.negative};
    const Whole rest = powerOfTwo ? top & (bottom - 1) : top % bottom;
    const Whole toNext = bottom - rest; // the rest lies above a half where this is smaller
    const bool half = rest == toNext;
    if (rest > toNext || (half && (halves == Halves::AwayFromZero || rounded.units % 2 == 1)))
        ++rounded.units;
    return rounded;
}

// The nearest double to ±`units` × 10^-decimals: the quotient of two doubles that hold them exactly
// where they do, else read from its decimal text.
double doubleOfUnits(const Units &rounded, int decimals)
{
    if (rounded.units == 0)
        return 0.0;
    if (rounded.units < (Whole(1) << 53)) {
        const double figure = double(std::uint64_t(rounded.units)) / double(PowersOfTen[decimals]);
        return rounded.negative ? -figure : figure;
    }
    std::string digits;
    for (Whole units = rounded.units; units != 0; units /= 10)
        digits.insert(digits.begin(), char('0' + int(units % 10)));
    const std::string text = (rounded.negative ? "-" : "") + digits + "e-" + std::to_string(decimals);
    double figure = 0;
    std::from_chars(text.data(), text.data() + text.size(), figure);
    return figure;
}

constexpr ExactFigure One{1, 0, 0, false};

} // namespace

ExactFigure ExactFigure::binary(double figure)
{
    const auto bits = std::bit_cast<std::uint64_t>(figure);
    const int biased = int((bits >> 52) & 0x7ff);
    const std::uint64_t fraction = bits & ((std::uint64_t(1) << 52) - 1);
    ExactFigure value;
    value.negative = (bits >> 63) != 0;
    value.mantissa = biased == 0 ? fraction : fraction | (std::uint64_t(1) << 52);
    value.twos = (biased == 0 ? 1 : biased) - 1075;
    if (value.mantissa != 0) {
        const int zeros = std::countr_zero(value.mantissa);
        value.mantissa >>= zeros;
        value.twos += zeros;
    }
    return value;
}

std::optional<ExactFigure> ExactFigure::decimal(double figure, int decimals)
{
    if (!std::isfinite(figure) || decimals < 0 || decimals > MostTens)
        return std::nullopt;
    const std::optional<Units> rounded = roundedUnits(binary(figure), One, decimals, Halves::ToEven);
    if (!rounded || rounded->units >= (Whole(1) << 63))
        return std::nullopt;
    return ExactFigure{std::uint64_t(rounded->units), 0, -decimals, rounded->negative};
}

std::optional<double> roundedQuotient(const ExactFigure &amount, const ExactFigure &qty, int decimals, Halves halves)
{
    if (qty.mantissa == 0 || decimals < 0 || decimals > MostTens)
        return std::nullopt;
    const std::optional<Units> rounded = roundedUnits(amount, qty, decimals, halves);
    return rounded ? std::optional<double>(doubleOfUnits(*rounded, decimals)) : std::nullopt;
}

std::optional<double> roundedQuotient(double amount, double qty, int decimals, Halves halves)
{
    if (!std::isfinite(amount) || !std::isfinite(qty))
        return std::nullopt;
    return roundedQuotient(ExactFigure::binary(amount), ExactFigure::binary(qty), decimals, halves);
}

std::optional<double> roundedFigure(double figure, int decimals, Halves halves)
{
    return roundedQuotient(figure, 1.0, decimals, halves);
}

std::optional<double> roundedHeldFigure(double figure, int decimals, Halves halves)
{
    if (!std::isfinite(figure) || decimals < 0 || decimals > MostTens)
        return std::nullopt;
    const double scaled = std::fabs(figure) * double(PowersOfTen[decimals]);
    // The 15-digit decimal lies within 5e-15 of the figure: further than that from a half, the double
    // decides.
    if (scaled < 0x1p52 && std::fabs(scaled - std::floor(scaled) - 0.5) > scaled * 1e-14) {
        const double units = std::nearbyint(scaled);
        return units == 0 ? 0.0 : std::copysign(units / double(PowersOfTen[decimals]), figure);
    }
    // "d.dddddddddddddde±x": the 15 significant digits and the power of ten of the first.
    char text[32];
    const char *end = std::to_chars(text, text + sizeof text, std::fabs(figure), std::chars_format::scientific, 14).ptr;
    ExactFigure held{0, 0, 0, std::signbit(figure)};
    const char *at = text;
    for (; at != end && *at != 'e'; ++at) {
        if (*at != '.')
            held.mantissa = held.mantissa * 10 + std::uint64_t(*at - '0');
    }
    int exponent = 0;
    if (at != end)
        std::from_chars(at + 1 + (at[1] == '+' ? 1 : 0), end, exponent);
    held.tens = exponent - 14;
    return roundedQuotient(held, One, decimals, halves);
}

} // namespace Dovrak::Bench
