/*
 * Turns stored levels into optional figures and rounds stock and levels alike before comparing
 * them, so a missing one yields no difference.
 */
#include "common/stock/stocklevel.h"

#include "common/db/numbers.h"

#include <algorithm>

namespace Dovrak::Stock {

StockLevel StockLevel::of(const QVariant &stored)
{
    if (stored.isNull())
        return {};
    if (stored.typeId() == QMetaType::QByteArray)
        return {readFigure(QString::fromUtf8(stored.toByteArray()))};
    return {readFigure(stored)};
}

LevelJudgement judgeLevels(std::optional<double> qty, const StockLevel &min, const StockLevel &max, int decimals)
{
    const int places = std::max(0, decimals);
    const auto shown = [places](std::optional<double> value) {
        return value ? std::optional<double>(roundShown(*value, places)) : std::nullopt;
    };
    LevelJudgement judged{.qty = shown(qty), .min = shown(min.value), .max = shown(max.value)};
    // The rounded levels still go back to the caller.
    if (!judged.qty)
        return judged;
    // Subtracting rounded doubles can leave a binary tail: 0.3 − 0.1 gives 0.19999999999999998,
    // rounded again to 0.2.
    if (judged.min && *judged.qty < *judged.min)
        judged.shortBy = roundShown(*judged.min - *judged.qty, places);
    // Tested independently: with minimum 10 above maximum 5, stock 7 is short by 3 and over by 2.
    if (judged.max && *judged.qty > *judged.max)
        judged.overBy = roundShown(*judged.qty - *judged.max, places);
    return judged;
}

} // namespace Dovrak::Stock
