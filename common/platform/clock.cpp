/*
 * Keeps one optional pinned time behind both queries: while setNow() has filled it, now() and
 * today() answer from it; after reset() they follow the system clock.
 */
#include "common/platform/clock.h"

#include <optional>

namespace Dovrak::Clock {

static std::optional<QDateTime> &fixedNow()
{
    static std::optional<QDateTime> value;
    return value;
}

QDateTime now()
{
    return fixedNow() ? *fixedNow() : QDateTime::currentDateTime();
}

QDate today()
{
    return now().date();
}

void setNow(const QDateTime &fixed)
{
    fixedNow() = fixed;
}

void reset()
{
    fixedNow().reset();
}

} // namespace Dovrak::Clock
