#include "main/core/costing/fiforun.h"

#include "common/db/query.h"
#include "common/db/statements.h"
#include "common/db/systeminfo.h"
#include "common/db/transaction.h"
#include "common/stock/billmovements.h"
#include "common/stock/billtypes.h"
#include "common/stock/openingstock.h"
#include "main/core/costing/runsupport.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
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

// Where an issue line takes its stock from and what it held before the run: how its new amount
// reaches current stock. Kept beside the item's issue lines, in the same order.
struct FifoRunIssue
{
    qint64 stockId = 0;
    double amount = 0;
};

// What the run reads of one item.
struct FifoRunItem
{
    FifoItem lines;
    QList<FifoRunIssue> issues; // one per lines.issues, in the same order
};

// Every opening row of the items is a layer of its own, the oldest.
Status readOpenings(const QSqlDatabase &db, const Stock::OpeningStock &opening, QHash<qint64, FifoRunItem> &items)
{
    const Query::Condition rows = opening.balanceCondition(QStringLiteral("s"));
    Result<QSqlQuery> query = Db::select(db,
                                         QStringLiteral("SELECT s.fitemid, ifnull(s.fqty, 0), ifnull(s.famount, 0), s.rowid "
                                                        "FROM tblStockbal AS s WHERE %1 ORDER BY s.rowid")
                                             .arg(rows.sql()),
                                         rows.values());
    if (!query)
        return query.status();
    while (query->next()) {
        const auto item = items.find(query->value(0).toLongLong());
        if (item != items.end())
            item->lines.openings.append(
                {QDate(), query->value(1).toDouble(), query->value(2).toDouble(), 0, query->value(3).toLongLong()});
    }
    return {};
}

// Whether the chosen items are better read in one pass over every bill line than item by item:
// reading an item's lines through the item index visits their bills one by one, about three times
// the work per line of a pass in bill order, so the pass wins once the items are a good part of all.
Result<bool> readsEveryLine(const QSqlDatabase &db, const QList<qint64> &itemIds)
{
    const Result<QVariant> all = Db::scalar(db, QStringLiteral("SELECT count(*) FROM icitem"));
    if (!all)
        return all.problem();
    return qint64(itemIds.size()) * 4 >= all->toLongLong();
}

// The receipt and issue lines of the items, of every date, from the bills that count after the openings.
Result<QHash<qint64, FifoRunItem>> readItems(const QSqlDatabase &db, const QList<qint64> &itemIds)
{
    QHash<qint64, FifoRunItem> items;
    if (itemIds.isEmpty())
        return items;
    for (const qint64 id : itemIds)
        items.insert(id, {});
    const Result<Stock::OpeningStock> opening = Stock::OpeningStock::read(db);
    if (!opening)
        return opening.problem();
    if (const Status read = readOpenings(db, *opening, items); !read)
        return read.problem();
    const Result<bool> everyLine = readsEveryLine(db, itemIds);
    if (!everyLine)
        return everyLine.problem();

    Stock::MovementQuery query;
    if (!*everyLine)
        query.items.ids = itemIds;
    query.bills = opening->billCondition(QStringLiteral("a"))
        && billsOfTypes({Stock::BillTypeId::Receipt, Stock::BillTypeId::Issue});
    const Status read = Stock::forEachMovement(db, query, [&](const Stock::Movement &line) {
        if (line.type != Stock::BillTypeId::Receipt && line.type != Stock::BillTypeId::Issue)
            return true;
        const auto item = items.find(line.itemId);
        if (item == items.end())
            return true;
        const QDate date = billDay(line.date);
        if (line.type == Stock::BillTypeId::Receipt) {
            item->lines.receipts.append({date, line.qty, line.amount, line.billId, line.lineId});
        } else {
            // The movement is the stock taken: the line's own quantity and amount negated.
            item->lines.issues.append({date, line.billId, line.lineId, -line.qty});
            item->issues.append({line.stockId, -line.amount});
        }
        return true;
    });
    if (!read)
        return read.problem();
    return items;
}

struct Priced
{
    QList<FifoPrice> prices;
    IssueAmountChanges changes;
    FifoPricing lastItem;
    bool any = false;
};

// Adds the item's prices to the run and its lines' new amounts to the changes of current stock.
void addPriced(qint64 itemId, const FifoRunItem &item, FifoPricing &&pricing, Priced &priced)
{
    QHash<std::pair<qint64, qint64>, double> prices;
    prices.reserve(pricing.prices.size());
    for (const FifoPrice &line : std::as_const(pricing.prices))
        prices.insert({line.billId, line.entryId}, line.price);
    for (qsizetype k = 0; k < item.lines.issues.size(); ++k) {
        const IssueLine &line = item.lines.issues.at(k);
        const auto price = prices.constFind({line.billId, line.entryId});
        if (price != prices.cend())
            priced.changes.add(itemId, item.issues.at(k).stockId, item.issues.at(k).amount, line.qty * *price);
    }
    priced.prices += pricing.prices;
    priced.lastItem = std::move(pricing);
    priced.any = true;
}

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

// Every price of the run in bill-line order, the work rows, the run's date and current stock brought
// along with the new amounts.
Status writeRun(const QSqlDatabase &db, const FifoRunRequest &request, Priced &priced, const FifoProgress &progress)
{
    std::sort(priced.prices.begin(), priced.prices.end(), [](const FifoPrice &a, const FifoPrice &b) {
        return std::pair(a.billId, a.entryId) < std::pair(b.billId, b.entryId);
    });
    return Db::inTransaction(db, [&]() -> Status {
        Db::Statements statements(db);
        Stock::LinePriceWriter update(db);
        const int total = int(priced.prices.size());
        for (int k = 0; k < total; ++k) {
            const FifoPrice &line = priced.prices.at(k);
            if (const Status written = update.write(line.billId, line.entryId, line.price); !written)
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
        return priced.changes.post(db);
    });
}

} // namespace

Result<QList<IssuedItem>> issuedItems(const QSqlDatabase &db, const DateRange &range)
{
    Stock::MovementQuery query;
    query.from = range.start;
    query.to = range.end;
    query.bills = billsOfTypes({Stock::BillTypeId::Issue});
    // The items alone, without reading every issue line into a movement.
    const Result<QList<qint64>> issued = Stock::itemsWithLines(db, query);
    if (!issued)
        return issued.problem();
    const QList<qint64> &ids = *issued;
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
    const RunPageCache cache(db);
    Result<QHash<qint64, FifoRunItem>> items = readItems(db, request.itemIds);
    if (!items)
        return items.problem();

    FifoRunResult result;
    Priced priced;
    QSet<qint64> added;
    for (int index = 0; index < request.itemIds.size(); ++index) {
        const qint64 itemId = request.itemIds.at(index);
        const FifoRunItem item = items->value(itemId);
        Result<FifoPricing> pricing = priceFifo(item.lines, request.range, *zero);
        if (pricing) {
            // An item listed twice is priced the same both times and written once.
            if (!added.contains(itemId)) {
                added.insert(itemId);
                addPriced(itemId, item, std::move(*pricing), priced);
            }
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
