// The sums by item and warehouse: one entry per key whatever the ids, listed by item in the order of
// the ids and within an item in the order first met, through the growth of the tables.

#include "reports/stocksummary/itemstocksums.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <limits>

namespace {

namespace SS = Dovrak::StockSummary;
using Dovrak::Stock::ItemStock;

struct ItemStockSumsTestSums
{
    double qty = 0;
    int lines = 0;
};

// "item@stock lines/qty" for every entry, as items() hands them on.
QStringList itemStockSumsListed(SS::ItemStockSums<ItemStockSumsTestSums> &sums)
{
    QStringList listed;
    for (const auto &item : sums.items()) {
        for (const auto &entry : item.entries)
            listed.append(
                QStringLiteral("%1@%2 %3/%4").arg(item.itemId).arg(entry.stockId).arg(entry.sums.lines).arg(entry.sums.qty));
    }
    return listed;
}

TEST(ItemStockSums, EachKeyHasOneEntryByItemInTheOrderOfTheIdsThenAsFirstMet)
{
    SS::ItemStockSums<ItemStockSumsTestSums> sums;
    EXPECT_TRUE(sums.isEmpty());
    EXPECT_EQ(sums.find(ItemStock{1, 1}), nullptr);
    const qint64 big = std::numeric_limits<qint64>::max();
    // Ids of any value, the same item in two warehouses and the same warehouse for two items, an item
    // met again after others.
    const ItemStock keys[] = {{7, 2}, {0, 0}, {-3, 2}, {7, 0}, {2, 7}, {big, -big}};
    for (int round = 1; round <= 3; ++round) {
        for (const ItemStock &key : keys) {
            ItemStockSumsTestSums &sum = sums[key];
            sum.qty += double(key.itemId % 10) + round;
            ++sum.lines;
        }
    }
    ASSERT_EQ(sums.size(), 6);
    // Three rounds of the item's last digit (of -3: -3; of the largest id: 7), plus 1 + 2 + 3.
    EXPECT_EQ(
        itemStockSumsListed(sums),
        (QStringList{QStringLiteral("-3@2 3/-3"), QStringLiteral("0@0 3/6"), QStringLiteral("2@7 3/12"),
                     QStringLiteral("7@2 3/27"), QStringLiteral("7@0 3/27"), QStringLiteral("%1@%2 3/27").arg(big).arg(-big)}));
    for (const ItemStock &key : keys) {
        ASSERT_NE(sums.find(key), nullptr);
        EXPECT_EQ(sums.find(key)->lines, 3);
    }
    EXPECT_EQ(sums.find(ItemStock{2, 2}), nullptr);
    // Adding after the items were listed finds the same entries.
    sums[ItemStock{-3, 2}].lines += 1;
    EXPECT_EQ(sums.find(ItemStock{-3, 2})->lines, 4);
    EXPECT_EQ(sums.size(), 6);
    sums.release();
    EXPECT_TRUE(sums.isEmpty());
    EXPECT_EQ(sums.find(ItemStock{7, 2}), nullptr);
    sums[ItemStock{7, 2}].lines = 1;
    EXPECT_EQ(sums.size(), 1);
    EXPECT_EQ(itemStockSumsListed(sums), QStringList{QStringLiteral("7@2 1/0")});
}

TEST(ItemStockSums, KeysStayFoundWhileTheTablesGrow)
{
    // 30,000 keys met item by item, then again one item after another from the last.
    SS::ItemStockSums<ItemStockSumsTestSums> sums;
    for (qint64 item = 0; item < 3000; ++item) {
        for (qint64 stock = 100; stock < 110; ++stock)
            sums[ItemStock{item * 37, stock}].lines += 1;
    }
    for (qint64 item = 2999; item >= 0; --item)
        sums[ItemStock{item * 37, 105}].lines += 1;
    ASSERT_EQ(sums.size(), 30000);
    const auto &items = sums.items();
    ASSERT_EQ(items.size(), 3000u);
    EXPECT_EQ(items.front().itemId, 0);
    EXPECT_EQ(items.back().itemId, 2999 * 37);
    int twice = 0;
    for (const auto &item : items) {
        ASSERT_EQ(item.entries.size(), 10u);
        for (const auto &entry : item.entries) {
            EXPECT_EQ(entry.sums.lines, entry.stockId == 105 ? 2 : 1);
            twice += entry.sums.lines == 2 ? 1 : 0;
        }
    }
    EXPECT_EQ(twice, 3000);
    EXPECT_EQ(sums.find(ItemStock{36, 100}), nullptr);
}

} // namespace
