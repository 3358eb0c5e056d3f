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

double StockSum::missOf(double figure)
{
    if (figure == 0 || !std::isfinite(figure))
        return 0;
    // |figure| = mantissa × 2^exponent with 0.5 <= mantissa < 1; a unit in its last place is 2^(exponent - 53).
    int exponent = 0;
    const double mantissa = std::frexp(std::fabs(figure), &exponent);
    const double halfUnitInLastPlace = std::max(std::ldexp(1.0, exponent - 54), std::numeric_limits<double>::denorm_min());
    // |figure| = odd × 2^-decimals: written out exactly it has `decimals` decimals, the last of them a 5.
    const auto significand = quint64(std::ldexp(mantissa, 53));
    const int zeros = std::countr_zero(significand);
    const int decimals = 53 - exponent - zeros;
    if (decimals <= 0)
        return std::fabs(figure) < 0x1p53 ? 0 : halfUnitInLastPlace;
    // The figures of fewer decimals nearest to it lie 5 × 10^-decimals from it on either side. Its
    // shortest text is its exact decimal unless one of those reads back as it, that is unless they lie
    // within half a unit in its last place: 10^(1 - decimals) < 2^(exponent - 53) = 2^(-decimals - zeros),
    // or 10 × 2^zeros < 5^decimals (never equal). Past 5^24 that always holds: zeros is at most 52.
    if (decimals >= int(PowersOfFive.size()))
        return halfUnitInLastPlace;
    return PowersOfFive[decimals] < (quint64(10) << zeros) ? 0 : halfUnitInLastPlace;
}

void StockSum::addPart(double part)
{
    // The error of each addition is exact as a double (Neumaier): it is kept apart and added at the end.
    const double sum = m_sum + part;
    if (std::fabs(m_sum) >= std::fabs(part))
        m_compensation += (m_sum - sum) + part;
    else
        m_compensation += (part - sum) + m_sum;
    m_sum = sum;
}

void StockSum::add(double figure)
{
    addPart(figure);
    m_miss += missOf(figure);
    m_magnitude += std::fabs(figure);
    ++m_terms;
}

void StockSum::add(const StockSum &other, double factor)
{
    addPart(factor * other.m_sum);
    addPart(factor * other.m_compensation);
    m_miss += other.m_miss;
    m_magnitude += other.m_magnitude;
    m_terms += other.m_terms;
}

bool StockSum::isResidue() const
{
    const double sum = std::fabs(value());
    // Compensated summation misses the sum of the doubles by a unit in the last place of the result
    // and by about terms × Unit² of the magnitude: far below what a typed figure misses, but allowed.
    // The misses are powers of two, added up exactly but where they span more than 53 binary places.
    const double summation = 2 * Unit * sum + 2 * Unit * (double(m_terms) + 2) * Unit * m_magnitude;
    return sum <= m_miss * (1 + (double(m_terms) + 1) * Unit) + summation;
}

} // namespace Dovrak::Stock
