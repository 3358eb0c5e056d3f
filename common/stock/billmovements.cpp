#include "common/stock/billmovements.h"

#include "common/db/query.h"
#include "common/stock/billtypes.h"
#include "common/stock/countedbills.h"
#include "common/stock/linestatement.h"
#include "common/stock/openingstock.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>

namespace Dovrak::Stock {

namespace {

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
    UnitId,
    BillNo,
    Status,
    ProjectId,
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
    if (query.withDetail || query.withUnit)
        sql += QStringLiteral(", b.funitid");
    if (query.withDetail)
        sql += QStringLiteral(", a.fbillno, a.fstatus, a.fProjectId, b.fprice, b.fmemory, b.fbatchno,"
                              " a.fsupplyid, a.fcustomerid, a.fdeptid, b.famountTax");
    sql += QStringLiteral(" FROM icstockbillentry AS b INNER JOIN icstockbill AS a ON a.finterid = b.finterid"
                          " WHERE a.fcancellation = 0 AND a.ftrantype IN (")
        + movingTypes(query.sidedTypes) + u')';
    if (perItem)
        sql += QStringLiteral(" AND b.fitemid = ?");
    return sql + bills.andClause();
}

// Texts that repeat from row to row, each made once: the dates of bills (a few hundred a year), a
// bill's number on each of its lines. A repeated text is handed on as a shared copy, without a new
// string for every line.
class RepeatedTexts
{
public:
    const QString &date(std::string_view stored)
    {
        if (m_lastDate && stored == m_lastDateBytes)
            return *m_lastDate;
        auto found = m_dates.find(stored);
        if (found == m_dates.end()) {
            // Dates with a time of day can be as many as the bills: keep the cache small.
            if (m_dates.size() >= 4096) {
                m_dates.clear();
                m_lastDate = nullptr;
            }
            found = m_dates.emplace(std::string(stored), QString::fromUtf8(stored.data(), qsizetype(stored.size()))).first;
        }
        m_lastDateBytes = found->first;
        m_lastDate = &found->second;
        return found->second;
    }
    // The text, the same shared copy as the last one when the bytes are the same.
    static void keep(QString &last, std::string &lastBytes, std::string_view stored)
    {
        if (stored == lastBytes)
            return;
        lastBytes.assign(stored);
        last = QString::fromUtf8(stored.data(), qsizetype(stored.size()));
    }

    QString billNo;
    std::string billNoBytes;
    QString memo;
    std::string memoBytes;
    QString batchNo;
    std::string batchNoBytes;

private:
    std::map<std::string, QString, std::less<>> m_dates;
    std::string_view m_lastDateBytes;
    const QString *m_lastDate = nullptr;
};

// Makes `to` the same text as `from`, without touching the shared count when it already is.
void shareText(QString &to, const QString &from)
{
    if (to.constData() != from.constData() || to.size() != from.size() || to.isNull() != from.isNull())
        to = from;
}

// Turns the current row into its movements (one, or two for a transfer) and hands them on. `movement`
// is the one of the previous row: every field the query reads is set anew, the texts shared again
// only where they changed.
bool visitRow(const BillLineStatement &row, bool withDetail, bool withUnit, RepeatedTexts &texts, Movement &movement,
              const std::function<bool(const Movement &)> &visit)
{
    const int type = int(row.integer(Field::Type));
    const BillType billTypeRow = countingRule(type);
    movement.itemId = row.integer(Field::ItemId);
    shareText(movement.date, texts.date(row.text(Field::Date)));
    movement.billId = row.integer(Field::BillId);
    movement.lineId = row.integer(Field::LineId);
    movement.stock1 = row.integer(Field::Stock1);
    movement.stock2 = row.integer(Field::Stock2);
    const double qty = row.number(Field::Qty);
    const double amount = row.number(Field::Amount);
    if (withDetail || withUnit)
        movement.unitId = row.integer(Field::UnitId);
    if (withDetail) {
        RepeatedTexts::keep(texts.billNo, texts.billNoBytes, row.text(Field::BillNo));
        RepeatedTexts::keep(texts.memo, texts.memoBytes, row.text(Field::Memo));
        RepeatedTexts::keep(texts.batchNo, texts.batchNoBytes, row.text(Field::BatchNo));
        shareText(movement.billNo, texts.billNo);
        shareText(movement.memo, texts.memo);
        shareText(movement.batchNo, texts.batchNo);
        movement.status = int(row.integer(Field::Status));
        movement.projectId = row.integer(Field::ProjectId);
        movement.price = row.number(Field::Price);
        movement.supplierId = row.integer(Field::Supplier);
        movement.customerId = row.integer(Field::Customer);
        movement.departmentId = row.integer(Field::Department);
        movement.amountTax = row.number(Field::AmountTax);
    }
    if (billTypeRow.signStock1 != 0) {
        movement.stockId = movement.stock1;
        movement.type = type;
        movement.qty = billTypeRow.signStock1 * qty;
        movement.amount = billTypeRow.signStock1 * amount;
        if (!visit(movement))
            return false;
    }
    if (billTypeRow.signStock2 != 0) {
        movement.stockId = movement.stock2;
        movement.type = type == BillTypeId::Transfer ? BillTypeId::TransferSending : type;
        movement.qty = billTypeRow.signStock2 * qty;
        movement.amount = billTypeRow.signStock2 * amount;
        if (!visit(movement))
            return false;
    }
    return true;
}

// Hands on every row of the statement as it stands; false once `visit` asked to stop. `failed` holds
// the error, if any.
bool visitRows(BillLineStatement &statement, bool withDetail, bool withUnit, RepeatedTexts &texts,
               const std::function<bool(const Movement &)> &visit, Status &failed)
{
    Movement movement;
    for (;;) {
        const int stepped = statement.step();
        if (stepped == SQLITE_DONE)
            return true;
        if (stepped != SQLITE_ROW) {
            failed = statement.failure();
            return false;
        }
        if (!visitRow(statement, withDetail, withUnit, texts, movement, visit))
            return false;
    }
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

    BillLineStatement statement(db);
    if (const Status prepared = statement.prepare(lineStatement(movementQuery, perItem, bills)); !prepared)
        return prepared;
    RepeatedTexts texts;
    Status failed;
    if (!perItem) {
        if (const Status bound = statement.bind(0, bills.values()); !bound)
            return bound;
        visitRows(statement, movementQuery.withDetail, movementQuery.withUnit, texts, visit, failed);
        return failed;
    }
    // The lines of one item at a time, through the item index of the bill lines.
    if (const Status bound = statement.bind(1, bills.values()); !bound)
        return bound;
    for (const qint64 id : std::as_const(ids)) {
        statement.reset();
        if (const Status bound = statement.bind(0, id); !bound)
            return bound;
        if (!visitRows(statement, movementQuery.withDetail, movementQuery.withUnit, texts, visit, failed))
            return failed;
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

namespace {

void addIntoStockSums(StockSums &sums, qint64 itemId, qint64 stockId, double qty, double amount)
{
    QtyAmount &sum = sums[ItemStock{itemId, stockId}];
    sum.qty += qty;
    sum.amount += amount;
}

// Adds every movement the query selects to `sums`, by item and warehouse.
Status addMovementsIntoSums(const QSqlDatabase &db, const MovementQuery &query, StockSums &sums)
{
    return forEachMovement(db, query, [&](const Movement &movement) {
        addIntoStockSums(sums, movement.itemId, movement.stockId, movement.qty, movement.amount);
        return true;
    });
}

} // namespace

Result<StockSums> sumMovements(const QSqlDatabase &db, const MovementQuery &query)
{
    StockSums sums;
    const Status done = addMovementsIntoSums(db, query, sums);
    if (!done)
        return Result<StockSums>(done.problem());
    return sums;
}

Status forEachOpeningRow(const QSqlDatabase &db, const ItemSelection &items, const std::function<bool(const OpeningRow &)> &visit)
{
    const Result<OpeningStock> opening = OpeningStock::read(db);
    if (!opening)
        return opening.problem();
    return forEachOpeningRow(db, *opening, items, visit);
}

Status forEachOpeningRow(const QSqlDatabase &db, const OpeningStock &opening, const ItemSelection &items,
                         const std::function<bool(const OpeningRow &)> &visit)
{
    const Query::Condition balances = opening.balanceCondition(QStringLiteral("s"));
    const QString sql = QStringLiteral(
                            "SELECT s.fitemid, s.fstockid, s.fqty, s.famount, s.fProjectId FROM tblStockbal AS s WHERE ")
        + balances.sql();
    Status failed;
    // Returns false once `visit` asked to stop or a row could not be read.
    const auto visitRows = [&](BillLineStatement &query) {
        for (;;) {
            const int stepped = query.step();
            if (stepped == SQLITE_DONE)
                return true;
            if (stepped != SQLITE_ROW) {
                failed = query.failure();
                return false;
            }
            OpeningRow row;
            row.itemId = query.integer(0);
            row.stockId = query.integer(1);
            row.qty = query.number(2);
            row.amount = query.number(3);
            row.projectId = query.integer(4);
            if (!visit(row))
                return false;
        }
    };
    BillLineStatement query(db);
    if (items.isAll()) {
        if (const Status prepared = query.prepare(sql); !prepared)
            return prepared;
        if (const Status bound = query.bind(0, balances.values()); !bound)
            return bound;
        visitRows(query);
        return failed;
    }
    const Result<QList<qint64>> ids = selectedItemIds(db, items);
    if (!ids)
        return ids.problem();
    if (const Status prepared = query.prepare(sql + QStringLiteral(" AND s.fitemid = ?")); !prepared)
        return prepared;
    if (const Status bound = query.bind(0, balances.values()); !bound)
        return bound;
    for (const qint64 id : *ids) {
        query.reset();
        if (const Status bound = query.bind(int(balances.values().size()), id); !bound)
            return bound;
        if (!visitRows(query))
            return failed;
    }
    return Status();
}

Result<StockSums> openingSums(const QSqlDatabase &db, const ItemSelection &items, const QDate &day, bool checkedOnly)
{
    const Result<OpeningStock> opening = OpeningStock::read(db);
    if (!opening)
        return Result<StockSums>(opening.problem());

    StockSums sums;
    const Status rows = forEachOpeningRow(db, *opening, items, [&](const OpeningRow &row) {
        addIntoStockSums(sums, row.itemId, row.stockId, row.qty, row.amount);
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
    const Status done = addMovementsIntoSums(db, before, sums);
    if (!done)
        return Result<StockSums>(done.problem());
    return sums;
}

class LinePriceWriter::Statement : public BillLineStatement
{
public:
    using BillLineStatement::BillLineStatement;
};

LinePriceWriter::LinePriceWriter(const QSqlDatabase &db) : m_statement(std::make_unique<Statement>(db))
{
    m_prepared = m_statement->prepare(
        QStringLiteral("UPDATE icstockbillentry SET fprice = ?1, famount = fqty * ?1 WHERE finterid = ?2 AND fentryid = ?3"));
}

LinePriceWriter::~LinePriceWriter() = default;

Status LinePriceWriter::write(qint64 billId, qint64 lineId, double price)
{
    if (!m_prepared)
        return m_prepared;
    m_statement->reset();
    Status bound = m_statement->bind(0, price);
    if (bound)
        bound = m_statement->bind(1, billId);
    if (bound)
        bound = m_statement->bind(2, lineId);
    if (!bound)
        return bound;
    return m_statement->step() == SQLITE_DONE ? Status() : m_statement->failure();
}

} // namespace Dovrak::Stock
