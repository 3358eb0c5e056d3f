/*
 * Folds one field over a run of records in a single pass, then picks the asked result; the table's
 * total row takes its sums here.
 */
#include "common/print/summary.h"

#include "common/db/numbers.h"

#include <algorithm>

namespace Dovrak::Print {

QVariant summarize(const RecordSet &records, int field, SummaryFunction function, int first, int count)
{
    double sum = 0;
    double low = 0;
    double high = 0;
    int numbers = 0;
    int set = 0;
    // The range is clipped to the records: first -2 with count 5 reads rows 0 to 2.
    const int end = std::min(records.count(), first + count);
    for (int row = std::max(0, first); row < end; ++row) {
        const QVariant &value = records.value(row, field);
        if (!value.isValid() || value.isNull())
            continue;
        // Counted before the conversion, so "abc" adds to Count but not to Avg's divisor.
        ++set;
        bool ok = false;
        const double d = value.metaType().id() == QMetaType::QString ? value.toString().remove(u',').trimmed().toDouble(&ok)
                                                                     : value.toDouble(&ok);
        if (!ok)
            continue;
        // The first number replaces the initial 0, which would otherwise be the minimum of 5 and
        // 8.
        low = numbers == 0 ? d : std::min(low, d);
        high = numbers == 0 ? d : std::max(high, d);
        sum += d;
        ++numbers;
    }
    switch (function) {
    case SummaryFunction::Sum:
        return cleanZero(sum);
    case SummaryFunction::Count:
        return set;
    case SummaryFunction::Avg:
        return numbers ? QVariant(cleanZero(sum / numbers)) : QVariant();
    case SummaryFunction::Min:
        return numbers ? QVariant(low) : QVariant();
    case SummaryFunction::Max:
        return numbers ? QVariant(high) : QVariant();
    }
    return {};
}

} // namespace Dovrak::Print
