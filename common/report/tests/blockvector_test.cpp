// The block vector compact reports keep their records in: indexes and sorts across its blocks,
// copies, and keeps its first records when it is cut short.

#include "common/report/blockvector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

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

TEST(BlockVector, CutShortKeepsItsFirstRecordsAndGrowsAgain)
{
    Dovrak::Report::BlockVector<int> values;
    for (int i = 0; i < 100000; ++i)
        values.push_back(i);
    // Within a block, at a block's end, longer than it is (nothing changes), and to nothing.
    const std::pair<size_t, size_t> cuts[] = {{40000, 40000}, {32768, 32768}, {50000, 32768}, {0, 0}};
    for (const auto &[size, kept] : cuts) {
        values.truncate(size);
        ASSERT_EQ(values.size(), kept) << size;
        if (!values.empty()) {
            EXPECT_EQ(values[values.size() - 1], int(values.size()) - 1) << size;
            EXPECT_EQ(values.back(), int(values.size()) - 1) << size;
        }
    }
    EXPECT_TRUE(values.empty());
    for (int i = 0; i < 40000; ++i)
        values.push_back(-i);
    ASSERT_EQ(values.size(), size_t(40000));
    EXPECT_EQ(values[32768], -32768);
    EXPECT_EQ(values.end() - values.begin(), 40000);
}

} // namespace
