#include "common/stock/billsoflines.h"

#include "common/db/sqlitestatement.h"
#include "common/stock/countedbills.h"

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
    return sql + QStringLiteral(" FROM icstockbill AS a WHERE ") + countedBillsClause(query.sidedTypes, bills);
}

} // namespace

Status BillsOfLines::read(const QSqlDatabase &db, const MovementQuery &query)
{
    m_withDetail = readsBillFields(query);
    const Query::Condition bills = billConditionOf(query);
    Db::SqliteStatement rows(db);
    Status done = rows.prepare(billStatement(query, m_withDetail, bills));
    if (done)
        done = rows.bind(0, query.marking.values());
    if (done)
        done = rows.bind(int(query.marking.values().size()), bills.values());
    // The places of the combinations of the bills' fields, each kept once.
    QHash<BillDetailOfLine, qint32> detailPlaces;
    std::vector<qint64> ids; // in the order read: that of the index SQLite searches the bills by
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
        if (query.withDetail) {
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
