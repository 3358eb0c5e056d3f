/*
 * Decides whether an entered item changes its line's price, from the kind's source and the
 * session's option; no value means the cell is left alone.
 */
#include "bills/core/itemprice.h"

#include "bills/core/billcell.h"
#include "bills/core/codelookup.h"
#include "common/db/numbers.h"

namespace Dovrak::Bills {

std::optional<double> ItemPricing::enteredItem(const CodeRecord &item, const BillCell &price) const
{
    const std::optional<double> held = price.number();
    // An unmarked 40 counts as typed and stays; a 40 marked filled gives way to the new item's
    // price.
    const bool typed = held && !isZero(*held) && !price.filled;
    if (typed)
        return std::nullopt;
    switch (source) {
    case ItemPriceSource::BookCost:
        return item.bookCost;
    case ItemPriceSource::PurchasePrice:
        if (purchasePriceOption)
            return item.inPrice;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<double> ItemPricing::importedItem(double inPrice) const
{
    if (source == ItemPriceSource::PurchasePrice && purchasePriceOption)
        return inPrice;
    return std::nullopt;
}

} // namespace Dovrak::Bills
