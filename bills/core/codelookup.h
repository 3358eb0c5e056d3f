#pragma once

#include "bills/core/recordref.h"
#include "common/platform/result.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <optional>

class QSqlQuery;

namespace Dovrak::Bills {

// The record that a code typed into a header field or a grid cell names (checkItemNumber).
struct CodeRecord
{
    RecordRef record; // fitemid, fnumber, fname

    // Items only (class 3): the item's columns as stored, each "" or 0 when empty (the dates fF and
    // fG as their stored text).
    QString model;
    QString unit;
    double inPrice = 0;
    double outPrice = 0;
    QString fieldA;
    QString fieldB;
    QString fieldC;
    double fieldD = 0;
    double fieldE = 0;
    QString fieldF;
    QString fieldG;
    RecordRef fieldH; // a record of tblItem
    // The book cost: amount ÷ quantity of one current-stock row of the item, the row at `warehouse`
    // when there is one, else the one with the lowest warehouse id; 0 without a row, when that
    // row's quantity shows as 0 at the quantity decimals (Stock::ZeroRule), or when its quantity and
    // amount have opposite signs (no line is priced below zero).
    double bookCost = 0;
    // The warehouse the book cost was asked for (none: the lowest warehouse id).
    QVariant bookCostWarehouse;
};

// The text of a column, or `empty` when the column is NULL or empty.
QString columnTextOr(const QVariant &value, const QString &empty);

// Reads an item's own columns into `item` from the current row of `row`, in this order from column
// `first`: fmodel, funit, fInPrice, fOutPrice, fA, fB, fC, fD, fE, fF, fG, fH, and the code and name
// of the fH record. Empty texts read as "", empty numbers as 0, and an empty fH as no record (0).
void readItemColumns(const QSqlQuery &row, int first, CodeRecord &item);

// The kinds of basic data a code names.
enum class CodeKind { ClassRecord = 1, ListEntry = 2 };

// Finds the record with `code` (compared without regard to letter case): for `CodeKind::ClassRecord`
// a detail record of basic-data class `classId` that is not locked (items with their item columns
// and book cost), for `CodeKind::ListEntry` an entry of the simple code list `classId`, whatever its
// state. No value when there is none; a failure for any other kind or a database error.
//
//   const auto item = Bills::checkItemNumber(db, Bills::CodeKind::ClassRecord, 3, u"01.00002"_s, warehouseId);
//   if (item && item->has_value()) model.setItem(row, **item);
Result<std::optional<CodeRecord>> checkItemNumber(const QSqlDatabase &db, CodeKind kind, int classId, const QString &code,
                                                  const QVariant &warehouse = QVariant());
Result<std::optional<CodeRecord>> checkItemNumber(const QSqlDatabase &db, int kind, int classId, const QString &code,
                                                  const QVariant &warehouse = QVariant());

// The book cost of item `itemId` as CodeRecord::bookCost describes it, for the bill's `warehouse`
// (none: the lowest warehouse id).
Result<double> itemBookCost(const QSqlDatabase &db, qint64 itemId, const QVariant &warehouse = QVariant());

} // namespace Dovrak::Bills
