#pragma once

#include "common/db/numbers.h"

#include <cmath>

namespace Dovrak {

// The decimals every amount is shown with ("#,###0.00", "#,###.##").
inline constexpr int ShownAmountDecimals = 2;

// The price a report works out of an amount and its quantity: the amount ÷ the quantity rounded to
// `decimals` (Round). Where the amount is a figure no cell holds at ShownAmountDecimals (a sum past
// the bound, which shows in the bound's words), so is its price: the amount itself, which
// heldFigureText shows in the bound's words at any decimals, on screen, on paper and in an export, as
// it shows the amount beside it; never a figure worked out of a figure nobody is shown.
//   priceOfAmount(25, 2, 2)        -> 12.5
//   priceOfAmount(1.2e12, 4, 2)    -> 1.2e12: "数值超出范围：最大 999,999,999,999.99", not 300,000,000,000.00
//   priceOfAmount(-1.2e12, 4, 4)   -> -1.2e12: "数值超出范围：最小 -99,999,999,999.9999"
// Inline: the reports price every row by it.
inline double priceOfAmount(double amount, double quantity, int decimals)
{
    if (std::isfinite(amount) && !isHeldFigure(amount, ShownAmountDecimals))
        return amount;
    return Round(amount / quantity, decimals);
}

} // namespace Dovrak
