#pragma once

#include "common/platform/result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace Dovrak::TimeStock {

// pushStockRows: hands the items of the rows chosen in the result window to the bill that asked for
// them, through the user's rows of tblItemInput: the user's earlier rows are deleted, then one row per
// item in grid order with fitemid, fstockid 0, funitid 0, fqty 0, the user and fEntryId 1, 2, … — all
// in one transaction, so that either every row is there or the earlier rows stay as they were.
Status pushStockRows(const QSqlDatabase &db, const QString &userId, const QList<qint64> &itemIds);

} // namespace Dovrak::TimeStock
