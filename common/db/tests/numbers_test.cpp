#include "common/db/numbers.h"
#include "common/db/prices.h"

#include "testsupport/qstringprinting.h"

#include <QDate>
#include <QStringList>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iomanip>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Qt::StringLiterals;

TEST(Round, HalvesGoToTheEvenNeighbour)
{
    struct Case
    {
        double value;
        int decimals;
        double expected;
    };
    const Case cases[] = {
        {0.5, 0, 0},
        {1.5, 0, 2},
        {2.5, 0, 2},
        {-2.5, 0, -2},
        {2.51, 0, 3},
        {1.005, 2, 1.0},
        {2.675, 2, 2.68},
        {0.125, 2, 0.12},
        {0.135, 2, 0.14},
        {1234.5678, 2, 1234.57},
        {-0.0000000001, 2, 0},
        {10.0 / 3.0, 4, 3.3333},
        {10.0 / 3.0, 8, 3.33333333},
        {1234567.125, 2, 1234567.12},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(Round(c.value, c.decimals), c.expected) << c.value << " to " << c.decimals;
}

TEST(FormatNumber, DisplayFormatsOfTheWindows)
{
    struct Case
    {
        double value;
        const char *pattern;
        const char16_t *expected;
    };
    const Case cases[] = {
        {1234567, "#,###", u"1,234,567"},
        {0, "#,###", u""},
        {999.6, "#,###", u"1,000"},
        {1234.5, "#,###.##", u"1,234.5"},
        {1234, "#,###.##", u"1,234"},
        {0.25, "#,###.##", u".25"},
        {0, "#,###0.##", u"0"},
        {12.345, "#,###0.##", u"12.35"},
        {-1234.5, "#,###0.##", u"-1,234.5"},
        {1e-12, "#,###0.##", u"0"},
        {-1e-12, "#,###0.00", u"0.00"},
        {1234.5, "#,###0.00", u"1,234.50"},
        {2.5, "#,###0.", u"3"},
        {100, "#,###0.####", u"100"},
        {0.1 + 0.2, "#,###0.####", u"0.3"},
        // No figure gains a last digit its value lacks, whatever its size.
        {50000, "#,###0.#########", u"50,000"},
        {1000000, "#,###0.#########", u"1,000,000"},
        {-1000000, "#,###0.#########", u"-1,000,000"},
        {600000, "#,###0.00000000", u"600,000.00000000"},
        {60000000, "#,###0.000000", u"60,000,000.000000"},
        {600000000000, "#,###0.00", u"600,000,000,000.00"},
        {999999999999.99, "#,###0.00", u"999,999,999,999.99"},
        {1e12 + 0.1, "#,###0.#########", u"1,000,000,000,000.1"},
        {1e12 + 0.1, "#,###0.000000000", u"1,000,000,000,000.100000000"},
        // What sums of typed values leave a unit off shows as the sum of the typed values.
        {0.1 + 0.2, "#,###0.###############", u"0.3"},
        {12345679.2 - 0.3, "#,###0.#########", u"12,345,678.9"},
        // Sixteen digits typed stay sixteen.
        {1234567890.123456, "#,###0.######", u"1,234,567,890.123456"},
        {1234567890.123456, "#,###0.#####", u"1,234,567,890.12346"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatNumber(c.value, QString::fromLatin1(c.pattern)), QString::fromUtf16(c.expected))
            << c.value << " " << c.pattern;
}

TEST(FormatNumber, DecimalsPatternFollowsTheSessionDecimals)
{
    EXPECT_EQ(decimalsPattern(0), u"#,###0."_s);
    EXPECT_EQ(decimalsPattern(3), u"#,###0.###"_s);
    EXPECT_EQ(formatNumber(12.5, decimalsPattern(0)), u"13"_s);
    EXPECT_EQ(formatNumber(1.23456, decimalsPattern(3)), u"1.235"_s);
}

TEST(FormatNumber, AValueThatIsNoNumberShowsInChineseWithAnyPatternOrNone)
{
    const double values[] = {HUGE_VAL, -HUGE_VAL, std::nan("")};
    const QString shown[] = {u"数值溢出"_s, u"数值溢出"_s, u"无效数值"_s};
    for (int k = 0; k < 3; ++k) {
        for (const QString &pattern : {u"#,###0.00"_s, u"#,###"_s, u"#,###0.##"_s, QString()})
            EXPECT_EQ(formatNumber(values[k], pattern), shown[k]) << values[k] << " " << pattern.toStdString();
        EXPECT_EQ(plainNumberText(values[k]), shown[k]);
    }
    EXPECT_EQ(plainNumberText(0.1 + 0.2), u"0.3"_s);
    EXPECT_EQ(plainNumberText(-1e-12), u"0"_s);
}

// Up to 15 significant digits, rounded from the exact value of the double with halves up, trailing
// zeros left off, with an exponent below 1e-4 and from 1e15 on.
TEST(PlainNumberText, FifteenSignificantDigitsHalvesUp)
{
    struct Case
    {
        double value;
        const char16_t *shown;
    };
    const Case cases[] = {
        {1234.5, u"1234.5"},
        {-1234.5, u"-1234.5"},
        {100, u"100"},
        {2.675, u"2.675"},
        {10.0 / 3.0, u"3.33333333333333"},
        {2.0 / 3.0, u"0.666666666666667"},
        {0.0001, u"0.0001"},
        {0.00012345, u"0.00012345"},
        {0.00001, u"1e-05"},
        {1e14, u"100000000000000"},
        {123456789012345.6, u"123456789012346"},
        {999999999999999.4, u"999999999999999"},
        {999999999999999.5, u"1e+15"},
        {1e15, u"1e+15"},
        // Exactly half of the 15th digit: up, not to the even digit.
        {100000000000000.5, u"100000000000001"},
        {12345678901234.25, u"12345678901234.3"},
        {-12345678901234.25, u"-12345678901234.3"},
        {1000000000000005.0, u"1.00000000000001e+15"},
        // More than half: 16 and 17 digits a sum leaves.
        {0.1 + 0.2, u"0.3"},
        {1.0 / 7.0 * 1e5, u"14285.7142857143"},
        {0.0, u"0"},
        {-0.0, u"0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(plainNumberText(c.value), QString::fromUtf16(c.shown)) << c.value;
}

namespace {

// A large seeded set of doubles: any bit pattern, typed decimals and whole numbers, decimal ties of
// the last decimal shown and their near misses by a few units, products of typed figures, values
// around 2^46 and 2^53 and at the ends of the plain form, exact halves of a 15th digit, each also
// negative.
QList<double> seededDoubles(int count)
{
    std::mt19937_64 random(20261216);
    const auto below = [&random](std::uint64_t bound) { return random() % bound; };
    QList<double> values;
    values.reserve(2 * count);
    while (values.size() < 2 * count) {
        double value = 0;
        const int decimals = int(below(10));
        switch (below(8)) {
        case 0:
            value = std::bit_cast<double>(random());
            break;
        case 1: // typed with up to 9 decimals
            value = double(below(1000000000000)) / std::pow(10.0, decimals);
            break;
        case 2: { // a tie of the decimal after `decimals`, or a few units off it
            value = (double(below(100000000)) + 0.5) / std::pow(10.0, decimals);
            const int off = int(below(9)) - 4;
            for (int step = 0; step < std::abs(off); ++step)
                value = std::nextafter(value, off > 0 ? HUGE_VAL : 0.0);
            break;
        }
        case 3: // a quantity times a price
            value = double(below(100000)) / 100.0 * (double(below(10000000)) / 1000.0);
            break;
        case 4: // near 2^46 (where the quick rounding ends) and 2^53
            value = std::ldexp(1.0, below(2) == 0 ? 46 : 53) / std::pow(10.0, decimals) + double(below(2000)) - 1000.0;
            break;
        case 5: // near the ends of the plain form: 1e-4 and 1e15
            value = (below(2) == 0 ? 1e-4 : 1e15) * (1.0 + (double(below(2000)) - 1000.0) * 1e-16);
            break;
        case 6: // whole and half numbers of any size up to 2^60
            value = std::ldexp(double(below(std::uint64_t(1) << 53)), int(below(8)) - 1);
            break;
        default: // odd numbers over a power of two: exact decimals, of 16 digits ending in 5 among them
            value = std::ldexp(double(below(std::uint64_t(1) << 53) | 1), -int(1 + below(12)));
            break;
        }
        if (!std::isfinite(value))
            continue;
        values.append(value);
        values.append(-value);
    }
    return values;
}

} // namespace

// The quick way of formatNumber gives, for every value, the text the decimal digits give.
TEST(FormatNumber, TheQuickWayGivesTheTextOfTheDecimalDigits)
{
    const QList<double> values = seededDoubles(50000);
    const QStringList patterns = {u"#,###"_s,
                                  u"#,###.##"_s,
                                  u"#,###0.##"_s,
                                  u"#,###0.00"_s,
                                  u"#,###0."_s,
                                  u"#,###0.####"_s,
                                  u"#,###0.000000000"_s,
                                  u"0.00"_s,
                                  u"###0.###"_s,
                                  u"#,###0.##########"_s,
                                  u"#,###0."_s + QString(22, u'#'),
                                  u"#,###0."_s + QString(23, u'0')};
    QStringList wrong;
    for (const QString &pattern : patterns) {
        const NumberFormat format(pattern);
        for (const double value : values) {
            const QString quick = format.text(value);
            if (quick != format.textFromDigits(value))
                wrong.append(
                    QStringLiteral("%1 %2: %3 / %4").arg(value, 0, 'g', 17).arg(pattern, quick, format.textFromDigits(value)));
        }
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " differ, first: " << wrong.mid(0, 20).join(u'\n').toStdString();
}

// fifteenDigitText gives, for every value, the text QString::number(value, 'g', 15) gives, which the
// grids and prints showed before it found most of them the quick way.
TEST(FifteenDigitText, GivesTheTextOfQtForEveryValue)
{
    QList<double> values = seededDoubles(400000);
    values += {0.0, -0.0, HUGE_VAL, -HUGE_VAL, std::nan(""), std::numeric_limits<double>::denorm_min()};
    QStringList wrong;
    for (const double value : std::as_const(values)) {
        const QString shown = fifteenDigitText(value);
        const QString qt = QString::number(value, 'g', 15);
        if (shown != qt)
            wrong.append(QStringLiteral("%1: %2 / %3").arg(value, 0, 'g', 17).arg(shown, qt));
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " differ, first: " << wrong.mid(0, 20).join(u'\n').toStdString();
}

TEST(Zero, TinyValuesCountAsZero)
{
    EXPECT_TRUE(isZero(0.1 + 0.2 - 0.3));
    EXPECT_FALSE(isZero(0.001));
    EXPECT_EQ(cleanZero(-1e-12), 0.0);
    EXPECT_FALSE(std::signbit(cleanZero(-1e-12)));
}

namespace {

// The oracle of the tables below: exact decimal arithmetic on the text a user typed, "12.345"
// (no sign), rounded to `decimals` places, half to even or half away from zero; the result has
// exactly `decimals` places.
std::string roundTypedText(const std::string &typed, int decimals, bool halfToEven)
{
    const size_t point = typed.find('.');
    const std::string integer = typed.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : typed.substr(point + 1);
    if (fraction.size() < size_t(decimals) + 1)
        fraction.resize(size_t(decimals) + 1, '0');
    std::string kept = integer + fraction.substr(0, size_t(decimals));
    const std::string rest = fraction.substr(size_t(decimals));
    const bool moreThanHalf = rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos);
    const bool half = rest[0] == '5' && !moreThanHalf;
    if (moreThanHalf || (half && (!halfToEven || (kept.back() - '0') % 2 == 1))) {
        size_t i = kept.size();
        while (i > 0 && kept[i - 1] == '9')
            kept[--i] = '0';
        if (i == 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[i - 1];
    }
    const size_t integerDigits = kept.size() - size_t(decimals);
    return decimals == 0 ? kept : kept.substr(0, integerDigits) + '.' + kept.substr(integerDigits);
}

// The rounded text as the window shows it: thousands grouped, a minus unless it is zero, and with
// `optionalDecimals` ("#") the trailing zeros and a bare point left off.
QString shownText(const std::string &rounded, bool negative, bool optionalDecimals)
{
    QString text = QString::fromStdString(rounded);
    const qsizetype point = text.indexOf(u'.');
    QString integer = point < 0 ? text : text.left(point);
    QString fraction = point < 0 ? QString() : text.mid(point + 1);
    const bool zero = integer.count(u'0') == integer.size() && fraction.count(u'0') == fraction.size();
    for (qsizetype at = integer.size() - 3; at > 0; at -= 3)
        integer.insert(at, u',');
    if (optionalDecimals) {
        while (fraction.endsWith(u'0'))
            fraction.chop(1);
    }
    const QString shown = fraction.isEmpty() ? integer : integer + u'.' + fraction;
    return negative && !zero ? u'-' + shown : shown;
}

double parsedDouble(const std::string &text)
{
    return std::strtod(text.c_str(), nullptr);
}

// A typed value, and the double the program holds for it: the typed one, or one a few units in
// its last place away (what a sum or a product of typed values leaves).
struct HeldValue
{
    std::string typed;
    int ulpsOff = 0;
};

double heldDouble(const HeldValue &held)
{
    double value = parsedDouble(held.typed);
    for (int step = 0; step < std::abs(held.ulpsOff); ++step)
        value = std::nextafter(value, held.ulpsOff > 0 ? HUGE_VAL : 0.0);
    return value;
}

// Digits to build typed values from, 15 of them: what a double always holds.
const std::string SomeDigits = "314159265358979";

// Values whose integer part has `integerDigits` digits (1 … 13: 1 to 1e12): whole numbers, the
// last digit a double holds, nines that carry, and every decimal tie of up to 15 significant
// digits, with a kept last digit odd and even, as typed and as a near miss of a few units.
QList<HeldValue> valuesOfMagnitude(int integerDigits)
{
    const int room = 15 - integerDigits; // decimals of a 15-digit value
    const std::string six = '6' + std::string(size_t(integerDigits - 1), '0');
    QList<HeldValue> values = {
        {six},
        {'5' + std::string(size_t(integerDigits - 1), '0')},
        {std::string(size_t(integerDigits), '9') + ".99"},
    };
    for (const std::string &digits : {SomeDigits, std::string("271828182845904"), std::string("999999999999999")})
        values.append({digits.substr(0, size_t(integerDigits)) + '.' + digits.substr(size_t(integerDigits))});
    if (room > 0)
        values.append({six + '.' + std::string(size_t(room - 1), '0') + '1'});
    for (int decimals = 0; decimals < room; ++decimals) {
        for (const char lastKept : {'2', '7'}) {
            std::string digits = SomeDigits.substr(0, size_t(integerDigits + decimals));
            digits.back() = lastKept;
            const std::string tie = digits.substr(0, size_t(integerDigits)) + '.' + digits.substr(size_t(integerDigits)) + '5';
            for (const int ulpsOff : {0, -1, 1, -3, 3})
                values.append({tie, ulpsOff});
        }
    }
    return values;
}

} // namespace

// Every value of every magnitude from 1 to 1e12, at 0 to 15 decimals, signed both ways: Round,
// roundShown and formatNumber (decimals forced and optional) give what exact decimal arithmetic on
// the typed value gives, the figure roundShown gives the one formatNumber writes.
TEST(Numbers, RoundingAndDisplayMatchExactDecimalArithmetic)
{
    QList<HeldValue> values = {{"2.675"}, {"0.125"}, {"1.005"}, {"0.135"}, {"0.5"}, {"2.5"}, {"0.000000001"}};
    for (int integerDigits = 1; integerDigits <= 13; ++integerDigits)
        values += valuesOfMagnitude(integerDigits);
    QStringList wrong;
    for (const HeldValue &held : values) {
        for (const bool negative : {false, true}) {
            const double value = negative ? -heldDouble(held) : heldDouble(held);
            for (int decimals = 0; decimals <= 15; ++decimals) {
                const std::string even = roundTypedText(held.typed, decimals, true);
                const std::string away = roundTypedText(held.typed, decimals, false);
                const double expectedRound = negative ? -parsedDouble(even) : parsedDouble(even);
                const double expectedShown = negative ? -parsedDouble(away) : parsedDouble(away);
                const QString forced = QStringLiteral("#,###0.") + QString(decimals, u'0');
                const QString optional = decimalsPattern(decimals);
                const QString context = QStringLiteral("%1%2 (%3 ulps) at %4: ")
                                            .arg(negative ? u"-"_s : QString(), QString::fromStdString(held.typed))
                                            .arg(held.ulpsOff)
                                            .arg(decimals);
                if (Round(value, decimals) != expectedRound)
                    wrong.append(context + u"Round "_s + QString::number(Round(value, decimals), 'g', 17));
                if (roundShown(value, decimals) != expectedShown)
                    wrong.append(context + u"roundShown "_s + QString::number(roundShown(value, decimals), 'g', 17));
                if (formatNumber(value, forced) != shownText(away, negative, false))
                    wrong.append(context + formatNumber(value, forced));
                if (formatNumber(value, optional) != shownText(away, negative, true))
                    wrong.append(context + formatNumber(value, optional));
            }
        }
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " wrong, first: " << wrong.mid(0, 20).join(u'\n').toStdString();
}

// Values that the window showed with a last digit they lack (see the display table above) keep
// their value when rounded to as many decimals as they have or more.
TEST(Round, AValueWithNoMoreDecimalsStaysAsItIs)
{
    EXPECT_EQ(Round(600000.00000001, 8), 600000.00000001);
    EXPECT_EQ(Round(999999999999.99, 2), 999999999999.99);
    EXPECT_EQ(Round(0.1 + 0.2, 15), 0.3);
    EXPECT_EQ(Round(1234567890.123456, 6), 1234567890.123456);
    EXPECT_EQ(Round(1234.5, -2), 1200.0);
}

// A product of typed values that misses a decimal tie by its own error is that tie: half to even
// for Round, away from zero on screen and in the figure roundShown gives.
TEST(Numbers, ComputedTiesRoundAsTheTie)
{
    struct Case
    {
        double value; // each a unit in the last place off the tie
        int decimals;
        double rounded;
        const char16_t *shown;
        double shownFigure;
    };
    const Case cases[] = {
        {3 * 0.335, 2, 1.0, u"1.01", 1.01}, {2.5 * 1.07, 2, 2.68, u"2.68", 2.68},  {0.7 * 1.5, 1, 1.0, u"1.1", 1.1},
        {1.15 * 3, 1, 3.4, u"3.5", 3.5},    {-(1.15 * 3), 1, -3.4, u"-3.5", -3.5}, {12.5, 0, 12, u"13", 13},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Round(c.value, c.decimals), c.rounded) << c.value;
        EXPECT_EQ(roundShown(c.value, c.decimals), c.shownFigure) << c.value;
        EXPECT_EQ(formatNumber(c.value, QStringLiteral("#,###0.") + QString(c.decimals, u'0')), QString::fromUtf16(c.shown))
            << c.value;
    }
}

// Integers and floating-point values are numbers; a digit text, a truth value, a date and an empty
// value are not (a grid would weigh them as figures, a workbook would write them as numbers).
TEST(HoldsNumber, IntegersAndFloatingPointOnly)
{
    const struct
    {
        QVariant value;
        bool number;
    } cases[] = {
        {QVariant::fromValue(short(-3)), true},
        {QVariant::fromValue(ushort(3)), true},
        {QVariant(int(-3)), true},
        {QVariant(uint(3)), true},
        {QVariant(qint64(9000000001)), true},
        {QVariant(quint64(1)), true},
        {QVariant(2.5), true},
        {QVariant(2.5f), true},
        {QVariant(u"12"_s), false},
        {QVariant(true), false},
        {QVariant(QDate(2024, 3, 1)), false},
        {QVariant(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(holdsNumber(c.value), c.number) << c.value.typeName();
}

// A cell shows a figure at its decimals while the figure shown lies below the bound of stored
// numbers and has at most the 15 significant digits a double holds; past it the words name the
// largest figure a cell shows at those decimals.
TEST(HeldFigure, ACellShowsFifteenDigitsBelowTheStoredBound)
{
    const struct
    {
        double value;
        int decimals;
        bool held;
        QString words; // for a figure not held
    } cases[] = {
        {999999999999.99, 2, true, {}},
        {999999999999.994, 2, true, {}},
        {999999999999.995, 2, false, u"数值超出范围：最大 999,999,999,999.99"_s}, // shows as 1,000,000,000,000.00
        {1.1e12, 2, false, u"数值超出范围：最大 999,999,999,999.99"_s},
        {-1.1e12, 0, false, u"数值超出范围：最小 -999,999,999,999"_s},
        {999999999999.999, 3, true, {}},
        {99999999999.9999, 4, true, {}},
        {100000000001.2345, 4, false, u"数值超出范围：最大 99,999,999,999.9999"_s},
        {-100000000001.2345, 4, false, u"数值超出范围：最小 -99,999,999,999.9999"_s},
        {100000000001.2345, 3, true, {}},
        {9999999999.99999, 5, true, {}},
        {10000000000.5, 5, false, u"数值超出范围：最大 9,999,999,999.99999"_s},
        {std::numeric_limits<double>::infinity(), 2, false, u"数值超出范围：最大 999,999,999,999.99"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " at " << c.decimals);
        EXPECT_EQ(isHeldFigure(c.value, c.decimals), c.held);
        if (!c.held)
            EXPECT_EQ(unheldFigureMessage(c.value, c.decimals), c.words);
    }
    EXPECT_FALSE(isHeldFigure(std::numeric_limits<double>::quiet_NaN(), 2));
    // Up to three decimals a cell shows what a row stores.
    for (const int decimals : {0, 1, 2, 3})
        EXPECT_EQ(largestHeldText(decimals), largestStorableText(decimals)) << decimals;
    EXPECT_EQ(largestStorableText(4), u"999,999,999,999.999"_s);
}

// A total shows its figure in the pattern while a cell holds it at the pattern's decimals, else the
// words for it; what is no number still shows as such.
TEST(HeldFigure, ATotalShowsItsFigureOrTheWordsForIt)
{
    EXPECT_EQ(heldFigureText(999999999999.99, u"#,###.##"_s), u"999,999,999,999.99"_s);
    EXPECT_EQ(heldFigureText(1100000546382.2, u"#,###.##"_s), u"数值超出范围：最大 999,999,999,999.99"_s);
    EXPECT_EQ(heldFigureText(-1.5e12, u"#,###"_s), u"数值超出范围：最小 -999,999,999,999"_s);
    EXPECT_EQ(heldFigureText(100000000001.2345, u"#,###0.####"_s), u"数值超出范围：最大 99,999,999,999.9999"_s);
    EXPECT_EQ(heldFigureText(100000000001.2345, u"#,###0.###"_s), u"100,000,000,001.235"_s);
    EXPECT_EQ(heldFigureText(std::numeric_limits<double>::infinity(), u"#,###.##"_s), notFiniteText(qInf()));
}

// A price worked out of an amount is the quotient rounded while the amount is a figure a cell shows;
// an amount past the bound, which shows in the bound's words, has no price, and its price cell shows
// the bound's words too (at the price's own decimals), never a figure beside them.
TEST(HeldFigure, APriceOfAnAmountPastTheBoundShowsTheBoundsWords)
{
    const struct
    {
        const char *what;
        double amount;
        double quantity;
        QString pattern; // the price column's
        std::optional<double> price;
        QString shown;
    } cases[] = {
        {"a price", 25, 2, u"#,###0.00"_s, 12.5, u"12.50"_s},
        {"rounded half to even", 0.25, 2, u"#,###0.##"_s, 0.12, u"0.12"_s},
        {"the largest amount shown", 999999999999.99, 3, u"#,###0.00"_s, 333333333333.33, u"333,333,333,333.33"_s},
        // 1,000,000,000,000.00 at two decimals: past the bound (the amount shows the words).
        {"an amount that shows as the bound", 999999999999.995, 3, u"#,###0.00"_s, std::nullopt,
         u"数值超出范围：最大 999,999,999,999.99"_s},
        {"two lines of 900,000,000,000", 1.8e12, 6, u"#,###0.00"_s, std::nullopt, u"数值超出范围：最大 999,999,999,999.99"_s},
        {"at four price decimals", 1.8e12, 6, u"#,###0.####"_s, std::nullopt, u"数值超出范围：最大 99,999,999,999.9999"_s},
        {"below the bound", -1.8e12, 6, u"#,###0.00"_s, std::nullopt, u"数值超出范围：最小 -999,999,999,999.99"_s},
        {"a red quantity", 1.8e12, -6, u"#,###0.00"_s, std::nullopt, u"数值超出范围：最大 999,999,999,999.99"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const int decimals = NumberFormat(c.pattern).decimals();
        EXPECT_EQ(priceOfAmount(c.amount, c.quantity, decimals), c.price);
        EXPECT_EQ(heldFigureText(priceCellFigure(c.amount, c.quantity, decimals), c.pattern), c.shown);
    }
}

// A figure the windows work out keeps 15 significant digits counted from its first one, also just
// below a power of ten, where log10 of the figure is that power as a double: the largest figure a
// cell holds at six or four decimals stays itself, and so is still held.
TEST(FifteenDigits, CountFromTheFirstDigit)
{
    const struct
    {
        double value;
        double kept;
    } cases[] = {
        {999999999.999999, 999999999.999999},
        {-999999999.999999, -999999999.999999},
        {99999999999.9999, 99999999999.9999},
        {9999999.99999999, 9999999.99999999},
        {0.999999999999999, 0.999999999999999},
        {1e9, 1e9},
        {0.25 / 2, 0.125},
        {10.0 / 3, 3.33333333333333},
        {-1000.0 / 3, -333.333333333333},
        {2.0 / 3, 0.666666666666667},
        {1e-10, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(toFifteenDigits(c.value), c.kept) << std::setprecision(17) << c.value;
    EXPECT_TRUE(isHeldFigure(toFifteenDigits(999999999.999999), 6));
    EXPECT_TRUE(isHeldFigure(toFifteenDigits(99999999999.9999), 4));
}

// A figure that goes on as text (a record's typed values, a search value) is written as the decimal it
// stands for, never in exponent form, and reads back as that figure.
TEST(DecimalText, WritesTheHeldDecimalWithoutExponentAndReadsBack)
{
    const struct
    {
        double value;
        QString text;
        double readBack;
    } cases[] = {
        {0.00001, u"0.00001"_s, 0.00001},
        {0.000001, u"0.000001"_s, 0.000001},
        {-0.00001, u"-0.00001"_s, -0.00001},
        {1e15, u"1000000000000000"_s, 1e15},
        {1e20, u"100000000000000000000"_s, 1e20},
        {123456789012.3456, u"123456789012.3456"_s, 123456789012.3456},
        {1001, u"1001"_s, 1001},
        {-2.5, u"-2.5"_s, -2.5},
        {0.1 + 0.2, u"0.3"_s, 0.3},
        {-0.0, u"0"_s, 0},
        {1e-12, u"0"_s, 0},
        // A quotient whose 15 digits lie too far from it keeps the digits that read back as itself.
        {10.0 / 3.0, u"3.3333333333333335"_s, 10.0 / 3.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(decimalText(c.value), c.text);
        EXPECT_EQ(readFigure(decimalText(c.value)), c.readBack);
    }
    EXPECT_EQ(decimalText(HUGE_VAL), u"数值溢出"_s);
    EXPECT_FALSE(readFigure(decimalText(std::nan(""))).has_value());
}
