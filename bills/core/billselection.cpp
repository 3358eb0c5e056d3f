/*
 * Joins chosen ids into comma lists, widening line ids so both share one joinIds.
 */
#include "bills/core/billselection.h"

#include "bills/core/billlistquery.h"

namespace Dovrak::Bills {

QString Selection::billIdList() const
{
    return joinIds(billIds);
}

QString Selection::entryIdList() const
{
    return joinIds(QList<qint64>(entryIds.cbegin(), entryIds.cend()));
}

} // namespace Dovrak::Bills
