#pragma once

#include "common/query/condition.h"
#include "common/stock/billmovements.h"
#include "common/stock/billtypes.h"

#include <QString>

// What the readers of the movement layer (bill order in billmovements.cpp, item order in
// itemmovements.cpp) share, so that both count the same bills and lines the same way. For the
// sources of the stock library only.
namespace Dovrak::Stock {

// The stored bill types whose lines move stock, as SQL text ("1, 3, 5, 9"); with `sided`, also
// those that only stand on a side of the receive–issue reports.
QString movingTypes(bool sided);

// The query's condition on its bills (table alias "a"): its dates, audited bills where it asks, and
// its own bill condition.
Query::Condition billConditionOf(const MovementQuery &query);

// How the lines of a bill type count in the movement layer: as its posting rule says; a type that
// moves no stock (read only for sidedTypes) counts at fstockid1 on its side.
BillType countingRule(int type);

} // namespace Dovrak::Stock
