#pragma once

#include "common/platform/result.h"
#include "main/core/costing/fifoengine.h"

#include <QSqlDatabase>

namespace Dovrak::Costing {

// The weighted-average cost run: every uncancelled issue line dated within the range (up to the end
// when the range has no start) gets, per item over all warehouses, the price
//
//     pool amount ÷ pool quantity
//
// where the pool is the opening stock (the one opening-stock rule) plus the receipt (1) and stocktake
// (5) lines dated up to the end, less the issue lines dated before the start when there is one.
// Transfers never count. The price is kept unrounded and the line's amount is its own quantity ×
// price, so a red line gets a negative amount. An item whose pool quantity shows as 0 at the quantity
// decimals keeps its prices. A price the run writes is the program's (the line reads as filled in, as
// Stock::LinePriceWriter writes it), and every bill whose lines it changes gets its change stamp raised
// once, so that a window that loaded the bill before the run cannot save the old figures back; a bill
// the run leaves as it was keeps its stamp. Then current stock is brought to what a rebuild per item
// and warehouse gives (the changed amounts of the issue lines are posted to the warehouses they were
// taken from), its empty rows are removed by the one zero rule of posting and the rebuild (quantity and amount
// both zero at the shown precision: a row of quantity 0 that still holds an amount stays), and the
// end is recorded as the date of the last cost run (tblSystemInfo 最后一次核算日期, yyyy-MM-dd) — all
// in one transaction, which also holds every read the prices come from: a failure changes nothing,
// and no other program can change the bills between the read and the write. An end before the start
// prices nothing but still removes empty rows and records the date.
//
// Refused with "请输入核算截止日期!" when the range has no end, or ends on the set's blank date
// (checkAverageRange).
Status calcAverageOutPrice(const QSqlDatabase &db, const DateRange &range);

// Whether the weighted-average run takes the range: refused with "请输入核算截止日期!" when it has no
// end (checkRunEnd). A window asks it before it asks whether to run.
Status checkAverageRange(const DateRange &range);

} // namespace Dovrak::Costing
