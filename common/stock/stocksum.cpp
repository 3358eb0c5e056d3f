#include "common/stock/stocksum.h"

#include <cmath>

namespace Dovrak::Stock {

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
    m_magnitude += std::fabs(figure);
    ++m_terms;
}

void StockSum::add(const StockSum &other, double factor)
{
    addPart(factor * other.m_sum);
    addPart(factor * other.m_compensation);
    m_magnitude += other.m_magnitude;
    m_terms += other.m_terms;
}

bool StockSum::isResidue() const
{
    // Compensated summation misses the sum of the doubles by a unit in the last place of the result
    // and by about terms × Unit² of the magnitude: far below what the decimals allow, but allowed.
    const double summationError = 2 * Unit * (double(m_terms) + 2) * Unit * m_magnitude;
    return std::fabs(value()) <= Unit * m_magnitude + summationError;
}

} // namespace Dovrak::Stock
