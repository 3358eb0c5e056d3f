#include "main/core/admin/openingbalances.h"

#include "main/core/admin/openingrows.h"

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

Result<QList<OpeningRow>> oldOpenings(const QSqlDatabase &db, qint64 itemId)
{
    Result<QSqlQuery> query = Db::select(
        db,
        QStringLiteral("SELECT s.rowid, s.fstockid, ifnull(s.fqty, 0), ifnull(s.fprice, 0), ifnull(s.famount, 0) "
                       "FROM tblStockbal AS s WHERE s.fitemid = ? AND %1 ORDER BY s.rowid")
            .arg(openingDataCondition(QStringLiteral("s"))),
        {itemId});
    if (!query)
        return Result<QList<OpeningRow>>::failure(query.error());
    QList<OpeningRow> rows;
    while (query->next()) {
        rows.append({query->value(0).toLongLong(), query->value(1), query->value(2).toDouble(), query->value(3).toDouble(),
                     query->value(4).toDouble()});
    }
    return rows;
}

// Moves the stock of the item in a warehouse (or without one) by what a change of its opening moved,
// and removes the row where that left it holding nothing, as every posting does: a rebuild makes no
// row that holds nothing.
Status postOpeningChange(const QSqlDatabase &db, const Stock::ZeroRule &rule, qint64 itemId, const QVariant &stockId,
                         double qtyChange, double amountChange)
{
    Stock::StockPoster poster(db);
    if (Status posted = poster.post({Stock::StockMovement{itemId, stockId, qtyChange, amountChange}}); !posted)
        return posted;
    return poster.removeZeroRows(rule);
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

// The first opening of an item: one row without warehouse (also for an item without figures: it
// keeps the memo and the price), added to the item's current stock without warehouse. An opening
// that holds nothing, as the zero rule judges it, moves no stock and makes no stock row.
Status writeFirstOpening(const QSqlDatabase &db, const Stock::ZeroRule &rule, const OpeningEntry &entry)
{
    const Status inserted = Db::execute(
        db, QStringLiteral("INSERT INTO tblStockbal (fitemid, fqty, fprice, famount, fmemory) VALUES (?, ?, ?, ?, ?)"),
        {entry.itemId, entry.qty, entry.price, entry.amount, entry.memo});
    if (!inserted || rule.isEmptyRow(entry.qty, entry.amount))
        return inserted;
    return Stock::postStockChange(db, entry.itemId, QVariant(), entry.qty, entry.amount);
}

// Writes what one opening row holds after the save.
Status writeOpeningRow(const QSqlDatabase &db, const Stock::ZeroRule &rule, const OpeningRow &after, const QString *memo)
{
    if (memo) {
        return Db::execute(
            db, QStringLiteral("UPDATE tblStockbal SET fqty = ?, fprice = ?, famount = ?, fmemory = ? WHERE rowid = ?"),
            {after.qty, after.price, after.amount, *memo, after.rowId});
    }
    if (rule.isEmptyRow(after.qty, after.amount))
        return Db::execute(db, QStringLiteral("DELETE FROM tblStockbal WHERE rowid = ?"), {after.rowId});
    return Db::execute(db, QStringLiteral("UPDATE tblStockbal SET fqty = ?, famount = ? WHERE rowid = ?"),
                       {after.qty, after.amount, after.rowId});
}

// Rewrites one opening row where it stands and moves the stock of its warehouse by what the row
// changed. The first row of an item takes the memo (`memo`, null for the others), also when its
// figures stay; a further row is written only when it changed, and goes when that left it empty.
Status rewriteOpeningRow(const QSqlDatabase &db, const Stock::ZeroRule &rule, qint64 itemId, const OpeningRow &before,
                         const OpeningRow &after, const QString *memo)
{
    const double qtyChange = after.qty - before.qty;
    const double amountChange = after.amount - before.amount;
    const bool moved = qtyChange != 0 || amountChange != 0;
    if (!memo && !moved)
        return {};
    if (Status written = writeOpeningRow(db, rule, after, memo); !written)
        return written;
    if (!moved)
        return {};
    return postOpeningChange(db, rule, itemId, after.stockId, qtyChange, amountChange);
}

Status saveEntry(const QSqlDatabase &db, const Stock::ZeroRule &rule, const OpeningEntry &entry)
{
    const Result<QList<OpeningRow>> old = oldOpenings(db, entry.itemId);
    if (!old)
        return Status::failure(old.error());
    if (!entry.changed && !old->isEmpty())
        return {};
    // Whatever the caller marked: every entry written is checked here, where it is known to be.
    if (Status storable = checkStorable(entry); !storable)
        return storable;
    if (old->isEmpty())
        return writeFirstOpening(db, rule, entry);
    const QList<OpeningRow> spread = spreadOpening(*old, {entry.qty, entry.price, entry.amount}, rule);
    for (qsizetype i = 0; i < spread.size(); ++i) {
        if (Status s = rewriteOpeningRow(db, rule, entry.itemId, old->at(i), spread.at(i), i == 0 ? &entry.memo : nullptr); !s)
            return s;
    }
    return {};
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
        b.itemId = query->value(0).toLongLong();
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
        const Result<Stock::ZeroRule> rule = Stock::ZeroRule::read(db);
        if (!rule)
            return rule.status();
        for (const OpeningEntry &entry : entries) {
            if (Status s = saveEntry(db, *rule, entry); !s)
                return s;
        }
        return {};
    });
}

double amountOf(double qty, double price)
{
    return roundShown(qty * price, 2);
}

std::optional<double> priceFromAmount(std::optional<double> qty, double price, std::optional<double> amount)
{
    if (!qty || !amount || isZero(*qty))
        return std::nullopt;
    if (isZero(*amount - amountOf(*qty, price)))
        return std::nullopt;
    return toFifteenDigits(*amount / *qty);
}

} // namespace Dovrak::Admin
