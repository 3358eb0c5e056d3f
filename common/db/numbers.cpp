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

namespace {

// The significant digits a double always holds.
constexpr int HeldDigits = DBL_DIG;

// The whole digits a figure at `decimals` may have: those below the bound of stored numbers, fewer
// where the decimals take the rest of the digits a double holds.
int heldWholeDigits(int decimals)
{
    const int storable = int(std::floor(std::log10(StoredNumberLimit - 1))) + 1;
    return std::clamp(HeldDigits - std::max(0, decimals), 1, storable);
}

// The refusal of a figure past `largest` (or below its negative).
QString pastBoundMessage(double value, const QString &largest)
{
    return value < 0 ? belowBoundMessage(u'-' + largest) : aboveBoundMessage(largest);
}

} // namespace

QString largestStorableText(int decimals)
{
    // A figure of more significant digits than a double holds is no figure a cell takes: the double
    // nearest 999,999,999,999.9999 holds its 15 digits only as 1,000,000,000,000, so a cell cannot
    // keep it as typed and refuses it. So the decimals end where the digits a double holds do.
    return largestHeldText(std::min(decimals, HeldDigits - heldWholeDigits(0)));
}

QString unstorableNumberMessage(double value, int decimals)
{
    return pastBoundMessage(value, largestStorableText(decimals));
}

bool isHeldFigure(double value, int decimals)
{
    if (!std::isfinite(value))
        return false;
    const double shown = roundShown(value, std::max(0, decimals));
    return isStorableNumber(shown) && std::fabs(shown) < std::pow(10.0, heldWholeDigits(decimals));
}

QString largestHeldText(int decimals)
{
    const int whole = heldWholeDigits(decimals);
    const int places = std::clamp(decimals, 0, HeldDigits - whole);
    const QString text = formatNumber(std::pow(10.0, whole) - 1, QStringLiteral("#,###"));
    return places > 0 ? text + u'.' + QString(places, u'9') : text;
}

QString unheldFigureMessage(double value, int decimals)
{
    return pastBoundMessage(value, largestHeldText(decimals));
}

double toFifteenDigits(double value)
{
    if (isZero(value) || !std::isfinite(value))
        return cleanZero(value);
    // The power of ten of the first digit. log10 of a figure just below a power of ten (999,999,999.999999)
    // is that power as a double: the power itself tells.
    const double magnitude = std::fabs(value);
    int power = int(std::floor(std::log10(magnitude)));
    if (magnitude < std::pow(10.0, power))
        --power;
    else if (magnitude >= std::pow(10.0, power + 1))
        ++power;
    return roundShown(value, HeldDigits - 1 - power);
}

QString cellRefusalMessage(int row, const QString &caption, const QString &why)
{
    return QStringLiteral("第%1行%2%3").arg(row).arg(caption, why);
}

namespace {

constexpr double PowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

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
// the same whole number as the decimal the value stands for, at a fraction of the cost: |value| ×
// 10^decimals rounded, the digits of the rounded decimal. That decimal lies within 9 units in the
// last place of the value (4 doubles and half a unit, where units may double at a power of two), at
// most 18 of `scaled`, which is within half a unit of the exact product: a fraction more than 32
// units, |scaled| × 2^-47, from a half is decided by the double alone (and a half is where halves to
// even and away from zero part, so this serves both). Otherwise, or past the decimals a double
// scales exactly, nothing. Every step is an instruction or two, without a call into the maths
// library: reports round every row, and judge and show every line, by it.
std::optional<std::uint64_t> scaledFarFromAHalf(double value, int decimals)
{
    if (decimals < 0 || decimals >= int(std::size(PowersOfTen)))
        return std::nullopt;
    const double scaled = std::fabs(value * PowersOfTen[decimals]);
    if (scaled >= 0x1p46)
        return std::nullopt;
    // Below 2^46 the whole part is exact in 64 bits.
    const auto whole = std::uint64_t(scaled);
    const double fraction = scaled - double(whole);
    if (std::fabs(fraction - 0.5) <= scaled * 0x1p-47)
        return std::nullopt;
    // The unit added as a number, not chosen by a branch: whether a price rounds up is as good as
    // random, and a branch on it is mispredicted every other value.
    return whole + std::uint64_t(fraction > 0.5);
}

// Round's quick way: the nearest double to the rounded decimal, the quotient of the two exact
// whole numbers.
std::optional<double> roundedFarFromAHalf(double value, int decimals)
{
    const std::optional<std::uint64_t> scaled = scaledFarFromAHalf(value, decimals);
    if (!scaled)
        return std::nullopt;
    return std::copysign(double(*scaled), value) / PowersOfTen[decimals];
}

// How the figures shown round their halves: roundShown and every text formatNumber writes.
constexpr Halves ShownHalves = Halves::AwayFromZero;

// Round from the digits of the decimal the value stands for; apart, so that the quick way above needs
// no room for strings.
[[gnu::noinline]] double roundedFromTheDigits(double value, int decimals, Halves halves)
{
    return cleanZero(doubleOfDecimal(roundDecimal(heldDecimal(value), decimals, halves)));
}

double roundedWith(double value, int decimals, Halves halves)
{
    if (!std::isfinite(value))
        return value;
    if (isZero(value))
        return 0.0;
    if (const std::optional<double> rounded = roundedFarFromAHalf(value, decimals))
        return cleanZero(*rounded);
    return roundedFromTheDigits(value, decimals, halves);
}

} // namespace

double Round(double value, int decimals)
{
    return roundedWith(value, decimals, Halves::ToEven);
}

double roundShown(double value, int decimals)
{
    return roundedWith(value, decimals, ShownHalves);
}

namespace {

// The whole part ("0" for none) and exactly `decimals` decimals of a number that has no more.
std::pair<std::string, std::string> fixedDigits(const Decimal &number, int decimals)
{
    if (number.power >= 0) {
        return {number.digits.empty() ? std::string("0") : number.digits + std::string(size_t(number.power), '0'),
                std::string(size_t(decimals), '0')};
    }
    const size_t places = size_t(-number.power);
    const size_t size = number.digits.size();
    std::string whole = size > places ? number.digits.substr(0, size - places) : std::string("0");
    std::string fraction = size > places ? number.digits.substr(size - places) : std::string(places - size, '0') + number.digits;
    return {std::move(whole), fraction + std::string(size_t(std::max(0, decimals - int(places))), '0')};
}

// The significant digits of |value| as to_chars writes them in scientific form (no trailing zeros
// dropped) and the power of ten of the first: its shortest form that reads back as the same double,
// or with `significantDigits` digits when given. Written into place, without a string on the heap.
struct ScientificDigits
{
    char digits[24];
    int count = 0;
    int exponent = 0;
};

ScientificDigits scientificDigits(double value, int significantDigits = 0)
{
    char text[48];
    const double magnitude = std::fabs(value);
    const char *end = significantDigits > 0
        ? std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, significantDigits - 1).ptr
        : std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific).ptr;
    ScientificDigits read;
    const char *c = text;
    for (; c != end && *c != 'e'; ++c) {
        if (*c != '.')
            read.digits[read.count++] = *c;
    }
    if (c != end && c + 1 != end)
        std::from_chars(c[1] == '+' ? c + 2 : c + 1, end, read.exponent);
    return read;
}

// fifteenDigitText where that is quick to find: Qt rounds the exact binary value to 15
// significant digits, halves up, and for some values finds them only by a slow division of large
// numbers. The shortest form that reads back as the value has those digits when it has no more than
// 15 (the 15-digit decimals lie further apart than doubles, so it is the nearest of them); else
// to_chars rounds the exact value to 15 digits as Qt does, but for an exact half (which it rounds to
// even), that is when the exact value's 16th digit is its last and a 5. Nothing for such a half,
// for zero, for a value that is no number and for a value Qt writes with an exponent (below 1e-4, or
// 1e15 and above once rounded).
std::optional<QString> quickFifteenDigitText(double value)
{
    if (value == 0 || !std::isfinite(value))
        return std::nullopt;
    ScientificDigits read = scientificDigits(value);
    if (read.count > DBL_DIG) {
        const ScientificDigits sixteen = scientificDigits(value, DBL_DIG + 1);
        if (sixteen.digits[DBL_DIG] == '5')
            return std::nullopt;
        read = scientificDigits(value, DBL_DIG);
    }
    while (read.count > 1 && read.digits[read.count - 1] == '0')
        --read.count;
    if (read.exponent < -4 || read.exponent >= DBL_DIG)
        return std::nullopt;
    const int wholeDigits = std::max(1, read.exponent + 1);
    const int decimals = std::max(0, read.count - read.exponent - 1);
    const bool negative = std::signbit(value);
    QString text(qsizetype(negative) + wholeDigits + (decimals > 0 ? 1 + decimals : 0), Qt::Uninitialized);
    QChar *out = text.data();
    if (negative)
        *out++ = u'-';
    // Digit k of the decimal stands for 10^(exponent - k).
    for (int power = wholeDigits - 1; power >= -decimals; --power) {
        const int k = read.exponent - power;
        *out++ = QLatin1Char(k >= 0 && k < read.count ? read.digits[k] : '0');
        if (power == 0 && decimals > 0)
            *out++ = u'.';
    }
    return text;
}

} // namespace

QString notFiniteText(double value)
{
    return std::isnan(value) ? QStringLiteral("无效数值") : QStringLiteral("数值溢出");
}

QString fifteenDigitText(double value)
{
    if (std::optional<QString> text = quickFifteenDigitText(value))
        return *std::move(text);
    return QString::number(value, 'g', 15);
}

QString plainNumberText(double value)
{
    if (!std::isfinite(value))
        return notFiniteText(value);
    return fifteenDigitText(cleanZero(value));
}

QString decimalText(double value)
{
    if (!std::isfinite(value))
        return notFiniteText(value);
    if (isZero(value))
        return QStringLiteral("0");
    const Decimal held = heldDecimal(value);
    const auto [whole, decimals] = fixedDigits(held, std::max(0, -held.power));
    std::string text = held.negative ? "-" + whole : whole;
    if (!decimals.empty())
        text += '.' + decimals;
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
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

NumberFormat::NumberFormat(const QString &pattern)
{
    const qsizetype point = pattern.indexOf(u'.');
    const QStringView whole = point < 0 ? QStringView(pattern) : QStringView(pattern).left(point);
    const QStringView decimals = point < 0 ? QStringView() : QStringView(pattern).mid(point + 1);
    m_decimals = int(decimals.size());
    m_leastDecimals = int(decimals.count(u'0'));
    m_wholeDigit = whole.contains(u'0');
    m_grouped = whole.contains(u',');
}

QString NumberFormat::text(double value) const
{
    if (!std::isfinite(value))
        return notFiniteText(value);
    std::uint64_t scaled = 0;
    if (!isZero(value)) {
        const std::optional<std::uint64_t> rounded = scaledFarFromAHalf(value, m_decimals);
        if (!rounded)
            return textFromDigits(value);
        scaled = *rounded;
    }
    // The rounded figure's digits, split at the point.
    char digits[24];
    const int count = int(std::to_chars(digits, digits + sizeof digits, scaled).ptr - digits);
    if (count > m_decimals) {
        return shownText(scaled != 0 && std::signbit(value), std::string_view(digits, size_t(count - m_decimals)),
                         std::string_view(digits + count - m_decimals, size_t(m_decimals)));
    }
    // Scaled figures of this size come from no more than 22 decimals.
    char decimals[24];
    std::fill(decimals, decimals + m_decimals - count, '0');
    std::copy(digits, digits + count, decimals + m_decimals - count);
    return shownText(scaled != 0 && std::signbit(value), "0", std::string_view(decimals, size_t(m_decimals)));
}

QString NumberFormat::textFromDigits(double value) const
{
    if (!std::isfinite(value))
        return notFiniteText(value);
    const Decimal rounded = isZero(value) ? Decimal{} : roundDecimal(heldDecimal(value), m_decimals, ShownHalves);
    const auto [whole, decimals] = fixedDigits(rounded, m_decimals);
    return shownText(rounded.negative && !rounded.digits.empty(), whole, decimals);
}

QString NumberFormat::shownText(bool negative, std::string_view whole, std::string_view decimals) const
{
    while (decimals.size() > size_t(m_leastDecimals) && decimals.back() == '0')
        decimals.remove_suffix(1);
    if (whole == "0" && !m_wholeDigit)
        whole = {};
    const size_t commas = m_grouped && !whole.empty() ? (whole.size() - 1) / 3 : 0;
    const size_t size = whole.size() + commas + (decimals.empty() ? 0 : 1 + decimals.size());
    if (size == 0)
        return QString();
    QString text(qsizetype(size + (negative ? 1 : 0)), Qt::Uninitialized);
    QChar *out = text.data();
    if (negative)
        *out++ = u'-';
    for (size_t i = 0; i < whole.size(); ++i) {
        if (commas > 0 && i > 0 && (whole.size() - i) % 3 == 0)
            *out++ = u',';
        *out++ = QLatin1Char(whole[i]);
    }
    if (!decimals.empty()) {
        *out++ = u'.';
        for (const char digit : decimals)
            *out++ = QLatin1Char(digit);
    }
    return text;
}

QString formatNumber(double value, const QString &pattern)
{
    return NumberFormat(pattern).text(value);
}

QString heldFigureText(double value, const QString &pattern)
{
    return heldFigureText(value, NumberFormat(pattern));
}

QString heldFigureText(double value, const NumberFormat &format)
{
    if (std::isfinite(value) && !isHeldFigure(value, format.decimals()))
        return unheldFigureMessage(value, format.decimals());
    return format.text(value);
}

bool isUnheldFigureText(QStringView text)
{
    return text.startsWith(aboveBoundMessage(QString())) || text.startsWith(belowBoundMessage(QString()));
}

QString decimalsPattern(int decimals)
{
    return QStringLiteral("#,###0.") + QString(qMax(0, decimals), u'#');
}

} // namespace Dovrak
