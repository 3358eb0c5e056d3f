#pragma once

#include "common/platform/result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace Dovrak::Bills {

// The batches of an item that current stock holds, as the batch-number picker lists them
// (getBatchNoInfo): one row per current-stock row of the item, whatever its warehouse, in batch
// order (a row without batch number first, with an empty one), with the unit's name and the
// quantity as stored.
//
//   const auto batches = Bills::getBatchNoInfo(db, itemId);
//   for (const Bills::BatchRow &row : *batches) grid.addRow({row.batchNo, row.batchNo, row.unitName, row.qty});
struct BatchRow
{
    QString batchNo;
    QString unitName;
    QString qty;
};

Result<QList<BatchRow>> getBatchNoInfo(const QSqlDatabase &db, qint64 itemId);

// The first row whose batch number contains `text` (without regard to case); -1
// when none does or the text is empty, so that the current row stays.
int findBatchRow(const QList<BatchRow> &rows, const QString &text);

} // namespace Dovrak::Bills
