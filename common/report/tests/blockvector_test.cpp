// The block vector compact reports keep their records in: indexes and sorts across its blocks, and
// copies.

#include "common/report/compactrows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

TEST(BlockVector, KeepsIndexesAndSortsAcrossItsBlocks)
{
    // More records than a block holds (32,768), so that the sort moves records between blocks.
    constexpr int Count = 100000;
    Dovrak::Report::BlockVector<int> values;
    EXPECT_TRUE(values.empty());
    std::mt19937 random(7);
    std::vector<int> expected;
    for (int i = 0; i < Count; ++i) {
        const int value = int(random() % 50000);
        values.push_back(value);
        expected.push_back(value);
    }
    ASSERT_EQ(values.size(), size_t(Count));
    EXPECT_EQ(values[40000], expected[40000]);
    EXPECT_EQ(*(values.begin() + 99999), expected[99999]);
    EXPECT_EQ(values.end() - values.begin(), Count);

    std::sort(values.begin(), values.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_TRUE(std::equal(values.begin(), values.end(), expected.begin(), expected.end()));

    Dovrak::Report::BlockVector<int> copy = values;
    copy.push_back(-1);
    ASSERT_EQ(copy.size(), size_t(Count) + 1);
    EXPECT_EQ(copy[size_t(Count)], -1);
    EXPECT_EQ(copy[32768], values[32768]);
    EXPECT_EQ(values.size(), size_t(Count));
}

} // namespace
