// The block vector compact reports keep their records in: indexes and sorts across its blocks,
// copies, and keeps its first records when it is cut short.

#include "common/report/blockvector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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

// Records of 40 bytes in blocks of 2^18 on huge pages (five of 2 MiB a block): indexed, sorted across
// the blocks, copied and cut short as in plain blocks.
TEST(BlockVector, BlocksOnHugePagesKeepIndexesSortAndCopy)
{
    struct Record
    {
        std::int64_t key = 0;
        double figures[4]{};
    };
    using Blocks = Dovrak::Report::HugePageBlocks<Record>;
    static_assert(Blocks::onHugePages(size_t(1) << 18));
    static_assert(!Blocks::onHugePages(1000));
    constexpr int Count = 600000; // three blocks, the last one part full
    Dovrak::Report::BlockVector<Record, 18, Blocks> records;
    std::mt19937 random(11);
    std::vector<std::int64_t> expected;
    for (int i = 0; i < Count; ++i) {
        const auto key = std::int64_t(random() % 1000000);
        records.push_back({key, {double(key), 0, 0, double(-key)}});
        expected.push_back(key);
    }
    ASSERT_EQ(records.size(), size_t(Count));
    EXPECT_EQ(records[300000].key, expected[300000]);
    EXPECT_EQ(records[size_t(1) << 18].figures[3], -double(expected[size_t(1) << 18]));

    std::sort(records.begin(), records.end(), [](const Record &a, const Record &b) { return a.key < b.key; });
    std::sort(expected.begin(), expected.end());
    for (size_t i = 0; i < expected.size(); i += 997) {
        ASSERT_EQ(records[i].key, expected[i]) << i;
        ASSERT_EQ(records[i].figures[0], double(expected[i])) << i;
    }

    Dovrak::Report::BlockVector<Record, 18, Blocks> copy = records;
    EXPECT_EQ(copy[Count - 1].key, expected.back());
    copy.truncate(300000);
    ASSERT_EQ(copy.size(), size_t(300000));
    EXPECT_EQ(copy.back().key, expected[299999]);
    copy.push_back({-1, {}});
    EXPECT_EQ(copy[300000].key, -1);
    EXPECT_EQ(records.size(), size_t(Count));
}

// A vector of huge-page memory reserves whole huge pages from a huge page's worth on and as many
// records as asked below it; it holds, copies and gives back its records either way.
TEST(BlockVector, AVectorOnHugePagesReservesWholePagesFromAPagesWorthOn)
{
    struct Record
    {
        std::int64_t key = 0;
        std::int32_t figures[6]{}; // 32 bytes
    };
    using Pages = Dovrak::Report::HugePageBlocks<Record>;
    static_assert(Pages::wholePages(0) == 0);
    static_assert(Pages::wholePages(1) == 65536);
    static_assert(Pages::wholePages(65536) == 65536);
    static_assert(Pages::wholePages(65537) == 131072);
    static_assert(Pages::reservation(1000) == 1000);
    static_assert(Pages::reservation(65535) == 65535);
    static_assert(Pages::reservation(65536) == 65536);
    static_assert(Pages::reservation(100000) == 131072);
    // 40 bytes a record: whole pages come in 2^18 records (five pages).
    struct Line
    {
        double figures[5]{};
    };
    static_assert(Dovrak::Report::HugePageBlocks<Line>::wholePages(300000) == size_t(2) << 18);

    for (const size_t count : {size_t(1000), size_t(100000)}) {
        std::vector<Record, Pages> records;
        records.reserve(Pages::reservation(count));
        EXPECT_EQ(records.capacity(), Pages::reservation(count));
        EXPECT_EQ(Pages::onHugePages(records.capacity()), count == 100000);
        for (size_t i = 0; i < count; ++i)
            records.push_back({std::int64_t(i) * 3, {std::int32_t(i), 0, 0, 0, 0, -std::int32_t(i)}});
        const std::vector<Record, Pages> copy = records;
        for (size_t i = 0; i < count; i += 511) {
            ASSERT_EQ(copy[i].key, std::int64_t(i) * 3) << i;
            ASSERT_EQ(copy[i].figures[5], -std::int32_t(i)) << i;
        }
        EXPECT_EQ(copy.back().figures[0], std::int32_t(count - 1));
        records.push_back({-1, {}}); // grows past the reservation where it was exact
        EXPECT_EQ(records[count].key, -1);
        EXPECT_EQ(records[count - 1].key, std::int64_t(count - 1) * 3);
    }
}

// A first block with room for a few records at first takes a whole block's once they are there: the
// records before and after keep their indexes, sort across the blocks and copy, on huge pages as on
// plain ones.
template<typename Values> void fillSortAndCopy(Values &values)
{
    constexpr int Count = 300000; // past the first 16 records, the first block and the second
    std::mt19937 random(5);
    std::vector<std::int64_t> expected;
    for (int i = 0; i < Count; ++i) {
        const auto value = std::int64_t(random() % 100000);
        values.push_back(value);
        expected.push_back(value);
        if (i == 15 || i == 16 || i == 131071 || i == 131072)
            ASSERT_EQ(values[size_t(i)], value) << i;
    }
    ASSERT_EQ(values.size(), size_t(Count));
    for (size_t i = 0; i < 32; ++i)
        ASSERT_EQ(values[i], expected[i]) << i;
    std::sort(values.begin(), values.end());
    std::sort(expected.begin(), expected.end());
    for (size_t i = 0; i < expected.size(); i += 101)
        ASSERT_EQ(values[i], expected[i]) << i;
    Values copy = values;
    copy.truncate(20);
    copy.push_back(-7);
    ASSERT_EQ(copy.size(), size_t(21));
    EXPECT_EQ(copy[19], expected[19]);
    EXPECT_EQ(copy[20], -7);
    EXPECT_EQ(values[20], expected[20]);
}

TEST(BlockVector, AFirstBlockOfAFewRecordsGrowsToAWholeBlock)
{
    Dovrak::Report::BlockVector<std::int64_t, 17, std::allocator<std::int64_t>, 4> plain;
    fillSortAndCopy(plain);
    // 2^18 records of 8 bytes: a block of one huge page, the first 16 records from new.
    Dovrak::Report::BlockVector<std::int64_t, 18, Dovrak::Report::HugePageBlocks<std::int64_t>, 4> onHugePages;
    fillSortAndCopy(onHugePages);
}

} // namespace
