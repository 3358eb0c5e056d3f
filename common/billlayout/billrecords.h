#pragma once

#include "common/billlayout/billlayout.h"
#include "common/platform/result.h"

#include <QList>
#include <QString>

#include <optional>

namespace Dovrak::Db {
class Statements;
}

namespace Dovrak::Bills {

// A bill column that holds the id of a basic-data record (0 or NULL for none): a record of class
// `classId` (FieldKind::ClassRecord, kept in tblItem and in its class's table) or an entry of the code
// list `classId` (FieldKind::ListEntry, tblSubType). The delete of a record looks for it in these
// columns; a save checks that the records its columns name still exist.
//
//   const Result<QList<Bills::RecordColumn>> named = Bills::layoutRecordColumns(statements, 1);
//   for (const Bills::RecordColumn &column : Bills::fixedRecordColumns()) ...
struct RecordColumn
{
    bool line = false; // a column of icstockbillentry; else of icstockbill
    QString column;
    FieldKind kind = FieldKind::ClassRecord;
    int classId = 0;

    friend bool operator==(const RecordColumn &, const RecordColumn &) = default;
};

// The columns every bill fills with records, whatever its layout says: the line's item (class 3) and
// the header's customer (1), supplier (2), warehouses (4), department (5), project (8) and staff (9).
const QList<RecordColumn> &fixedRecordColumns();

// The header fields (tblBillInfo) and grid columns (tblBillInfoEntry) that the layouts of `billType`,
// or of every bill type when none, mark as records: a look-up of a class record or of a code-list
// entry, with the class it picks from. In the layouts' order, header fields first; the names trimmed
// and not checked against the bill tables.
Result<QList<RecordColumn>> layoutRecordColumns(Db::Statements &statements, std::optional<int> billType = std::nullopt);

} // namespace Dovrak::Bills
