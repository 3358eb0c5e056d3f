#include "common/ui/sheetnumbers.h"

#include "common/db/numbers.h"
#include "common/ui/sheetmodel.h"

#include <cmath>

namespace Dovrak {

namespace {

const QString MsgAbove = QStringLiteral("数值超出范围：最大 %1");
const QString MsgBelow = QStringLiteral("数值超出范围：最小 %1");
const QString MsgTooManyDecimals = QStringLiteral("小数位数超出范围：最多 %1 位");

// The largest figure below the bound of stored numbers at `decimals`: 999,999,999,999.99 for two.
// Written out, since at many decimals no double holds it.
QString largestStorableText(int decimals)
{
    const QString whole = formatNumber(std::floor(StoredNumberLimit - 1), QStringLiteral("#,###"));
    return decimals > 0 ? whole + u'.' + QString(decimals, u'9') : whole;
}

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

std::optional<double> readNumber(const QVariant &typed)
{
    bool ok = false;
    double number = 0;
    if (typed.typeId() == QMetaType::QString) {
        QString text = typed.toString().trimmed();
        text.remove(u',');
        number = text.toDouble(&ok);
    } else {
        number = typed.toDouble(&ok);
    }
    return ok && !std::isnan(number) ? std::optional<double>(number) : std::nullopt;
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
    const std::optional<double> number = readNumber(typed);
    if (!number)
        return Result<QVariant>::refused(MsgEnterNumber);
    if (*number >= StoredNumberLimit || (type.maximum && *number > *type.maximum))
        return Result<QVariant>::refused(MsgAbove.arg(highestText(type)));
    if (*number <= -StoredNumberLimit || (type.minimum && *number < *type.minimum))
        return Result<QVariant>::refused(MsgBelow.arg(lowestText(type)));
    if (Round(*number, type.decimals) != *number)
        return Result<QVariant>::refused(type.decimals == 0 ? MsgEnterWholeNumber : MsgTooManyDecimals.arg(type.decimals));
    return QVariant(cleanZero(*number));
}

bool isUnstorableNumber(const QVariant &value)
{
    if (isEmptyTyped(value))
        return false;
    const std::optional<double> number = readNumber(value);
    return !number || !isStorableNumber(*number);
}

QString unstorableMessage(const QVariant &value, const CellType &type)
{
    const std::optional<double> number = readNumber(value);
    if (!number)
        return MsgEnterNumber;
    return *number < 0 ? MsgBelow.arg(u'-' + largestStorableText(type.decimals))
                       : MsgAbove.arg(largestStorableText(type.decimals));
}

} // namespace Dovrak
