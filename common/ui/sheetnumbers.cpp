#include "common/ui/sheetnumbers.h"

#include "common/db/numbers.h"
#include "common/ui/sheetmodel.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Dovrak {

namespace {

const QString MsgTooManyDecimals = QStringLiteral("小数位数超出范围：最多 %1 位");
const QString MsgTooManyDigits = QStringLiteral("有效数字超出范围：最多 15 位");

// The decimals of the shortest figure that reads back as `value`: those of the figure as typed.
int typedDecimals(double value)
{
    char text[400];
    const char *end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr;
    const char *point = std::find(static_cast<const char *>(text), end, '.');
    return point == end ? 0 : int(end - point - 1);
}

QString boundText(double bound, int decimals)
{
    return formatNumber(bound, decimalsPattern(decimals));
}

// The highest figure the cell takes at its decimals: its maximum cut to them (99,999,999.99 at no
// decimals is 99,999,999), or the largest one a cell shows at them (largestHeldText).
QString highestText(const CellType &type)
{
    if (!type.maximum || !isHeldFigure(*type.maximum, type.decimals))
        return largestHeldText(type.decimals);
    const double step = std::pow(10.0, -type.decimals);
    const double rounded = Round(*type.maximum, type.decimals);
    return boundText(rounded > *type.maximum ? rounded - step : rounded, type.decimals);
}

QString lowestText(const CellType &type)
{
    if (!type.minimum || !isHeldFigure(*type.minimum, type.decimals))
        return u'-' + largestHeldText(type.decimals);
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
    // What the cell could not show at its decimals is refused as it is typed, by the one check of
    // what a cell shows (isHeldFigure), in the words a figure past it shows.
    const bool held = isHeldFigure(*number, type.decimals);
    if ((!held && *number > 0) || (type.maximum && *number > *type.maximum))
        return Result<QVariant>::refused(aboveBoundMessage(highestText(type)));
    if ((!held && *number < 0) || (type.minimum && *number < *type.minimum))
        return Result<QVariant>::refused(belowBoundMessage(lowestText(type)));
    if (Round(*number, type.decimals) != *number) {
        // A figure of 16 digits may lie so near one of 15 that it reads as that one (Round): its
        // decimals are not what is wrong with it.
        if (typedDecimals(*number) <= type.decimals)
            return Result<QVariant>::refused(MsgTooManyDigits);
        return Result<QVariant>::refused(type.decimals == 0 ? MsgEnterWholeNumber : MsgTooManyDecimals.arg(type.decimals));
    }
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
