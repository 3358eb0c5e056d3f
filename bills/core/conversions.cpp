/*
 * Turns typed text into numbers or trimmed text. changeToNumber builds on changeToFloat, so both
 * refuse the same input, and then adds rounding and the 32-bit range.
 */
#include "bills/core/conversions.h"

#include "common/db/numbers.h"

#include <cmath>
#include <limits>

namespace Dovrak::Bills {

namespace {

const QString TypeMismatch = QStringLiteral("类型不匹配: \"%1\"");

} // namespace

Result<double> changeToFloat(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0.0;
    bool ok = false;
    // QString reads numbers in the C locale whatever the system setting: "1.5" is accepted, "1,5"
    // is refused.
    const double value = trimmed.toDouble(&ok);
    // A number too large for a double reads as an infinity that is not ok: out of range as well.
    if (!ok && !std::isinf(value))
        return Result<double>::refused(NumberProblem::NotANumber, TypeMismatch.arg(trimmed));
    if (!ok || !isStorableNumber(value))
        return Result<double>::refused(NumberProblem::OutOfRange, numberOutOfRangeMessage(trimmed));
    return value;
}

Result<int> changeToNumber(const QString &text)
{
    const Result<double> value = changeToFloat(text);
    if (!value)
        return Result<int>(value.problem());
    // Rounded before the range test: 2147483647.4 still fits, 2147483647.6 is refused. Casting an
    // out-of-range double to int would be undefined.
    const double rounded = Round(*value, 0);
    if (rounded < std::numeric_limits<qint32>::min() || rounded > std::numeric_limits<qint32>::max())
        return Result<int>::refused(NumberProblem::OutOfRange, QStringLiteral("溢出: \"%1\"").arg(text.trimmed()));
    return int(rounded);
}

QString changeToString(const QString &text)
{
    return text.trimmed();
}

} // namespace Dovrak::Bills
