/*
 * Resolves a typed code to one record and works out the unit cost of an item. checkItemNumber
 * chooses the query by kind and class: items go through findItem, which adds their own columns
 * with readItemColumns and a cost with itemBookCost, and the rest go through findRecord. A
 * successful result without a value means that no record matches, so callers must tell it apart
 * from a failure.
 */
#include "bills/core/codelookup.h"

#include "common/db/query.h"
#include "common/stock/stockrebuild.h"
#include "common/stock/zerorule.h"

#include <algorithm>

namespace Dovrak::Bills {

namespace {

// Records of this class have their further columns in icitem; other classes are read from tblItem
// alone.
constexpr int ItemClass = 3;

Result<std::optional<CodeRecord>> findItem(const QSqlDatabase &db, const QString &code, const QVariant &warehouse)
{
    using Found = Result<std::optional<CodeRecord>>;
    // The inner join leaves out a record without an icitem row, while the left join keeps an item
    // whose fH is empty. A NULL fislock counts as not locked and a NULL fisdetail as a detail. If
    // several records share the code, the one with the lowest id is taken.
    Result<QSqlQuery> query = Db::select(
        db,
        QStringLiteral("SELECT t.fitemid, t.fnumber, t.fname, b.fmodel, b.funit, b.fInPrice, b.fOutPrice, b.fA, b.fB, b.fC, "
                       "b.fD, b.fE, b.fF, b.fG, b.fH, c.fnumber, c.fname "
                       "FROM tblItem AS t INNER JOIN icitem AS b ON b.fitemid = t.fitemid "
                       "LEFT JOIN tblItem AS c ON c.fitemid = b.fH "
                       "WHERE t.fitemclassid = ? AND ifnull(t.fislock, 0) = 0 AND ifnull(t.fisdetail, 1) = 1 AND t.fnumber = ? "
                       "ORDER BY t.fitemid LIMIT 1"),
        {ItemClass, code});
    if (!query)
        return Found::failure(query.error());
    if (!query->next())
        return std::optional<CodeRecord>();
    const QSqlQuery &row = *query;
    CodeRecord item;
    item.record = RecordRef{storedRecordId(row.value(0)), row.value(1).toString(), row.value(2).toString()};
    // Columns 0 to 2 are the record itself, so the item columns start at 3, which puts fH at 14
    // and its code and name at 15 and 16.
    readItemColumns(row, 3, item);
    // A cost that cannot be read fails the whole lookup, so an item is not returned with a cost of
    // 0 that only hides an error.
    const Result<double> cost = itemBookCost(db, item.record.id, warehouse);
    if (!cost)
        return Found::failure(cost.error());
    item.bookCost = *cost;
    item.bookCostWarehouse = warehouse;
    return std::optional<CodeRecord>(item);
}

// `sql` must take the class and the code as its two parameters, in that order, and select id, code
// and name. The other fields of the record keep their defaults.
Result<std::optional<CodeRecord>> findRecord(const QSqlDatabase &db, const QString &sql, int classId, const QString &code)
{
    Result<QSqlQuery> query = Db::select(db, sql, {classId, code});
    if (!query)
        return Result<std::optional<CodeRecord>>::failure(query.error());
    if (!query->next())
        return std::optional<CodeRecord>();
    CodeRecord record;
    record.record = RecordRef{storedRecordId(query->value(0)), query->value(1).toString(), query->value(2).toString()};
    return std::optional<CodeRecord>(record);
}

} // namespace

QString columnTextOr(const QVariant &value, const QString &empty)
{
    return value.isNull() || value.toString().isEmpty() ? empty : value.toString();
}

// The offsets are fixed: a query read with this must select all 14 columns in this order from
// `first`, and `row` must already stand on a record. A column added in between shifts all those
// after it.
void readItemColumns(const QSqlQuery &row, int first, CodeRecord &item)
{
    item.model = columnTextOr(row.value(first), QString());
    item.unit = columnTextOr(row.value(first + 1), QString());
    item.inPrice = row.value(first + 2).toDouble();
    item.outPrice = row.value(first + 3).toDouble();
    item.fieldA = columnTextOr(row.value(first + 4), QString());
    item.fieldB = columnTextOr(row.value(first + 5), QString());
    item.fieldC = columnTextOr(row.value(first + 6), QString());
    item.fieldD = row.value(first + 7).toDouble();
    item.fieldE = row.value(first + 8).toDouble();
    item.fieldF = columnTextOr(row.value(first + 9), QString());
    item.fieldG = columnTextOr(row.value(first + 10), QString());
    item.fieldH = RecordRef{storedRecordId(row.value(first + 11)), columnTextOr(row.value(first + 12), QString()),
                            columnTextOr(row.value(first + 13), QString())};
}

Result<std::optional<CodeRecord>> checkItemNumber(const QSqlDatabase &db, CodeKind kind, int classId, const QString &code,
                                                  const QVariant &warehouse)
{
    // Class 3 means items only together with ClassRecord; a ListEntry with class 3 is read from
    // tblSubType like other lists.
    if (kind == CodeKind::ClassRecord && classId == ItemClass)
        return findItem(db, code, warehouse);
    if (kind == CodeKind::ClassRecord)
        return findRecord(
            db,
            QStringLiteral("SELECT fitemid, fnumber, fname FROM tblItem WHERE fitemclassid = ? AND ifnull(fisdetail, 1) = 1 "
                           "AND ifnull(fislock, 0) = 0 AND fnumber = ? ORDER BY fitemid LIMIT 1"),
            classId, code);
    return findRecord(db,
                      QStringLiteral("SELECT fitemid, fnumber, fname FROM tblSubType WHERE fitemclassid = ? AND fnumber = ? "
                                     "ORDER BY fitemid LIMIT 1"),
                      classId, code);
}

Result<std::optional<CodeRecord>> checkItemNumber(const QSqlDatabase &db, int kind, int classId, const QString &code,
                                                  const QVariant &warehouse)
{
    // Tested before the cast, because the other overload treats whatever is not ClassRecord as a
    // list entry: a kind of 5 would quietly search tblSubType.
    if (kind != int(CodeKind::ClassRecord) && kind != int(CodeKind::ListEntry))
        return Result<std::optional<CodeRecord>>::failure(QStringLiteral("代码种类无效: %1").arg(kind));
    return checkItemNumber(db, CodeKind(kind), classId, code, warehouse);
}

// Divides within a single stock row and does not average over warehouses: 10 worth 50 at the
// bill's warehouse and 10 worth 90 elsewhere cost 5, not 7. Without a warehouse NULL is bound; a
// comparison with NULL is not true, so the order falls to the lowest warehouse id.
Result<double> itemBookCost(const QSqlDatabase &db, qint64 itemId, const QVariant &warehouse)
{
    // One row decides: the bill's warehouse first, then the lowest warehouse id, rows kept without
    // a warehouse last.
    Result<QSqlQuery> row = Db::select(
        db,
        QStringLiteral("SELECT fqty, famount, fstockid FROM tblTimeStock WHERE fitemid = ? "
                       "ORDER BY CASE WHEN fstockid = ? THEN 0 WHEN fstockid IS NULL THEN 2 ELSE 1 END, fstockid LIMIT 1"),
        {itemId, warehouse.isValid() && !warehouse.isNull() ? warehouse : QVariant()});
    if (!row)
        return Result<double>::failure(row.error());
    if (!row->next())
        return 0.0;
    const double qty = row->value(0).toDouble();
    const double amount = row->value(1).toDouble();
    const QVariant stockId = row->value(2);
    // The values are copied out first, as the query cannot be read once finished; finishing it
    // releases the statement before further queries run on the same connection.
    row->finish();
    // Stock is held at the held decimals, which may be finer than those shown: 0.0005 worth 0.14 costs
    // 280, so that an issue of all of it takes all of its amount. A quantity that is nothing (zero at
    // the held decimals, or a residue of large figures, as the sums of the place tell) gives no cost,
    // never amount ÷ residue.
    const Result<Stock::ZeroRule> rule = Stock::ZeroRule::read(db);
    if (!rule)
        return Result<double>(rule.problem());
    if (rule->isNoQuantity(qty))
        return 0.0;
    // The sums are read only for a quantity that might be a residue, which spares the usual case
    // another query.
    if (rule->mayBeResidue(qty)) {
        // Uses the warehouse of the row found, not the one asked for, since the row may come from
        // another place.
        const Result<Stock::PlaceSums> sums = Stock::placeSums(db, itemId, stockId);
        if (!sums)
            return Result<double>(sums.problem());
        if (rule->isNoQuantity(sums->qty))
            return 0.0;
    }
    // Stock driven below zero can hold a quantity and an amount of opposite signs; their quotient
    // is no unit cost, and a price cell takes nothing below zero.
    return std::max(0.0, amount / qty);
}

} // namespace Dovrak::Bills
