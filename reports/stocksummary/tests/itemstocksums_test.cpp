// The table of sums by item and warehouse: one entry per key whatever the ids, in the order the keys
// were first met, through the growth of the table.

#include "reports/stocksummary/itemstocksums.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

namespace SS = Dovrak::StockSummary;
using Dovrak::Stock::ItemStock;

struct ItemStockSumsTestSums
{
    double qty = 0;
    int lines = 0;
};

TEST(ItemStockSums, EachKeyHasOneEntryInTheOrderFirstMet)
{
    SS::ItemStockSums<ItemStockSumsTestSums> sums;
    EXPECT_TRUE(sums.isEmpty());
    EXPECT_EQ(sums.find(ItemStock{1, 1}), nullptr);
    const qint64 big = std::numeric_limits<qint64>::max();
    // Ids of any value, the same item in two warehouses and the same warehouse for two items.
    const ItemStock keys[] = {{7, 2}, {0, 0}, {-3, 2}, {7, 0}, {2, 7}, {big, -big}};
    for (int round = 1; round <= 3; ++round) {
        for (const ItemStock &key : keys) {
            ItemStockSumsTestSums &sum = sums[key];
            sum.qty += double(key.itemId % 10) + round;
            ++sum.lines;
        }
    }
    ASSERT_EQ(sums.size(), 6);
    for (int i = 0; i < 6; ++i) {
        const auto &entry = sums.entries()[size_t(i)];
        EXPECT_EQ(entry.key, keys[i]) << i;
        EXPECT_EQ(entry.sums.lines, 3) << i;
        // Three rounds of the item's last digit, plus 1 + 2 + 3.
        EXPECT_EQ(entry.sums.qty, 3.0 * double(keys[i].itemId % 10) + 6) << i;
        ASSERT_NE(sums.find(keys[i]), nullptr);
        EXPECT_EQ(sums.find(keys[i])->lines, 3);
    }
    EXPECT_EQ(sums.find(ItemStock{2, 2}), nullptr);
    sums.release();
    EXPECT_TRUE(sums.isEmpty());
    EXPECT_EQ(sums.find(ItemStock{7, 2}), nullptr);
    sums[ItemStock{7, 2}].lines = 1;
    EXPECT_EQ(sums.size(), 1);
}

TEST(ItemStockSums, KeysStayFoundWhileTheTableGrows)
{
    // 30,000 keys: the index is remade many times over.
    SS::ItemStockSums<ItemStockSumsTestSums> sums;
    for (qint64 item = 0; item < 3000; ++item) {
        for (qint64 stock = 100; stock < 110; ++stock)
            sums[ItemStock{item * 37, stock}].lines += 1;
    }
    for (qint64 item = 2999; item >= 0; --item)
        sums[ItemStock{item * 37, 105}].lines += 1;
    ASSERT_EQ(sums.size(), 30000);
    EXPECT_EQ(sums.entries().front().key, (ItemStock{0, 100}));
    EXPECT_EQ(sums.entries().back().key, (ItemStock{2999 * 37, 109}));
    int twice = 0;
    for (const auto &entry : sums.entries()) {
        EXPECT_EQ(entry.sums.lines, entry.key.stockId == 105 ? 2 : 1);
        twice += entry.sums.lines == 2 ? 1 : 0;
    }
    EXPECT_EQ(twice, 3000);
    EXPECT_EQ(sums.find(ItemStock{36, 100}), nullptr);
}

} // namespace
