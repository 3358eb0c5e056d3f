#pragma once

#include "common/platform/result.h"
#include "common/stock/billmovements.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The movement layer (billmovements.h) read item by item, for work that goes through the items one at
// a time and holds no more than one item's lines (the first-in-first-out cost run). The lines are read
// through the covering item index of the bill lines alone, in the order of item, bill and line; what
// they need of their bills (date, type, warehouses) comes from a table of the bills that count, read
// once beforehand — a few bytes a bill, against a look-up of the bill for every line.
//
//   Stock::MovementQuery query;
//   query.items.ids = ids;
//   query.bills = opening.billCondition(u"a"_s);
//   Stock::forEachMovementByItem(db, query, [&](const Stock::Movement &line) { … return true; });
namespace Dovrak::Stock {

// What a line read through the item index needs of its bill (32 bytes: a year's bills are held).
struct BillOfLine
{
    qint64 billId = 0;
    qint64 stock1 = 0; // the receiving (or only) warehouse; 0 when empty
    qint64 stock2 = 0; // a transfer's sending warehouse; 0 when empty
    qint32 date = 0;   // its place among the dates of BillsOfLines
    qint16 type = 0;
    bool hasStock1 = false; // whether fstockid1 holds a value (an empty one is a warehouse of its own)
    bool hasStock2 = false;
};

// The bills that count for a movement query — not cancelled, of a type that moves stock (or stands on
// a side, with sidedTypes), within its dates, audited where it asks, meeting its bill condition; its
// items do not matter — read once into a table by id, their dates kept once each.
class BillsOfLines
{
public:
    Status read(const QSqlDatabase &db, const MovementQuery &query);

    // The bill `billId`, or null when it does not count.
    const BillOfLine *find(qint64 billId) const;
    // The bill's date as stored.
    const QString &date(const BillOfLine &bill) const { return m_dates.at(bill.date); }

private:
    qint32 dateOf(std::string_view stored);

    std::vector<BillOfLine> m_bills; // by id
    // Where the bills are numbered densely (ids from m_firstId, few gaps), the place in m_bills of each
    // id (-1 for none): a line's bill is then found without a search.
    std::vector<qint32> m_places;
    qint64 m_firstId = 0;
    QList<QString> m_dates;
    std::map<std::string, qint32, std::less<>> m_dateIndex;
    std::map<std::string, qint32, std::less<>>::const_iterator m_lastDate = m_dateIndex.end();
};

// Hands every movement of the query to `visit` as forEachMovement does (the same lines, signs and
// conditions, the bill condition on table alias "a"), but in the order of the item id, and within an
// item in the order of bill and line; `visit` returns false to stop early. Only the plain fields of
// Movement are filled: the query's withDetail and withUnit are not read.
Status forEachMovementByItem(const QSqlDatabase &db, const MovementQuery &query,
                             const std::function<bool(const Movement &)> &visit);

} // namespace Dovrak::Stock
