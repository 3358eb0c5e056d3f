#pragma once

#include "common/stock/openingrows.h"

// An item's opening rows as the opening-balance window changes them: the one rule the item import
// follows too, kept with current stock (common/stock/openingrows.h).
namespace Dovrak::Admin {

using OpeningRow = Stock::OpeningDataRow;
using OpeningFigures = Stock::OpeningFigures;
using Stock::spreadOpening;

} // namespace Dovrak::Admin
