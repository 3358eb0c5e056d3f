#pragma once

#include "common/platform/result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace Dovrak {

// One row of the stock-level warning list: a current-stock row (or an item without any, counted as
// quantity 0) whose quantity lies above the item's maximum or below its minimum. Each warehouse's
// row of an item is compared by itself.
struct StockWarning
{
    QString number;
    QString name;
    QString model;
    QString unit;
    double quantity = 0;
    double minQty = 0;
    double maxQty = 0;
    std::optional<double> shortage; // minimum - quantity, on rows not above the maximum
    std::optional<double> excess;   // quantity - maximum, on rows above the maximum
};

// The list at login, by item code. An empty minimum or maximum never triggers its condition.
Result<QList<StockWarning>> loadStockWarnings(const QSqlDatabase &db);

} // namespace Dovrak
