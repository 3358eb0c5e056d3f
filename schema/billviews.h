#pragma once

#include "common/platform/result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace Dovrak::Schema {

// The bill types that have a bill view (0 to 9) and the view of each, as the bill-type table
// (common/stock/billtypes.h) gives them; empty for any other type.
QList<int> billViewTypes();
QString billViewName(int billType);

// The SELECT of a bill type's view, built from its layout (tblBillInfo, tblBillInfoEntry): one row per
// bill line with the fixed columns, every stored grid column and every header field, and for
// fields that hold a record or list entry its code and name. Names from the layout are checked.
Result<QString> billViewSelect(const QSqlDatabase &db, int billType);

// Drops and re-creates the bill type's view and runs it once; inside the caller's transaction.
Status rebuildBillView(const QSqlDatabase &db, int billType);

// Rewrites the type's tblViewDesc rows (the columns offered to list set-up and print design).
Status rebuildBillViewDescription(const QSqlDatabase &db, int billType);

} // namespace Dovrak::Schema
