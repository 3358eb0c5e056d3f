// The table of sums by a key: lines added one at a time or in batches give each key one entry with
// the sums of its lines, in the order the keys were first met, through the growth of the table; the
// entries lie on cache lines or packed as asked.

#include "common/report/sumtable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

namespace {

namespace R = Dovrak::Report;

struct SumTableTestKey
{
    int a = 0;
    int b = 0;
    int c = 0;
    friend bool operator==(const SumTableTestKey &, const SumTableTestKey &) = default;
    friend bool operator<(const SumTableTestKey &x, const SumTableTestKey &y)
    {
        return std::tie(x.a, x.b, x.c) < std::tie(y.a, y.b, y.c);
    }
};

struct SumTableTestHash
{
    std::uint64_t operator()(const SumTableTestKey &key) const
    {
        std::uint64_t h = (std::uint64_t(std::uint32_t(key.a)) << 32 | std::uint32_t(key.b)) * 0x9E3779B97F4A7C15ULL;
        h ^= std::uint64_t(std::uint32_t(key.c)) * 0xC2B2AE3D27D4EB4FULL;
        return h * 0x94D049BB133111EBULL;
    }
};

// A hash that sends every key to one slot: each lookup walks the whole run of taken slots.
struct SumTableTestOneSlot
{
    std::uint64_t operator()(const SumTableTestKey &) const { return 0; }
};

struct SumTableTestSums
{
    double qty = 0;
    double amount = 0;
    int lines = 0;
};

struct SumTableTestLine
{
    SumTableTestKey key;
    double qty = 0;
    double amount = 0;
};

// The i-th line of a stream whose keys come back in no order: `keys` keys (a prime), some ids negative.
SumTableTestLine sumTableTestLine(int i, int keys = 5003)
{
    const int k = int((std::int64_t(i) * 7919) % keys);
    return {{k % 13 - 6, k / 13, k % 3 == 0 ? -k : k}, double(i % 7), double(i) / 4};
}

template<typename Table> void sumTableTestExpectSums(const Table &table, const std::vector<SumTableTestLine> &lines)
{
    // Worked out apart from the table: a sorted map of the sums and the order the keys first came in.
    std::map<SumTableTestKey, SumTableTestSums> expected;
    std::vector<SumTableTestKey> firstMet;
    for (const SumTableTestLine &line : lines) {
        auto [at, added] = expected.try_emplace(line.key);
        if (added)
            firstMet.push_back(line.key);
        at->second.qty += line.qty;
        at->second.amount += line.amount;
        ++at->second.lines;
    }
    ASSERT_EQ(table.size(), qsizetype(expected.size()));
    for (size_t i = 0; i < firstMet.size(); ++i) {
        const auto &entry = table.entries()[i];
        ASSERT_EQ(entry.key, firstMet[i]) << "entry " << i;
        const SumTableTestSums &want = expected.at(entry.key);
        EXPECT_EQ(entry.sums.lines, want.lines) << "entry " << i;
        EXPECT_EQ(entry.sums.qty, want.qty) << "entry " << i;
        EXPECT_EQ(entry.sums.amount, want.amount) << "entry " << i;
        const SumTableTestSums *found = table.find(entry.key);
        ASSERT_NE(found, nullptr) << "entry " << i;
        EXPECT_EQ(found, &entry.sums) << "entry " << i;
    }
}

void addSumTableTestLine(SumTableTestSums &sums, const SumTableTestLine &line)
{
    sums.qty += line.qty;
    sums.amount += line.amount;
    ++sums.lines;
}

TEST(SumTable, LinesAddedInBatchesOrOneByOneGiveEachKeyItsSums)
{
    // 40,001 lines: not a whole number of batches, and the index is remade many times over.
    std::vector<SumTableTestLine> lines;
    for (int i = 0; i < 40001; ++i)
        lines.push_back(sumTableTestLine(i));

    R::SumTable<SumTableTestKey, SumTableTestSums, SumTableTestHash> oneByOne;
    for (const SumTableTestLine &line : lines)
        addSumTableTestLine(oneByOne[line.key], line);
    sumTableTestExpectSums(oneByOne, lines);

    R::SumTable<SumTableTestKey, SumTableTestSums, SumTableTestHash, R::SumEntryLayout::Packed> batched;
    auto adding = batched.batches<SumTableTestLine>(addSumTableTestLine);
    for (const SumTableTestLine &line : lines)
        adding.add(line);
    adding.flush();
    sumTableTestExpectSums(batched, lines);

    // A second flush adds nothing again.
    adding.flush();
    sumTableTestExpectSums(batched, lines);
}

TEST(SumTable, EntriesPastTheFirstBlocksKeepTheirPlaces)
{
    // 40,009 keys, each met twice: more entries than a block of the table holds (32,768).
    std::vector<SumTableTestLine> lines;
    for (int i = 0; i < 80018; ++i)
        lines.push_back(sumTableTestLine(i, 40009));
    R::SumTable<SumTableTestKey, SumTableTestSums, SumTableTestHash, R::SumEntryLayout::Packed> table;
    table.addAll(lines.data(), lines.size(), addSumTableTestLine);
    sumTableTestExpectSums(table, lines);
}

TEST(SumTable, OneKeyMetManyTimesInOneBatchHasOneEntry)
{
    R::SumTable<SumTableTestKey, SumTableTestSums, SumTableTestHash> table;
    std::vector<SumTableTestLine> lines;
    for (int i = 0; i < 100; ++i)
        lines.push_back({{1, 2, i % 2}, 1, 0.5});
    table.addAll(lines.data(), lines.size(), addSumTableTestLine);
    sumTableTestExpectSums(table, lines);
    ASSERT_EQ(table.size(), 2);
    EXPECT_EQ(table.entries()[0].sums.lines, 50);
}

TEST(SumTable, KeysThatShareASlotAreStillTold)
{
    R::SumTable<SumTableTestKey, SumTableTestSums, SumTableTestOneSlot> table;
    std::vector<SumTableTestLine> lines;
    for (int i = 0; i < 3000; ++i)
        lines.push_back(sumTableTestLine(i % 700));
    table.addAll(lines.data(), 1500, addSumTableTestLine);
    for (size_t i = 1500; i < lines.size(); ++i)
        addSumTableTestLine(table[lines[i].key], lines[i]);
    sumTableTestExpectSums(table, lines);
    EXPECT_EQ(table.find(SumTableTestKey{99, 99, 99}), nullptr);
}

TEST(SumTable, TakeAndReleaseLeaveAnEmptyTable)
{
    R::SumTable<SumTableTestKey, SumTableTestSums, SumTableTestHash> table;
    EXPECT_TRUE(table.isEmpty());
    EXPECT_EQ(table.find(SumTableTestKey{}), nullptr);
    table[SumTableTestKey{3, 0, 0}].lines = 1;
    table[SumTableTestKey{}].lines = 2;
    const auto taken = table.take();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].key, (SumTableTestKey{3, 0, 0}));
    EXPECT_EQ(taken[1].sums.lines, 2);
    EXPECT_TRUE(table.isEmpty());
    EXPECT_EQ(table.find(SumTableTestKey{3, 0, 0}), nullptr);

    // The table is whole again after it was emptied.
    table[SumTableTestKey{3, 0, 0}].lines += 5;
    EXPECT_EQ(table.find(SumTableTestKey{3, 0, 0})->lines, 5);
    table.release();
    EXPECT_TRUE(table.isEmpty());
    EXPECT_EQ(table.find(SumTableTestKey{3, 0, 0}), nullptr);
}

struct SumTableTestWide
{
    double values[9] = {};
};

TEST(SumTable, EntriesLieOnCacheLinesOrPackedAsAsked)
{
    // Three ints and three doubles: 40 bytes at their own alignment of 8.
    using OnLines = R::SumEntry<SumTableTestKey, SumTableTestSums, R::SumEntryLayout::CacheLine>;
    using Packed = R::SumEntry<SumTableTestKey, SumTableTestSums, R::SumEntryLayout::Packed>;
    EXPECT_EQ(alignof(OnLines), 64u);
    EXPECT_EQ(sizeof(OnLines), 64u);
    EXPECT_EQ(alignof(Packed), 8u);
    EXPECT_EQ(sizeof(Packed), 40u);
    // An entry larger than a cache line keeps its own alignment.
    using Wide = R::SumEntry<SumTableTestKey, SumTableTestWide, R::SumEntryLayout::CacheLine>;
    EXPECT_EQ(alignof(Wide), 8u);
    EXPECT_EQ(sizeof(Wide), 88u);
}

} // namespace
