/*
 * Turns a value into its printed text under a format that is classed once as a number pattern, a
 * date pattern or neither. That class then steers each value: numbers and dates go to their own
 * formatters by type, while a text is first read as the number or date the pattern calls for and
 * prints unchanged where it can't be. The reading of texts as numbers is shared with callers
 * outside, so both agree on what counts as a figure.
 */
#include "common/print/valueformat.h"

#include "common/db/dates.h"
#include "common/db/numbers.h"
#include "common/platform/widesttexts.h"

#include <QDateTime>
#include <QRegularExpression>

#include <charconv>

namespace Dovrak::Print {

namespace {

QString formatDateTime(const QDateTime &dt, const QString &format)
{
    // The set's blank date stands for no date.
    if (Db::isBlankDate(dt.date()))
        return QString();
    if (!format.isEmpty())
        return dt.toString(format);
    // Without a format, midnight counts as a date with no time: 2024-03-05 00:00:00 prints as
    // "2024-03-05", but 14:30 that day as "2024-03-05 14:30:00".
    if (dt.time() == QTime(0, 0))
        return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A plain decimal of a few digits, signed or not, with decimals or not: what the grids hand over for
// their figures, which any reader of numbers reads alike.
constexpr qsizetype PlainDecimalLength = 40;

// Takes "-12.5" and "007", but not "+5", ".5", "5." or "1,234", which are left to the slower
// reading in figureOfText.
bool isPlainDecimal(const QString &text)
{
    if (text.isEmpty() || text.size() > PlainDecimalLength)
        return false;
    const QChar *c = text.constData();
    const QChar *end = c + text.size();
    if (*c == u'-')
        ++c;
    // Moves `c` past a run of ASCII digits and tells whether there was at least one.
    const auto digits = [&c, end] {
        const QChar *first = c;
        while (c != end && c->unicode() >= u'0' && c->unicode() <= u'9')
            ++c;
        return c != first;
    };
    if (!digits())
        return false;
    if (c != end && *c == u'.') {
        ++c;
        if (!digits())
            return false;
    }
    return c == end;
}

QString formatText(const QString &text, const QString &format, const NumberFormat &numberFormat, bool numberPattern,
                   bool datePattern)
{
    if (numberPattern) {
        if (const std::optional<double> d = figureOfText(text))
            return heldFigureText(*d, numberFormat);
    } else if (datePattern) {
        // ISO text is tried first, then the forms Db::parseDate knows. A text neither can read
        // falls through and prints as it is.
        QDateTime dt = QDateTime::fromString(text.trimmed(), Qt::ISODate);
        if (!dt.isValid()) {
            const QDate d = Db::parseDate(text.trimmed());
            if (d.isValid())
                dt = d.startOfDay();
        }
        if (dt.isValid())
            return formatDateTime(dt, format);
    }
    return text;
}

} // namespace

std::optional<double> figureOfText(const QString &text)
{
    // The length check in isPlainDecimal is what keeps this copy within `digits`, and its ASCII
    // check makes the narrowing to char lossless. No terminator is needed, as from_chars is given
    // the end.
    if (isPlainDecimal(text)) {
        char digits[PlainDecimalLength];
        for (qsizetype i = 0; i < text.size(); ++i)
            digits[i] = char(text.at(i).unicode());
        double d = 0;
        std::from_chars(digits, digits + text.size(), d);
        return d;
    }
    bool ok = false;
    const double d = QString(text).remove(u',').trimmed().toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

QString fixedDecimalsFormat(int decimals)
{
    return decimals > 0 ? QStringLiteral("#,###0.") + QString(decimals, u'0') : QStringLiteral("#,###0");
}

bool printsAsFigure(const QString &text)
{
    return isFigureText(text) || isUnheldFigureText(text);
}

bool isNumberPattern(const QString &format)
{
    // The expression alone would also match an empty format, "," or ".", hence the test for a "#"
    // or "0". "#,###0.00" passes; "0,000" doesn't, as no comma may follow a 0.
    static const QRegularExpression pattern(QStringLiteral("^[#,]*0*(\\.[0#]*)?$"));
    return !format.isEmpty() && (format.contains(u'#') || format.contains(u'0')) && pattern.match(format).hasMatch();
}

bool isDatePattern(const QString &format)
{
    // Case matters: "MM" is the month, while "mm", minutes, does not make a date pattern by
    // itself.
    return format.contains(QStringLiteral("yy")) || format.contains(QStringLiteral("MM")) || format.contains(QStringLiteral("dd"))
        || format.contains(QStringLiteral("HH"));
}

QString formatValue(const QVariant &value, const QString &format)
{
    return ValueFormat(format).text(value);
}

// m_date reads m_number, so m_number must stay declared before it in the class.
ValueFormat::ValueFormat(const QString &format)
    : m_format(format), m_numberFormat(format), m_number(isNumberPattern(format)), m_date(!m_number && isDatePattern(format))
{ }

const QString *ValueFormat::unchangedText(const QVariant &value) const
{
    if (m_number || m_date || value.typeId() != QMetaType::QString || value.isNull())
        return nullptr;
    // Points into `value` itself, so it holds only while that QVariant lives unchanged.
    return static_cast<const QString *>(value.constData());
}

QString ValueFormat::text(const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return {};
    // Asked before the switch on type, so a number under a date pattern prints as a plain number.
    if (holdsNumber(value)) {
        const double d = value.toDouble();
        return m_number ? heldFigureText(d, m_numberFormat) : plainNumberText(d);
    }
    switch (value.typeId()) {
    case QMetaType::QString:
        return formatText(*static_cast<const QString *>(value.constData()), m_format, m_numberFormat, m_number, m_date);
    case QMetaType::QDateTime:
        return formatDateTime(value.toDateTime(), m_format);
    case QMetaType::QDate:
        return formatDateTime(value.toDate().startOfDay(), m_format);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    default:
        return formatText(value.toString(), m_format, m_numberFormat, m_number, m_date);
    }
}

} // namespace Dovrak::Print
