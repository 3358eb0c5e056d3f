#pragma once

#include "common/platform/result.h"

#include <QSqlDatabase>

namespace Dovrak::Schema {

// Makes the account set keep the most decimals its stock quantities have been held with
// (tblSystemInfo row 48, Stock::ZeroRule): triggers that raise the row before any write changes or
// removes the decimals of the set (row 8) or of the quantity column of a bill type that moves stock,
// and the row raised to the decimals the set's stored quantities have (the lines of its bills of
// those types and its opening rows), which an older version may have lowered its columns below.
// Inside the caller's transaction (the upgrade step to version 10).
Status keepHeldQuantityDecimals(const QSqlDatabase &db);

} // namespace Dovrak::Schema
