#pragma once

#include "common/report/blockvector.h"

#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Sums by a key, kept while the lines of a report stream by: one lookup per line, so the table is
// made for it. The entries (a key with its sums) lie side by side in the order their keys were first
// met, which is also the order they are handed out in, in blocks that never move (a year's summary
// has a million and a half of them: a list that doubled would hold them twice over while it grows);
// an open-addressing index of 32-bit positions, at most half full, finds them. The key type needs ==
// and a hash object that mixes a key into 64 bits (the top bits choose the slot).
//
// A line at a time, for tables that stay in the caches:
//
//   Report::SumTable<Stock::ItemStock, Sums, ItemStockHash> sums;
//   sums[Stock::ItemStock{line.itemId, line.stockId}].qty += line.qty;
//   for (const auto &entry : sums.entries()) … entry.key, entry.sums …
//
// Many lines at once, for tables far larger than the caches whose lines come in no order of them:
// the places of a whole batch are fetched ahead, so that the memory is waited for once per batch
// rather than twice per line.
//
//   auto adding = sums.batches<Line>([](Sums &sums, const Line &line) { sums.qty += line.qty; });
//   adding.add(Line{key, qty}); …           // Line has a member `key`
//   adding.flush();                          // before the sums are read
namespace Dovrak::Report {

// How the entries lie in memory.
enum class SumEntryLayout {
    // Each entry on a cache line of its own when it fits in one: a lookup then waits for one read of
    // memory, not two. For tables that are let go once their rows are made.
    CacheLine,
    // Side by side at their own size: for entries that are kept as a report's rows afterwards.
    Packed,
};

template<typename Key, typename Sums, SumEntryLayout Layout> constexpr std::size_t sumEntryAlignment()
{
    constexpr std::size_t natural = std::max(alignof(Key), alignof(Sums));
    if constexpr (Layout == SumEntryLayout::CacheLine)
        return sizeof(Key) + sizeof(Sums) <= 64 ? std::max<std::size_t>(64, natural) : natural;
    return natural;
}

template<typename Key, typename Sums, SumEntryLayout Layout = SumEntryLayout::CacheLine>
struct alignas(sumEntryAlignment<Key, Sums, Layout>()) SumEntry
{
    Key key{};
    Sums sums{};
};

template<typename Key, typename Sums, typename Hash, SumEntryLayout Layout = SumEntryLayout::CacheLine> class SumTable
{
public:
    using Entry = SumEntry<Key, Sums, Layout>;

    // How many lines a batch adds at once: enough for the fetches ahead to overlap, few enough that
    // what they fetch is still in the cache when it is used.
    static constexpr std::size_t BatchSize = 64;

    // The sums of `key`, new (value-initialised) the first time it is asked for.
    Sums &operator[](const Key &key)
    {
        reserve(m_entries.size() + 1);
        return entryAt(key, slotOf(key)).sums;
    }

    // The sums of `key`, or nothing when it was never asked for.
    const Sums *find(const Key &key) const
    {
        if (m_slots.empty())
            return nullptr;
        for (std::size_t slot = slotOf(key);; slot = (slot + 1) & m_mask) {
            const std::uint32_t held = m_slots[slot];
            if (held == 0)
                return nullptr;
            const Entry &entry = m_entries[held - 1];
            if (entry.key == key)
                return &entry.sums;
        }
    }

    // Adds `count` lines: add(sums, lines[k]) for the sums of each line's `key`, in the order given,
    // the places of up to BatchSize lines fetched ahead at a time.
    template<typename Line, typename Add> void addAll(const Line *lines, std::size_t count, Add &&add)
    {
        while (count > 0) {
            const std::size_t batch = std::min(count, BatchSize);
            addBatch(lines, batch, add);
            lines += batch;
            count -= batch;
        }
    }

    // Lines gathered and added BatchSize at a time (see the example above). What is gathered counts
    // once flush() has run.
    template<typename Line, typename Add> class Batches
    {
    public:
        Batches(SumTable &table, Add add) : m_table(table), m_add(std::move(add)) { }

        void add(const Line &line)
        {
            if (m_count == BatchSize)
                flush();
            m_lines[m_count++] = line;
        }

        void flush()
        {
            m_table.addAll(m_lines, m_count, m_add);
            m_count = 0;
        }

    private:
        SumTable &m_table;
        Add m_add;
        Line m_lines[BatchSize]{};
        std::size_t m_count = 0;
    };

    template<typename Line, typename Add> Batches<Line, Add> batches(Add add)
    {
        return Batches<Line, Add>(*this, std::move(add));
    }

    qsizetype size() const { return qsizetype(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    // Every key with its sums, in the order the keys were first met.
    const BlockVector<Entry> &entries() const { return m_entries; }

    // The entries, in the order the keys were first met; the table is empty after this.
    BlockVector<Entry> take()
    {
        std::vector<std::uint32_t>().swap(m_slots);
        m_mask = 0;
        return std::exchange(m_entries, {});
    }

    // Lets go of everything the table holds.
    void release()
    {
        std::vector<std::uint32_t>().swap(m_slots);
        m_entries = {};
        m_mask = 0;
    }

private:
    static constexpr std::size_t MinimumSlots = 1024;

    template<typename Line, typename Add> void addBatch(const Line *lines, std::size_t count, Add &add)
    {
        // Room for every key of the batch first, so that no slot moves while the batch is added.
        reserve(m_entries.size() + count);
        std::size_t slots[BatchSize];
        for (std::size_t k = 0; k < count; ++k) {
            slots[k] = slotOf(lines[k].key);
            __builtin_prefetch(&m_slots[slots[k]]);
        }
        for (std::size_t k = 0; k < count; ++k) {
            if (const std::uint32_t held = m_slots[slots[k]]; held != 0)
                __builtin_prefetch(&m_entries[held - 1], 1);
        }
        for (std::size_t k = 0; k < count; ++k)
            add(entryAt(lines[k].key, slots[k]).sums, lines[k]);
    }

    std::size_t slotOf(const Key &key) const { return std::size_t(std::uint64_t(Hash{}(key)) >> 32) & m_mask; }

    // The entry of `key`, made at the first free slot from `slot` on when there is none; the caller
    // has made room for it.
    Entry &entryAt(const Key &key, std::size_t slot)
    {
        for (;; slot = (slot + 1) & m_mask) {
            const std::uint32_t held = m_slots[slot];
            if (held == 0)
                break;
            Entry &entry = m_entries[held - 1];
            if (entry.key == key)
                return entry;
        }
        m_entries.push_back(Entry{key, Sums{}});
        m_slots[slot] = std::uint32_t(m_entries.size());
        return m_entries.back();
    }

    // Room for `entries` entries with the index at most half full.
    void reserve(std::size_t entries)
    {
        if (entries * 2 <= m_slots.size())
            return;
        std::size_t size = std::max(MinimumSlots, m_slots.size());
        while (entries * 2 > size)
            size *= 2;
        m_slots.assign(size, 0);
        m_mask = size - 1;
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            std::size_t slot = slotOf(m_entries[i].key);
            while (m_slots[slot] != 0)
                slot = (slot + 1) & m_mask;
            m_slots[slot] = std::uint32_t(i + 1);
        }
    }

    std::vector<std::uint32_t> m_slots; // 0: free; k: m_entries[k − 1]
    BlockVector<Entry> m_entries;
    std::size_t m_mask = 0;
};

} // namespace Dovrak::Report
