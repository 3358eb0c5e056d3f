#include "main/core/admin/openingbalances.h"

#include "common/db/identifiers.h"
#include "common/db/numbers.h"
#include "common/db/query.h"
#include "common/db/transaction.h"
#include "common/stock/openingstock.h"
#include "common/stock/stockposting.h"
#include "common/stock/zerorule.h"

#include <QSqlQuery>

#include <cmath>

namespace Dovrak::Admin {

namespace {

// The condition that makes a tblStockbal row of alias `alias` an opening-data row: the one
// definition of opening stock without its carry-forward rows, which belong to a period.
QString openingDataCondition(const QString &alias)
{
    return Stock::OpeningStock().balanceCondition(alias).sql();
}

struct OldOpening
{
    QVariant stockId;
    double qty = 0;
    double amount = 0;
};

Result<QList<OldOpening>> oldOpenings(const QSqlDatabase &db, int itemId)
{
    Result<QSqlQuery> query = Db::select(
        db,
        QStringLiteral("SELECT s.fstockid, ifnull(s.fqty, 0), ifnull(s.famount, 0) FROM tblStockbal AS s "
                       "WHERE s.fitemid = ? AND %1 ORDER BY s.rowid")
            .arg(openingDataCondition(QStringLiteral("s"))),
        {itemId});
    if (!query)
        return Result<QList<OldOpening>>::failure(query.error());
    QList<OldOpening> rows;
    while (query->next())
        rows.append({query->value(0), query->value(1).toDouble(), query->value(2).toDouble()});
    return rows;
}

// Removes the current-stock row of the item in a warehouse when taking the old opening out left it
// at zero, as every posting does; the row without warehouse stays (it carries the opening).
Status removeEmptiedWarehouseRow(const QSqlDatabase &db, int itemId, const QVariant &stockId)
{
    if (stockId.isNull())
        return {};
    const Result<Stock::ZeroRule> rule = Stock::ZeroRule::read(db);
    if (!rule)
        return rule.status();
    const Query::Condition empty = rule->emptyRowCondition(QStringLiteral("fqty"), QStringLiteral("famount"));
    return Db::execute(db, QStringLiteral("DELETE FROM tblTimeStock WHERE fitemid = ? AND fstockid = ?") + empty.andClause(),
                       QVariantList{itemId, stockId} + empty.values());
}

// A figure that an opening row may store, and current stock may then hold.
Status checkStorable(const OpeningEntry &entry)
{
    for (const double number : {entry.qty, entry.price, entry.amount}) {
        if (!isStorableNumber(number))
            return Status::refused(numberOutOfRangeMessage(QString::number(number)));
    }
    return {};
}

Status saveEntry(const QSqlDatabase &db, const OpeningEntry &entry)
{
    const Result<QList<OldOpening>> old = oldOpenings(db, entry.itemId);
    if (!old)
        return Status::failure(old.error());
    if (!entry.changed && !old->isEmpty())
        return {};
    // Whatever the caller marked: every entry written is checked here, where it is known to be.
    if (Status storable = checkStorable(entry); !storable)
        return storable;
    for (const OldOpening &row : *old) {
        if (Status s = Stock::postStockChange(db, entry.itemId, row.stockId, -row.qty, -row.amount); !s)
            return s;
    }
    const Status deleted = Db::execute(db,
                                       QStringLiteral("DELETE FROM tblStockbal WHERE fitemid = ? AND %1")
                                           .arg(openingDataCondition(QStringLiteral("tblStockbal"))),
                                       {entry.itemId});
    if (!deleted)
        return deleted;
    for (const OldOpening &row : *old) {
        if (Status s = removeEmptiedWarehouseRow(db, entry.itemId, row.stockId); !s)
            return s;
    }
    const Status inserted = Db::execute(
        db, QStringLiteral("INSERT INTO tblStockbal (fitemid, fqty, fprice, famount, fmemory) VALUES (?, ?, ?, ?, ?)"),
        {entry.itemId, entry.qty, entry.price, entry.amount, entry.memo});
    if (!inserted)
        return inserted;
    return Stock::postStockChange(db, entry.itemId, QVariant(), entry.qty, entry.amount);
}

} // namespace

Result<QList<OpeningBalance>> loadInitData(const QSqlDatabase &db, const QString &codeContains)
{
    const QString opening = openingDataCondition(QStringLiteral("s"));
    QString sql =
        QStringLiteral(
            "SELECT a.fitemid, a.fnumber, a.fname, ifnull(a.fmodel, ''), ifnull(a.funit, ''), "
            "  (SELECT count(*) FROM tblStockbal AS s WHERE s.fitemid = a.fitemid AND %1), "
            "  (SELECT ifnull(sum(s.fqty), 0) FROM tblStockbal AS s WHERE s.fitemid = a.fitemid AND %1), "
            "  (SELECT ifnull(sum(s.famount), 0) FROM tblStockbal AS s WHERE s.fitemid = a.fitemid AND %1), "
            "  (SELECT ifnull(s.fprice, 0) FROM tblStockbal AS s WHERE s.fitemid = a.fitemid AND %1 ORDER BY s.rowid LIMIT 1), "
            "  (SELECT ifnull(s.fmemory, '') FROM tblStockbal AS s WHERE s.fitemid = a.fitemid AND %1 ORDER BY s.rowid LIMIT 1) "
            "FROM icitem AS a")
            .arg(opening);
    QVariantList values;
    if (!codeContains.isEmpty()) {
        sql += QStringLiteral(" WHERE a.fnumber LIKE ?") + Db::LikeEscapeClause;
        values.append(QString(u'%' + Db::escapeLike(codeContains) + u'%'));
    }
    sql += QStringLiteral(" ORDER BY a.fnumber, a.fitemid");
    Result<QSqlQuery> query = Db::select(db, sql, values);
    if (!query)
        return Result<QList<OpeningBalance>>::failure(query.error());
    QList<OpeningBalance> balances;
    while (query->next()) {
        OpeningBalance b;
        b.itemId = query->value(0).toInt();
        b.number = query->value(1).toString();
        b.name = query->value(2).toString();
        b.model = query->value(3).toString();
        b.unit = query->value(4).toString();
        b.openingRows = query->value(5).toInt();
        b.qty = cleanZero(query->value(6).toDouble());
        b.amount = cleanZero(query->value(7).toDouble());
        b.price = query->value(8).toDouble();
        b.memo = query->value(9).toString();
        // Several rows show one price: what the sums come to.
        if (b.openingRows > 1 && !isZero(b.qty))
            b.price = b.amount / b.qty;
        balances.append(b);
    }
    return balances;
}

Status saveInitData(const QSqlDatabase &db, const QList<OpeningEntry> &entries)
{
    return Db::inTransaction(db, [&]() -> Status {
        for (const OpeningEntry &entry : entries) {
            if (Status s = saveEntry(db, entry); !s)
                return s;
        }
        return {};
    });
}

double amountOf(double qty, double price)
{
    return Round(qty * price, 2);
}

std::optional<double> priceFromAmount(std::optional<double> qty, double price, std::optional<double> amount)
{
    if (!qty || !amount || isZero(*qty))
        return std::nullopt;
    if (isZero(*amount - amountOf(*qty, price)))
        return std::nullopt;
    return *amount / *qty;
}

} // namespace Dovrak::Admin
