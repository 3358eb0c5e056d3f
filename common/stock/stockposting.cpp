#include "common/stock/stockposting.h"

#include "common/db/query.h"
#include "common/stock/billtypes.h"

#include <QMap>
#include <QSqlError>

#include <algorithm>

namespace Dovrak::Stock {

namespace {

QSqlQuery prepared(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(sql);
    return query;
}

// Runs a prepared statement with positional values; the error text on failure.
Status run(QSqlQuery &query, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec())
        return Status::failure(query.lastError().text());
    return {};
}

// The key of an item and warehouse; a row without warehouse sorts first.
using StockKey = std::pair<int, std::pair<bool, qint64>>;

StockKey keyOf(int itemId, const QVariant &stockId)
{
    return {itemId, {!stockId.isNull(), stockId.isNull() ? 0 : stockId.toLongLong()}};
}

} // namespace

Query::Condition emptyStockRows(const ZeroRule &rule)
{
    return Query::Condition(ZeroStockRowCondition, {}, {}, Query::Condition::Form::AllOf)
        && rule.emptyRowCondition(QStringLiteral("fqty"), QStringLiteral("famount"));
}

StockPoster::StockPoster(const QSqlDatabase &db)
    : m_db(db),
      // The lines are summed here rather than by the statement, and posting asks for the stock
      // after it separately: sorting and RETURNING make SQLite open work tables on every run.
      m_movements(prepared(db,
                           QStringLiteral("SELECT b.fitemid, a.fstockid1, a.fstockid2, a.ftrantype, b.fqty, b.famount "
                                          "FROM icstockbill AS a INNER JOIN icstockbillentry AS b ON b.finterid = a.finterid "
                                          "WHERE a.finterid = ?"))),
      m_update(prepared(db,
                        QStringLiteral("UPDATE tblTimeStock SET fqty = ifnull(fqty, 0) + ?, famount = ifnull(famount, 0) + ? "
                                       "WHERE fitemid = ? AND fstockid IS ?"))),
      m_insert(prepared(db, QStringLiteral("INSERT INTO tblTimeStock (fitemid, fqty, famount, fstockid) VALUES (?, ?, ?, ?)"))),
      m_removeZero(prepared(db, QStringLiteral("DELETE FROM tblTimeStock WHERE ") + emptyStockRows(ZeroRule()).sql())),
      m_stockOf(prepared(db, QStringLiteral("SELECT sum(fqty) FROM tblTimeStock WHERE fitemid = ? AND fstockid IS ?"))),
      m_item(prepared(
          db, QStringLiteral("SELECT fnumber, fname, ifnull(fmodel, ''), ifnull(funit, '') FROM icitem WHERE fitemid = ?")))
{ }

Result<QList<StockMovement>> StockPoster::billMovements(int interId, Posting posting)
{
    const Status read = run(m_movements, {interId});
    if (!read)
        return Result<QList<StockMovement>>::failure(read.error());
    const double sign = posting == Posting::Apply ? 1.0 : -1.0;
    // Summed per item and warehouse: a transfer into its own sending warehouse moves nothing.
    QMap<StockKey, StockMovement> summed;
    const auto add = [&summed](int itemId, const QVariant &stockId, double factor, double qty, double amount) {
        StockMovement &movement = summed[keyOf(itemId, stockId)];
        movement.itemId = itemId;
        movement.stockId = stockId;
        movement.qty += factor * qty;
        movement.amount += factor * amount;
    };
    while (m_movements.next()) {
        const int itemId = m_movements.value(0).toInt();
        const BillType rule = billType(m_movements.value(3).toInt());
        const double qty = m_movements.value(4).toDouble();
        const double amount = m_movements.value(5).toDouble();
        if (rule.signStock1 != 0)
            add(itemId, m_movements.value(1), sign * rule.signStock1, qty, amount);
        if (rule.signStock2 != 0)
            add(itemId, m_movements.value(2), sign * rule.signStock2, qty, amount);
    }
    m_movements.finish();
    return QList<StockMovement>(summed.cbegin(), summed.cend());
}

Status StockPoster::post(const QList<StockMovement> &movements)
{
    for (const StockMovement &movement : movements) {
        Status done = run(m_update, {movement.qty, movement.amount, movement.itemId, movement.stockId});
        if (!done)
            return done;
        if (m_update.numRowsAffected() == 0) {
            done = run(m_insert, {movement.itemId, movement.qty, movement.amount, movement.stockId});
            if (!done)
                return done;
        }
    }
    return {};
}

Status StockPoster::removeZeroRows()
{
    const Result<ZeroRule> rule = ZeroRule::read(m_db);
    if (!rule)
        return rule.status();
    return run(m_removeZero, emptyStockRows(*rule).values());
}

Result<QList<NegativeStockRow>> StockPoster::negativeStock(const QList<StockMovement> &movements)
{
    const Result<ZeroRule> rule = ZeroRule::read(m_db);
    if (!rule)
        return Result<QList<NegativeStockRow>>(rule.problem());
    QList<NegativeStockRow> rows;
    for (const StockMovement &movement : movements) {
        if (!rule->isBelowZero(movement.qty))
            continue;
        Status read = run(m_stockOf, {movement.itemId, movement.stockId});
        if (!read)
            return Result<QList<NegativeStockRow>>::failure(read.error());
        const double stock = m_stockOf.next() ? m_stockOf.value(0).toDouble() : 0.0;
        m_stockOf.finish();
        if (!rule->isBelowZero(stock))
            continue;
        NegativeStockRow row;
        row.itemId = movement.itemId;
        row.stockId = movement.stockId;
        row.billQty = -movement.qty;
        row.stockQty = stock;
        row.stockBefore = stock + row.billQty;
        read = run(m_item, {movement.itemId});
        if (!read)
            return Result<QList<NegativeStockRow>>::failure(read.error());
        if (m_item.next()) {
            row.number = m_item.value(0).toString();
            row.name = m_item.value(1).toString();
            row.model = m_item.value(2).toString();
            row.unit = m_item.value(3).toString();
        }
        m_item.finish();
        rows.append(row);
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const NegativeStockRow &a, const NegativeStockRow &b) { return a.number < b.number; });
    return rows;
}

Status postBill(const QSqlDatabase &db, int interId, Posting posting)
{
    StockPoster poster(db);
    const Result<QList<StockMovement>> movements = poster.billMovements(interId, posting);
    if (!movements)
        return Status::failure(movements.error());
    const Status posted = poster.post(*movements);
    if (!posted)
        return posted;
    return poster.removeZeroRows();
}

Status postStockChange(const QSqlDatabase &db, int itemId, const QVariant &stockId, double qty, double amount)
{
    StockPoster poster(db);
    return poster.post({StockMovement{itemId, stockId, qty, amount}});
}

Status removeZeroStockRows(const QSqlDatabase &db)
{
    const Result<ZeroRule> rule = ZeroRule::read(db);
    if (!rule)
        return rule.status();
    const Query::Condition empty = emptyStockRows(*rule);
    return Db::execute(db, QStringLiteral("DELETE FROM tblTimeStock") + empty.where(), empty.values());
}

Result<QList<NegativeStockRow>> negativeStockAfterPosting(const QSqlDatabase &db, int interId)
{
    StockPoster poster(db);
    const Result<QList<StockMovement>> movements = poster.billMovements(interId, Posting::Apply);
    if (!movements)
        return Result<QList<NegativeStockRow>>::failure(movements.error());
    return poster.negativeStock(*movements);
}

} // namespace Dovrak::Stock
