/*
 * Turns the text of a frozen-column count, stored or typed, into an int through one shared parser;
 * each of the two callers then applies its own lower bound.
 */
#include "common/report/windows/lockcols.h"

#include "common/db/numbers.h"

#include <cmath>

namespace Dovrak::Report {

std::optional<int> wholeNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    // Counts beyond a 16-bit number are no column count at all.
    if (trimmed.isEmpty() || !ok || !std::isfinite(value) || std::abs(value) > 32767)
        return std::nullopt;
    return int(Round(value));
}

std::optional<int> storedFrozenColumns(const QString &text, int columnCount)
{
    const std::optional<int> n = wholeNumber(text);
    // With 5 columns "4" passes and "5" does not; "0.4" rounds to 0 and is refused here, while
    // answeredFrozenColumns() takes it.
    if (!n || *n <= 0 || *n >= columnCount)
        return std::nullopt;
    return n;
}

std::optional<int> answeredFrozenColumns(const QString &answer, int columnCount)
{
    const std::optional<int> n = wholeNumber(answer);
    if (!n || *n < 0 || *n >= columnCount)
        return std::nullopt;
    return n;
}

} // namespace Dovrak::Report
