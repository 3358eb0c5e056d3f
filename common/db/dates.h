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

// The set's "no date": a date field left empty is stored as 1900-01-01 (its columns are NOT NULL in
// older sets, and the stored queries compare with it). It and a missing date (NULL, or text that is no
// date) are shown empty wherever a date is shown; nobody types a date of 1900.
QDate blankDate();
QString storedBlankDate();
bool isBlankDate(const QDate &date);
// The stored text of a date as it is shown in `format`: "" for the blank date, NULL or no date.
QString shownDate(const QString &stored, const QString &format = QStringLiteral("yyyy-MM-dd"));
// A date as it is shown in `format`: "" for the blank date and an invalid date.
QString shownDate(const QDate &date, const QString &format = QStringLiteral("yyyy-MM-dd"));

// A date as a person types it whole into a date box that shows dates in `format` ("yyyy-MM-dd", or
// "yyyy-MM" for a month): as shown, with a one-digit month or day, with "/" in place of "-", or as its
// digits alone; blanks around it allowed. Invalid for anything else, such as a day its month lacks:
//   parseTypedDate(u"2026-12-5"_s, u"yyyy-MM-dd"_s)  -> 2026-12-05
//   parseTypedDate(u"20261205"_s, u"yyyy-MM-dd"_s)   -> 2026-12-05
//   parseTypedDate(u"2026/2/30"_s, u"yyyy-MM-dd"_s)  -> invalid
//   parseTypedDate(u"2026-3"_s, u"yyyy-MM"_s)        -> 2026-03-01
QDate parseTypedDate(const QString &text, const QString &format);

// The same day of the month in another month, moved back to the month's last day when that month
// is shorter (the 31st in a 30-day month becomes the 30th).
QDate clampedDate(int year, int month, int day);

} // namespace Dovrak::Db
