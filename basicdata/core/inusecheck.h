#pragma once

#include "common/platform/result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace Dovrak::BasicData {

// A bill column that can hold the fitemid of a record of some class.
struct BillReference
{
    QString table; // icstockbill or icstockbillentry
    QString column;
    friend bool operator==(const BillReference &, const BillReference &) = default;
};

// The bill columns that refer to records of the class: the fixed ones of every bill
// (Bills::fixedRecordColumns: line items, header warehouses, supplier, customer, department, project,
// staff) and the fields that the bill layouts mark as records of the class. A layout field that is not
// a column of its bill table fails.
Result<QList<BillReference>> billReferences(const QSqlDatabase &db, int classId);

// Whether any bill, of any type, checked or not, cancelled or not, refers to the record; for an item
// (class 3), whether it has a history in stock (Stock::hasStockHistory: opening rows that hold
// something, period rows or current stock); for a warehouse (class 4), whether any opening, period or
// current-stock row stands in it. No window would reach such rows once their record is gone.
Result<bool> isRecordInUse(const QSqlDatabase &db, int classId, qint64 itemId);

} // namespace Dovrak::BasicData
