#pragma once

#include <QtGlobal>

#include <cstddef>
#include <utility>
#include <vector>

namespace Dovrak::Stock {

// The places of a set of ids in their ascending order (an id's place is the count of the ids below
// it), found again by id. Where the ids are dense (as bill ids are, given out one after the other) a
// bit for each id from the lowest tells whether it is in the set and, with a count for every 64 ids,
// where it stands: under a bit and a half an id, so that a year's bills stay in the processor's
// nearest cache and an id not in the set is passed over without a wait on memory. Else the ids are
// searched. The table of the bills that count (billsoflines.h) and the plain readings of the
// benchmarks find a line's bill so.
//
//   Stock::IdPlaces places;
//   const std::vector<size_t> read = places.assign(ids);  // the place of each id as given
//   Stock::putInPlaces(records, read);                   // records as read, now in the order of the ids
//   if (const qint64 at = places.find(id); at >= 0)
//       … records[size_t(at)] …
class IdPlaces
{
public:
    // Takes `ids` (each once, in any order) as the set, in place of any before. Returns the place of
    // each id as given.
    std::vector<size_t> assign(std::vector<qint64> ids);

    // The place of `id`, or -1 when it is not in the set.
    qint64 find(qint64 id) const { return m_dense ? densePlace(id) : sparsePlace(id); }

    // The ids in ascending order.
    const std::vector<qint64> &ids() const { return m_ids; }
    // How many runs of consecutive ids they make.
    qint64 runs() const { return m_runs; }
    // Whether the places are found through a bit for each id (else by a search of the ids).
    bool dense() const { return m_dense; }

private:
    qint64 densePlace(qint64 id) const
    {
        // Unsigned, so that an id far below or above the set wraps to a place past its bits.
        const quint64 at = quint64(id) - quint64(m_firstId);
        const size_t word = size_t(at / 64);
        if (word >= m_counted.size())
            return -1;
        const quint64 bits = m_counted[word];
        const quint64 bit = quint64(1) << (at % 64);
        if ((bits & bit) == 0)
            return -1;
        return m_countedBefore[word] + setBits(bits & (bit - 1));
    }
    // The bits set in `bits`, counted in a few operations in place: without the processor's own count
    // (which the build does not assume), std::popcount is a call into the compiler's library for every
    // line a report reads.
    static qint64 setBits(quint64 bits)
    {
        bits -= (bits >> 1) & 0x5555555555555555u;
        bits = (bits & 0x3333333333333333u) + ((bits >> 2) & 0x3333333333333333u);
        bits = (bits + (bits >> 4)) & 0x0f0f0f0f0f0f0f0fu;
        return qint64((bits * 0x0101010101010101u) >> 56);
    }
    qint64 sparsePlace(qint64 id) const;

    std::vector<qint64> m_ids;
    // Where the ids are dense: a bit for each id from m_firstId on, set for an id of the set, and for
    // each 64 ids the ids of the set before them.
    std::vector<quint64> m_counted;
    std::vector<qint32> m_countedBefore;
    bool m_dense = false;
    qint64 m_firstId = 0;
    qint64 m_runs = 0;
};

// `values`, which stand in the order their ids were given to IdPlaces::assign, put into the `places`
// it returned; empty stays empty. Ids given in ascending order (bills read as stored) leave the values
// where they stand, without a second list.
template<typename T> void putInPlaces(std::vector<T> &values, const std::vector<size_t> &places)
{
    if (values.empty())
        return;
    bool inPlace = true;
    for (size_t k = 0; k < places.size() && inPlace; ++k)
        inPlace = places[k] == k;
    if (inPlace)
        return;
    std::vector<T> placed(places.size());
    for (size_t k = 0; k < places.size(); ++k)
        placed[places[k]] = std::move(values[k]);
    values = std::move(placed);
}

} // namespace Dovrak::Stock
