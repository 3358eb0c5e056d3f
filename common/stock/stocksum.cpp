#include "common/stock/stocksum.h"

#include <array>
#include <bit>
#include <cmath>
#include <limits>

namespace Dovrak::Stock {

namespace {

// 5^0 … 5^24: the powers of five a double's decimal can need (see missOf).
constexpr std::array<quint64, 25> PowersOfFive = [] {
    std::array<quint64, 25> powers{};
    quint64 power = 1;
    for (quint64 &entry : powers) {
        entry = power;
        power *= 5;
    }
    return powers;
}();

// What the addition a + b rounds off, exactly (its magnitude).
double roundingOf(double a, double b)
{
    const double sum = a + b;
    return std::fabs(std::fabs(a) >= std::fabs(b) ? (a - sum) + b : (b - sum) + a);
}

} // namespace

StockSum StockSum::of(double figure)
{
    StockSum sum;
    sum.add(figure);
    return sum;
}

StockSum StockSum::of(std::initializer_list<double> figures)
{
    StockSum sum;
    for (const double figure : figures)
        sum.add(figure);
    return sum;
}

StockSum::Figure StockSum::figureOf(double figure)
{
    if (figure == 0)
        return {0, true};
    if (!std::isfinite(figure))
        return {0, false};
    // |figure| = mantissa × 2^exponent with 0.5 <= mantissa < 1; a unit in its last place is 2^(exponent - 53).
    int exponent = 0;
    const double mantissa = std::frexp(std::fabs(figure), &exponent);
    const double halfUnitInLastPlace = std::max(std::ldexp(1.0, exponent - 54), std::numeric_limits<double>::denorm_min());
    // |figure| = odd × 2^-decimals: written out exactly it has `decimals` decimals, the last of them a 5.
    const auto significand = quint64(std::ldexp(mantissa, 53));
    const int zeros = std::countr_zero(significand);
    const int decimals = 53 - exponent - zeros;
    if (decimals <= 0) {
        const bool exact = std::fabs(figure) < 0x1p53;
        return {exact ? 0 : halfUnitInLastPlace, std::fabs(figure) < 1e15};
    }
    // The figures of fewer decimals nearest to it lie 5 × 10^-decimals from it on either side. Its
    // shortest text is its exact decimal unless one of those reads back as it, that is unless they lie
    // within half a unit in its last place: 10^(1 - decimals) < 2^(exponent - 53) = 2^(-decimals - zeros),
    // or 10 × 2^zeros < 5^decimals (never equal). Past 5^24 that always holds: zeros is at most 52.
    // Written out, its digits are odd × 5^decimals.
    if (decimals < int(PowersOfFive.size()) && PowersOfFive[decimals] < (quint64(10) << zeros))
        return {0, double(significand >> zeros) * double(PowersOfFive[decimals]) < 1e15};
    // A decimal the double is nearest to lies within half a unit in its last place of it.
    return {halfUnitInLastPlace, decimalWithin(figure, halfUnitInLastPlace).has_value()};
}

double StockSum::missOf(double figure)
{
    return figureOf(figure).miss;
}

bool StockSum::isShort(double figure)
{
    return figureOf(figure).isShort;
}

void StockSum::addPart(double part)
{
    // The error of each addition is exact as a double (Neumaier): it is kept apart and added at the end.
    const double sum = m_sum + part;
    const double error = std::fabs(m_sum) >= std::fabs(part) ? (m_sum - sum) + part : (part - sum) + m_sum;
    m_compensation += error;
    m_rounded = m_rounded || error != 0;
    m_sum = sum;
}

void StockSum::add(double figure)
{
    addPart(figure);
    const Figure of = figureOf(figure);
    m_miss += of.miss;
    m_long = m_long || !of.isShort;
    m_magnitude += std::fabs(figure);
    ++m_terms;
}

void StockSum::add(const StockSum &other, double factor)
{
    addPart(factor * other.m_sum);
    addPart(factor * other.m_compensation);
    m_miss += other.m_miss;
    m_long = m_long || other.m_long;
    m_rounded = m_rounded || other.m_rounded;
    m_magnitude += other.m_magnitude;
    m_terms += other.m_terms;
}

double StockSum::summationError() const
{
    // Compensated summation misses the sum of the doubles by the rounding of its last addition (of the
    // compensation to the sum) and, where any addition rounded, by about terms × Unit² of the magnitude.
    return roundingOf(m_sum, m_compensation) + (m_rounded ? 2 * Unit * (double(m_terms) + 2) * Unit * m_magnitude : 0.0);
}

double StockSum::bound() const
{
    // The misses are powers of two, added up exactly but where they span more than 53 binary places.
    return m_miss * (1 + (double(m_terms) + 1) * Unit) + summationError();
}

bool StockSum::isResidue() const
{
    return std::fabs(value()) <= bound();
}

double StockSum::decimal() const
{
    if (m_long)
        return value();
    return decimalWithin(value(), bound()).value_or(value());
}

std::optional<double> StockSum::decimalWithin(double value, double bound)
{
    if (!std::isfinite(value) || !std::isfinite(bound))
        return std::nullopt;
    // 10^decimals is exact, and so is the whole number of units of up to 15 digits (the digits a double
    // always holds): the decimal is their quotient, the double nearest to it. A value within `bound` of
    // a decimal far closer than half a unit of its last place is scaled to next to that whole number,
    // whatever the product's rounding; its distance from the decimal itself (not from the double nearest
    // to it) is the product less the whole number, rounded once.
    double scale = 1;
    for (int decimals = 0; decimals <= 22; ++decimals, scale *= 10) {
        const double scaled = value * scale;
        if (std::fabs(scaled) >= 1e15)
            break;
        const double whole = std::nearbyint(scaled);
        // In units of the last decimal: the distance, the bound, and the next decimal of as many
        // decimals a unit beyond it.
        const double distance = std::fabs(std::fma(value, scale, -whole));
        const double scaledBound = bound * scale;
        if (distance <= scaledBound && scaledBound < 1 - distance)
            return whole / scale + 0.0; // never -0
    }
    return std::nullopt;
}

} // namespace Dovrak::Stock
