#include "common/db/numbers.h"

#include <QLocale>

#include <cmath>

namespace Dovrak {

bool isZero(double value)
{
    return std::fabs(value) < ZeroTolerance;
}

bool isStorableNumber(double value)
{
    return std::isfinite(value) && std::fabs(value) < StoredNumberLimit;
}

QString numberOutOfRangeMessage(const QString &shown)
{
    return QStringLiteral("数值超出范围: \"%1\"").arg(shown);
}

double cleanZero(double value)
{
    return isZero(value) ? 0.0 : value;
}

// How far from the half a scaled value may lie and still count as the half: the error a double picks
// up when it is stored and scaled, a few units in its last place, never a visible fraction (with
// eight decimals a relative 1e-9 would take 3.3333333333 for a half).
static double tieTolerance(double scaled)
{
    return std::max(1e-9, 1e-14 * std::fabs(scaled));
}

double Round(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    const double floorValue = std::floor(scaled);
    const double fraction = scaled - floorValue;
    double rounded;
    if (std::fabs(fraction - 0.5) <= tieTolerance(scaled))
        rounded = std::fmod(floorValue, 2.0) == 0.0 ? floorValue : floorValue + 1.0;
    else
        rounded = std::round(scaled);
    return cleanZero(rounded / scale);
}

// Half away from zero with the same tolerance for values a hair below the half.
static double roundAwayFromZero(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double scaled = std::fabs(value) * scale;
    double rounded = std::floor(scaled);
    if (scaled - rounded >= 0.5 - tieTolerance(scaled))
        rounded += 1.0;
    return std::copysign(rounded / scale, value);
}

static QString groupThousands(const QString &digits)
{
    QString grouped;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            grouped.append(u',');
        grouped.append(digits.at(i));
    }
    return grouped;
}

QString formatNumber(double value, const QString &pattern)
{
    const qsizetype point = pattern.indexOf(u'.');
    const QString integerPart = point < 0 ? pattern : pattern.left(point);
    const QString decimalPart = point < 0 ? QString() : pattern.mid(point + 1);
    const int maxDecimals = int(decimalPart.size());
    const int minDecimals = int(decimalPart.count(u'0'));
    const bool forceIntegerDigit = integerPart.contains(u'0');
    const bool grouping = integerPart.contains(u',');

    const double rounded = cleanZero(roundAwayFromZero(value, maxDecimals));
    QString text = QString::number(std::fabs(rounded), 'f', maxDecimals);
    QString integerDigits = text;
    QString decimals;
    if (maxDecimals > 0) {
        integerDigits = text.section(u'.', 0, 0);
        decimals = text.section(u'.', 1, 1);
        while (decimals.size() > minDecimals && decimals.endsWith(u'0'))
            decimals.chop(1);
    }
    if (integerDigits == QLatin1String("0") && !forceIntegerDigit)
        integerDigits.clear();
    if (grouping)
        integerDigits = groupThousands(integerDigits);

    QString result = integerDigits;
    if (!decimals.isEmpty())
        result += u'.' + decimals;
    if (result.isEmpty())
        return result;
    return rounded < 0 ? u'-' + result : result;
}

QString decimalsPattern(int decimals)
{
    return QStringLiteral("#,###0.") + QString(qMax(0, decimals), u'#');
}

} // namespace Dovrak
