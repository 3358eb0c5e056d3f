#include "main/core/costing/fifoengine.h"

#include "common/db/numbers.h"

#include <algorithm>
#include <cmath>

namespace Dovrak::Costing {

namespace {

// The date opening rows count as: older than every bill.
const QDate OpeningDate(1900, 1, 1);

bool inRange(const QDate &date, const DateRange &range)
{
    return (!range.start.isValid() || date >= range.start) && (!range.end.isValid() || date <= range.end);
}

double quantityOnHand(const FifoItem &item)
{
    double onHand = 0;
    for (const LayerSource &opening : item.openings)
        onHand += opening.qty;
    for (const LayerSource &receipt : item.receipts)
        onHand += receipt.qty;
    for (const IssueLine &issue : item.issues)
        onHand -= issue.qty;
    return onHand;
}

// Receipts and openings, newest first; the openings come last.
QList<LayerSource> newestFirst(const FifoItem &item)
{
    QList<LayerSource> sources;
    sources.reserve(item.receipts.size() + item.openings.size());
    sources += item.receipts;
    for (LayerSource opening : item.openings) {
        opening.date = OpeningDate;
        opening.billId = 0;
        sources.append(opening);
    }
    std::stable_sort(sources.begin(), sources.end(), [](const LayerSource &a, const LayerSource &b) {
        if (a.date != b.date)
            return a.date > b.date;
        if (a.billId != b.billId)
            return a.billId > b.billId;
        return a.lineId > b.lineId;
    });
    return sources;
}

// The layers that hold `needed` (the stock on hand plus the range's issues), counted back from the
// newest source. When the sources run out first the layers hold less.
QList<FifoLayer> makeLayers(const FifoItem &item, double needed, const Stock::ZeroRule &zero)
{
    QList<FifoLayer> layers;
    for (const LayerSource &source : newestFirst(item)) {
        if (needed <= 0 || zero.isZeroQuantity(needed))
            break;
        if (source.qty == 0)
            continue;
        const double qty = source.qty >= needed ? needed : source.qty;
        needed = source.qty >= needed ? 0 : needed - source.qty;
        layers.append({qty, Round(qty * source.amount / source.qty, 2), 0});
    }
    for (FifoLayer &layer : layers)
        layer.price = layer.qty != 0 ? layer.amount / layer.qty : 0;
    return layers;
}

QList<FifoEntry> rangeEntries(const FifoItem &item, const DateRange &range)
{
    QList<IssueLine> lines;
    lines.reserve(item.issues.size());
    for (const IssueLine &issue : item.issues) {
        if (inRange(issue.date, range))
            lines.append(issue);
    }
    std::stable_sort(lines.begin(), lines.end(), [](const IssueLine &a, const IssueLine &b) {
        if (a.date != b.date)
            return a.date < b.date;
        if (a.billId != b.billId)
            return a.billId < b.billId;
        return a.entryId < b.entryId;
    });
    QList<FifoEntry> entries;
    entries.reserve(lines.size());
    for (const IssueLine &line : lines)
        entries.append({line.billId, line.entryId, line.qty, line.qty, 0, QString(), 0});
    return entries;
}

QString setOffRecord(double qty, const FifoEntry &red)
{
    return QStringLiteral(";%1,%2,%3").arg(decimalText(qty)).arg(red.billId).arg(red.entryId);
}

// Sets the red entry off against the blue one; true when the red entry is used up.
bool setOff(FifoEntry &red, FifoEntry &blue)
{
    const double blueQty = blue.qty;
    if (-red.qty > blueQty) {
        blue.redQty -= blueQty;
        blue.qty = 0;
        blue.redInfo += setOffRecord(-blueQty, red);
        red.qty += blueQty;
        return false;
    }
    blue.redQty += red.qty;
    blue.qty += red.qty;
    blue.redInfo += setOffRecord(red.qty, red);
    red.qty = 0;
    return true;
}

// A red line is set off first against the latest blue lines before it, then against the earliest
// ones after it.
void setOffRedLines(QList<FifoEntry> &entries)
{
    const qsizetype count = entries.size();
    for (qsizetype red = count - 1; red >= 0; --red) {
        for (qsizetype blue = red - 1; blue >= 0 && entries[red].qty < 0; --blue) {
            if (entries[blue].qty > 0 && setOff(entries[red], entries[blue]))
                break;
        }
    }
    for (qsizetype red = 0; red < count; ++red) {
        for (qsizetype blue = red + 1; blue < count && entries[red].qty < 0; ++blue) {
            if (entries[blue].qty > 0 && setOff(entries[red], entries[blue]))
                break;
        }
    }
}

// Takes the entry's remaining quantity from the layer (or gives a negative one back to it).
void useUp(FifoLayer &layer, double &remaining)
{
    if (remaining > layer.qty) {
        remaining -= layer.qty;
        layer.qty = 0;
        layer.amount = 0;
    } else {
        layer.qty -= remaining;
        layer.amount = layer.qty * layer.price;
        remaining = 0;
    }
}

// Costs the entry on its quantity as on the bill, oldest layer first, and uses the layers up by what
// it still takes. False when there is no layer at all to price a quantity by.
bool costEntry(FifoEntry &entry, QList<FifoLayer> &layers)
{
    const double qty = entry.oldQty;
    double remaining = entry.qty;
    double taken = 0;
    double amount = 0;
    bool costed = false;
    qsizetype lastMet = -1;
    for (qsizetype k = layers.size() - 1; k >= 0 && !costed; --k) {
        FifoLayer &layer = layers[k];
        if (layer.qty == 0)
            continue;
        lastMet = k;
        if (qty < 0) {
            // A red entry is costed at the first layer it meets, at that layer's price.
            amount = layer.qty > 0 && -qty <= layer.qty ? Round(qty * layer.amount / layer.qty, 6) : Round(qty * layer.price, 6);
            costed = true;
        } else if (std::fabs(qty) > taken + layer.qty) {
            taken += layer.qty;
            amount += layer.amount;
        } else {
            amount += Round((qty - taken) * layer.amount / layer.qty, 6);
            costed = true;
        }
        useUp(layer, remaining);
    }
    if (!costed && qty != 0) {
        if (layers.isEmpty())
            return false;
        // The layers cannot reach the entry's quantity: the rest at the last price the walk met.
        const double price = lastMet >= 0 ? layers[lastMet].price : layers.first().price;
        amount += Round((qty - taken) * price, 6);
    }
    entry.amount = amount;
    return true;
}

} // namespace

Result<FifoPricing> priceFifo(const FifoItem &item, const DateRange &range, const Stock::ZeroRule &zero)
{
    const double onHand = quantityOnHand(item);
    if (zero.isBelowZero(onHand))
        return Result<FifoPricing>::refused(FifoRefusal::NegativeStock);

    FifoPricing pricing;
    pricing.entries = rangeEntries(item, range);
    double issuedInRange = 0;
    for (const FifoEntry &entry : pricing.entries)
        issuedInRange += entry.oldQty;
    pricing.layers = makeLayers(item, onHand + issuedInRange, zero);

    setOffRedLines(pricing.entries);
    pricing.prices.reserve(pricing.entries.size());
    for (FifoEntry &entry : pricing.entries) {
        if (!costEntry(entry, pricing.layers))
            return Result<FifoPricing>::refused(FifoRefusal::NoLayer);
        if (entry.oldQty != 0)
            pricing.prices.append({entry.billId, entry.entryId, Round(entry.amount / entry.oldQty, 9)});
    }
    return pricing;
}

} // namespace Dovrak::Costing
