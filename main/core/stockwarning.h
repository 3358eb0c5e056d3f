#pragma once

#include "common/platform/result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace Dovrak {

// One row of the stock-level warning list: a current-stock row (or an item without any, counted as
// quantity 0) whose quantity lies above the item's maximum or below its minimum. Each warehouse's
// row of an item is compared by itself. The quantity and the levels are the figures the list shows,
// rounded to the quantity decimals, and the row is judged on them (Stock::judgeLevels).
struct StockWarning
{
    QString number;
    QString name;
    QString model;
    QString unit;
    double quantity = 0;
    double minQty = 0;              // 0 where not set
    double maxQty = 0;              // 0 where not set
    std::optional<double> shortage; // minimum - quantity, on rows not above the maximum
    std::optional<double> excess;   // quantity - maximum, on rows above the maximum
};

// The list at login, by item code, judged at `quantityDecimals` (intZeroNumber). A minimum or maximum
// not set never triggers its condition.
Result<QList<StockWarning>> loadStockWarnings(const QSqlDatabase &db, int quantityDecimals);

} // namespace Dovrak
