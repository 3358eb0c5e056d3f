#pragma once

#include "common/platform/result.h"

#include <QSqlDatabase>

namespace Dovrak::Schema {

// After rows were loaded in bulk (demonstration or synthetic data): raises the id counters of
// tblMaxNum to at least the highest ids in use and the last serial of every numbering rule to the
// highest serial its bills hold, so that the next id and the next number are new.
Status raiseCountersToData(const QSqlDatabase &db);

} // namespace Dovrak::Schema
