// The references' list on huge pages: it keeps every record through the mappings it grows into, from no
// room at all to several huge pages, and sorts in place.

#include "bench/plainhugelist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace {

// 40 bytes, so that records straddle the huge pages' boundaries.
struct ListedRecord
{
    std::int64_t key = 0;
    double figures[4] = {};
};

TEST(PlainHugePageList, KeepsEveryRecordAsItGrowsAndSortsInPlace)
{
    // A huge page holds 52,428 of these records and a little: the list grows from its first huge page
    // to two, then four, each time moving what it holds; and from room for them all at once.
    constexpr std::int64_t Count = 200'000;
    for (const size_t expected : {size_t(0), size_t(Count)}) {
        SCOPED_TRACE(expected);
        Dovrak::Bench::Plain::HugePageList<ListedRecord> list(expected);
        EXPECT_TRUE(list.empty());
        // Keys in a shuffled order: k × 7,919 mod Count meets every key once (7,919 is a prime not dividing it).
        for (std::int64_t k = 0; k < Count; ++k) {
            const std::int64_t key = k * 7919 % Count;
            list.push_back({key, {double(key), 0.5, -double(key), 2}});
        }
        ASSERT_EQ(list.size(), size_t(Count));
        EXPECT_EQ(list[1].key, 7919);
        EXPECT_EQ(list[size_t(Count) - 1].figures[0], double((Count - 1) * 7919 % Count));
        std::sort(list.begin(), list.end(), [](const ListedRecord &a, const ListedRecord &b) { return a.key < b.key; });
        bool kept = true;
        for (std::int64_t k = 0; k < Count && kept; ++k) {
            const ListedRecord &record = list[size_t(k)];
            kept = record.key == k && record.figures[0] == double(k) && record.figures[1] == 0.5
                && record.figures[2] == -double(k) && record.figures[3] == 2;
        }
        EXPECT_TRUE(kept);
        list.clear();
        EXPECT_EQ(list.size(), 0U);
        list.push_back({7, {}});
        EXPECT_EQ(list.begin()->key, 7);
    }
}

} // namespace
