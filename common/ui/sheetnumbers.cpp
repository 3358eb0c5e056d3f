#include "common/ui/sheetnumbers.h"

#include "common/db/numbers.h"
#include "common/ui/sheetmodel.h"

#include <QRegularExpression>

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

std::optional<double> readFigure(const QVariant &typed)
{
    // Commas only between groups of three digits of the whole part, and then no exponent.
    static const QRegularExpression grouped(QStringLiteral("^[+-]?[0-9]{1,3}(,[0-9]{3})+(\\.[0-9]*)?$"));
    bool ok = false;
    double number = 0;
    if (typed.typeId() == QMetaType::QString) {
        QString text = typed.toString().trimmed();
        if (text.contains(u',')) {
            if (!grouped.match(text).hasMatch())
                return std::nullopt;
            text.remove(u',');
        }
        number = text.toDouble(&ok);
    } else {
        number = typed.toDouble(&ok);
    }
    return ok && !std::isnan(number) ? std::optional<double>(number) : std::nullopt;
}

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
