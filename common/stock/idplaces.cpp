#include "common/stock/idplaces.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace Dovrak::Stock {

std::vector<size_t> IdPlaces::assign(std::vector<qint64> ids)
{
    m_ids = std::move(ids);
    m_counted.clear();
    m_countedBefore.clear();
    m_dense = false;
    m_firstId = 0;
    m_runs = 0;
    std::vector<size_t> places(m_ids.size());
    if (m_ids.empty())
        return places;
    const auto [lowest, highest] = std::minmax_element(m_ids.cbegin(), m_ids.cend());
    // How far the highest id lies above the lowest, in unsigned arithmetic: the ids of a damaged set
    // may lie further apart than any signed difference holds (INT64_MIN and INT64_MAX), and the span
    // of every id between them, one more, would wrap to 0.
    const quint64 width = quint64(*highest) - quint64(*lowest);
    // Ids given out one after the other: a bit by id costs little for each id between.
    m_dense = width < quint64(m_ids.size()) * 64 && width < quint64(std::numeric_limits<qint32>::max()) - 1;
    if (m_dense) {
        // Each id's place is the count of the ids before it.
        m_firstId = *lowest;
        m_counted.assign(size_t(width / 64 + 1), 0);
        for (const qint64 id : m_ids) {
            const quint64 at = quint64(id) - quint64(m_firstId);
            m_counted[size_t(at / 64)] |= quint64(1) << (at % 64);
        }
        m_countedBefore.resize(m_counted.size());
        qint32 before = 0;
        for (size_t word = 0; word < m_counted.size(); ++word) {
            m_countedBefore[word] = before;
            before += qint32(std::popcount(m_counted[word]));
        }
        for (size_t k = 0; k < m_ids.size(); ++k)
            places[k] = size_t(densePlace(m_ids[k]));
    } else {
        std::vector<size_t> order(m_ids.size());
        std::iota(order.begin(), order.end(), size_t(0));
        std::sort(order.begin(), order.end(), [this](size_t a, size_t b) { return m_ids[a] < m_ids[b]; });
        for (size_t k = 0; k < order.size(); ++k)
            places[order[k]] = k;
    }
    putInPlaces(m_ids, places);
    for (size_t k = 0; k < m_ids.size(); ++k)
        m_runs += k == 0 || m_ids[k] != m_ids[k - 1] + 1 ? 1 : 0;
    return places;
}

qint64 IdPlaces::sparsePlace(qint64 id) const
{
    const auto found = std::lower_bound(m_ids.cbegin(), m_ids.cend(), id);
    return found != m_ids.cend() && *found == id ? qint64(found - m_ids.cbegin()) : -1;
}

} // namespace Dovrak::Stock
