#include "common/stock/itemmovements.h"

#include "common/stock/billtypes.h"
#include "common/stock/countedbills.h"
#include "common/stock/linestatement.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace Dovrak::Stock {

Status BillsOfLines::read(const QSqlDatabase &db, const MovementQuery &query)
{
    const Query::Condition bills = billConditionOf(query);
    BillLineStatement rows(db);
    Status done = rows.prepare(QStringLiteral("SELECT a.finterid, a.fdate, a.ftrantype, a.fstockid1, a.fstockid2"
                                              " FROM icstockbill AS a WHERE a.fcancellation = 0 AND a.ftrantype IN (%1)%2"
                                              " ORDER BY a.finterid")
                                   .arg(movingTypes(query.sidedTypes), bills.andClause()));
    if (done)
        done = rows.bind(0, bills.values());
    int stepped = SQLITE_ROW;
    while (done && (stepped = rows.step()) == SQLITE_ROW) {
        m_bills.push_back({.billId = rows.integer(0),
                           .stock1 = rows.integer(3),
                           .stock2 = rows.integer(4),
                           .date = dateOf(rows.text(1)),
                           .type = qint16(rows.integer(2)),
                           .hasStock1 = !rows.isNull(3),
                           .hasStock2 = !rows.isNull(4)});
    }
    if (done && stepped != SQLITE_DONE)
        return rows.failure();
    if (done && !m_bills.empty()) {
        // Bill ids are given out one after the other: a table of places costs a few bytes a bill.
        const qint64 span = m_bills.back().billId - m_bills.front().billId + 1;
        if (span <= qint64(m_bills.size()) * 4 && span < std::numeric_limits<qint32>::max()) {
            m_firstId = m_bills.front().billId;
            m_places.assign(size_t(span), -1);
            for (size_t k = 0; k < m_bills.size(); ++k)
                m_places[size_t(m_bills[k].billId - m_firstId)] = qint32(k);
        }
    }
    return done;
}

const BillOfLine *BillsOfLines::find(qint64 billId) const
{
    if (!m_places.empty()) {
        const qint64 at = billId - m_firstId;
        return at >= 0 && at < qint64(m_places.size()) && m_places[size_t(at)] >= 0 ? &m_bills[size_t(m_places[size_t(at)])]
                                                                                    : nullptr;
    }
    const auto found = std::lower_bound(m_bills.cbegin(), m_bills.cend(), billId,
                                        [](const BillOfLine &bill, qint64 id) { return bill.billId < id; });
    return found != m_bills.cend() && found->billId == billId ? &*found : nullptr;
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

// Hands on the movements of the statement's lines (item, bill, line, quantity, amount) whose bills
// count; false once `visit` asked to stop, `failed` set when a row could not be read.
bool visitItemLines(BillLineStatement &lines, const BillsOfLines &bills, const std::function<bool(const Movement &)> &visit,
                    Status &failed)
{
    Movement movement;
    int stepped = SQLITE_ROW;
    while ((stepped = lines.step()) == SQLITE_ROW) {
        const BillOfLine *bill = bills.find(lines.integer(1));
        if (!bill)
            continue;
        const BillType rule = countingRule(bill->type);
        movement.itemId = lines.integer(0);
        movement.billId = bill->billId;
        movement.lineId = lines.integer(2);
        movement.date = bills.date(*bill);
        movement.stock1 = bill->stock1;
        movement.stock2 = bill->stock2;
        const int sendingType = bill->type == BillTypeId::Transfer ? BillTypeId::TransferSending : bill->type;
        for (const auto &[sign, stockId, type] : {std::tuple(rule.signStock1, bill->stock1, int(bill->type)),
                                                  std::tuple(rule.signStock2, bill->stock2, sendingType)}) {
            if (sign == 0)
                continue;
            movement.stockId = stockId;
            movement.type = type;
            movement.qty = sign * lines.number(3);
            movement.amount = sign * lines.number(4);
            if (!visit(movement))
                return false;
        }
    }
    if (stepped != SQLITE_DONE)
        failed = lines.failure();
    return stepped == SQLITE_DONE;
}

} // namespace

Status forEachMovementByItem(const QSqlDatabase &db, const MovementQuery &query,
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

    // The covering item index holds every column read here, in this order.
    const QString columns = QStringLiteral("SELECT fitemid, finterid, fentryid, fqty, famount FROM icstockbillentry");
    const QString order = QStringLiteral(" ORDER BY fitemid, finterid, fentryid");
    BillLineStatement lines(db);
    Status failed;
    if (query.items.isAll()) {
        if (const Status prepared = lines.prepare(columns + order); !prepared)
            return prepared;
        visitItemLines(lines, bills, visit, failed);
        return failed;
    }
    if (const Status prepared = lines.prepare(columns + QStringLiteral(" WHERE fitemid = ?") + order); !prepared)
        return prepared;
    for (const qint64 id : std::as_const(ids)) {
        lines.reset();
        if (const Status bound = lines.bind(0, id); !bound)
            return bound;
        if (!visitItemLines(lines, bills, visit, failed))
            return failed;
    }
    return {};
}

} // namespace Dovrak::Stock
