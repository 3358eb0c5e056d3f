#pragma once

#include "common/platform/result.h"
#include "common/stock/billmovements.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <bit>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// How the movement layer (billmovements.h) reads bill lines, as the stock rebuild and the plain
// readings of the benchmarks do: where every item is asked, the bills that count are read once into a
// table by id (a few bytes a bill), then the lines once, each line's bill found in that table by its
// id, without a look-up of the bill in the database for every line. Where the lines come from depends
// on what the query needs:
//
//   - chosen items: each item's lines through the item index of the bill lines, item by item, each line
//     joined to its bill (a few items' lines are far fewer than the bills that count, which are then
//     not read into a table);
//   - chosen items that are half the items or more, the line's own fields not asked: as every item
//     through the covering item index, the lines of the other items passed over;
//   - every item, and the bills that count are few or stand together (a month's, say): the lines of
//     those bills alone, through the index of the lines by bill, in the order of bill and line;
//   - else every item, the line's own fields not asked (unit, price, memo, …): every line through the
//     covering item index, in the order of item, bill and line;
//   - else every item, the line's own fields asked: every line as stored in the table, which is the
//     order of bill and line only until a bill is edited (a saved edit stores the bill's lines anew,
//     after every other line). Read through the index of the lines by bill instead, the lines cost a
//     quarter more.
//
// In the order of the item, an item's sums stay in the caches while its lines go by. The lines of an
// item come in the order of bill and line in every way but the last.
//
//   Stock::MovementQuery query;
//   query.items.ids = ids;
//   query.bills = opening.billCondition(u"a"_s);
//   Stock::forEachMovementByItem(db, query, [&](const Stock::Movement &line) { … return true; });
namespace Dovrak::Stock {

// What a line needs of its bill (24 bytes: a year's bills are held).
struct BillOfLine
{
    qint64 stock1 = 0; // the receiving (or only) warehouse; 0 when empty
    qint64 stock2 = 0; // a transfer's sending warehouse; 0 when empty
    qint32 date = 0;   // its place among the dates of BillsOfLines
    qint16 type = 0;   // the bill type (never 0: opening data moves no stock)
    bool hasStock1 : 1 = false; // whether fstockid1 holds a value (an empty one is a warehouse of its own)
    bool hasStock2 : 1 = false;
    bool marked : 1 = false; // whether the bill meets MovementQuery::marking
};

// The bill's own detail fields, read only when the query asks for them (40 bytes; its number, only
// with withDetail, is kept apart).
struct BillDetailOfLine
{
    qint64 projectId = 0;
    qint64 supplierId = 0;
    qint64 customerId = 0;
    qint64 departmentId = 0;
    int status = 0;

    friend bool operator==(const BillDetailOfLine &, const BillDetailOfLine &) = default;
};

inline size_t qHash(const BillDetailOfLine &detail, size_t seed = 0)
{
    return qHashMulti(seed, detail.projectId, detail.supplierId, detail.customerId, detail.departmentId, detail.status);
}

// A bill with the place of its detail fields, where the query asks for them (32 bytes, aligned so
// that a record never straddles two cache lines). Bills share a few projects, suppliers, customers and
// departments, so each combination of them is kept once: the lines of every item come in the order
// of the item, each finding its bill far from the last, and the bills and their fields stay in the
// processor's caches better than bills that carry their fields.
struct alignas(32) BillWithDetail : BillOfLine
{
    qint32 detail = 0; // into BillsOfLines' combinations
};

// The bills that count for a movement query — not cancelled, of a type that moves stock (or stands on
// a side, with sidedTypes), within its dates, audited where it asks, meeting its bill condition; its
// items do not matter — read once into a list in the order of their ids, their dates kept once each.
// Where the bill ids are dense (as they are given out one after the other) a bit for each id tells
// whether its bill counts and, with a count for every 64 ids, where it stands: under a bit and a half
// an id, so that a year's bills stay in the processor's nearest cache and a line of a bill that does
// not count is passed over without a wait on memory. Else the ids are searched.
class BillsOfLines
{
public:
    Status read(const QSqlDatabase &db, const MovementQuery &query);

    // The bill `billId`, or null when it does not count.
    const BillOfLine *find(qint64 billId) const
    {
        if (m_dense) {
            const qint64 place = densePlace(billId);
            return place >= 0 ? &bill(size_t(place)) : nullptr;
        }
        return findSparse(billId);
    }
    // The detail of a bill that find() gave, when the query asked for it.
    const BillDetailOfLine &detail(const BillOfLine &bill) const
    {
        return m_details[size_t(static_cast<const BillWithDetail &>(bill).detail)];
    }
    // The number of a bill that find() gave, when the query asked for the detail.
    const QString &billNo(const BillOfLine &bill) const
    {
        return m_billNos[size_t(static_cast<const BillWithDetail *>(&bill) - m_detailed.data())];
    }
    // The bill's date as stored.
    const QString &date(const BillOfLine &bill) const { return m_dates.at(bill.date); }

    // How many bills count, and their ids in ascending order.
    qint64 count() const { return m_count; }
    const std::vector<qint64> &ids() const { return m_ids; }
    // How many runs of consecutive ids they make.
    qint64 runs() const { return m_runs; }

private:
    // The bill at `place` in the order of the ids.
    const BillOfLine &bill(size_t place) const { return m_withDetail ? m_detailed[place] : m_bills[place]; }
    // Where the ids are dense: the place of bill `billId` in the order of the ids, -1 when it does not
    // count.
    qint64 densePlace(qint64 billId) const
    {
        const quint64 at = quint64(billId - m_firstId);
        const size_t word = size_t(at / 64);
        if (word >= m_counted.size())
            return -1;
        const quint64 bits = m_counted[word];
        const quint64 bit = quint64(1) << (at % 64);
        if ((bits & bit) == 0)
            return -1;
        return m_countedBefore[word] + std::popcount(bits & (bit - 1));
    }
    // Puts the bills as read into the order of their ids, and where the ids are dense notes each one's
    // place by its id.
    void placeById();
    const BillOfLine *findSparse(qint64 billId) const;
    qint32 dateOf(std::string_view stored);

    // The bills in the order of their ids, without or with their detail (as the query asks, the other
    // list empty).
    std::vector<BillOfLine> m_bills;
    std::vector<BillWithDetail> m_detailed;
    std::vector<BillDetailOfLine> m_details; // each combination of the bills' fields once
    std::vector<QString> m_billNos;    // beside m_detailed, with withDetail
    std::vector<qint64> m_ids;         // beside them
    // Where the ids are dense: a bit for each id from m_firstId on, set for a bill that counts, and for
    // each 64 ids the bills that count before them. A bill's place is the count of those before it.
    std::vector<quint64> m_counted;
    std::vector<qint32> m_countedBefore;
    bool m_withDetail = false;
    bool m_dense = false;
    qint64 m_firstId = 0;
    qint64 m_count = 0;
    qint64 m_runs = 0;
    QList<QString> m_dates;
    std::map<std::string, qint32, std::less<>> m_dateIndex;
    std::map<std::string, qint32, std::less<>>::const_iterator m_lastDate = m_dateIndex.end();
};

// Hands every movement of the query to `visit` as forEachMovement does (the same lines, signs and
// conditions, the bill condition on table alias "a"), but always in the order of the item id, and
// within an item in the order of bill and line; `visit` returns false to stop early. Only the plain
// fields of Movement are filled (and `marked`): the query's withDetail, withBillFields, withUnit and
// withAmountTax are not read.
Status forEachMovementByItem(const QSqlDatabase &db, const MovementQuery &query,
                             const std::function<bool(const Movement &)> &visit);

} // namespace Dovrak::Stock
