#include "common/db/dates.h"

namespace Dovrak::Db {

QString isoDate(const QDate &date)
{
    return date.toString(Qt::ISODate);
}

QString isoDateTime(const QDateTime &dateTime)
{
    return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDate parseDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() < 10)
        return {};
    return QDate::fromString(trimmed.left(10), Qt::ISODate);
}

QString dayAfter(const QDate &date)
{
    return isoDate(date.addDays(1));
}

QDate clampedDate(int year, int month, int day)
{
    const QDate first(year, month, 1);
    if (!first.isValid())
        return {};
    return QDate(year, month, qBound(1, day, first.daysInMonth()));
}

} // namespace Dovrak::Db
