#pragma once

#include <optional>

namespace Dovrak::Bills {

struct BillCell;
struct CodeRecord;

// Where the price of an item put into a bill line comes from (a field of the kind table).
enum class ItemPriceSource {
    // An item typed into the item cell, or handed over by the item picker, brings its book cost.
    BookCost,
    // Goods receipts: only while the system parameter gFPrice1 is 1, an item typed into the item
    // cell brings its purchase price (fInPrice), and every item the item picker hands over brings it
    // whatever the cell held. With gFPrice1 0 no price is set.
    PurchasePrice,
};

// How a kind prices the items entered into its lines, with the session's parameter.
//
//   const Bills::ItemPricing pricing{kind.itemPrice, settings.fPrice1 == 1};
//   if (const auto price = pricing.enteredItem(item, model.cell(row, priceColumn)))
//       ...
struct ItemPricing
{
    ItemPriceSource source = ItemPriceSource::BookCost;
    bool purchasePriceOption = false; // gFPrice1 1

    // The price an item typed into the item cell puts into the line's price cell `price`: the
    // kind's price when the cell holds no price, 0, or a price the program put there (it follows the
    // item it was taken from); none when the cell keeps a price the user typed.
    std::optional<double> enteredItem(const CodeRecord &item, const BillCell &price) const;
    // The price an item handed over by the item picker puts into its line's price cell (`inPrice`
    // its purchase price); none when the cell keeps what it shows.
    std::optional<double> importedItem(double inPrice) const;
};

} // namespace Dovrak::Bills
