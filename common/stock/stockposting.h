#pragma once

#include "platform/result.h"

#include <QSqlDatabase>

namespace Dovrak::Stock {

// Deletes every current-stock row whose quantity and amount are both zero (within ZeroTolerance),
// as every posting does after a bill's lines.
Status removeZeroStockRows(const QSqlDatabase &db);

} // namespace Dovrak::Stock
