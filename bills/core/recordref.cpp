/*
 * Reads ids by their stored type: an integer passes through, the text " 12 " gives 12, while
 * "12.5" and a real 12.0 give 0.
 */
#include "bills/core/recordref.h"

namespace Dovrak::Bills {

qint64 storedRecordId(const QVariant &stored)
{
    switch (stored.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
        return stored.toLongLong();
    case QMetaType::QString: {
        bool whole = false;
        const qint64 id = stored.toString().trimmed().toLongLong(&whole);
        return whole ? id : 0;
    }
    default:
        return 0;
    }
}

} // namespace Dovrak::Bills
