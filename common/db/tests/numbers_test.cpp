#include "common/db/numbers.h"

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

TEST(Zero, TinyValuesCountAsZero)
{
    EXPECT_TRUE(isZero(0.1 + 0.2 - 0.3));
    EXPECT_FALSE(isZero(0.001));
    EXPECT_EQ(cleanZero(-1e-12), 0.0);
    EXPECT_FALSE(std::signbit(cleanZero(-1e-12)));
}
