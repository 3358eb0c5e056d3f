#include "common/print/valueformat.h"

#include "common/db/dates.h"
#include "common/db/numbers.h"

#include <QDateTime>
#include <QRegularExpression>

namespace Dovrak::Print {

namespace {

QString plainNumber(double d)
{
    return plainNumberText(d);
}

QString formatDateTime(const QDateTime &dt, const QString &format)
{
    if (!format.isEmpty())
        return dt.toString(format);
    if (dt.time() == QTime(0, 0))
        return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString formatText(const QString &text, const QString &format, bool numberPattern, bool datePattern)
{
    if (numberPattern) {
        bool ok = false;
        const double d = QString(text).remove(u',').trimmed().toDouble(&ok);
        if (ok)
            return formatNumber(d, format);
    } else if (datePattern) {
        QDateTime dt = QDateTime::fromString(text.trimmed(), Qt::ISODate);
        if (!dt.isValid()) {
            const QDate d = Db::parseDate(text.trimmed());
            if (d.isValid())
                dt = d.startOfDay();
        }
        if (dt.isValid())
            return dt.toString(format);
    }
    return text;
}

} // namespace

QString fixedDecimalsFormat(int decimals)
{
    return decimals > 0 ? QStringLiteral("#,###0.") + QString(decimals, u'0') : QStringLiteral("#,###0");
}

bool isNumberPattern(const QString &format)
{
    static const QRegularExpression pattern(QStringLiteral("^[#,]*0*(\\.[0#]*)?$"));
    return !format.isEmpty() && (format.contains(u'#') || format.contains(u'0')) && pattern.match(format).hasMatch();
}

bool isDatePattern(const QString &format)
{
    return format.contains(QStringLiteral("yy")) || format.contains(QStringLiteral("MM")) || format.contains(QStringLiteral("dd"))
        || format.contains(QStringLiteral("HH"));
}

QString formatValue(const QVariant &value, const QString &format)
{
    return ValueFormat(format).text(value);
}

ValueFormat::ValueFormat(const QString &format)
    : m_format(format), m_number(isNumberPattern(format)), m_date(!m_number && isDatePattern(format))
{ }

QString ValueFormat::text(const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return {};
    if (holdsNumber(value)) {
        const double d = value.toDouble();
        return m_number ? formatNumber(d, m_format) : plainNumber(d);
    }
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return formatDateTime(value.toDateTime(), m_format);
    case QMetaType::QDate:
        return formatDateTime(value.toDate().startOfDay(), m_format);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    default:
        return formatText(value.toString(), m_format, m_number, m_date);
    }
}

} // namespace Dovrak::Print
