#pragma once

#include "common/platform/result.h"
#include "common/stock/billmovements.h"
#include "common/stock/idplaces.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <map>
#include <string>
#include <string_view>
#include <vector>

// The table of the bills that count for a movement query, read once so that a line's bill is found by
// its id without a look-up in the database for every line: the movement layer (itemmovements.h) and the
// stock rebuild find lines' bills in it.
//
//   Stock::BillsOfLines bills;
//   if (const Status read = bills.read(db, query); !read)
//       return read;
//   if (const Stock::BillOfLine *bill = bills.find(line.billId))
//       … bill->type, bill->stock1, bills.date(*bill) …
namespace Dovrak::Stock {

// What a line needs of its bill (24 bytes: a year's bills are held).
struct BillOfLine
{
    qint64 stock1 = 0;          // the receiving (or only) warehouse; 0 when empty
    qint64 stock2 = 0;          // a transfer's sending warehouse; 0 when empty
    qint32 date = 0;            // its place among the dates of BillsOfLines
    qint16 type = 0;            // the bill type (never 0: opening data moves no stock)
    bool hasStock1 : 1 = false; // whether fstockid1 holds a value (an empty one is a warehouse of its own)
    bool hasStock2 : 1 = false;
    bool marked : 1 = false; // whether the bill meets MovementQuery::marking
};

// The bill's own detail fields, read only when the query asks for them (40 bytes; its number, only
// where the query reads it, is kept apart).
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
// items do not matter — read once into a list in the order of their ids (IdPlaces finds a bill's
// place by its id), their dates kept once each, each combination of their fields once. They are read
// through the index by type and date, or in one pass over every bill where the query's dates hold two
// fifths of the stored bills or more.
class BillsOfLines
{
public:
    Status read(const QSqlDatabase &db, const MovementQuery &query);

    // The bill `billId`, or null when it does not count.
    const BillOfLine *find(qint64 billId) const
    {
        const qint64 place = m_places.find(billId);
        return place >= 0 ? &bill(size_t(place)) : nullptr;
    }
    // The detail of a bill that find() gave, when the query asked for it.
    const BillDetailOfLine &detail(const BillOfLine &bill) const
    {
        return m_details[size_t(static_cast<const BillWithDetail &>(bill).detail)];
    }
    // The number of a bill that find() gave, when the query reads it (readsBillNoAndMemo).
    const QString &billNo(const BillOfLine &bill) const
    {
        return m_billNos[size_t(static_cast<const BillWithDetail *>(&bill) - m_detailed.data())];
    }
    // The bill's date as stored.
    const QString &date(const BillOfLine &bill) const { return m_dates.at(bill.date); }

    // How many bills count, and their ids in ascending order.
    qint64 count() const { return qint64(m_places.ids().size()); }
    const std::vector<qint64> &ids() const { return m_places.ids(); }
    // How many runs of consecutive ids they make.
    qint64 runs() const { return m_places.runs(); }

private:
    // The bill at `place` in the order of the ids.
    const BillOfLine &bill(size_t place) const { return m_withDetail ? m_detailed[place] : m_bills[place]; }
    qint32 dateOf(std::string_view stored);

    // The bills in the order of their ids, without or with their detail (as the query asks, the other
    // list empty).
    std::vector<BillOfLine> m_bills;
    std::vector<BillWithDetail> m_detailed;
    std::vector<BillDetailOfLine> m_details; // each combination of the bills' fields once
    std::vector<QString> m_billNos;          // beside m_detailed, where the query reads them
    IdPlaces m_places;                       // the bills' ids, and the place of each
    bool m_withDetail = false;
    QList<QString> m_dates;
    std::map<std::string, qint32, std::less<>> m_dateIndex;
    std::map<std::string, qint32, std::less<>>::const_iterator m_lastDate = m_dateIndex.end();
};

} // namespace Dovrak::Stock
