#pragma once

#include "timestock/core/timestockcall.h"

#include "common/platform/result.h"

#include <QSqlDatabase>

#include <optional>

namespace Dovrak::TimeStock {

// The page set-up of grid printing per report kind, in tblPrintInfo (one row per kind).

// The stored set-up of a kind; nothing when none is stored.
Result<std::optional<PrintInfo>> loadPrintInfo(const QSqlDatabase &db, int reportKind);

// savePrintInfo: replaces the row of the kind by the set-up, in one transaction (the old row stays
// when anything fails).
Status savePrintInfo(const QSqlDatabase &db, int reportKind, const PrintInfo &setup);

} // namespace Dovrak::TimeStock
