#include "bills/core/codelookup.h"

#include "common/db/query.h"
#include "common/stock/zerorule.h"

namespace Dovrak::Bills {

namespace {

constexpr int ItemClass = 3;

QString textOr(const QVariant &value, const QString &empty)
{
    return value.isNull() || value.toString().isEmpty() ? empty : value.toString();
}

Result<std::optional<CodeRecord>> findItem(const QSqlDatabase &db, const QString &code, const QVariant &warehouse)
{
    using Found = Result<std::optional<CodeRecord>>;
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
    item.id = row.value(0).toString();
    item.number = row.value(1).toString();
    item.name = row.value(2).toString();
    item.model = textOr(row.value(3), QString());
    item.unit = textOr(row.value(4), QString());
    item.inPrice = row.value(5).toDouble();
    item.outPrice = row.value(6).toDouble();
    item.fieldA = textOr(row.value(7), QString());
    item.fieldB = textOr(row.value(8), QString());
    item.fieldC = textOr(row.value(9), QString());
    item.fieldD = row.value(10).toDouble();
    item.fieldE = row.value(11).toDouble();
    item.fieldF = textOr(row.value(12), item.fieldF);
    item.fieldG = textOr(row.value(13), item.fieldG);
    item.fieldH = textOr(row.value(14), item.fieldH);
    item.fieldHNumber = textOr(row.value(15), QString());
    item.fieldHName = textOr(row.value(16), QString());
    const Result<double> cost = itemBookCost(db, item.id.toInt(), warehouse);
    if (!cost)
        return Found::failure(cost.error());
    item.bookCost = *cost;
    return std::optional<CodeRecord>(item);
}

Result<std::optional<CodeRecord>> findRecord(const QSqlDatabase &db, const QString &sql, int classId, const QString &code)
{
    Result<QSqlQuery> query = Db::select(db, sql, {classId, code});
    if (!query)
        return Result<std::optional<CodeRecord>>::failure(query.error());
    if (!query->next())
        return std::optional<CodeRecord>();
    CodeRecord record;
    record.id = query->value(0).toString();
    record.number = query->value(1).toString();
    record.name = query->value(2).toString();
    return std::optional<CodeRecord>(record);
}

} // namespace

Result<std::optional<CodeRecord>> checkItemNumber(const QSqlDatabase &db, CodeKind kind, int classId, const QString &code,
                                                  const QVariant &warehouse)
{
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
    if (kind != int(CodeKind::ClassRecord) && kind != int(CodeKind::ListEntry))
        return Result<std::optional<CodeRecord>>::failure(QStringLiteral("代码种类无效: %1").arg(kind));
    return checkItemNumber(db, CodeKind(kind), classId, code, warehouse);
}

Result<double> itemBookCost(const QSqlDatabase &db, int itemId, const QVariant &warehouse)
{
    // One row decides: the bill's warehouse first, then the lowest warehouse id, rows kept without
    // a warehouse last.
    Result<QSqlQuery> row = Db::select(
        db,
        QStringLiteral("SELECT fqty, famount FROM tblTimeStock WHERE fitemid = ? "
                       "ORDER BY CASE WHEN fstockid = ? THEN 0 WHEN fstockid IS NULL THEN 2 ELSE 1 END, fstockid LIMIT 1"),
        {itemId, warehouse.isValid() && !warehouse.isNull() ? warehouse : QVariant()});
    if (!row)
        return Result<double>::failure(row.error());
    if (!row->next())
        return 0.0;
    const double qty = row->value(0).toDouble();
    const double amount = row->value(1).toDouble();
    row->finish();
    // A quantity that shows as 0 (a residue of the sums) gives no cost, never amount ÷ residue.
    const Result<Stock::ZeroRule> rule = Stock::ZeroRule::read(db);
    if (!rule)
        return Result<double>(rule.problem());
    return rule->isZeroQuantity(qty) ? 0.0 : amount / qty;
}

} // namespace Dovrak::Bills
