#pragma once

#include "common/stock/billmovements.h"

#include <QtGlobal>

#include <algorithm>
#include <unordered_map>
#include <vector>

// Sums by item and warehouse, kept while the bill lines of a year stream by: for each item a short
// list of its warehouses (an item stands in a few), the items found through a table by id that is
// looked at only when the item changes from one line to the next. Lines that come item by item (as
// the movement layer reads them through the item index) keep one item's sums in the caches while its
// lines go by; the rows are then made item by item, each item's texts looked up once. Item and
// warehouse ids are any values, 0 and negative ones included; small item ids are found in a plain list.
//
//   StockSummary::ItemStockSums<Sums> sums;
//   sums[Stock::ItemStock{line.itemId, line.stockId}].qty += line.qty;
//   for (const auto &item : sums.items()) … item.itemId, and for each entry of item.entries: entry.stockId, entry.sums …
namespace Dovrak::StockSummary {

template<typename Sums> class ItemStockSums
{
public:
    struct Entry
    {
        qint64 stockId = 0;
        Sums sums{};
    };
    struct Item
    {
        qint64 itemId = 0;
        std::vector<Entry> entries; // in the order first met
    };

    // The sums of `key`, made empty when first met.
    Sums &operator[](const Stock::ItemStock &key)
    {
        Item &item = itemOf(key.itemId);
        for (Entry &entry : item.entries) {
            if (entry.stockId == key.stockId)
                return entry.sums;
        }
        ++m_size;
        return item.entries.emplace_back(Entry{key.stockId, Sums{}}).sums;
    }
    // The sums of `key`, or null when it was never met.
    const Sums *find(const Stock::ItemStock &key) const
    {
        const size_t place = placeOf(key.itemId);
        if (place == NoItem)
            return nullptr;
        for (const Entry &entry : m_items[place].entries) {
            if (entry.stockId == key.stockId)
                return &entry.sums;
        }
        return nullptr;
    }

    // The entries of all items.
    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }

    // The items in the order of their ids, each with its entries.
    const std::vector<Item> &items()
    {
        if (!m_sorted) {
            std::sort(m_items.begin(), m_items.end(), [](const Item &a, const Item &b) { return a.itemId < b.itemId; });
            for (size_t k = 0; k < m_items.size(); ++k)
                setPlace(m_items[k].itemId, k);
            m_sorted = true;
        }
        return m_items;
    }

    // Lets go of every entry and of the memory they took.
    void release()
    {
        m_items = {};
        m_direct = {};
        m_places = {};
        m_size = 0;
        m_last = NoItem;
        m_sorted = true;
    }

private:
    static constexpr size_t NoItem = size_t(-1);

    Item &itemOf(qint64 itemId)
    {
        if (m_last != NoItem && m_items[m_last].itemId == itemId)
            return m_items[m_last];
        m_last = placeOf(itemId);
        if (m_last == NoItem) {
            if (!m_items.empty() && m_items.back().itemId > itemId)
                m_sorted = false;
            m_last = m_items.size();
            m_items.push_back(Item{itemId, {}});
            setPlace(itemId, m_last);
        }
        return m_items[m_last];
    }

    // Item ids below DirectIds (record counters start at 1) find their place in a plain list, others
    // in a hash.
    static constexpr qint64 DirectIds = 1 << 22;

    size_t placeOf(qint64 itemId) const
    {
        if (itemId >= 0 && itemId < DirectIds)
            return size_t(itemId) < m_direct.size() ? m_direct[size_t(itemId)] : NoItem;
        const auto found = m_places.find(itemId);
        return found != m_places.end() ? found->second : NoItem;
    }
    void setPlace(qint64 itemId, size_t place)
    {
        if (itemId >= 0 && itemId < DirectIds) {
            if (size_t(itemId) >= m_direct.size())
                m_direct.resize(size_t(itemId) + 1 + size_t(itemId) / 4, NoItem);
            m_direct[size_t(itemId)] = place;
        } else {
            m_places[itemId] = place;
        }
    }

    std::vector<Item> m_items;
    std::vector<size_t> m_direct;                // item id → place in m_items, for ids below DirectIds
    std::unordered_map<qint64, size_t> m_places; // the same for other ids
    qsizetype m_size = 0;
    size_t m_last = NoItem;
    bool m_sorted = true;
};

} // namespace Dovrak::StockSummary
