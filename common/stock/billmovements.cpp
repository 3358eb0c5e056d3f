#include "common/stock/billmovements.h"

#include "common/db/query.h"
#include "common/stock/billtypes.h"
#include "common/stock/openingstock.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>

namespace Dovrak::Stock {

namespace {

// The stored bill types whose lines move stock, as SQL text ("1, 3, 5, 9"); with `sided`, also
// those that only stand on a side of the receive–issue reports.
QString movingTypes(bool sided)
{
    QStringList types;
    for (const BillType &type : BillTypes) {
        if (type.stored && (type.movesStock() || (sided && type.side != BillSide::None)))
            types.append(QString::number(type.type));
    }
    return types.join(u", ");
}

// Column positions of the statement below.
namespace Field {
enum : int {
    ItemId,
    Stock1,
    Stock2,
    Date,
    Type,
    Qty,
    Amount,
    BillId,
    LineId,
    BillNo,
    Status,
    ProjectId,
    UnitId,
    Price,
    Memo,
    BatchNo,
    Supplier,
    Customer,
    Department,
    AmountTax
};
}

QString lineStatement(const MovementQuery &query, bool perItem, const Query::Condition &bills)
{
    QString sql = QStringLiteral("SELECT b.fitemid, a.fstockid1, a.fstockid2, a.fdate, a.ftrantype, b.fqty, b.famount,"
                                 " a.finterid, b.fentryid");
    if (query.withDetail)
        sql += QStringLiteral(", a.fbillno, a.fstatus, a.fProjectId, b.funitid, b.fprice, b.fmemory, b.fbatchno,"
                              " a.fsupplyid, a.fcustomerid, a.fdeptid, b.famountTax");
    sql += QStringLiteral(" FROM icstockbillentry AS b INNER JOIN icstockbill AS a ON a.finterid = b.finterid"
                          " WHERE a.fcancellation = 0 AND a.ftrantype IN (")
        + movingTypes(query.sidedTypes) + u')';
    if (perItem)
        sql += QStringLiteral(" AND b.fitemid = ?");
    return sql + bills.andClause();
}

Query::Condition billConditionOf(const MovementQuery &query)
{
    // fdate is a column of the bill alone, so it needs no table alias.
    Query::Condition bills = Query::DateRange{query.from, query.to}.condition(QStringLiteral("fdate"));
    if (query.checkedOnly)
        bills &= Query::Condition(QStringLiteral("a.fstatus = 1"), {}, {}, Query::Condition::Form::Term);
    return bills && query.bills;
}

Status failedQuery(const QSqlQuery &query)
{
    return Status::failure(query.lastError().text());
}

// Turns the current row into its movements (one, or two for a transfer) and hands them on.
bool visitRow(const QSqlQuery &row, bool withDetail, const std::function<bool(const Movement &)> &visit)
{
    const int type = row.value(Field::Type).toInt();
    BillType billTypeRow = billType(type);
    // Only the sided types are read without moving stock: they count at fstockid1 on their side.
    if (!billTypeRow.movesStock())
        billTypeRow.signStock1 = billTypeRow.side == BillSide::Issue ? -1 : +1;
    Movement movement;
    movement.itemId = row.value(Field::ItemId).toLongLong();
    movement.date = row.value(Field::Date).toString();
    movement.billId = row.value(Field::BillId).toLongLong();
    movement.lineId = row.value(Field::LineId).toLongLong();
    movement.stock1 = row.value(Field::Stock1).toLongLong();
    movement.stock2 = row.value(Field::Stock2).toLongLong();
    const double qty = row.value(Field::Qty).toDouble();
    const double amount = row.value(Field::Amount).toDouble();
    if (withDetail) {
        movement.billNo = row.value(Field::BillNo).toString();
        movement.status = row.value(Field::Status).toInt();
        movement.projectId = row.value(Field::ProjectId).toLongLong();
        movement.unitId = row.value(Field::UnitId).toLongLong();
        movement.price = row.value(Field::Price).toDouble();
        movement.memo = row.value(Field::Memo).toString();
        movement.batchNo = row.value(Field::BatchNo).toString();
        movement.supplierId = row.value(Field::Supplier).toLongLong();
        movement.customerId = row.value(Field::Customer).toLongLong();
        movement.departmentId = row.value(Field::Department).toLongLong();
        movement.amountTax = row.value(Field::AmountTax).toDouble();
    }
    if (billTypeRow.signStock1 != 0) {
        movement.stockId = row.value(Field::Stock1).toLongLong();
        movement.type = type;
        movement.qty = billTypeRow.signStock1 * qty;
        movement.amount = billTypeRow.signStock1 * amount;
        if (!visit(movement))
            return false;
    }
    if (billTypeRow.signStock2 != 0) {
        movement.stockId = row.value(Field::Stock2).toLongLong();
        movement.type = type == BillTypeId::Transfer ? BillTypeId::TransferSending : type;
        movement.qty = billTypeRow.signStock2 * qty;
        movement.amount = billTypeRow.signStock2 * amount;
        if (!visit(movement))
            return false;
    }
    return true;
}

void bindAll(QSqlQuery &query, const QVariantList &values, int first)
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(first + i, values.at(i));
}

} // namespace

Result<QList<qint64>> selectedItemIds(const QSqlDatabase &db, const ItemSelection &items)
{
    QList<qint64> ids;
    const QString column = QStringLiteral("fnumber");
    const Query::Condition codes = items.codes.condition(column, items.form) && Query::startsWith(column, items.prefix.trimmed());
    if (codes.isEmpty() && items.ids) {
        ids = *items.ids;
    } else {
        Result<QSqlQuery> query = Db::select(db, QStringLiteral("SELECT fitemid FROM icitem") + codes.where(), codes.values());
        if (!query)
            return Result<QList<qint64>>(query.problem());
        while (query->next())
            ids.append(query->value(0).toLongLong());
        if (items.ids) {
            QList<qint64> wanted = *items.ids;
            std::sort(wanted.begin(), wanted.end());
            ids.removeIf([&](qint64 id) { return !std::binary_search(wanted.cbegin(), wanted.cend(), id); });
        }
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

Status forEachMovement(const QSqlDatabase &db, const MovementQuery &movementQuery,
                       const std::function<bool(const Movement &)> &visit)
{
    const Query::Condition bills = billConditionOf(movementQuery);
    const bool perItem = !movementQuery.items.isAll();
    QList<qint64> ids;
    if (perItem) {
        Result<QList<qint64>> selected = selectedItemIds(db, movementQuery.items);
        if (!selected)
            return selected.problem();
        ids = std::move(*selected);
        if (ids.isEmpty())
            return Status();
    }

    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(lineStatement(movementQuery, perItem, bills)))
        return failedQuery(query);
    if (!perItem) {
        bindAll(query, bills.values(), 0);
        if (!query.exec())
            return failedQuery(query);
        while (query.next()) {
            if (!visitRow(query, movementQuery.withDetail, visit))
                return Status();
        }
        return query.lastError().isValid() ? failedQuery(query) : Status();
    }
    // The lines of one item at a time, through the item index of the bill lines.
    bindAll(query, bills.values(), 1);
    for (const qint64 id : std::as_const(ids)) {
        query.bindValue(0, id);
        if (!query.exec())
            return failedQuery(query);
        while (query.next()) {
            if (!visitRow(query, movementQuery.withDetail, visit))
                return Status();
        }
        if (query.lastError().isValid())
            return failedQuery(query);
    }
    return Status();
}

Result<QList<qint64>> itemsWithLines(const QSqlDatabase &db, const MovementQuery &query)
{
    const Query::Condition bills = billConditionOf(query);
    QList<qint64> wanted;
    if (!query.items.isAll()) {
        Result<QList<qint64>> selected = selectedItemIds(db, query.items);
        if (!selected)
            return selected;
        wanted = std::move(*selected);
        if (wanted.isEmpty())
            return wanted;
    }
    const QString sql = QStringLiteral("SELECT DISTINCT b.fitemid FROM icstockbillentry AS b INNER JOIN icstockbill AS a"
                                       " ON a.finterid = b.finterid WHERE a.fcancellation = 0 AND a.ftrantype IN (")
        + movingTypes(query.sidedTypes) + u')' + bills.andClause();
    Result<QSqlQuery> lines = Db::select(db, sql, bills.values());
    if (!lines)
        return Result<QList<qint64>>(lines.problem());
    QList<qint64> ids;
    while (lines->next())
        ids.append(lines->value(0).toLongLong());
    if (lines->lastError().isValid())
        return Result<QList<qint64>>::failure(lines->lastError().text());
    std::sort(ids.begin(), ids.end());
    if (!query.items.isAll())
        ids.removeIf([&](qint64 id) { return !std::binary_search(wanted.cbegin(), wanted.cend(), id); });
    return ids;
}

Result<StockSums> sumMovements(const QSqlDatabase &db, const MovementQuery &query)
{
    StockSums sums;
    const Status done = forEachMovement(db, query, [&](const Movement &movement) {
        QtyAmount &sum = sums[ItemStock{movement.itemId, movement.stockId}];
        sum.qty += movement.qty;
        sum.amount += movement.amount;
        return true;
    });
    if (!done)
        return Result<StockSums>(done.problem());
    return sums;
}

Status forEachOpeningRow(const QSqlDatabase &db, const ItemSelection &items, const std::function<bool(const OpeningRow &)> &visit)
{
    const Result<OpeningStock> opening = OpeningStock::read(db);
    if (!opening)
        return opening.problem();
    const Query::Condition balances = opening->balanceCondition(QStringLiteral("s"));
    const QString sql = QStringLiteral(
                            "SELECT s.fitemid, s.fstockid, s.fqty, s.famount, s.fProjectId FROM tblStockbal AS s WHERE ")
        + balances.sql();
    // Returns false once `visit` asked to stop.
    const auto visitRows = [&](QSqlQuery &query) {
        while (query.next()) {
            OpeningRow row;
            row.itemId = query.value(0).toLongLong();
            row.stockId = query.value(1).toLongLong();
            row.qty = query.value(2).toDouble();
            row.amount = query.value(3).toDouble();
            row.projectId = query.value(4).toLongLong();
            if (!visit(row))
                return false;
        }
        return true;
    };
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (items.isAll()) {
        if (!query.prepare(sql))
            return failedQuery(query);
        bindAll(query, balances.values(), 0);
        if (!query.exec())
            return failedQuery(query);
        if (!visitRows(query))
            return Status();
    } else {
        const Result<QList<qint64>> ids = selectedItemIds(db, items);
        if (!ids)
            return ids.problem();
        if (!query.prepare(sql + QStringLiteral(" AND s.fitemid = ?")))
            return failedQuery(query);
        bindAll(query, balances.values(), 0);
        for (const qint64 id : *ids) {
            query.bindValue(int(balances.values().size()), id);
            if (!query.exec())
                return failedQuery(query);
            if (!visitRows(query))
                return Status();
        }
    }
    return query.lastError().isValid() ? failedQuery(query) : Status();
}

Result<StockSums> openingSums(const QSqlDatabase &db, const ItemSelection &items, const QDate &day, bool checkedOnly)
{
    const Result<OpeningStock> opening = OpeningStock::read(db);
    if (!opening)
        return Result<StockSums>(opening.problem());

    StockSums sums;
    const Status rows = forEachOpeningRow(db, items, [&](const OpeningRow &row) {
        QtyAmount &sum = sums[ItemStock{row.itemId, row.stockId}];
        sum.qty += row.qty;
        sum.amount += row.amount;
        return true;
    });
    if (!rows)
        return Result<StockSums>(rows.problem());
    if (!day.isValid())
        return sums;

    MovementQuery before;
    before.items = items;
    before.to = day.addDays(-1);
    before.checkedOnly = checkedOnly;
    before.bills = opening->billCondition(QStringLiteral("a"));
    const Status done = forEachMovement(db, before, [&](const Movement &movement) {
        QtyAmount &sum = sums[ItemStock{movement.itemId, movement.stockId}];
        sum.qty += movement.qty;
        sum.amount += movement.amount;
        return true;
    });
    if (!done)
        return Result<StockSums>(done.problem());
    return sums;
}

} // namespace Dovrak::Stock
