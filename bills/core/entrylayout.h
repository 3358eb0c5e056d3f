#pragma once

#include "common/billlayout/billlayout.h"

namespace Dovrak::Bills {

// The layout of a kind's entry window: the bill-window definitions of `billType` with the entry
// window's rules — five spare columns, the kind's columns that take no negative values, and the
// amount column computing quantity times price.
//
//   const Result<BillLayout> layout = Bills::readEntryLayout(db, 9);
Result<BillLayout> readEntryLayout(const QSqlDatabase &db, int billType);
// The entry window's rules for `billType` (no bounded roles for a type that is no kind).
LayoutRules entryLayoutRules(int billType);

} // namespace Dovrak::Bills
