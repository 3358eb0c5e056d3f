#include "common/db/numbers.h"

#include <QRegularExpression>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>

namespace Dovrak {

bool isStorableNumber(double value)
{
    return std::isfinite(value) && std::fabs(value) < StoredNumberLimit;
}

bool holdsNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QString numberOutOfRangeMessage(const QString &shown)
{
    return QStringLiteral("数值超出范围: \"%1\"").arg(shown);
}

QString aboveBoundMessage(const QString &bound)
{
    return QStringLiteral("数值超出范围：最大 %1").arg(bound);
}

QString belowBoundMessage(const QString &bound)
{
    return QStringLiteral("数值超出范围：最小 %1").arg(bound);
}

QString largestStorableText(int decimals)
{
    const double whole = std::floor(StoredNumberLimit - 1);
    // A figure of more significant digits than a double holds is no figure a cell takes: the double
    // nearest 999,999,999,999.9999 holds its 15 digits only as 1,000,000,000,000, so a cell cannot
    // keep it as typed and refuses it. So the decimals end where the digits a double holds do.
    const int wholeDigits = int(std::floor(std::log10(whole))) + 1;
    const int places = std::clamp(decimals, 0, DBL_DIG - wholeDigits);
    const QString text = formatNumber(whole, QStringLiteral("#,###"));
    return places > 0 ? text + u'.' + QString(places, u'9') : text;
}

QString unstorableNumberMessage(double value, int decimals)
{
    return value < 0 ? belowBoundMessage(u'-' + largestStorableText(decimals)) : aboveBoundMessage(largestStorableText(decimals));
}

QString cellRefusalMessage(int row, const QString &caption, const QString &why)
{
    return QStringLiteral("第%1行%2%3").arg(row).arg(caption, why);
}

namespace {

// A decimal number: ±digits × 10^power, the digits without leading or trailing zeros (none for zero).
// Rounding and display work on it digit by digit, so that no step adds an error of its own.
struct Decimal
{
    std::string digits;
    int power = 0;
    bool negative = false;
};

// to_chars writes scientific text ("1.2345e+03"); this takes it apart.
Decimal decimalFromScientific(const char *text, const char *end, bool negative)
{
    Decimal number;
    number.negative = negative;
    const char *exponentMark = std::find(text, end, 'e');
    for (const char *c = text; c != exponentMark; ++c) {
        if (*c != '.')
            number.digits.push_back(*c);
    }
    int exponent = 0;
    const char *exponentDigits = exponentMark + 1;
    if (exponentDigits != end && *exponentDigits == '+')
        ++exponentDigits;
    std::from_chars(exponentDigits, end, exponent);
    number.power = exponent - int(number.digits.size()) + 1;
    while (!number.digits.empty() && number.digits.back() == '0') {
        number.digits.pop_back();
        ++number.power;
    }
    return number;
}

// |value| in decimal: its shortest form that reads back as the same double, or with
// `significantDigits` digits when given.
Decimal decimalOfDouble(double value, int significantDigits = 0)
{
    char text[64];
    const double magnitude = std::fabs(value);
    const std::to_chars_result written = significantDigits > 0
        ? std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, significantDigits - 1)
        : std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific);
    return decimalFromScientific(text, written.ptr, std::signbit(value));
}

double doubleOfDecimal(const Decimal &number)
{
    if (number.digits.empty())
        return 0.0;
    const std::string text = (number.negative ? "-" : "") + number.digits + 'e' + std::to_string(number.power);
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// How many doubles lie between two finite doubles of the same sign.
std::uint64_t ulpsApart(double a, double b)
{
    const auto x = std::bit_cast<std::int64_t>(std::fabs(a));
    const auto y = std::bit_cast<std::int64_t>(std::fabs(b));
    return std::uint64_t(x > y ? x - y : y - x);
}

// A double misses the decimal it was typed as by up to half a unit in its last place, and a sum,
// product or quotient of typed values by a few units more. 4 units are less than 1e-15 of the
// value, the least step between two decimals of 15 significant digits, so this never takes one
// such decimal for another.
constexpr std::uint64_t HeldDecimalUlps = 4;

// The decimal a double stands for. Its shortest form that reads back as the same double, when
// that has at most 15 significant digits (the digits a double always holds); otherwise the value
// at 15 digits when that lies within a few units in the last place (0.1 + 0.2 is 0.3, 2.675 held
// a unit low is still 2.675), else the shortest form (a value typed with 16 or 17 digits).
// Rounding and display decide on these digits, so a value gains no digit it does not have and
// a decimal tie is a tie however the double missed it.
Decimal heldDecimal(double value)
{
    Decimal shortest = decimalOfDouble(value);
    if (shortest.digits.size() <= DBL_DIG)
        return shortest;
    Decimal held = decimalOfDouble(value, DBL_DIG);
    return ulpsApart(doubleOfDecimal(held), value) <= HeldDecimalUlps ? held : shortest;
}

enum class Halves { ToEven, AwayFromZero };

// Adds one unit of the last digit.
void incrementDigits(std::string &digits)
{
    for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
        if (*digit != '9') {
            ++*digit;
            return;
        }
        *digit = '0';
    }
    digits.insert(digits.begin(), '1');
}

// `number` rounded to `decimals` places after the point (a negative count rounds to tens,
// hundreds, ...).
Decimal roundDecimal(const Decimal &number, int decimals, Halves halves)
{
    const int dropped = -decimals - number.power;
    if (dropped <= 0 || number.digits.empty())
        return number;
    const int size = int(number.digits.size());
    Decimal rounded;
    rounded.negative = number.negative;
    rounded.power = -decimals;
    if (dropped > size)
        return rounded; // less than half a unit of the last place kept: zero
    rounded.digits = number.digits.substr(0, size_t(size - dropped));
    // The digits carry no trailing zeros, so the dropped part is exactly a half when it is a lone 5.
    const char first = number.digits[size_t(size - dropped)];
    const bool half = first == '5' && dropped == 1;
    const bool lastKeptOdd = !rounded.digits.empty() && (rounded.digits.back() - '0') % 2 == 1;
    if (first > '5' || (first == '5' && !half) || (half && (halves == Halves::AwayFromZero || lastKeptOdd)))
        incrementDigits(rounded.digits);
    while (!rounded.digits.empty() && rounded.digits.back() == '0') {
        rounded.digits.pop_back();
        ++rounded.power;
    }
    if (rounded.digits.empty())
        rounded.power = 0;
    return rounded;
}

// Most values lie nowhere near a half of the last place kept; for them the scaled double rounds to
// the same whole number as the decimal the value stands for, and the quotient is the nearest double
// to the rounded decimal, as from the digits, at a fraction of the cost. That decimal lies within 9
// units in the last place of the value (4 doubles and half a unit, where units may double at a power
// of two), at most 18 of `scaled`, which is within half a unit of the exact product: a fraction more
// than 32 units, |scaled| × 2^-47, from a half is decided by the double alone. Otherwise, or past the
// decimals a double scales exactly, nothing. Every step is an instruction or two, without a call into
// the maths library: reports round every row, and judge every line, by it.
std::optional<double> roundedFarFromAHalf(double value, int decimals)
{
    static constexpr double PowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (decimals < 0 || decimals >= int(std::size(PowersOfTen)))
        return std::nullopt;
    const double scaled = std::fabs(value * PowersOfTen[decimals]);
    if (scaled >= 0x1p46)
        return std::nullopt;
    // Below 2^46 the whole part is exact in 64 bits.
    const double whole = double(std::int64_t(scaled));
    const double fraction = scaled - whole;
    if (std::fabs(fraction - 0.5) <= scaled * 0x1p-47)
        return std::nullopt;
    // The unit added as a number, not chosen by a branch: whether a price rounds up is as good as
    // random, and a branch on it is mispredicted every other value.
    const double up = fraction > 0.5 ? 1.0 : 0.0;
    return std::copysign(whole + up, value) / PowersOfTen[decimals];
}

// Round from the digits of the decimal the value stands for; apart, so that the quick way above needs
// no room for strings.
[[gnu::noinline]] double roundedFromTheDigits(double value, int decimals)
{
    return cleanZero(doubleOfDecimal(roundDecimal(heldDecimal(value), decimals, Halves::ToEven)));
}

} // namespace

double Round(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    if (isZero(value))
        return 0.0;
    if (const std::optional<double> rounded = roundedFarFromAHalf(value, decimals))
        return cleanZero(*rounded);
    return roundedFromTheDigits(value, decimals);
}

namespace {

QString groupThousands(const QString &digits)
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

// The integer digits ("0" for none) and exactly `decimals` decimals of a number that has no more.
std::pair<QString, QString> fixedDigits(const Decimal &number, int decimals)
{
    const QString digits = QString::fromLatin1(number.digits.data(), qsizetype(number.digits.size()));
    if (number.power >= 0)
        return {digits.isEmpty() ? QStringLiteral("0") : digits + QString(number.power, u'0'), QString(decimals, u'0')};
    const int places = -number.power;
    QString integer = digits.size() > places ? digits.left(digits.size() - places) : QStringLiteral("0");
    QString fraction = digits.size() > places ? digits.right(places) : QString(places - digits.size(), u'0') + digits;
    return {integer, fraction + QString(decimals - places, u'0')};
}

} // namespace

QString notFiniteText(double value)
{
    return std::isnan(value) ? QStringLiteral("无效数值") : QStringLiteral("数值溢出");
}

QString plainNumberText(double value)
{
    if (!std::isfinite(value))
        return notFiniteText(value);
    return QString::number(cleanZero(value), 'g', 15);
}

QString decimalText(double value)
{
    if (!std::isfinite(value))
        return notFiniteText(value);
    if (isZero(value))
        return QStringLiteral("0");
    const Decimal held = heldDecimal(value);
    const auto [integerDigits, decimals] = fixedDigits(held, std::max(0, -held.power));
    QString text = held.negative ? QStringLiteral("-") : QString();
    text += integerDigits;
    if (!decimals.isEmpty())
        text += u'.' + decimals;
    return text;
}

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

QString formatNumber(double value, const QString &pattern)
{
    if (!std::isfinite(value))
        return notFiniteText(value);
    const qsizetype point = pattern.indexOf(u'.');
    const QString integerPart = point < 0 ? pattern : pattern.left(point);
    const QString decimalPart = point < 0 ? QString() : pattern.mid(point + 1);
    const int maxDecimals = int(decimalPart.size());
    const int minDecimals = int(decimalPart.count(u'0'));
    const bool forceIntegerDigit = integerPart.contains(u'0');
    const bool grouping = integerPart.contains(u',');

    const Decimal rounded = isZero(value) ? Decimal{} : roundDecimal(heldDecimal(value), maxDecimals, Halves::AwayFromZero);
    auto [integerDigits, decimals] = fixedDigits(rounded, maxDecimals);
    while (decimals.size() > minDecimals && decimals.endsWith(u'0'))
        decimals.chop(1);
    if (integerDigits == QLatin1String("0") && !forceIntegerDigit)
        integerDigits.clear();
    if (grouping)
        integerDigits = groupThousands(integerDigits);

    QString result = integerDigits;
    if (!decimals.isEmpty())
        result += u'.' + decimals;
    if (result.isEmpty())
        return result;
    return rounded.negative && !rounded.digits.empty() ? u'-' + result : result;
}

QString decimalsPattern(int decimals)
{
    return QStringLiteral("#,###0.") + QString(qMax(0, decimals), u'#');
}

} // namespace Dovrak
