#include "main/core/costing/fiforun.h"

#include "common/db/query.h"
#include "common/db/statements.h"
#include "common/db/systeminfo.h"
#include "common/db/transaction.h"
#include "common/stock/billmovements.h"
#include "common/stock/billtypes.h"
#include "common/stock/openingstock.h"
#include "common/stock/stockrebuild.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>

namespace Dovrak::Costing {

namespace {

const QString DateFormat = QStringLiteral("yyyy-MM-dd");

QString idList(const QList<qint64> &ids)
{
    QStringList texts;
    texts.reserve(ids.size());
    for (const qint64 id : ids)
        texts.append(QString::number(id));
    return texts.join(u',');
}

// Every opening row of the items is a layer of its own, the oldest.
Status readOpenings(const QSqlDatabase &db, const Stock::OpeningStock &opening, const QList<qint64> &itemIds,
                    QHash<qint64, FifoItem> &items)
{
    const Query::Condition rows = opening.balanceCondition(QStringLiteral("s"));
    // The ids are numbers the program made, written as numbers; the rest is bound.
    Result<QSqlQuery> query = Db::select(db,
                                         QStringLiteral("SELECT s.fitemid, ifnull(s.fqty, 0), ifnull(s.famount, 0), s.rowid "
                                                        "FROM tblStockbal AS s WHERE s.fitemid IN (%1)%2 ORDER BY s.rowid")
                                             .arg(idList(itemIds), rows.andClause()),
                                         rows.values());
    if (!query)
        return query.status();
    while (query->next()) {
        items[query->value(0).toLongLong()].openings.append(
            {QDate(), query->value(1).toDouble(), query->value(2).toDouble(), 0, query->value(3).toLongLong()});
    }
    return {};
}

// The receipt and issue lines of the items, of every date, from the bills that count after the openings.
Result<QHash<qint64, FifoItem>> readItems(const QSqlDatabase &db, const QList<qint64> &itemIds)
{
    QHash<qint64, FifoItem> items;
    if (itemIds.isEmpty())
        return items;
    const Result<Stock::OpeningStock> opening = Stock::OpeningStock::read(db);
    if (!opening)
        return opening.problem();
    if (const Status read = readOpenings(db, *opening, itemIds, items); !read)
        return read.problem();

    Stock::MovementQuery query;
    query.items.ids = itemIds;
    query.bills = opening->billCondition(QStringLiteral("a"));
    const Status read = Stock::forEachMovement(db, query, [&](const Stock::Movement &line) {
        const QDate date = QDate::fromString(line.date.left(10), Qt::ISODate);
        if (line.type == Stock::BillTypeId::Receipt)
            items[line.itemId].receipts.append({date, line.qty, line.amount, line.billId, line.lineId});
        else if (line.type == Stock::BillTypeId::Issue)
            items[line.itemId].issues.append({date, line.billId, line.lineId, -line.qty}); // the movement is the stock taken
        return true;
    });
    if (!read)
        return read.problem();
    return items;
}

struct Priced
{
    QList<FifoPrice> prices;
    FifoPricing lastItem;
    bool any = false;
};

// The work rows of the user: what the walk left of the last item priced, as a record to look at.
Status writeWorkRows(Db::Statements &statements, int userId, const FifoPricing &last)
{
    for (const QString &table : {QStringLiteral("tblInInfo"), QStringLiteral("tblOutInfo")}) {
        if (const Status cleared = statements.execute(QStringLiteral("DELETE FROM %1 WHERE fuserid = ?").arg(table), {userId});
            !cleared)
            return cleared;
    }
    for (const FifoLayer &layer : last.layers) {
        const Status written = statements.execute(
            QStringLiteral("INSERT INTO tblInInfo (fuserid, fqty, famount, fprice) VALUES (?, ?, ?, ?)"),
            {userId, layer.qty, layer.amount, layer.price});
        if (!written)
            return written;
    }
    for (const FifoEntry &entry : last.entries) {
        const Status written = statements.execute(
            QStringLiteral("INSERT INTO tblOutInfo (fuserid, finterid, fentryid, fqty, foldqty, famount, fredqty, fRedInfo) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {userId, entry.billId, entry.entryId, entry.qty, entry.oldQty, entry.amount, entry.redQty, entry.redInfo});
        if (!written)
            return written;
    }
    return {};
}

// Every price of the run in bill-line order, the work rows, the run's date and the rebuilt stock.
Status writeRun(const QSqlDatabase &db, const FifoRunRequest &request, Priced &priced, const FifoProgress &progress)
{
    std::sort(priced.prices.begin(), priced.prices.end(), [](const FifoPrice &a, const FifoPrice &b) {
        return std::pair(a.billId, a.entryId) < std::pair(b.billId, b.entryId);
    });
    return Db::inTransaction(db, [&]() -> Status {
        Db::Statements statements(db);
        const int total = int(priced.prices.size());
        for (int k = 0; k < total; ++k) {
            const FifoPrice &line = priced.prices.at(k);
            const Status written = statements.execute(QStringLiteral("UPDATE icstockbillentry SET fprice = ?, famount = fqty * ? "
                                                                     "WHERE finterid = ? AND fentryid = ?"),
                                                      {line.price, line.price, line.billId, line.entryId});
            if (!written)
                return written;
            if (progress && (k % 1000 == 999 || k + 1 == total))
                progress({FifoStep::Phase::Writing, 0, true, k + 1, total});
        }
        if (priced.any) {
            if (const Status work = writeWorkRows(statements, request.userId, priced.lastItem); !work)
                return work;
            const Status dated = Db::SystemInfo::write(db, Db::SystemInfo::LastCostRunDate,
                                                       request.range.end.toString(DateFormat));
            if (!dated)
                return dated;
        }
        return Stock::rebuildTimeStock(db);
    });
}

} // namespace

Result<QList<IssuedItem>> issuedItems(const QSqlDatabase &db, const DateRange &range)
{
    Stock::MovementQuery query;
    query.from = range.start;
    query.to = range.end;
    QList<qint64> ids;
    const Status read = Stock::forEachMovement(db, query, [&](const Stock::Movement &line) {
        if (line.type == Stock::BillTypeId::Issue && !ids.contains(line.itemId))
            ids.append(line.itemId);
        return true;
    });
    if (!read)
        return read.problem();
    QHash<qint64, IssuedItem> known;
    if (!ids.isEmpty()) {
        Result<QSqlQuery> rows = Db::select(
            db, QStringLiteral("SELECT fitemid, fnumber, fname, fmodel FROM icitem WHERE fitemid IN (%1)").arg(idList(ids)));
        if (!rows)
            return rows.problem();
        while (rows->next()) {
            const qint64 id = rows->value(0).toLongLong();
            known.insert(id, {id, rows->value(1).toString(), rows->value(2).toString(), rows->value(3).toString()});
        }
    }
    QList<IssuedItem> items;
    for (const qint64 id : ids)
        items.append(known.value(id, IssuedItem{id, {}, {}, {}}));
    std::stable_sort(items.begin(), items.end(), [](const IssuedItem &a, const IssuedItem &b) {
        const int byCode = QString::compare(a.number, b.number, Qt::CaseInsensitive);
        return byCode != 0 ? byCode < 0 : a.itemId < b.itemId;
    });
    return items;
}

Result<QDate> earliestBillDate(const QSqlDatabase &db)
{
    const Result<QVariant> earliest = Db::scalar(db, QStringLiteral("SELECT min(fdate) FROM icstockbill"));
    if (!earliest)
        return earliest.problem();
    return QDate::fromString(earliest->toString().left(10), Qt::ISODate);
}

Result<QDate> lastCostRunDate(const QSqlDatabase &db)
{
    const Result<QVariant> value = Db::SystemInfo::value(db, Db::SystemInfo::LastCostRunDate);
    if (!value)
        return value.problem();
    return QDate::fromString(value->toString().trimmed().left(10), Qt::ISODate);
}

Result<FifoRunResult> runFifo(const QSqlDatabase &db, const FifoRunRequest &request, const FifoProgress &progress)
{
    const Result<Stock::ZeroRule> zero = Stock::ZeroRule::read(db);
    if (!zero)
        return zero.problem();
    const Result<QHash<qint64, FifoItem>> items = readItems(db, request.itemIds);
    if (!items)
        return items.problem();

    FifoRunResult result;
    Priced priced;
    for (int index = 0; index < request.itemIds.size(); ++index) {
        const qint64 itemId = request.itemIds.at(index);
        const Result<FifoPricing> pricing = priceFifo(items->value(itemId), request.range, *zero);
        if (pricing) {
            priced.prices += pricing->prices;
            priced.lastItem = *pricing;
            priced.any = true;
            result.priced.append(itemId);
        } else {
            result.failed.append(itemId);
        }
        if (progress)
            progress({FifoStep::Phase::Pricing, index, pricing.ok(), 0, 0});
    }
    if (const Status written = writeRun(db, request, priced, progress); !written)
        return written.problem();
    return result;
}

} // namespace Dovrak::Costing
