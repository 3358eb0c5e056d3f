#pragma once

#include "common/report/recordnames.h"

#include <QHash>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <vector>

// Ranks of records by their codes, worked out once so that a report's rows are put in the order of
// their codes (items, warehouses, customers …) by comparing numbers rather than texts again and again.
// Codes compare as the code columns do (NOCASE: regardless of the case of ASCII letters); records of
// equal codes share a rank. A record names its code `code` and holds its rank in `rank`.
//
//   const quint32 noneRank = rankAllByCode(warehouses); // every warehouse's rank, and that of none
//   rankByCode(std::vector<Item *>{…});                  // the rows' items only
//   listed = rankInOrderByCode(std::vector<Item *>{…});  // and the order they are listed in
namespace Dovrak::Report {

// Gives each of `records`, sorted by code, its rank among them.
template<typename Record> void rankSortedByCode(const std::vector<Record *> &records)
{
    quint32 rank = 0;
    for (size_t k = 0; k < records.size(); ++k) {
        if (k > 0 && compareCodes(records[k - 1]->code, records[k]->code) != 0)
            ++rank;
        records[k]->rank = rank;
    }
}

// Gives each of `records` (each once) its rank among them.
template<typename Record> void rankByCode(std::vector<Record *> records)
{
    std::sort(records.begin(), records.end(),
              [](const Record *a, const Record *b) { return compareCodes(a->code, b->code) < 0; });
    rankSortedByCode(records);
}

// The same, and `records` in the order of their ranks, those of equal codes in the order of their ids
// (`id`): the order a report lists them in.
template<typename Record> std::vector<Record *> rankInOrderByCode(std::vector<Record *> records)
{
    std::sort(records.begin(), records.end(), [](const Record *a, const Record *b) {
        const int byCode = compareCodes(a->code, b->code);
        return byCode != 0 ? byCode < 0 : a->id < b->id;
    });
    rankSortedByCode(records);
    return records;
}

// Ranks all of `records` and returns the rank of none (a row without a record), which ranks as an
// empty code: first, beside the records whose code is empty.
template<typename Key, typename Record> quint32 rankAllByCode(QHash<Key, Record> &records)
{
    Record none{};
    std::vector<Record *> ranked{&none};
    ranked.reserve(size_t(records.size()) + 1);
    for (Record &record : records)
        ranked.push_back(&record);
    rankByCode(std::move(ranked));
    return none.rank;
}

} // namespace Dovrak::Report
