#include "main/core/costing/fiforun.h"

#include "common/db/dates.h"
#include "common/db/query.h"
#include "common/db/statements.h"
#include "common/db/systeminfo.h"
#include "common/db/transaction.h"
#include "common/stock/billmovements.h"
#include "common/stock/billtypes.h"
#include "common/stock/itemmovements.h"
#include "common/stock/openingstock.h"
#include "common/stock/stockposting.h"
#include "main/core/costing/runsupport.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace Dovrak::Costing {

namespace {

const QString DateFormat = QStringLiteral("yyyy-MM-dd");

// How many prices the run keeps before it writes them. Written item by item, the prices of an item
// reach lines all over the year's bills, a page of the lines for nearly every price; kept and written
// in the order of bill and line a batch at a time, each page is visited a few times in all. Measured
// on years of 1,000,000 and 4,000,000 lines, batches of 262,144 prices write as quickly as one write
// of every price in that order (batches of 65,536 took 1.7 times as long on the larger year). A batch
// and its changes of current stock take about 8 MiB, whatever the size of the year.
constexpr qsizetype PriceBatch = 262144;

// The order of bill and line.
bool fifoLineOrder(const FifoPrice &a, const FifoPrice &b)
{
    return std::pair(a.billId, a.entryId) < std::pair(b.billId, b.entryId);
}

// Where an issue line takes its stock from and what it held before the run: how its new amount
// reaches current stock. Kept beside the item's issue lines, in the same order.
struct FifoRunIssue
{
    qint64 stockId = 0;
    double amount = 0;
};

// The lines of the one item the run is reading. The run goes through the items one after another and
// fills this anew for each, so that it never holds more than one item's lines; the lists keep their
// capacity from item to item.
struct FifoRunItem
{
    qint64 itemId = 0;
    FifoItem lines;
    QList<FifoRunIssue> issues; // one per lines.issues, in the same order

    void start(qint64 id)
    {
        itemId = id;
        lines.openings.clear();
        lines.receipts.clear();
        lines.issues.clear();
        issues.clear();
    }
};

// The opening rows of the account set in item order, handed out item by item as the run reaches the
// items in the same order: every opening row is a layer of its own, the oldest.
class FifoOpeningRows
{
public:
    Status open(const QSqlDatabase &db, const Stock::OpeningStock &opening)
    {
        const Query::Condition rows = opening.balanceCondition(QStringLiteral("s"));
        Result<QSqlQuery> query = Db::select(db,
                                             QStringLiteral("SELECT s.fitemid, ifnull(s.fqty, 0), ifnull(s.famount, 0), s.rowid "
                                                            "FROM tblStockbal AS s WHERE %1 ORDER BY s.fitemid, s.rowid")
                                                 .arg(rows.sql()),
                                             rows.values());
        if (!query)
            return query.status();
        m_query = std::move(*query);
        m_more = m_query.next();
        return {};
    }

    // Appends the opening rows of `itemId` to `openings`, passing over those of the items before it.
    void take(qint64 itemId, QList<LayerSource> &openings)
    {
        while (m_more && m_query.value(0).toLongLong() < itemId)
            m_more = m_query.next();
        while (m_more && m_query.value(0).toLongLong() == itemId) {
            openings.append(
                {QDate(), m_query.value(1).toDouble(), m_query.value(2).toDouble(), 0, m_query.value(3).toLongLong()});
            m_more = m_query.next();
        }
    }

    void close() { m_query.finish(); }

private:
    QSqlQuery m_query;
    bool m_more = false;
};

// The work rows of the user: what the walk left of the last item priced, as a record to look at.
Status writeWorkRows(Db::Statements &statements, qint64 userId, const FifoPricing &last)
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

// The run inside its write transaction. It reads the chosen items' lines item by item in the order
// of the item id, prices each item as soon as its lines are read and keeps its prices and their
// changes of current stock; a batch of them is written as soon as it is full, and the last at the end.
class FifoRunner
{
public:
    FifoRunner(const QSqlDatabase &db, const FifoRunRequest &request, const FifoProgress &progress, const Stock::ZeroRule &zero)
        : m_db(db), m_request(request), m_progress(progress), m_zero(zero), m_prices(db), m_poster(db)
    {
        for (int place = 0; place < request.itemIds.size(); ++place)
            m_places[request.itemIds.at(place)].append(place);
        m_ids = m_places.keys();
        std::sort(m_ids.begin(), m_ids.end());
    }

    Result<FifoRunResult> run(const Stock::OpeningStock &opening)
    {
        if (m_ids.isEmpty())
            return FifoRunResult();
        if (const Status opened = m_openings.open(m_db, opening); !opened)
            return opened.problem();
        startItem();
        Stock::MovementQuery query;
        query.items.ids = m_ids;
        query.bills = opening.billCondition(QStringLiteral("a"))
            && billsOfTypes({Stock::BillTypeId::Receipt, Stock::BillTypeId::Issue});
        Status finished;
        const Status read = Stock::forEachMovementByItem(m_db, query, [&](const Stock::Movement &line) {
            if (line.itemId != m_item.itemId) {
                finished = finishItemsBefore(line.itemId);
                if (!finished)
                    return false;
            }
            if (m_next < m_ids.size() && line.itemId == m_item.itemId)
                addLine(line);
            return true;
        });
        if (!read)
            return read.problem();
        if (!finished)
            return finished.problem();
        if (const Status rest = finishItemsBefore(m_ids.last() + 1); !rest)
            return rest.problem();
        m_openings.close();
        if (const Status written = writeEnd(); !written)
            return written.problem();
        return result();
    }

private:
    void startItem()
    {
        m_item.start(m_ids.at(m_next));
        m_openings.take(m_item.itemId, m_item.lines.openings);
    }

    void addLine(const Stock::Movement &line)
    {
        const QDate date = Db::parseDate(line.date);
        if (line.type == Stock::BillTypeId::Receipt) {
            m_item.lines.receipts.append({date, line.qty, line.amount, line.billId, line.lineId});
        } else {
            // The movement is the stock taken: the line's own quantity and amount negated.
            m_item.lines.issues.append({date, line.billId, line.lineId, -line.qty});
            m_item.issues.append({line.stockId, -line.amount});
        }
    }

    // Prices the item being read and every item after it whose id is below `itemId` (items without
    // lines), and starts reading the next.
    Status finishItemsBefore(qint64 itemId)
    {
        while (m_next < m_ids.size() && m_ids.at(m_next) < itemId) {
            if (const Status done = finishItem(); !done)
                return done;
            if (++m_next < m_ids.size())
                startItem();
        }
        return {};
    }

    Status finishItem()
    {
        Result<FifoPricing> pricing = priceFifo(m_item.lines, m_request.range, m_zero);
        const QList<int> &places = m_places[m_item.itemId];
        if (pricing) {
            if (const Status kept = keepPrices(*pricing); !kept)
                return kept;
            m_priced.insert(m_item.itemId);
            // The work rows show the walk of the item priced last in the request's order.
            if (places.first() > m_lastPlace) {
                m_lastPlace = places.first();
                m_last = std::move(*pricing);
            }
        }
        if (m_progress) {
            const int next = m_next + 1 < m_ids.size() ? m_places[m_ids.at(m_next + 1)].first() : -1;
            for (const int place : places)
                m_progress({FifoStep::Phase::Pricing, place, pricing.ok(), 0, 0, next});
        }
        return {};
    }

    // Keeps the item's prices and the changes of its issue lines' amounts to current stock; writes the
    // batch once it is full.
    Status keepPrices(const FifoPricing &pricing)
    {
        // The item's prices by bill and line, looked up for each of its issue lines. A sorted list kept
        // from item to item costs no allocation per item, as a table of its own would; where a line
        // were priced twice, its last price counts.
        m_itemPrices = pricing.prices;
        std::stable_sort(m_itemPrices.begin(), m_itemPrices.end(), fifoLineOrder);
        for (qsizetype k = 0; k < m_item.lines.issues.size(); ++k) {
            const IssueLine &line = m_item.lines.issues.at(k);
            const FifoPrice key{line.billId, line.entryId, 0};
            const auto after = std::upper_bound(m_itemPrices.cbegin(), m_itemPrices.cend(), key, fifoLineOrder);
            if (after != m_itemPrices.cbegin() && !fifoLineOrder(*(after - 1), key))
                m_changes.add(m_item.itemId, m_item.issues.at(k).stockId, m_item.issues.at(k).amount,
                              line.qty * (after - 1)->price);
        }
        m_pending += pricing.prices;
        return m_pending.size() >= PriceBatch ? writeBatch() : Status();
    }

    // The kept prices in the order of bill and line, and their changes of current stock.
    Status writeBatch()
    {
        std::sort(m_pending.begin(), m_pending.end(), fifoLineOrder);
        for (const FifoPrice &line : std::as_const(m_pending)) {
            if (const Status written = m_prices.write(line.billId, line.entryId, line.price); !written)
                return written;
        }
        m_written += int(m_pending.size());
        m_pending.clear();
        const Status posted = m_changes.post(m_poster);
        m_changes.clear();
        return posted;
    }

    // Once every item is priced: the last batch, the work rows, the run's date and the rows of current
    // stock the run left empty.
    Status writeEnd()
    {
        if (const Status written = writeBatch(); !written)
            return written;
        if (!m_priced.isEmpty()) {
            Db::Statements statements(m_db);
            if (const Status work = writeWorkRows(statements, m_request.userId, m_last); !work)
                return work;
            const Status dated = Db::SystemInfo::write(m_db, Db::SystemInfo::LastCostRunDate,
                                                       m_request.range.end.toString(DateFormat));
            if (!dated)
                return dated;
        }
        if (m_progress)
            m_progress({FifoStep::Phase::Writing, 0, true, m_written, m_written, -1});
        return m_poster.removeZeroRows();
    }

    // The items priced and failed, in the request's order.
    FifoRunResult result() const
    {
        FifoRunResult result;
        for (const qint64 itemId : m_request.itemIds)
            (m_priced.contains(itemId) ? result.priced : result.failed).append(itemId);
        return result;
    }

    QSqlDatabase m_db;
    const FifoRunRequest &m_request;
    const FifoProgress &m_progress;
    Stock::ZeroRule m_zero;
    QHash<qint64, QList<int>> m_places; // each item's places in the request
    QList<qint64> m_ids;                // the items, each once, in the order read
    qsizetype m_next = 0;               // the place in m_ids of the item being read
    FifoOpeningRows m_openings;
    FifoRunItem m_item;
    QList<FifoPrice> m_itemPrices; // the prices of the item being priced, by bill and line
    QList<FifoPrice> m_pending;    // the prices not yet written
    IssueAmountChanges m_changes;  // their changes of current stock
    Stock::LinePriceWriter m_prices;
    Stock::StockPoster m_poster;
    QSet<qint64> m_priced;
    FifoPricing m_last;
    int m_lastPlace = -1;
    int m_written = 0;
};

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
    const QList<qint64> &ids = *issued; // in id order, each once
    QList<IssuedItem> items;
    items.reserve(ids.size());
    if (!ids.isEmpty()) {
        // The item records from the first id to the last in id order, merged with the ids: one pass over
        // the table's key, where a list of thousands of ids would be a statement for SQLite to parse and
        // sort first.
        Result<QSqlQuery> rows = Db::select(
            db,
            QStringLiteral("SELECT fitemid, fnumber, fname, fmodel FROM icitem WHERE fitemid BETWEEN ? AND ? ORDER BY fitemid"),
            {ids.first(), ids.last()});
        if (!rows)
            return rows.problem();
        qsizetype next = 0;
        while (rows->next() && next < ids.size()) {
            const qint64 id = rows->value(0).toLongLong();
            for (; next < ids.size() && ids.at(next) < id; ++next)
                items.append(IssuedItem{ids.at(next), {}, {}, {}});
            if (next < ids.size() && ids.at(next) == id) {
                items.append({id, rows->value(1).toString(), rows->value(2).toString(), rows->value(3).toString()});
                ++next;
            }
        }
        if (rows->lastError().isValid())
            return Result<QList<IssuedItem>>::failure(rows->lastError().text());
        for (; next < ids.size(); ++next)
            items.append(IssuedItem{ids.at(next), {}, {}, {}});
    }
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
    if (const Status end = checkRunEnd(request.range.end); !end)
        return end.problem();
    const RunPageCache cache(db);
    return Db::inTransaction(db, [&]() -> Result<FifoRunResult> {
        // Everything the run prices by is read inside its write transaction: no other program can
        // delete, cancel or change a bill between the read and the write.
        const Result<Stock::ZeroRule> zero = Stock::ZeroRule::read(db);
        if (!zero)
            return zero.problem();
        const Result<Stock::OpeningStock> opening = Stock::OpeningStock::read(db);
        if (!opening)
            return opening.problem();
        FifoRunner runner(db, request, progress, *zero);
        return runner.run(*opening);
    });
}

} // namespace Dovrak::Costing
