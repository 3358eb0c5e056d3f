#include "bills/core/billkind.h"
#include "bills/core/codelookup.h"
#include "bills/core/itemprice.h"

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

struct PriceCase
{
    const char *name;
    Bills::ItemPriceSource source;
    bool option;       // gFPrice1 1
    QString priceText; // what the price cell shows
    std::optional<double> entered;
};

class EnteredItemPrice : public ::testing::TestWithParam<PriceCase>
{ };

TEST_P(EnteredItemPrice, FollowsTheKindAndTheParameter)
{
    const PriceCase &c = GetParam();
    Bills::CodeRecord item;
    item.inPrice = 8.5;
    item.bookCost = 7.25;
    const Bills::ItemPricing pricing{c.source, c.option};
    EXPECT_EQ(pricing.enteredItem(item, c.priceText), c.entered);
}

const Bills::ItemPriceSource Purchase = Bills::ItemPriceSource::PurchasePrice;
const Bills::ItemPriceSource Book = Bills::ItemPriceSource::BookCost;

INSTANTIATE_TEST_SUITE_P(Cases, EnteredItemPrice,
                         ::testing::Values(PriceCase{"ReceiptEmptyCell", Purchase, true, u""_s, 8.5},
                                           PriceCase{"ReceiptBlanks", Purchase, true, u"   "_s, 8.5},
                                           PriceCase{"ReceiptZero", Purchase, true, u"0"_s, 8.5},
                                           PriceCase{"ReceiptZeroWithDecimals", Purchase, true, u"0.00"_s, 8.5},
                                           PriceCase{"ReceiptTextWithoutNumber", Purchase, true, u"元"_s, 8.5},
                                           PriceCase{"ReceiptTypedPriceStays", Purchase, true, u"12"_s, std::nullopt},
                                           PriceCase{"ReceiptLeadingNumberStays", Purchase, true, u"12元"_s, std::nullopt},
                                           PriceCase{"ReceiptWithoutParameterNeverPriced", Purchase, false, u""_s, std::nullopt},
                                           PriceCase{"CoreBookCostWhenEmpty", Book, false, u""_s, 7.25},
                                           PriceCase{"CoreBookCostWhateverTheParameter", Book, true, u"0"_s, 7.25},
                                           PriceCase{"CoreTypedPriceStays", Book, false, u"3"_s, std::nullopt}),
                         [](const ::testing::TestParamInfo<PriceCase> &info) { return std::string(info.param.name); });

TEST(ImportedItemPrice, OnlyAReceiptWithTheParameterSetsItWhateverTheCellHeld)
{
    EXPECT_EQ((Bills::ItemPricing{Purchase, true}.importedItem(8.5)), 8.5);
    EXPECT_EQ((Bills::ItemPricing{Purchase, true}.importedItem(0)), 0.0) << "an item without purchase price gives 0";
    EXPECT_EQ((Bills::ItemPricing{Purchase, false}.importedItem(8.5)), std::nullopt);
    EXPECT_EQ((Bills::ItemPricing{Book, true}.importedItem(8.5)), std::nullopt);
}

TEST(LeadingNumber, ReadsTheNumberATextStartsWith)
{
    const std::pair<QString, double> cases[] = {
        {u"12"_s, 12},   {u" 2.5 "_s, 2.5}, {u"12元"_s, 12}, {u"-3.5x"_s, -3.5}, {u".5"_s, 0.5},
        {u"1e2"_s, 100}, {u"1e"_s, 1},      {u"abc"_s, 0},   {u""_s, 0},         {u"-"_s, 0},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_DOUBLE_EQ(Bills::leadingNumber(text), expected) << text.toStdString();
}

TEST(ReceiptKind, PricesItemsByThePurchasePrice)
{
    EXPECT_EQ(Bills::billKind(1).itemPrice, Purchase);
    EXPECT_EQ(Bills::billKind(9).itemPrice, Book);
}

} // namespace
