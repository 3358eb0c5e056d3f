#pragma once

#include "common/report/sumtable.h"
#include "common/stock/billmovements.h"

#include <cstdint>

// Sums by item and warehouse, kept while the bill lines of a year stream by (common/report/sumtable.h),
// each entry on a cache line of its own. Item and warehouse ids are small integers, but any value
// works, 0 and negative ones included.
//
//   StockSummary::ItemStockSums<Sums> sums;
//   sums[Stock::ItemStock{line.itemId, line.stockId}].qty += line.qty;
//   for (const auto &entry : sums.entries()) … entry.key, entry.sums …
namespace Dovrak::StockSummary {

// Both ids mixed into 64 bits.
struct ItemStockHash
{
    std::uint64_t operator()(const Stock::ItemStock &key) const
    {
        std::uint64_t h = std::uint64_t(key.itemId) * 0x9E3779B97F4A7C15ULL;
        h ^= std::uint64_t(key.stockId) + 0x632BE59BD9B4E019ULL + (h << 6) + (h >> 2);
        return h * 0xD6E8FEB86659FD93ULL;
    }
};

template<typename Sums> using ItemStockSums = Report::SumTable<Stock::ItemStock, Sums, ItemStockHash>;

} // namespace Dovrak::StockSummary
