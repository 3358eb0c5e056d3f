#include "common/stock/billsoflines.h"

#include "common/db/sqlitestatement.h"
#include "common/stock/countedbills.h"
#include "common/stock/linesource.h"

#include <algorithm>

namespace Dovrak::Stock {

namespace {

// Column positions of the bill statement of BillsOfLines::read.
namespace BillField {
enum : int { Id, Date, Type, Stock1, Stock2, Marked, Status, Project, Supplier, Customer, Department, BillNo };
}

// How many of the stored bills a query reads: `dated`, the bills of the types it reads dated within its
// dates (counted through the index by type and date, which holds both), and whether they are two fifths
// of the stored bills or more (`everyBill`). Each bill found through that index is then looked up in the
// table on its own, about two and a half times the cost of a bill read as stored: one pass over every
// bill, those of other types and dates passed over, costs less. A query without dates keeps to the
// index, as the planner chooses, and its bills are not counted (`dated` 0).
struct BillsToRead
{
    qint64 dated = 0;
    bool everyBill = false;
};

Result<BillsToRead> billsToRead(const QSqlDatabase &db, const MovementQuery &query)
{
    const Query::Condition dates = Query::DateRange{query.from, query.to}.condition(QStringLiteral("fdate"));
    if (dates.isEmpty())
        return BillsToRead{};
    Db::SqliteStatement dated(db);
    Status counted = dated.prepare(
        QStringLiteral("SELECT count(*) FROM icstockbill WHERE ftrantype IN (%1)%2").arg(countedTypes(query), dates.andClause()));
    if (counted)
        counted = dated.bind(0, dates.values());
    if (!counted)
        return counted.problem();
    if (dated.step() != SQLITE_ROW)
        return dated.failure().problem();
    const Result<qint64> stored = storedRows(db, QStringLiteral("icstockbill"));
    if (!stored)
        return stored.problem();
    return BillsToRead{.dated = dated.integer(0), .everyBill = dated.integer(0) * 5 >= *stored * 2};
}

// The bill's own fields with `withFields`, its number also where the query reads it; every bill as stored
// with `everyBill`.
QString billStatement(const MovementQuery &query, bool withFields, bool everyBill, const Query::Condition &bills)
{
    QString sql = QStringLiteral("SELECT a.finterid, a.fdate, a.ftrantype, a.fstockid1, a.fstockid2, ");
    sql += query.marking.isEmpty() ? QStringLiteral("0") : u'(' + query.marking.sql() + u')';
    if (withFields)
        sql += QStringLiteral(", a.fstatus, a.fProjectId, a.fsupplyid, a.fcustomerid, a.fdeptid");
    if (readsBillNoAndMemo(query))
        sql += QStringLiteral(", a.fbillno");
    sql += everyBill ? QStringLiteral(" FROM icstockbill AS a NOT INDEXED WHERE ")
                     : QStringLiteral(" FROM icstockbill AS a WHERE ");
    return sql + countedBillsClause(query, bills);
}

} // namespace

Status BillsOfLines::read(const QSqlDatabase &db, const MovementQuery &query)
{
    m_withDetail = readsBillFields(query);
    const Result<BillsToRead> toRead = billsToRead(db, query);
    if (!toRead)
        return toRead.problem();
    const Query::Condition bills = billConditionOf(query);
    Db::SqliteStatement rows(db);
    Status done = rows.prepare(billStatement(query, m_withDetail, toRead->everyBill, bills));
    if (done)
        done = rows.bind(0, query.marking.values());
    if (done)
        done = rows.bind(int(query.marking.values().size()), bills.values());
    // The places of the combinations of the bills' fields, each kept once.
    QHash<BillDetailOfLine, qint32> detailPlaces;
    std::vector<qint64> ids; // in the order read: that of the index SQLite searches the bills by
    // Room for the bills dated within the query's dates at once, which are at least those read: a
    // year's bills in lists that grow as they are read were copied over and over.
    const size_t expected = size_t(std::max<qint64>(toRead->dated, 0));
    ids.reserve(expected);
    if (m_withDetail)
        m_detailed.reserve(expected);
    else
        m_bills.reserve(expected);
    if (readsBillNoAndMemo(query))
        m_billNos.reserve(expected);
    int stepped = SQLITE_ROW;
    while (done && (stepped = rows.step()) == SQLITE_ROW) {
        ids.push_back(rows.integer(BillField::Id));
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
        if (readsBillNoAndMemo(query)) {
            const std::string_view billNo = rows.text(BillField::BillNo);
            m_billNos.push_back(QString::fromUtf8(billNo.data(), qsizetype(billNo.size())));
        }
    }
    if (!done)
        return done;
    if (stepped != SQLITE_DONE)
        return rows.failure();
    // One list at a time, so that each is held twice only while it is placed.
    const std::vector<size_t> places = m_places.assign(std::move(ids));
    putInPlaces(m_bills, places);
    putInPlaces(m_detailed, places);
    putInPlaces(m_billNos, places);
    return {};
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

} // namespace Dovrak::Stock
