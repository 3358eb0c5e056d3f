#pragma once

#include "common/stock/billmovements.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <vector>

// Sums by item and warehouse, kept while the bill lines of a year stream by: one lookup per line, so
// the table is made for it. The sums lie side by side in the order their keys were first met (which
// is also the order they are handed out in); an open-addressing index of 32-bit positions finds them.
// Item and warehouse ids are small integers, but any value works, 0 and negative ones included.
//
//   StockSummary::ItemStockSums<Sums> sums;
//   sums[Stock::ItemStock{line.itemId, line.stockId}].qty += line.qty;
//   for (const auto &entry : sums.entries()) … entry.key, entry.sums …
namespace Dovrak::StockSummary {

template<typename Sums> class ItemStockSums
{
public:
    // Each entry on a cache line of its own when it fits in one: a line's lookup then waits for one
    // read of memory, not two.
    struct alignas(sizeof(Stock::ItemStock) + sizeof(Sums) <= 64 ? 64 : std::max(alignof(Stock::ItemStock), alignof(Sums))) Entry
    {
        Stock::ItemStock key;
        Sums sums{};
    };

    // The sums of `key`, new (value-initialised) the first time it is asked for.
    Sums &operator[](const Stock::ItemStock &key)
    {
        if (m_slots.empty())
            rehash(MinimumSlots);
        std::size_t slot = slotOf(key);
        for (;;) {
            const std::int32_t at = m_slots[slot];
            if (at < 0)
                break;
            Entry &entry = m_entries[std::size_t(at)];
            if (entry.key == key)
                return entry.sums;
            slot = (slot + 1) & m_mask;
        }
        // At most half the slots are taken, so that a probe ends soon.
        if ((m_entries.size() + 1) * 2 > m_slots.size()) {
            rehash(m_slots.size() * 2);
            slot = slotOf(key);
            while (m_slots[slot] >= 0)
                slot = (slot + 1) & m_mask;
        }
        m_slots[slot] = std::int32_t(m_entries.size());
        m_entries.push_back(Entry{key, Sums{}});
        return m_entries.back().sums;
    }

    // The sums of `key`, or nothing when it was never asked for.
    const Sums *find(const Stock::ItemStock &key) const
    {
        if (m_slots.empty())
            return nullptr;
        for (std::size_t slot = slotOf(key);; slot = (slot + 1) & m_mask) {
            const std::int32_t at = m_slots[slot];
            if (at < 0)
                return nullptr;
            const Entry &entry = m_entries[std::size_t(at)];
            if (entry.key == key)
                return &entry.sums;
        }
    }

    qsizetype size() const { return qsizetype(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    // Every key with its sums, in the order the keys were first met.
    const std::vector<Entry> &entries() const { return m_entries; }

    // Lets go of everything the table holds.
    void release()
    {
        std::vector<std::int32_t>().swap(m_slots);
        std::vector<Entry>().swap(m_entries);
        m_mask = 0;
    }

private:
    static constexpr std::size_t MinimumSlots = 1024;

    std::size_t slotOf(const Stock::ItemStock &key) const
    {
        // Both ids mixed into 64 bits, the top bits of a multiplicative hash taken as the slot.
        std::uint64_t h = std::uint64_t(key.itemId) * 0x9E3779B97F4A7C15ULL;
        h ^= std::uint64_t(key.stockId) + 0x632BE59BD9B4E019ULL + (h << 6) + (h >> 2);
        h *= 0xD6E8FEB86659FD93ULL;
        return std::size_t(h >> 32) & m_mask;
    }

    void rehash(std::size_t slots)
    {
        m_slots.assign(slots, -1);
        m_mask = slots - 1;
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            std::size_t slot = slotOf(m_entries[i].key);
            while (m_slots[slot] >= 0)
                slot = (slot + 1) & m_mask;
            m_slots[slot] = std::int32_t(i);
        }
    }

    std::vector<std::int32_t> m_slots; // positions in m_entries; -1 for a free slot
    std::vector<Entry> m_entries;
    std::size_t m_mask = 0;
};

} // namespace Dovrak::StockSummary
