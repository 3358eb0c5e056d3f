#include "common/ui/sheetnumbers.h"

#include "common/db/numbers.h"
#include "common/ui/sheetmodel.h"

#include <cmath>

namespace Dovrak {

namespace {

const QString MsgTooManyDecimals = QStringLiteral("小数位数超出范围：最多 %1 位");

QString boundText(double bound, int decimals)
{
    return formatNumber(bound, decimalsPattern(decimals));
}

// The highest figure the cell takes at its decimals: its maximum cut to them (99,999,999.99 at no
// decimals is 99,999,999), or the largest storable one.
QString highestText(const CellType &type)
{
    if (!type.maximum || *type.maximum >= StoredNumberLimit)
        return largestStorableText(type.decimals);
    const double step = std::pow(10.0, -type.decimals);
    const double rounded = Round(*type.maximum, type.decimals);
    return boundText(rounded > *type.maximum ? rounded - step : rounded, type.decimals);
}

QString lowestText(const CellType &type)
{
    if (!type.minimum || *type.minimum <= -StoredNumberLimit)
        return u'-' + largestStorableText(type.decimals);
    const double step = std::pow(10.0, -type.decimals);
    const double rounded = Round(*type.minimum, type.decimals);
    return boundText(rounded < *type.minimum ? rounded + step : rounded, type.decimals);
}

bool isEmptyTyped(const QVariant &typed)
{
    return !typed.isValid() || typed.isNull() || (typed.typeId() == QMetaType::QString && typed.toString().trimmed().isEmpty());
}

} // namespace

Result<QVariant> typedNumber(const QVariant &typed, const CellType &type)
{
    if (isEmptyTyped(typed))
        return QVariant();
    const std::optional<double> number = readFigure(typed);
    if (!number)
        return Result<QVariant>::refused(MsgEnterNumber);
    if (*number >= StoredNumberLimit || (type.maximum && *number > *type.maximum))
        return Result<QVariant>::refused(aboveBoundMessage(highestText(type)));
    if (*number <= -StoredNumberLimit || (type.minimum && *number < *type.minimum))
        return Result<QVariant>::refused(belowBoundMessage(lowestText(type)));
    if (Round(*number, type.decimals) != *number)
        return Result<QVariant>::refused(type.decimals == 0 ? MsgEnterWholeNumber : MsgTooManyDecimals.arg(type.decimals));
    return QVariant(cleanZero(*number));
}

bool isUnstorableNumber(const QVariant &value)
{
    if (isEmptyTyped(value))
        return false;
    const std::optional<double> number = readFigure(value);
    return !number || !isStorableNumber(*number);
}

QString unstorableMessage(const QVariant &value, const CellType &type)
{
    const std::optional<double> number = readFigure(value);
    if (!number)
        return MsgEnterNumber;
    return unstorableNumberMessage(*number, type.decimals);
}

} // namespace Dovrak
