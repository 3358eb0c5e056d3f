#include "common/db/dates.h"

#include <QRegularExpression>

namespace Dovrak::Db {

QString isoDate(const QDate &date)
{
    // Written digit by digit, as parseDate reads it: a save and a report write a date again and again.
    // Years of other than four digits take the general way.
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day);
    if (!date.isValid() || year < 1000 || year > 9999)
        return date.toString(Qt::ISODate);
    const int digits[] = {year / 1000, year / 100 % 10, year / 10 % 10, year % 10, -1, month / 10, month % 10,
                          -1,          day / 10,        day % 10};
    QString text(10, Qt::Uninitialized);
    QChar *out = text.data();
    for (const int digit : digits)
        *out++ = digit < 0 ? QChar(u'-') : QChar(char16_t(u'0' + digit));
    return text;
}

QString isoDateTime(const QDateTime &dateTime)
{
    return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDate parseDate(const QString &text)
{
    // The stored form read digit by digit, many times quicker than the general parser: a report reads
    // a date on nearly every line. Any other text takes the general way.
    const auto digit = [&text](qsizetype at) { return text.at(at).unicode() - u'0'; };
    const auto isDigit = [&text](qsizetype at) { return text.at(at) >= u'0' && text.at(at) <= u'9'; };
    if (text.size() >= 10 && text.at(4) == u'-' && text.at(7) == u'-' && isDigit(0) && isDigit(1) && isDigit(2) && isDigit(3)
        && isDigit(5) && isDigit(6) && isDigit(8) && isDigit(9)) {
        return QDate(digit(0) * 1000 + digit(1) * 100 + digit(2) * 10 + digit(3), digit(5) * 10 + digit(6),
                     digit(8) * 10 + digit(9));
    }
    const QString trimmed = text.trimmed();
    if (trimmed.size() < 10)
        return {};
    return QDate::fromString(trimmed.left(10), Qt::ISODate);
}

QString dayAfter(const QDate &date)
{
    return isoDate(date.addDays(1));
}

QDate blankDate()
{
    return QDate(1900, 1, 1);
}

QString storedBlankDate()
{
    return isoDate(blankDate());
}

bool isBlankDate(const QDate &date)
{
    return !date.isValid() || date == blankDate();
}

QString shownDate(const QString &stored, const QString &format)
{
    return shownDate(parseDate(stored), format);
}

QString shownDate(const QDate &date, const QString &format)
{
    if (isBlankDate(date))
        return QString();
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day);
    // The stored form written digit by digit, many times quicker than a format read and written
    // through the locale: a ledger shows a date on nearly every line.
    if (format == u"yyyy-MM-dd" && year >= 1 && year <= 9999) {
        const char16_t digits[10] = {char16_t(u'0' + year / 1000),
                                     char16_t(u'0' + year / 100 % 10),
                                     char16_t(u'0' + year / 10 % 10),
                                     char16_t(u'0' + year % 10),
                                     u'-',
                                     char16_t(u'0' + month / 10),
                                     char16_t(u'0' + month % 10),
                                     u'-',
                                     char16_t(u'0' + day / 10),
                                     char16_t(u'0' + day % 10)};
        return QString(reinterpret_cast<const QChar *>(digits), 10);
    }
    return date.toString(format);
}

QDate parseTypedDate(const QString &text, const QString &format)
{
    // Digits and one kind of separator only: QDate would also take a sign before the year.
    static const QRegularExpression digitGroups(QStringLiteral("^[0-9]+(-[0-9]+)*$|^[0-9]+(/[0-9]+)*$"));
    const QString typed = text.trimmed();
    if (!digitGroups.match(typed).hasMatch())
        return {};
    QString loose = format;
    loose.replace(QStringLiteral("MM"), QStringLiteral("M")).replace(QStringLiteral("dd"), QStringLiteral("d"));
    QString slashed = loose;
    slashed.replace(u'-', u'/');
    QString digitsOnly = format;
    digitsOnly.remove(u'-');
    for (const QString &form : {loose, slashed, digitsOnly}) {
        if (const QDate date = QDate::fromString(typed, form); date.isValid())
            return date;
    }
    return {};
}

QDate clampedDate(int year, int month, int day)
{
    const QDate first(year, month, 1);
    if (!first.isValid())
        return {};
    return QDate(year, month, qBound(1, day, first.daysInMonth()));
}

} // namespace Dovrak::Db
