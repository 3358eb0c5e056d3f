/*
 * Turns what was typed into a field into the value to store, or into a refusal that starts with
 * the field's caption. storedValue picks the path by field type; numbers and dates treat blank
 * input as a value of its own before any parsing, and other types pass through as text.
 */
#include "basicdata/core/typedvalue.h"

#include "common/db/dates.h"
#include "common/db/numbers.h"
#include "common/query/criteria.h"

namespace Dovrak::BasicData {

std::optional<double> parsePlainDecimal(const QString &text)
{
    return Query::parseNumber(text);
}

namespace {

Result<QVariant> storedNumber(const QString &caption, const QString &typed, const NumberBounds &bounds)
{
    if (typed.trimmed().isEmpty())
        return QVariant(0.0);
    const std::optional<double> number = parsePlainDecimal(typed);
    if (!number)
        return Result<QVariant>::refused(caption + MsgNotANumber);
    if (!isStorableNumber(*number))
        return Result<QVariant>::refused(caption + numberOutOfRangeMessage(typed.trimmed()));
    // Both limits are allowed values: with 0 and 100, 100 passes and 100.5 is refused.
    if (bounds.applies() && (*number < bounds.minimum || *number > bounds.maximum)) {
        return Result<QVariant>::refused(
            QStringLiteral("%1的值必须在%2和%3之间!").arg(caption, decimalText(bounds.minimum), decimalText(bounds.maximum)));
    }
    return QVariant(*number);
}

Result<QVariant> storedDate(const QString &caption, const QString &typed)
{
    if (typed.trimmed().isEmpty())
        return QVariant(Db::storedBlankDate());
    const QDate date = Db::parseDate(typed.trimmed());
    if (!date.isValid())
        return Result<QVariant>::refused(caption + MsgNotADate);
    return QVariant(Db::isoDate(date));
}

} // namespace

Result<QVariant> storedValue(int fieldType, const QString &caption, const QString &typed, const NumberBounds &bounds)
{
    switch (fieldType) {
    case CurrencyField:
        // Empty bounds are passed on purpose of type: limits given for a currency field have no
        // effect.
        return storedNumber(caption, typed, {});
    case NumberField:
        return storedNumber(caption, typed, bounds);
    case DateField:
        return storedDate(caption, typed);
    // An empty text is stored as '', never as NULL.
    default:
        // Surrounding blanks are kept here, unlike in numbers and dates.
        return QVariant(typed.isNull() ? QStringLiteral("") : typed);
    }
}

} // namespace Dovrak::BasicData
