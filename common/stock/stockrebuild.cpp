#include "common/stock/stockrebuild.h"

#include "common/db/query.h"
#include "common/db/transaction.h"
#include "common/stock/movements.h"
#include "common/stock/openingstock.h"
#include "common/stock/zerorule.h"

namespace Dovrak::Stock {

namespace {

// A statement and the values of its placeholders.
struct Statement
{
    QString sql;
    QVariantList values;
};

// The contributions of balances and bills, summed per item and warehouse.
Result<Statement> currentStockSelect(const QSqlDatabase &db)
{
    const Result<OpeningStock> opening = OpeningStock::read(db);
    if (!opening)
        return Result<Statement>::failure(opening.error());
    const Result<ZeroRule> rule = ZeroRule::read(db);
    if (!rule)
        return Result<Statement>(rule.problem());
    const Query::Condition balances = opening->balanceCondition(QStringLiteral("s"));
    const Query::Condition bills = Query::Condition(QStringLiteral("ifnull(a.fcancellation, 0) = 0"), {}, {},
                                                    Query::Condition::Form::Term)
        && opening->billCondition(QStringLiteral("a"));
    const Query::Condition empty = rule->emptyRowCondition(QStringLiteral("sum(fqty)"), QStringLiteral("sum(famount)"));

    Statement select;
    select.sql = QStringLiteral("SELECT fitemid, fstockid, sum(fqty), sum(famount) FROM ("
                                " SELECT s.fitemid AS fitemid, s.fstockid AS fstockid, s.fqty AS fqty, s.famount AS famount"
                                "   FROM tblStockbal AS s WHERE %1"
                                " UNION ALL %2"
                                ") GROUP BY fitemid, fstockid"
                                // A group that adds up to nothing is no row, as posting deletes such rows.
                                " HAVING NOT (%3)")
                     .arg(balances.sql(), billMovementsSql(bills.sql()), empty.sql());
    select.values = balances.values() + bills.values() + bills.values() + empty.values();
    return select;
}

Result<QList<StockRow>> readRows(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    Result<QSqlQuery> query = Db::select(db, sql, values);
    if (!query)
        return Result<QList<StockRow>>::failure(query.error());
    QList<StockRow> rows;
    while (query.value().next())
        rows.append({query->value(0).toInt(), query->value(1), query->value(2).toDouble(), query->value(3).toDouble()});
    return rows;
}

} // namespace

Result<QList<StockRow>> computeCurrentStock(const QSqlDatabase &db)
{
    const Result<Statement> select = currentStockSelect(db);
    if (!select)
        return Result<QList<StockRow>>::failure(select.error());
    return readRows(db, select->sql + QStringLiteral(" ORDER BY fitemid, fstockid"), select->values);
}

Status rebuildTimeStock(const QSqlDatabase &db)
{
    const Result<Statement> select = currentStockSelect(db);
    if (!select)
        return Status::failure(select.error());
    const Status emptied = Db::execute(db, QStringLiteral("DELETE FROM tblTimeStock"));
    if (!emptied)
        return emptied;
    return Db::execute(db, QStringLiteral("INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) ") + select->sql,
                       select->values);
}

Status updateStock(const QSqlDatabase &db)
{
    Db::Transaction transaction(db);
    if (!transaction.isActive())
        return Status::failure(transaction.error());
    const Status rebuilt = rebuildTimeStock(db);
    if (!rebuilt)
        return rebuilt;
    return transaction.commit();
}

Result<QList<StockRow>> readTimeStock(const QSqlDatabase &db)
{
    return readRows(db,
                    QStringLiteral("SELECT fitemid, fstockid, sum(fqty), sum(famount) FROM tblTimeStock "
                                   "GROUP BY fitemid, fstockid ORDER BY fitemid, fstockid"),
                    {});
}

} // namespace Dovrak::Stock
