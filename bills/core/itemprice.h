#pragma once

#include <QString>

#include <optional>

namespace Dovrak::Bills {

struct CodeRecord;

// Where the price of an item put into a bill line comes from (a field of the kind table).
enum class ItemPriceSource {
    // An item typed into the item cell brings its book cost when the price cell is empty or 0; the
    // items the item picker hands over set no price.
    BookCost,
    // Goods receipts: only while the system parameter gFPrice1 is 1, an item typed into the item
    // cell brings its purchase price (fInPrice) when the price cell is empty or 0, and every item
    // the item picker hands over brings it whatever the cell held. With gFPrice1 0 no price is set.
    PurchasePrice,
};

// How a kind prices the items entered into its lines, with the session's parameter.
//
//   const Bills::ItemPricing pricing{kind.itemPrice, settings.fPrice1 == 1};
//   if (const auto price = pricing.enteredItem(item, model.cell(row, priceColumn).text))
//       model.setCellText(row, priceColumn, QString::number(*price));
struct ItemPricing
{
    ItemPriceSource source = ItemPriceSource::BookCost;
    bool purchasePriceOption = false; // gFPrice1 1

    // The price an item typed into the item cell puts into a price cell that shows `priceText`;
    // none when the cell keeps what it shows.
    std::optional<double> enteredItem(const CodeRecord &item, const QString &priceText) const;
    // The price an item handed over by the item picker puts into its line's price cell (`inPrice`
    // its purchase price); none when the cell keeps what it shows.
    std::optional<double> importedItem(double inPrice) const;
};

// A price cell counts as empty when its trimmed text is empty or its leading number is 0 ("0.00",
// "0元" and a text that starts with no number all count as 0; "12元" counts as 12).
bool priceCellIsEmpty(const QString &text);

// The number a text starts with, after leading blanks; 0 when it starts with none.
double leadingNumber(const QString &text);

} // namespace Dovrak::Bills
