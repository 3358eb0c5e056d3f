/*
 * Turns a double into plain decimal text and brings a shown text into the same form, so that two
 * figures can be compared as strings. writtenFigure never rounds in binary: it takes the figure's
 * decimal digits as a string, rounds that string, then places the point and the sign.
 * figureOfShownText edits the text alone and never converts it to a number.
 */
#include "bench/writtenfigures.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace Dovrak::Bench {

namespace {

constexpr int HeldDigits = 15;

// Adds one unit of the last of `digits`; true where it carried into a new first digit.
bool addUnit(std::string &digits)
{
    // "999" becomes "1000" and reports the carry. An empty string becomes "1", also a carry, which
    // lets 0.006 at 2 decimals (no digit kept, the first one 6) come out as 0.01.
    for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
        if (*digit != '9') {
            ++*digit;
            return false;
        }
        *digit = '0';
    }
    digits.insert(digits.begin(), '1');
    return true;
}

} // namespace

QString writtenFigure(double figure, std::optional<int> decimals)
{
    if (!std::isfinite(figure))
        return QString::number(figure);
    // "d.dddddddddddddde-x": the 15 significant digits and the power of ten of the first.
    char scientific[32];
    const char *end = std::to_chars(scientific, scientific + sizeof scientific, std::fabs(figure), std::chars_format::scientific,
                                    HeldDigits - 1)
                          .ptr;
    std::string digits;
    const char *at = scientific;
    for (; at != end && *at != 'e'; ++at) {
        if (*at != '.')
            digits.push_back(*at);
    }
    int exponent = 0;
    // from_chars accepts a minus but no plus, so a plus is stepped over.
    if (at != end)
        std::from_chars(at + 1 + (at[1] == '+' ? 1 : 0), end, exponent);
    // The first `wholeDigits` digits stand before the point (none where it is 0 or less).
    int wholeDigits = exponent + 1;
    if (decimals) {
        const int kept = wholeDigits + *decimals;
        // The first digit lies beyond the one that decides the rounding, so nothing can round up:
        // 0.0004 at 2 decimals has kept = -1.
        if (kept < 0) {
            digits.clear();
        } else if (kept < int(digits.size())) {
            // Read before the resize cuts this digit off. The digits carry no sign, so halves move
            // away from zero on both sides.
            const bool up = digits[size_t(kept)] >= '5';
            digits.resize(size_t(kept));
            if (up && addUnit(digits))
                ++wholeDigits;
        }
    }
    // Also true for no digits at all. Returning here, before the sign is looked at, keeps -0.001
    // at 2 decimals from becoming "-0".
    const bool zero = std::all_of(digits.begin(), digits.end(), [](char digit) { return digit == '0'; });
    if (zero)
        return QStringLiteral("0");
    std::string whole = "0";
    std::string fraction;
    if (wholeDigits > 0) {
        whole = digits.substr(0, size_t(wholeDigits));
        // 1e15 has 16 whole digits but only 15 held ones, so one zero is added.
        whole.append(size_t(std::max(0, wholeDigits - int(digits.size()))), '0');
        if (wholeDigits < int(digits.size()))
            fraction = digits.substr(size_t(wholeDigits));
    } else {
        fraction = std::string(size_t(-wholeDigits), '0') + digits;
    }
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    std::string text = std::signbit(figure) ? "-" + whole : whole;
    if (!fraction.empty())
        text += '.' + fraction;
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

QString figureOfShownText(const QString &shown)
{
    // Digits, group separators and one point, a minus only first.
    qsizetype points = 0;
    for (qsizetype k = 0; k < shown.size(); ++k) {
        const QChar c = shown.at(k);
        points += c == u'.' ? 1 : 0;
        if (!(c.isDigit() || c == u',' || c == u'.' || (c == u'-' && k == 0)) || points > 1)
            return shown;
    }
    QString text = shown;
    text.remove(u',');
    const bool negative = text.startsWith(u'-');
    if (negative)
        text.remove(0, 1);
    // Only behind a point are zeros dropped; "1000" must keep its own.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    if (text.startsWith(u'.'))
        text.prepend(u'0');
    // The minus is off by now, so "-0.00" ends here as "0"; ".00" has shrunk to nothing and does
    // too.
    if (text.isEmpty() || text == QStringLiteral("0"))
        return QStringLiteral("0");
    return negative ? u'-' + text : text;
}

} // namespace Dovrak::Bench
