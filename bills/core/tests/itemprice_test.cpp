/*
 * Checks which price, if any, an item brings into a bill's line when it is typed or imported. A
 * typed case builds an ItemPricing from a source and an option, hands it an item whose two prices
 * differ and a cell in one of five states, and compares the optional price that comes back.
 * Imported items go through a second method that is given no cell, so what the line held cannot
 * matter there. The last test ties bill kinds 1 and 9 to the source they price by.
 */
#include "bills/core/billcell.h"
#include "bills/core/billkind.h"
#include "bills/core/codelookup.h"
#include "bills/core/itemprice.h"

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

// What a price cell holds when an item is typed into its line's item cell.
enum class PriceHeld { Empty, Blanks, Zero, Typed, FilledByTheProgram };

struct PriceCase
{
    const char *name;
    Bills::ItemPriceSource source;
    bool option; // gFPrice1 1
    PriceHeld held;
    // No value means the price in the cell is left alone, which is a different answer from a price
    // of 0.
    std::optional<double> entered;
};

void PrintTo(const PriceCase &c, std::ostream *out)
{
    *out << c.name;
}

Bills::BillCell heldPriceCell(PriceHeld held)
{
    switch (held) {
    case PriceHeld::Empty:
        return {};
    case PriceHeld::Blanks:
        return Bills::BillCell::text(u"   "_s);
    case PriceHeld::Zero:
        return Bills::BillCell::number(0);
    case PriceHeld::Typed:
        return Bills::BillCell::number(12);
    case PriceHeld::FilledByTheProgram:
        // The same 12 as a typed price, so the FilledPrice attached to the cell is all that tells
        // the two apart.
        return Bills::BillCell::number(12, Bills::FilledPrice{Bills::ItemPriceSource::BookCost, 5, 200, false});
    }
    return {};
}

class EnteredItemPrice : public ::testing::TestWithParam<PriceCase>
{ };

TEST_P(EnteredItemPrice, FollowsTheKindAndTheParameter)
{
    const PriceCase &c = GetParam();
    Bills::CodeRecord item;
    // The two sources get different amounts, so 8.5 or 7.25 in a result shows which one was read.
    item.inPrice = 8.5;
    item.bookCost = 7.25;
    const Bills::ItemPricing pricing{c.source, c.option};
    EXPECT_EQ(pricing.enteredItem(item, heldPriceCell(c.held)), c.entered);
}

const Bills::ItemPriceSource Purchase = Bills::ItemPriceSource::PurchasePrice;
const Bills::ItemPriceSource Book = Bills::ItemPriceSource::BookCost;

INSTANTIATE_TEST_SUITE_P(
    Cases, EnteredItemPrice,
    ::testing::Values(PriceCase{"ReceiptEmptyCell", Purchase, true, PriceHeld::Empty, 8.5},
                      PriceCase{"ReceiptBlanks", Purchase, true, PriceHeld::Blanks, 8.5},
                      PriceCase{"ReceiptZero", Purchase, true, PriceHeld::Zero, 8.5},
                      PriceCase{"ReceiptTypedPriceStays", Purchase, true, PriceHeld::Typed, std::nullopt},
                      PriceCase{"ReceiptFilledPriceFollowsTheItem", Purchase, true, PriceHeld::FilledByTheProgram, 8.5},
                      PriceCase{"ReceiptWithoutParameterNeverPriced", Purchase, false, PriceHeld::Empty, std::nullopt},
                      PriceCase{"CoreBookCostWhenEmpty", Book, false, PriceHeld::Empty, 7.25},
                      PriceCase{"CoreBookCostWhateverTheParameter", Book, true, PriceHeld::Zero, 7.25},
                      PriceCase{"CoreTypedPriceStays", Book, false, PriceHeld::Typed, std::nullopt},
                      PriceCase{"CoreFilledPriceFollowsTheItem", Book, false, PriceHeld::FilledByTheProgram, 7.25}),
    [](const ::testing::TestParamInfo<PriceCase> &info) { return std::string(info.param.name); });

TEST(ImportedItemPrice, OnlyAReceiptWithTheParameterSetsItWhateverTheCellHeld)
{
    EXPECT_EQ((Bills::ItemPricing{Purchase, true}.importedItem(8.5)), 8.5);
    EXPECT_EQ((Bills::ItemPricing{Purchase, true}.importedItem(0)), 0.0) << "an item without purchase price gives 0";
    EXPECT_EQ((Bills::ItemPricing{Purchase, false}.importedItem(8.5)), std::nullopt);
    // The option is on and still nothing is set: for imported items the source has to fit as well.
    EXPECT_EQ((Bills::ItemPricing{Book, true}.importedItem(8.5)), std::nullopt);
}

TEST(ReceiptKind, PricesItemsByThePurchasePrice)
{
    EXPECT_EQ(Bills::billKind(1).itemPrice, Purchase);
    EXPECT_EQ(Bills::billKind(9).itemPrice, Book);
}

} // namespace
