#include "common/stock/itemmovements.h"

#include "common/stock/billtypes.h"
#include "common/stock/countedbills.h"
#include "common/stock/linestatement.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <limits>
#include <numeric>
#include <optional>

namespace Dovrak::Stock {

namespace {

// Column positions of the bill statement of BillsOfLines::read.
namespace BillField {
enum : int { Id, Date, Type, Stock1, Stock2, Marked, Status, Project, Supplier, Customer, Department, BillNo };
}

// The bill's own fields with `withFields`, its number also with the query's detail.
QString billStatement(const MovementQuery &query, bool withFields, const Query::Condition &bills)
{
    QString sql = QStringLiteral("SELECT a.finterid, a.fdate, a.ftrantype, a.fstockid1, a.fstockid2, ");
    sql += query.marking.isEmpty() ? QStringLiteral("0") : u'(' + query.marking.sql() + u')';
    if (withFields)
        sql += QStringLiteral(", a.fstatus, a.fProjectId, a.fsupplyid, a.fcustomerid, a.fdeptid");
    if (query.withDetail)
        sql += QStringLiteral(", a.fbillno");
    return sql + QStringLiteral(" FROM icstockbill AS a WHERE a.fcancellation = 0 AND a.ftrantype IN (%1)%2")
                     .arg(movingTypes(query.sidedTypes), bills.andClause());
}

} // namespace

Status BillsOfLines::read(const QSqlDatabase &db, const MovementQuery &query)
{
    m_withDetail = query.withDetail || query.withBillFields;
    const Query::Condition bills = billConditionOf(query);
    BillLineStatement rows(db);
    Status done = rows.prepare(billStatement(query, m_withDetail, bills));
    if (done)
        done = rows.bind(0, query.marking.values());
    if (done)
        done = rows.bind(int(query.marking.values().size()), bills.values());
    // The places of the combinations of the bills' fields, each kept once.
    QHash<BillDetailOfLine, qint32> detailPlaces;
    int stepped = SQLITE_ROW;
    while (done && (stepped = rows.step()) == SQLITE_ROW) {
        m_ids.push_back(rows.integer(BillField::Id));
        const BillOfLine bill{.stock1 = rows.integer(BillField::Stock1),
                              .stock2 = rows.integer(BillField::Stock2),
                              .date = dateOf(rows.text(BillField::Date)),
                              .type = qint16(rows.integer(BillField::Type)),
                              .hasStock1 = !rows.isNull(BillField::Stock1),
                              .hasStock2 = !rows.isNull(BillField::Stock2),
                              .marked = rows.integer(BillField::Marked) != 0};
        if (m_withDetail) {
            const BillDetailOfLine detail{.projectId = rows.integer(BillField::Project),
                                          .supplierId = rows.integer(BillField::Supplier),
                                          .customerId = rows.integer(BillField::Customer),
                                          .departmentId = rows.integer(BillField::Department),
                                          .status = int(rows.integer(BillField::Status))};
            auto place = detailPlaces.constFind(detail);
            if (place == detailPlaces.cend()) {
                place = detailPlaces.insert(detail, qint32(m_details.size()));
                m_details.push_back(detail);
            }
            m_detailed.push_back({bill, *place});
        } else {
            m_bills.push_back(bill);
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
    // Bill ids are given out one after the other: a bit by id costs little for each id between.
    m_dense = span <= quint64(m_count) * 64 && span < quint64(std::numeric_limits<qint32>::max());
    std::vector<size_t> places(m_ids.size());
    if (m_dense) {
        // Each bill's place is the count of the bills before it by id.
        m_firstId = *lowest;
        m_counted.assign(size_t((span + 63) / 64), 0);
        for (const qint64 id : m_ids) {
            const quint64 at = quint64(id - m_firstId);
            m_counted[size_t(at / 64)] |= quint64(1) << (at % 64);
        }
        m_countedBefore.resize(m_counted.size());
        qint32 before = 0;
        for (size_t word = 0; word < m_counted.size(); ++word) {
            m_countedBefore[word] = before;
            before += qint32(std::popcount(m_counted[word]));
        }
        for (size_t k = 0; k < m_ids.size(); ++k)
            places[k] = size_t(densePlace(m_ids[k]));
    } else {
        std::vector<size_t> order(m_ids.size());
        std::iota(order.begin(), order.end(), size_t(0));
        std::sort(order.begin(), order.end(), [this](size_t a, size_t b) { return m_ids[a] < m_ids[b]; });
        for (size_t k = 0; k < order.size(); ++k)
            places[order[k]] = k;
    }
    // One list at a time, so that each is held twice only while it is placed.
    putInPlaces(m_bills, places, m_ids.size());
    putInPlaces(m_detailed, places, m_ids.size());
    putInPlaces(m_billNos, places, m_ids.size());
    putInPlaces(m_ids, places, m_ids.size());
    m_runs = 0;
    for (size_t k = 0; k < m_ids.size(); ++k)
        m_runs += k == 0 || m_ids[k] != m_ids[k - 1] + 1 ? 1 : 0;
}

const BillOfLine *BillsOfLines::findSparse(qint64 billId) const
{
    const auto found = std::lower_bound(m_ids.cbegin(), m_ids.cend(), billId);
    return found != m_ids.cend() && *found == billId ? &bill(size_t(found - m_ids.cbegin())) : nullptr;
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
// the line's own fields where they are asked (LinePlaces).
namespace LineField {
enum : int { Item, Bill, Line, Qty, Amount };
}

// Where a line statement holds the line's own fields the query asks for, after the columns of the
// covering item index; -1 for a field not read.
struct LinePlaces
{
    int unit = -1;
    int price = -1;
    int memo = -1;
    int batchNo = -1;
    int amountTax = -1;
    int count = LineField::Amount + 1; // the line's columns in all

    bool any() const { return count > LineField::Amount + 1; }
};

// The places of the line's own fields `query` asks for, when they are read (`lineFields`).
LinePlaces linePlaces(const MovementQuery &query, bool lineFields)
{
    LinePlaces places;
    if (!lineFields)
        return places;
    if (query.withDetail || query.withUnit)
        places.unit = places.count++;
    if (query.withDetail) {
        places.price = places.count++;
        places.memo = places.count++;
        places.batchNo = places.count++;
    }
    if (query.withDetail || query.withAmountTax)
        places.amountTax = places.count++;
    return places;
}

// The columns of a line statement on table alias b: those of the covering item index, then the line's
// own fields at their `places`.
QString lineColumns(const LinePlaces &places)
{
    QString sql = QStringLiteral("SELECT b.fitemid, b.finterid, b.fentryid, b.fqty, b.famount");
    const std::pair<int, const char *> fields[] = {{places.unit, "funitid"},
                                                   {places.price, "fprice"},
                                                   {places.memo, "fmemory"},
                                                   {places.batchNo, "fbatchno"},
                                                   {places.amountTax, "famountTax"}};
    for (const auto &[place, column] : fields) {
        if (place >= 0)
            sql += QStringLiteral(", b.") + QLatin1StringView(column);
    }
    return sql;
}

// Where the lines of every item come from (itemmovements.h).
enum class LineSource {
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

// The dates of bills as texts, each made once: a year's bills stand on a few hundred dates.
class BillDateTexts
{
public:
    const QString &of(std::string_view stored)
    {
        if (m_last && stored == m_lastBytes)
            return *m_last;
        auto found = m_dates.find(stored);
        if (found == m_dates.end()) {
            // Dates with a time of day can be as many as the bills: the list stays short.
            if (m_dates.size() >= 4096)
                m_dates.clear();
            found = m_dates.emplace(std::string(stored), QString::fromUtf8(stored.data(), qsizetype(stored.size()))).first;
        }
        m_lastBytes = found->first;
        m_last = &found->second;
        return found->second;
    }

private:
    std::map<std::string, QString, std::less<>> m_dates;
    std::string_view m_lastBytes;
    const QString *m_last = nullptr;
};

// The fields of a line's bill a movement takes: its place in the table of the bills that count, or as
// read beside the line.
struct BillOfMovement
{
    const BillOfLine &bill;
    const QString &date;
    const BillDetailOfLine &detail; // as read where the query asks for the bill's fields
    const QString &billNo;          // as read where the query asks for the detail
};

// The columns a line statement joined to its bills (table alias a) reads after the line's own: those of
// BillsOfLines, in this order.
namespace JoinedField {
enum : int { Date, Type, Stock1, Stock2, Marked, BillNo, Status, Project, Supplier, Customer, Department };
}

// The bill columns of a line statement joined to its bills, as JoinedField orders them: the bill's
// number always, so that the fields after it keep their places (it is read only with the detail), its
// other fields with the bill's fields.
QString joinedBillColumns(const MovementQuery &query)
{
    QString sql = QStringLiteral(", a.fdate, a.ftrantype, a.fstockid1, a.fstockid2, ");
    sql += query.marking.isEmpty() ? QStringLiteral("0") : u'(' + query.marking.sql() + u')';
    sql += QStringLiteral(", a.fbillno");
    if (query.withDetail || query.withBillFields)
        sql += QStringLiteral(", a.fstatus, a.fProjectId, a.fsupplyid, a.fcustomerid, a.fdeptid");
    return sql;
}

// The items a query chose where their lines are read with every other item's and the others passed
// over. The lines come item by item, so the answer for the last item is kept.
class ChosenItems
{
public:
    explicit ChosenItems(QList<qint64> ids) : m_ids(std::move(ids)) { } // ascending, each once

    bool contains(qint64 itemId)
    {
        if (itemId != m_lastId) {
            m_lastId = itemId;
            m_lastChosen = std::binary_search(m_ids.cbegin(), m_ids.cend(), itemId);
        }
        return m_lastChosen;
    }

private:
    QList<qint64> m_ids;
    qint64 m_lastId = std::numeric_limits<qint64>::min();
    bool m_lastChosen = false;
};

// Turns the rows of a line statement into movements and hands them on, each line's bill found in the
// table of the bills that count, or read beside the line.
class LineMovements
{
public:
    LineMovements(const MovementQuery &query, const LinePlaces &places, const std::function<bool(const Movement &)> &visit)
        : m_visit(visit), m_date(query.withDate), m_billFields(query.withDetail || query.withBillFields), m_billNo(query.withDetail),
          m_places(places)
    {
        for (size_t type = 0; type < m_rules.size(); ++type)
            m_rules[type] = countingRule(int(type));
    }

    // Hands on only the lines of `chosen` from now on (the others of every row read are passed over).
    void keepOnly(ChosenItems *chosen) { m_chosen = chosen; }

    // Hands on every row of the statement as it stands, each line's bill found in `bills`; false once
    // `visit` asked to stop or a row could not be read (failed() then holds the error).
    bool visitRows(BillLineStatement &lines, const BillsOfLines &bills)
    {
        static const BillDetailOfLine noDetail;
        static const QString noBillNo;
        int stepped = SQLITE_ROW;
        while ((stepped = lines.step()) == SQLITE_ROW) {
            if (m_chosen && !m_chosen->contains(lines.integer(LineField::Item)))
                continue;
            const qint64 billId = lines.integer(LineField::Bill);
            const BillOfLine *bill = bills.find(billId);
            if (!bill)
                continue;
            const BillOfMovement of{*bill, bills.date(*bill), m_billFields ? bills.detail(*bill) : noDetail,
                                    m_billNo ? bills.billNo(*bill) : noBillNo};
            if (!visitLine(lines, billId, of))
                return false;
        }
        return finished(lines, stepped);
    }

    // The same for a statement that reads each line's bill beside it, its columns (JoinedField) from
    // `first` on.
    bool visitJoinedRows(BillLineStatement &lines, int first)
    {
        BillDetailOfLine detail;
        int stepped = SQLITE_ROW;
        while ((stepped = lines.step()) == SQLITE_ROW) {
            const auto column = [first](int field) { return first + field; };
            const int type = int(lines.integer(column(JoinedField::Type)));
            const BillOfLine bill{.stock1 = lines.integer(column(JoinedField::Stock1)),
                                  .stock2 = lines.integer(column(JoinedField::Stock2)),
                                  .type = qint16(type),
                                  .hasStock1 = !lines.isNull(column(JoinedField::Stock1)),
                                  .hasStock2 = !lines.isNull(column(JoinedField::Stock2)),
                                  .marked = lines.integer(column(JoinedField::Marked)) != 0};
            if (m_billFields) {
                detail = {.projectId = lines.integer(column(JoinedField::Project)),
                          .supplierId = lines.integer(column(JoinedField::Supplier)),
                          .customerId = lines.integer(column(JoinedField::Customer)),
                          .departmentId = lines.integer(column(JoinedField::Department)),
                          .status = int(lines.integer(column(JoinedField::Status)))};
            }
            const QString &billNo = m_billNo ? m_joinedBillNo.of(lines.text(column(JoinedField::BillNo))) : m_joinedBillNo.text;
            const BillOfMovement of{bill, m_joinedDates.of(lines.text(column(JoinedField::Date))), detail, billNo};
            if (!visitLine(lines, lines.integer(LineField::Bill), of))
                return false;
        }
        return finished(lines, stepped);
    }

    const Status &failed() const { return m_failed; }
    // Where the line statements hold the line's own fields.
    const LinePlaces &places() const { return m_places; }

private:
    bool finished(const BillLineStatement &lines, int stepped)
    {
        if (stepped != SQLITE_DONE)
            m_failed = lines.failure();
        return stepped == SQLITE_DONE;
    }

    bool visitLine(const BillLineStatement &line, qint64 billId, const BillOfMovement &of)
    {
        const BillOfLine &bill = of.bill;
        Movement &m = m_movement;
        m.itemId = line.integer(LineField::Item);
        m.billId = billId;
        m.lineId = line.integer(LineField::Line);
        m.stock1 = bill.stock1;
        m.stock2 = bill.stock2;
        m.marked = bill.marked;
        if (m_date)
            shareText(m.date, of.date);
        if (m_billFields) {
            if (m_billNo)
                shareText(m.billNo, of.billNo);
            m.status = of.detail.status;
            m.projectId = of.detail.projectId;
            m.supplierId = of.detail.supplierId;
            m.customerId = of.detail.customerId;
            m.departmentId = of.detail.departmentId;
        }
        if (m_places.unit >= 0)
            m.unitId = line.integer(m_places.unit);
        if (m_places.price >= 0) {
            m.price = line.number(m_places.price);
            shareText(m.memo, m_memo.of(line.text(m_places.memo)));
            shareText(m.batchNo, m_batchNo.of(line.text(m_places.batchNo)));
        }
        if (m_places.amountTax >= 0)
            m.amountTax = line.number(m_places.amountTax);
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

    const std::function<bool(const Movement &)> &m_visit;
    ChosenItems *m_chosen = nullptr;
    const bool m_date;
    const bool m_billFields;
    const bool m_billNo;
    const LinePlaces m_places;
    std::array<BillType, BillTypes.size()> m_rules{};
    Movement m_movement;
    RepeatedLineText m_memo;
    RepeatedLineText m_batchNo;
    RepeatedLineText m_joinedBillNo;
    BillDateTexts m_joinedDates;
    Status m_failed;
};

// Where every item's lines come from (itemmovements.h), of `stored` bills in all: the lines of the
// bills that count alone where that costs less than every line. Measured on a year of 1,000,000 lines
// in 95,000 bills, interleaved by type: through the covering item index every line costs a seventh of
// a microsecond, as stored a fifth; through the index by bill a line costs about half a microsecond
// (each found in the table on its own), and each run of consecutive bills about three more (a search
// of the index by bill). So the receipts of a year (40 % of the bills, in 22,600 runs) are read twice
// as fast with every line, the stocktakes (5 %) or a month's bills twice or five times as fast alone.
LineSource lineSource(bool itemOrder, bool lineFields, const BillsOfLines &bills, qint64 stored)
{
    if (itemOrder)
        return LineSource::ItemIndex;
    // The cost of reading the bills that count alone, in units of one bill's lines read with every line.
    const qint64 alone = lineFields ? bills.count() * 2 + bills.runs() : bills.count() * 3 + bills.runs() * 2;
    if (alone < stored)
        return LineSource::CountedBills;
    return lineFields ? LineSource::Table : LineSource::ItemIndex;
}

// The lines of the chosen items `ids`, one item at a time, through the item index of the bill lines,
// each joined to its bill: a few items' lines are far fewer than the bills that count, which are then
// not read into a table.
Status visitChosenItems(const QSqlDatabase &db, const MovementQuery &query, const QList<qint64> &ids, LineMovements &movements)
{
    const Query::Condition bills = billConditionOf(query);
    const QString sql = lineColumns(movements.places()) + joinedBillColumns(query)
        + QStringLiteral(" FROM icstockbillentry AS b INNER JOIN icstockbill AS a ON a.finterid = b.finterid"
                         " WHERE b.fitemid = ? AND a.fcancellation = 0 AND a.ftrantype IN (%1)%2 ORDER BY b.finterid, b.fentryid")
              .arg(movingTypes(query.sidedTypes), bills.andClause());
    BillLineStatement lines(db);
    if (const Status prepared = lines.prepare(sql); !prepared)
        return prepared;
    // The places in the order the statement names them: the marking's in the columns, the item's, the
    // bills' condition's.
    const int item = int(query.marking.values().size());
    Status bound = lines.bind(0, query.marking.values());
    if (bound)
        bound = lines.bind(item + 1, bills.values());
    if (!bound)
        return bound;
    for (const qint64 id : ids) {
        lines.reset();
        if (const Status boundItem = lines.bind(item, id); !boundItem)
            return boundItem;
        if (!movements.visitJoinedRows(lines, movements.places().count))
            return movements.failed();
    }
    return {};
}

// The lines of the bills `ids` (ascending), one range for each run of consecutive ids, so that bills
// stored one after another are read in one pass.
Status visitCountedBills(const QSqlDatabase &db, const BillsOfLines &bills, LineMovements &movements)
{
    const std::vector<qint64> &ids = bills.ids();
    BillLineStatement lines(db);
    if (const Status prepared = lines.prepare(lineColumns(movements.places())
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
        if (!movements.visitRows(lines, bills))
            return movements.failed();
        first = last + 1;
    }
    return {};
}

// Every line in one statement: through the covering item index in its order, or as stored.
Status visitEveryLine(const QSqlDatabase &db, LineSource source, const BillsOfLines &bills, LineMovements &movements)
{
    QString sql = lineColumns(movements.places()) + QStringLiteral(" FROM icstockbillentry AS b");
    if (source == LineSource::ItemIndex)
        sql += QStringLiteral(" ORDER BY b.fitemid, b.finterid, b.fentryid");
    BillLineStatement lines(db);
    if (const Status prepared = lines.prepare(sql); !prepared)
        return prepared;
    movements.visitRows(lines, bills);
    return movements.failed();
}

// The rows of `table`, a name this file writes.
Result<qint64> storedRows(const QSqlDatabase &db, const QString &table)
{
    BillLineStatement count(db);
    if (const Status prepared = count.prepare(QStringLiteral("SELECT count(*) FROM ") + table); !prepared)
        return prepared.problem();
    if (count.step() != SQLITE_ROW)
        return count.failure().problem();
    return count.integer(0);
}

// Whether the lines of the chosen items `ids` are read with every item's, the others' passed over: where
// they are half the items or more, their lines are nearly all the lines, read sooner through the
// covering item index at once than item by item each joined to its bill. That index holds none of a
// line's own fields.
Result<bool> readWithEveryItem(const QSqlDatabase &db, const QList<qint64> &ids, bool lineFields)
{
    if (lineFields)
        return false;
    const Result<qint64> items = storedRows(db, QStringLiteral("icitem"));
    if (!items)
        return items.problem();
    return qint64(ids.size()) * 2 >= *items;
}

} // namespace

Status readMovements(const QSqlDatabase &db, const MovementQuery &query, bool itemOrder,
                     const std::function<bool(const Movement &)> &visit)
{
    const bool lineFields = !itemOrder && (query.withDetail || query.withUnit || query.withAmountTax);
    LineMovements movements(query, linePlaces(query, lineFields), visit);
    std::optional<ChosenItems> chosen;
    if (!query.items.isAll()) {
        Result<QList<qint64>> ids = selectedItemIds(db, query.items);
        if (!ids)
            return ids.problem();
        if (ids->isEmpty())
            return {};
        const Result<bool> withEvery = readWithEveryItem(db, *ids, lineFields);
        if (!withEvery)
            return withEvery.problem();
        if (!*withEvery)
            return visitChosenItems(db, query, *ids, movements);
        chosen.emplace(std::move(*ids));
        movements.keepOnly(&*chosen);
    }

    BillsOfLines bills;
    if (const Status read = bills.read(db, query); !read)
        return read;
    if (bills.count() == 0)
        return {};
    qint64 stored = 0;
    if (!itemOrder && !chosen) {
        const Result<qint64> counted = storedRows(db, QStringLiteral("icstockbill"));
        if (!counted)
            return counted.problem();
        stored = *counted;
    }
    // Chosen items read with every item keep to the order of the item, as they do one by one.
    switch (const LineSource source = lineSource(itemOrder || chosen.has_value(), lineFields, bills, stored)) {
    case LineSource::CountedBills:
        return visitCountedBills(db, bills, movements);
    case LineSource::ItemIndex:
    case LineSource::Table:
        return visitEveryLine(db, source, bills, movements);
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
    plain.withAmountTax = false;
    return readMovements(db, plain, true, visit);
}

} // namespace Dovrak::Stock
