#pragma once

#include "common/platform/result.h"
#include "common/stock/zerorule.h"

#include <QDate>
#include <QList>
#include <QString>

namespace Dovrak::Costing {

// First-in-first-out pricing of one item's issue lines over plain values, without a database.
//
// The item's stock is a pile of layers: each goods receipt line is a layer with its quantity and
// amount, the opening balance rows are the oldest layers. Counting back from the newest receipt,
// the layers that still hold stock when the range begins are those that cover the quantity on hand
// now plus the quantity issued in the range; the range's issue lines, in date order, then use them up
// oldest first and each is priced by what it used. Warehouses are not distinguished; stocktakes and
// transfers do not enter.
//
//   FifoItem item;
//   item.openings = …; item.receipts = …; item.issues = …;   // every line of the item, any date
//   const Result<FifoPricing> priced = priceFifo(item, {start, end}, Stock::ZeroRule(quantityDecimals));
//   for (const FifoPrice &line : priced->prices) …             // write price and amount to the line

// A receipt line or an opening balance row: what a layer can be made of.
struct LayerSource
{
    QDate date;     // the bill's date; opening rows count as 1900-01-01
    double qty = 0; // negative for a red receipt line
    double amount = 0;
    qint64 billId = 0; // 0 for an opening row
    qint64 lineId = 0; // the bill line's id, or the balance row's id: the last tie-breaker
};

// An issue line (bill type 3) of the item.
struct IssueLine
{
    QDate date;
    qint64 billId = 0;
    qint64 entryId = 0;
    double qty = 0; // negative for a red line
};

// What the pricing reads of one item.
struct FifoItem
{
    QList<LayerSource> openings; // every balance row of the item, whatever its year or period
    QList<LayerSource> receipts; // every uncancelled receipt line, of any date
    QList<IssueLine> issues;     // every uncancelled issue line, of any date
};

struct DateRange
{
    QDate start; // both ends included
    QDate end;
};

// A layer as the walk leaves it: what it still holds.
struct FifoLayer
{
    double qty = 0;
    double amount = 0;
    double price = 0; // amount ÷ quantity as the layer was made; 0 for a layer of quantity 0
};

// An issue line of the range as the walk leaves it (the work row of the line).
struct FifoEntry
{
    qint64 billId = 0;
    qint64 entryId = 0;
    double oldQty = 0; // the line's quantity as on the bill; the line is costed on it
    double qty = 0;    // what is left to take from (or, if negative, give back to) the layers once red
                       // and blue lines are set off against each other
    double redQty = 0; // on a blue line: the quantity red lines set off against it, negative
    QString redInfo;   // on a blue line: ";quantity,billId,entryId" per set-off, a record only
    double amount = 0; // the line's first-in-first-out cost
};

// The price of one issue line: the line gets `price` and the amount `qty × price` of its own quantity.
struct FifoPrice
{
    qint64 billId = 0;
    qint64 entryId = 0;
    double price = 0;
};

struct FifoPricing
{
    QList<FifoPrice> prices;  // one per issue line of the range whose quantity is not 0, in entry order
    QList<FifoLayer> layers;  // newest first, as made
    QList<FifoEntry> entries; // by date, bill and line
};

// Why an item cannot be priced.
enum class FifoRefusal {
    NegativeStock = 1, // more issued than received and opened: the item's stock needs adjusting first
    NoLayer,           // issue lines to price but no receipt or opening with a quantity to price them by
};

// Prices the item's issue lines dated within `range`. Nothing is priced, and the item is refused,
// when the quantity on hand (openings + receipts − issues, all dates) shows as negative under `zero`
// (the quantity decimals of the account set).
//
// Where the walk as first written had no sound answer, it takes these:
// - a layer source of quantity 0 is passed over (it cannot give a price);
// - a red entry is costed at the first layer it meets, at that layer's price, and gives its quantity
//   back to that layer, however large it is;
// - an entry whose quantity the remaining layers cannot reach takes the rest at the price of the last
//   layer the walk met (or, when no layer holds anything any more, of the item's newest layer): never
//   price 0 for stock that was issued;
// - ties in dates fall to the bill id, then to the line id (or the balance row's id).
Result<FifoPricing> priceFifo(const FifoItem &item, const DateRange &range, const Stock::ZeroRule &zero);

} // namespace Dovrak::Costing
