#pragma once

#include "common/db/numbers.h"

#include <QString>

namespace Dovrak::Report {

// The formats of a report's number columns, by the account set's decimals (intZeroNumber for
// quantities, intPriceNumber for prices); amounts are always "#,###.##".
inline QString quantityFormat(int decimals)
{
    return decimals <= 0 ? QStringLiteral("#,###") : decimalsPattern(decimals);
}

inline QString priceFormat(int decimals)
{
    return decimals <= 0 ? QStringLiteral("#,###.##") : decimalsPattern(decimals);
}

inline QString amountFormat()
{
    return QStringLiteral("#,###.##");
}

} // namespace Dovrak::Report
