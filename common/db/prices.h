#pragma once

#include "common/db/numbers.h"

#include <cmath>
#include <optional>

namespace Dovrak {

// The decimals every amount is shown with ("#,###0.00", "#,###.##").
inline constexpr int ShownAmountDecimals = 2;

// The price a report works out of an amount and its quantity: the amount ÷ the quantity rounded to
// `decimals` (Round). None where the amount is a figure no cell holds at ShownAmountDecimals (a sum
// past the bound, which shows in the bound's words): no price is worked out of a figure nobody is
// shown.
//   priceOfAmount(25, 2, 2)        -> 12.5
//   priceOfAmount(1.2e12, 4, 2)    -> none, not 300,000,000,000.00
// Inline: the reports price every row by it. An amount below a tenth of the bound of stored numbers
// (13 significant digits at most at ShownAmountDecimals) is a figure every cell shows, and is priced
// without the check of the bound, which costs more than the price: a grid prices every row of a long
// summary to fit its columns.
inline constexpr double ClearlyHeldAmount = StoredNumberLimit / 10;
inline std::optional<double> priceOfAmount(double amount, double quantity, int decimals)
{
    if (!(std::fabs(amount) < ClearlyHeldAmount) && std::isfinite(amount) && !isHeldFigure(amount, ShownAmountDecimals))
        return std::nullopt;
    return Round(amount / quantity, decimals);
}

// The figure a report's price cell holds: the price of the amount (priceOfAmount), or, where the amount
// is past the bound, the bound itself on the amount's side, a figure no cell holds, which
// heldFigureText shows in the bound's words at the price's own decimals, on screen, on paper and in an
// export, as it shows the amount beside it.
//   heldFigureText(priceCellFigure(1.2e12, 4, 2), u"#,###0.00"_s)     -> "数值超出范围：最大 999,999,999,999.99"
//   heldFigureText(priceCellFigure(-1.2e12, 4, 4), u"#,###0.####"_s)  -> "数值超出范围：最小 -99,999,999,999.9999"
inline double priceCellFigure(double amount, double quantity, int decimals)
{
    return priceOfAmount(amount, quantity, decimals).value_or(std::copysign(StoredNumberLimit, amount));
}

} // namespace Dovrak
