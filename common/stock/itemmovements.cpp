#include "common/stock/itemmovements.h"

#include "common/stock/billtypes.h"
#include "common/stock/countedbills.h"
#include "common/stock/linestatement.h"

#include <algorithm>
#include <array>
#include <limits>
#include <numeric>

namespace Dovrak::Stock {

namespace {

// Column positions of the bill statement of BillsOfLines::read.
namespace BillField {
enum : int { Id, Date, Type, Stock1, Stock2, Marked, BillNo, Status, Project, Supplier, Customer, Department };
}

QString billStatement(const MovementQuery &query, bool withFields, const Query::Condition &bills)
{
    QString sql = QStringLiteral("SELECT a.finterid, a.fdate, a.ftrantype, a.fstockid1, a.fstockid2, ");
    sql += query.marking.isEmpty() ? QStringLiteral("0") : u'(' + query.marking.sql() + u')';
    if (withFields)
        sql += QStringLiteral(", a.fbillno, a.fstatus, a.fProjectId, a.fsupplyid, a.fcustomerid, a.fdeptid");
    return sql + QStringLiteral(" FROM icstockbill AS a WHERE a.fcancellation = 0 AND a.ftrantype IN (%1)%2")
                     .arg(movingTypes(query.sidedTypes), bills.andClause());
}

} // namespace

Status BillsOfLines::read(const QSqlDatabase &db, const MovementQuery &query)
{
    const bool withFields = query.withDetail || query.withBillFields;
    const Query::Condition bills = billConditionOf(query);
    BillLineStatement rows(db);
    Status done = rows.prepare(billStatement(query, withFields, bills));
    if (done)
        done = rows.bind(0, query.marking.values());
    if (done)
        done = rows.bind(int(query.marking.values().size()), bills.values());
    int stepped = SQLITE_ROW;
    while (done && (stepped = rows.step()) == SQLITE_ROW) {
        m_ids.push_back(rows.integer(BillField::Id));
        m_bills.push_back({.stock1 = rows.integer(BillField::Stock1),
                           .stock2 = rows.integer(BillField::Stock2),
                           .date = dateOf(rows.text(BillField::Date)),
                           .type = qint16(rows.integer(BillField::Type)),
                           .hasStock1 = !rows.isNull(BillField::Stock1),
                           .hasStock2 = !rows.isNull(BillField::Stock2),
                           .marked = rows.integer(BillField::Marked) != 0});
        if (withFields) {
            m_details.push_back({.projectId = rows.integer(BillField::Project),
                                 .supplierId = rows.integer(BillField::Supplier),
                                 .customerId = rows.integer(BillField::Customer),
                                 .departmentId = rows.integer(BillField::Department),
                                 .status = int(rows.integer(BillField::Status))});
        }
        if (query.withDetail) {
            const std::string_view billNo = rows.text(BillField::BillNo);
            m_billNos.push_back(QString::fromUtf8(billNo.data(), qsizetype(billNo.size())));
        }
    }
    if (!done)
        return done;
    if (stepped != SQLITE_DONE)
        return rows.failure();
    m_count = qint64(m_ids.size());
    placeById();
    return {};
}

namespace {

// `values`, which stand in the order read, put into their `places` in a list of `size`; empty stays
// empty.
template<typename T> void putInPlaces(std::vector<T> &values, const std::vector<size_t> &places, size_t size)
{
    if (values.empty())
        return;
    std::vector<T> placed(size);
    for (size_t k = 0; k < places.size(); ++k)
        placed[places[k]] = std::move(values[k]);
    values = std::move(placed);
}

} // namespace

void BillsOfLines::placeById()
{
    if (m_ids.empty())
        return;
    // The bills come in the order of the index SQLite searches them by, not of their ids.
    const auto [lowest, highest] = std::minmax_element(m_ids.cbegin(), m_ids.cend());
    const quint64 span = quint64(*highest) - quint64(*lowest) + 1;
    // Bill ids are given out one after the other: a list by id costs a few bytes for each id between.
    m_dense = span <= quint64(m_count) * 4 && span < quint64(std::numeric_limits<qint32>::max());
    std::vector<size_t> places(m_ids.size());
    if (m_dense) {
        m_firstId = *lowest;
        for (size_t k = 0; k < m_ids.size(); ++k)
            places[k] = size_t(m_ids[k] - m_firstId);
    } else {
        std::vector<size_t> order(m_ids.size());
        std::iota(order.begin(), order.end(), size_t(0));
        std::sort(order.begin(), order.end(), [this](size_t a, size_t b) { return m_ids[a] < m_ids[b]; });
        for (size_t k = 0; k < order.size(); ++k)
            places[order[k]] = k;
    }
    const size_t size = m_dense ? size_t(span) : m_ids.size();
    // One list at a time, so that each is held twice only while it is placed.
    putInPlaces(m_bills, places, size);
    putInPlaces(m_details, places, size);
    putInPlaces(m_billNos, places, size);
    if (m_dense)
        std::vector<qint64>().swap(m_ids);
    else
        putInPlaces(m_ids, places, size);
}

const BillOfLine *BillsOfLines::findSparse(qint64 billId) const
{
    const auto found = std::lower_bound(m_ids.cbegin(), m_ids.cend(), billId);
    return found != m_ids.cend() && *found == billId ? &m_bills[size_t(found - m_ids.cbegin())] : nullptr;
}

std::vector<qint64> BillsOfLines::ids() const
{
    if (!m_dense)
        return m_ids;
    std::vector<qint64> ids;
    ids.reserve(size_t(m_count));
    for (size_t at = 0; at < m_bills.size(); ++at) {
        if (m_bills[at].type != 0)
            ids.push_back(m_firstId + qint64(at));
    }
    return ids;
}

qint32 BillsOfLines::dateOf(std::string_view stored)
{
    // Bills follow each other mostly in the order of their dates.
    if (!m_dates.isEmpty() && m_lastDate != m_dateIndex.end() && m_lastDate->first == stored)
        return m_lastDate->second;
    auto found = m_dateIndex.find(stored);
    if (found == m_dateIndex.end()) {
        found = m_dateIndex.emplace(std::string(stored), qint32(m_dates.size())).first;
        m_dates.append(QString::fromUtf8(stored.data(), qsizetype(stored.size())));
    }
    m_lastDate = found;
    return found->second;
}

namespace {

// Column positions of the line statements below: the columns of the covering item index first, then
// the line's own fields where they are asked.
namespace LineField {
enum : int { Item, Bill, Line, Qty, Amount, Unit, Price, Memo, BatchNo, AmountTax };
}

// Where the lines come from (itemmovements.h).
enum class LineSource {
    EachChosenItem, // the lines of one chosen item at a time, through the item index
    ItemIndex,      // every line through the covering item index, in the order of the item
    CountedBills,   // the lines of the bills that count, through the index of the lines by bill
    Table,          // every line as stored
};

// Texts of a line that repeat from row to row (a memo, a batch number), each made once while the bytes
// stay the same.
struct RepeatedLineText
{
    QString text;
    std::string bytes;

    const QString &of(std::string_view stored)
    {
        if (stored != bytes) {
            bytes.assign(stored);
            text = QString::fromUtf8(stored.data(), qsizetype(stored.size()));
        }
        return text;
    }
};

// Makes `to` the same text as `from`, without touching the shared count when it already is.
void shareText(QString &to, const QString &from)
{
    if (to.constData() != from.constData() || to.size() != from.size() || to.isNull() != from.isNull())
        to = from;
}

// Turns the rows of a line statement into movements and hands them on, each line's bill found in the
// table of the bills that count.
class LineMovements
{
public:
    LineMovements(const BillsOfLines &bills, const MovementQuery &query, bool lineFields,
                  const std::function<bool(const Movement &)> &visit)
        : m_bills(bills), m_visit(visit), m_billFields(query.withDetail || query.withBillFields), m_billNo(query.withDetail),
          m_unit(lineFields && (query.withDetail || query.withUnit)), m_lineDetail(lineFields && query.withDetail)
    {
        for (size_t type = 0; type < m_rules.size(); ++type)
            m_rules[type] = countingRule(int(type));
    }

    // Hands on every row of the statement as it stands; false once `visit` asked to stop or a row
    // could not be read (failed() then holds the error).
    bool visitRows(BillLineStatement &lines)
    {
        int stepped = SQLITE_ROW;
        while ((stepped = lines.step()) == SQLITE_ROW) {
            const BillOfLine *bill = m_bills.find(lines.integer(LineField::Bill));
            if (bill && !visitLine(lines, *bill))
                return false;
        }
        if (stepped != SQLITE_DONE)
            m_failed = lines.failure();
        return stepped == SQLITE_DONE;
    }

    const Status &failed() const { return m_failed; }

private:
    bool visitLine(const BillLineStatement &line, const BillOfLine &bill)
    {
        Movement &m = m_movement;
        m.itemId = line.integer(LineField::Item);
        m.billId = line.integer(LineField::Bill);
        m.lineId = line.integer(LineField::Line);
        m.stock1 = bill.stock1;
        m.stock2 = bill.stock2;
        m.marked = bill.marked;
        shareText(m.date, m_bills.date(bill));
        if (m_billFields) {
            const BillDetailOfLine &detail = m_bills.detail(bill);
            if (m_billNo)
                shareText(m.billNo, m_bills.billNo(bill));
            m.status = detail.status;
            m.projectId = detail.projectId;
            m.supplierId = detail.supplierId;
            m.customerId = detail.customerId;
            m.departmentId = detail.departmentId;
        }
        if (m_unit)
            m.unitId = line.integer(LineField::Unit);
        if (m_lineDetail) {
            m.price = line.number(LineField::Price);
            shareText(m.memo, m_memo.of(line.text(LineField::Memo)));
            shareText(m.batchNo, m_batchNo.of(line.text(LineField::BatchNo)));
            m.amountTax = line.number(LineField::AmountTax);
        }
        const BillType rule = size_t(bill.type) < m_rules.size() ? m_rules[size_t(bill.type)] : countingRule(bill.type);
        const double qty = line.number(LineField::Qty);
        const double amount = line.number(LineField::Amount);
        if (rule.signStock1 != 0) {
            m.stockId = bill.stock1;
            m.type = bill.type;
            m.qty = rule.signStock1 * qty;
            m.amount = rule.signStock1 * amount;
            if (!m_visit(m))
                return false;
        }
        if (rule.signStock2 != 0) {
            m.stockId = bill.stock2;
            m.type = bill.type == BillTypeId::Transfer ? BillTypeId::TransferSending : bill.type;
            m.qty = rule.signStock2 * qty;
            m.amount = rule.signStock2 * amount;
            if (!m_visit(m))
                return false;
        }
        return true;
    }

    const BillsOfLines &m_bills;
    const std::function<bool(const Movement &)> &m_visit;
    const bool m_billFields;
    const bool m_billNo;
    const bool m_unit;
    const bool m_lineDetail;
    std::array<BillType, BillTypes.size()> m_rules{};
    Movement m_movement;
    RepeatedLineText m_memo;
    RepeatedLineText m_batchNo;
    Status m_failed;
};

// The columns of a line statement on table alias b: those of the covering item index, then the line's
// own fields asked.
QString lineColumns(const MovementQuery &query, bool lineFields)
{
    QString sql = QStringLiteral("SELECT b.fitemid, b.finterid, b.fentryid, b.fqty, b.famount");
    if (lineFields)
        sql += QStringLiteral(", b.funitid");
    if (lineFields && query.withDetail)
        sql += QStringLiteral(", b.fprice, b.fmemory, b.fbatchno, b.famountTax");
    return sql;
}

LineSource lineSource(const MovementQuery &query, bool itemOrder, bool lineFields, qint64 counted, qint64 stored)
{
    if (!query.items.isAll())
        return LineSource::EachChosenItem;
    if (itemOrder)
        return LineSource::ItemIndex;
    if (counted * 2 < stored)
        return LineSource::CountedBills;
    return lineFields ? LineSource::Table : LineSource::ItemIndex;
}

// The lines of the chosen items `ids`, one item at a time. With the line's own fields the lines are
// joined to their bills, so that only the lines of bills that count are fetched from the table.
Status visitChosenItems(const QSqlDatabase &db, const MovementQuery &query, bool lineFields, const QList<qint64> &ids,
                        LineMovements &movements)
{
    const Query::Condition bills = billConditionOf(query);
    QString sql = lineColumns(query, lineFields) + QStringLiteral(" FROM icstockbillentry AS b");
    if (lineFields)
        sql += QStringLiteral(" INNER JOIN icstockbill AS a ON a.finterid = b.finterid");
    sql += QStringLiteral(" WHERE b.fitemid = ?");
    if (lineFields)
        sql += QStringLiteral(" AND a.fcancellation = 0 AND a.ftrantype IN (%1)%2").arg(movingTypes(query.sidedTypes), bills.andClause());
    BillLineStatement lines(db);
    if (const Status prepared = lines.prepare(sql + QStringLiteral(" ORDER BY b.finterid, b.fentryid")); !prepared)
        return prepared;
    if (lineFields) {
        if (const Status bound = lines.bind(1, bills.values()); !bound)
            return bound;
    }
    for (const qint64 id : ids) {
        lines.reset();
        if (const Status bound = lines.bind(0, id); !bound)
            return bound;
        if (!movements.visitRows(lines))
            return movements.failed();
    }
    return {};
}

// The lines of the bills `ids` (ascending), one range for each run of consecutive ids, so that bills
// stored one after another are read in one pass.
Status visitCountedBills(const QSqlDatabase &db, const MovementQuery &query, bool lineFields, const std::vector<qint64> &ids,
                         LineMovements &movements)
{
    BillLineStatement lines(db);
    if (const Status prepared = lines.prepare(lineColumns(query, lineFields)
                                              + QStringLiteral(" FROM icstockbillentry AS b WHERE b.finterid BETWEEN ? AND ?"
                                                               " ORDER BY b.finterid, b.fentryid"));
        !prepared)
        return prepared;
    for (size_t first = 0; first < ids.size();) {
        size_t last = first;
        while (last + 1 < ids.size() && ids[last + 1] == ids[last] + 1)
            ++last;
        lines.reset();
        Status bound = lines.bind(0, ids[first]);
        if (bound)
            bound = lines.bind(1, ids[last]);
        if (!bound)
            return bound;
        if (!movements.visitRows(lines))
            return movements.failed();
        first = last + 1;
    }
    return {};
}

// Every line in one statement: through the covering item index in its order, or as stored.
Status visitEveryLine(const QSqlDatabase &db, const MovementQuery &query, bool lineFields, LineSource source,
                      LineMovements &movements)
{
    QString sql = lineColumns(query, lineFields) + QStringLiteral(" FROM icstockbillentry AS b");
    if (source == LineSource::ItemIndex)
        sql += QStringLiteral(" ORDER BY b.fitemid, b.finterid, b.fentryid");
    BillLineStatement lines(db);
    if (const Status prepared = lines.prepare(sql); !prepared)
        return prepared;
    movements.visitRows(lines);
    return movements.failed();
}

Result<qint64> storedBills(const QSqlDatabase &db)
{
    BillLineStatement count(db);
    if (const Status prepared = count.prepare(QStringLiteral("SELECT count(*) FROM icstockbill")); !prepared)
        return prepared.problem();
    if (count.step() != SQLITE_ROW)
        return count.failure().problem();
    return count.integer(0);
}

} // namespace

Status readMovements(const QSqlDatabase &db, const MovementQuery &query, bool itemOrder,
                     const std::function<bool(const Movement &)> &visit)
{
    QList<qint64> ids;
    if (!query.items.isAll()) {
        Result<QList<qint64>> selected = selectedItemIds(db, query.items);
        if (!selected)
            return selected.problem();
        ids = std::move(*selected);
        if (ids.isEmpty())
            return {};
    }
    BillsOfLines bills;
    if (const Status read = bills.read(db, query); !read)
        return read;
    if (bills.count() == 0)
        return {};
    qint64 stored = 0;
    if (query.items.isAll() && !itemOrder) {
        const Result<qint64> counted = storedBills(db);
        if (!counted)
            return counted.problem();
        stored = *counted;
    }

    const bool lineFields = !itemOrder && (query.withDetail || query.withUnit);
    LineMovements movements(bills, query, lineFields, visit);
    switch (const LineSource source = lineSource(query, itemOrder, lineFields, bills.count(), stored)) {
    case LineSource::EachChosenItem:
        return visitChosenItems(db, query, lineFields, ids, movements);
    case LineSource::CountedBills:
        return visitCountedBills(db, query, lineFields, bills.ids(), movements);
    case LineSource::ItemIndex:
    case LineSource::Table:
        return visitEveryLine(db, query, lineFields, source, movements);
    }
    return {};
}

Status forEachMovementByItem(const QSqlDatabase &db, const MovementQuery &query,
                             const std::function<bool(const Movement &)> &visit)
{
    MovementQuery plain = query;
    plain.withDetail = false;
    plain.withBillFields = false;
    plain.withUnit = false;
    return readMovements(db, plain, true, visit);
}

} // namespace Dovrak::Stock
