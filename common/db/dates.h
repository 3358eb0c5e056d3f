#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace Dovrak::Db {

// Dates are stored as ISO text: "YYYY-MM-DD", or "YYYY-MM-DD HH:MM:SS" with a time. A range of days
// is compared as fdate >= from AND fdate < dayAfter(to), so that times within the last day count.
QString isoDate(const QDate &date);
QString isoDateTime(const QDateTime &dateTime);

// Reads either stored form (and a plain "YYYY-MM-DD" prefix of anything longer); invalid when neither.
QDate parseDate(const QString &text);

QString dayAfter(const QDate &date);

// The same day of the month in another month, moved back to the month's last day when that month
// is shorter (the 31st in a 30-day month becomes the 30th).
QDate clampedDate(int year, int month, int day);

} // namespace Dovrak::Db
