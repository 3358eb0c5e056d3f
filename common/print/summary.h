#pragma once

#include "common/print/printtemplate.h"
#include "common/print/recordset.h"

#include <QVariant>

namespace Dovrak::Print {

// The function of a field over `count` records from `first`. Values that do not read as numbers (and
// unset ones) are passed over; Count counts the records whose field is set. Sum and Count of nothing
// are 0; Avg, Min and Max of nothing are unset.
QVariant summarize(const RecordSet &records, int field, SummaryFunction function, int first, int count);

} // namespace Dovrak::Print
