#pragma once

#include "common/platform/result.h"
#include "common/query/condition.h"
#include "common/query/ranges.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The one movement layer: how reports, cost runs and the period close read what bills moved. They
// read the bill tables themselves (icstockbill, icstockbillentry) through these functions and never
// with SQL of their own. A line moves stock as the bill-type table says (billtypes.h): a receipt (1)
// and a stocktake (5) at fstockid1 with their own signs, an issue (3) out of fstockid1, a transfer (9)
// into fstockid1 and, as type 10, out of fstockid2. Cancelled bills never count.
//
// Items are chosen by code through the item-code index first (icitem.fnumber): a range or a prefix
// becomes a list of item ids. The bills that count are read once into a table by id, then the lines
// once, through the covering item index of the bill lines where the query needs no more of a line
// (itemmovements.h says which way the lines come for which query). Sums by item and warehouse are made
// while the rows stream by.
//
//   Stock::MovementQuery query;
//   query.items.codes = {u"01"_s, u"02"_s};
//   query.from = from;
//   query.to = to;
//   Result<Stock::PlaceTotals> moved = Stock::sumMovements(db, query);
//   Result<Stock::PlaceTotals> opening = Stock::openingSums(db, query.items, from);
namespace Dovrak::Stock {

class OpeningStock;

// Which items: every item, or those whose code lies in a range, begins with a prefix, or is one of
// a list of ids; the conditions given must all hold.
struct ItemSelection
{
    Query::CodeRange codes{};
    Query::CodeRangeForm form = Query::CodeRangeForm::PrefixInclusive;
    QString prefix{}; // codes that begin with it (blanks around it do not count); ', % and _ are plain
    std::optional<QList<qint64>> ids{};

    bool isAll() const { return codes.isEmpty() && prefix.trimmed().isEmpty() && !ids; }
};

// The ids of the selected items, in ascending order, found through the item-code index. Every item
// when the selection is all.
Result<QList<qint64>> selectedItemIds(const QSqlDatabase &db, const ItemSelection &items);

// One movement of stock: a bill line at one warehouse.
struct Movement
{
    qint64 itemId = 0;
    qint64 stockId = 0;
    QString date;      // the bill's date as stored (ISO text), with MovementQuery::withDate
    int type = 0;      // the bill type; 10 for the sending side of a transfer
    double qty = 0;    // signed as the line moves the warehouse's stock
    double amount = 0; // signed as qty, with MovementQuery::withAmount
    qint64 billId = 0; // icstockbill.finterid
    qint64 lineId = 0; // icstockbillentry.fentryid, with MovementQuery::withLineId
    qint64 stock1 = 0; // the bill's warehouses as stored: receiving (or only) one, and a transfer's sending one
    qint64 stock2 = 0;
    bool marked = false; // whether the bill meets MovementQuery::marking

    // Filled only when MovementQuery::withDetail is set: the bill's fields but its number (status …
    // departmentId) also with MovementQuery::withBillFields, unitId also with MovementQuery::withUnit,
    // amountTax also with MovementQuery::withAmountTax, the bill's fields, its number and the memo also
    // with MovementQuery::withBillNoAndMemo.
    QString billNo{};
    int status = 0;       // the bill's audit flag (1 audited)
    qint64 projectId = 0; // the bill's project
    qint64 unitId = 0;    // the line's unit
    double price = 0;     // the line's price as stored
    QString memo{};       // the line's memo
    QString batchNo{};
    qint64 supplierId = 0; // the bill's supplier, customer and department
    qint64 customerId = 0;
    qint64 departmentId = 0;
    double amountTax = 0; // the line's famountTax as stored, unsigned (a sales line's 销售金额)
};

struct MovementQuery
{
    ItemSelection items{};
    QDate from{}; // bill dates from … to, both included; an invalid end leaves that side open
    QDate to{};
    bool checkedOnly = false; // audited bills only
    bool withDetail = false;  // read the detail fields of Movement as well
    // Also the stored types that move no current stock (2, 4, 6, 7, 8; no component writes them), each
    // at fstockid1 on its side of the bill-type table: a receiving type with the line's own sign, an
    // issuing one negated. The receive–issue reports count them so.
    bool sidedTypes = false;
    // The bill types read, of those that count as above; none names every one. A report of one type says
    // so here rather than in `bills`, so that its bills are counted and found through the index by type
    // and date.
    QList<int> billTypes{};
    // A further condition on the bill (table alias "a"), such as OpeningStock::billCondition("a").
    Query::Condition bills{};
    bool withUnit = false; // read Movement::unitId alone of the detail fields (withDetail reads it too)
    // Read Movement::amountTax (a sales line's 销售金额) alone of the line's own detail fields (withDetail
    // reads it too).
    bool withAmountTax = false;
    // Read the bill's own numbers alone of the detail fields (status, project, supplier, customer,
    // department; withDetail reads them and the bill's number). They come with the bill, once a bill,
    // so the lines are still read through the covering item index; a line's own fields (withUnit,
    // withAmountTax, withDetail) are not in it.
    bool withBillFields = false;
    // Read the bill's number and the line's memo with the bill's own numbers (withBillFields) alone of
    // the detail fields (withDetail reads them too): what a ledger shows of a line, without the line's
    // unit, price, batch and sales amount.
    bool withBillNoAndMemo = false;
    // Fill Movement::date. Handing each line its bill's date costs a summing report that never reads it
    // about a twentieth of its time (an item's lines come from bills of many dates, each a shared text
    // taken and let go); such a report leaves it out and finds the date empty.
    bool withDate = true;
    // With withDetail, read Movement::batchNo and Movement::amountTax as well. A list that shows neither
    // leaves them out, and finds them empty: two columns less to read on every line.
    bool withBatchAndTax = true;
    // Fill Movement::lineId and Movement::amount. A report that sums quantities alone leaves them out,
    // and finds them 0: each is a column less to read on every line.
    bool withLineId = true;
    bool withAmount = true;
    // A condition on the bill (table alias "a") whose outcome every movement of the bill carries in
    // Movement::marked, so that one pass can tell two kinds of bills apart (those before a period and
    // those within it, say); no condition marks nothing.
    Query::Condition marking{};
};

// Hands every movement of the query to `visit`, bill line by bill line; `visit` returns false to stop
// early. The lines of one item come in the order of bill and line, but where the line's own fields
// (withUnit, withAmountTax, withDetail) of every item are read with every line as stored
// (itemmovements.h says when): a saved edit stores its bill's lines anew after all others, so a caller
// that needs the order there sorts. Where no line's own fields are asked and every line is read, or the
// items are chosen, the items come one after the other in the order of their ids, all lines of one
// together (the order forEachMovementByItem promises always).
Status forEachMovement(const QSqlDatabase &db, const MovementQuery &query, const std::function<bool(const Movement &)> &visit);

// The ids of the items that stand on at least one line of the query (its items, dates, bill
// condition and types; the lines' quantities do not matter), ascending.
Result<QList<qint64>> itemsWithLines(const QSqlDatabase &db, const MovementQuery &query);

struct ItemStock
{
    qint64 itemId = 0;
    qint64 stockId = 0;
    friend bool operator==(const ItemStock &, const ItemStock &) = default;
};
inline size_t qHash(const ItemStock &key, size_t seed = 0)
{
    return ::qHash(std::pair<qint64, qint64>(key.itemId, key.stockId), seed);
}

struct QtyAmount
{
    double qty = 0;
    double amount = 0;
};

// The quantity and amount of each place (item and warehouse), added up plainly: what reports and the
// cost runs read, not a StockSum that knows what its figures miss.
using PlaceTotals = QHash<ItemStock, QtyAmount>;

// The movements of the query, summed by item and warehouse.
Result<PlaceTotals> sumMovements(const QSqlDatabase &db, const MovementQuery &query);

// One opening row of the opening-stock rule (openingstock.h): a tblStockbal row, as stored.
struct OpeningRow
{
    qint64 itemId = 0;
    qint64 stockId = 0;
    qint64 projectId = 0;
    qint64 unitId = 0; // the unit its quantity is in (funitid; 0 for none)
    double qty = 0;
    double amount = 0;
};

// Hands every opening row of the selected items to `visit`, row by row (for reports that judge each
// row on its own before they sum); `visit` returns false to stop early.
Status forEachOpeningRow(const QSqlDatabase &db, const ItemSelection &items,
                         const std::function<bool(const OpeningRow &)> &visit);
// The same, by the opening-stock rule `opening` the caller has read already.
Status forEachOpeningRow(const QSqlDatabase &db, const OpeningStock &opening, const ItemSelection &items,
                         const std::function<bool(const OpeningRow &)> &visit);

// Stock of the selected items at the start of `day`, by item and warehouse, from the one opening-stock
// rule (openingstock.h): the opening rows, plus the movements of the bills that count after them
// dated before `day` (`checkedOnly`: of audited bills only). An invalid day gives the opening rows alone.
Result<PlaceTotals> openingSums(const QSqlDatabase &db, const ItemSelection &items, const QDate &day, bool checkedOnly = false);

// Writes new prices into bill lines, as the cost runs do: a line's price, and its amount as its
// quantity times that price. The price is then the program's: the line reads as filled in
// (fPriceKept 0), so that a bill opened again takes the book cost anew when its item changes. A line
// that already holds the price, its amount and the mark is left as it is. Every bill whose lines the
// writer changed gets its change stamp (fChangeStamp) raised once in the writer's life, however many
// of its lines change and in whatever order they come, so that a window that loaded the bill before
// cannot save its old figures over the new ones; a bill none of whose lines changed keeps its stamp.
// One prepared statement on the connection's SQLite handle for all the lines of a run (hundreds of
// thousands), inside the caller's transaction; write the lines in their key order (bill, line), so
// that each page of the lines is visited once. Use one writer for one run.
//
//   Stock::LinePriceWriter writer(db);
//   for (const Priced &line : lines)
//       if (const Status written = writer.write(line.billId, line.lineId, line.price); !written)
//           return written;
class LinePriceWriter
{
public:
    explicit LinePriceWriter(const QSqlDatabase &db);
    ~LinePriceWriter();
    LinePriceWriter(const LinePriceWriter &) = delete;
    LinePriceWriter &operator=(const LinePriceWriter &) = delete;

    // Line `lineId` of bill `billId` (icstockbillentry.finterid, fentryid) takes `price`.
    Status write(qint64 billId, qint64 lineId, double price);

private:
    // Raises the change stamp of bill `billId` unless this writer raised it already.
    Status raiseStamp(qint64 billId);

    class Statement;
    std::unique_ptr<Statement> m_statement;
    std::unique_ptr<Statement> m_stamp;
    Status m_prepared;
    QSet<qint64> m_stamped;              // the bills whose stamps this writer raised
    std::optional<qint64> m_lastStamped; // of those, the last one
};

} // namespace Dovrak::Stock
