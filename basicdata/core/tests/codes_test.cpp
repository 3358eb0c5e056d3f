// Short codes, full codes and typed values of the record window.

#include "basicdata/core/shortnumber.h"
#include "basicdata/core/tests/basicdatatest.h"
#include "basicdata/core/typedvalue.h"
#include "common/db/numbers.h"

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::BasicData;
using namespace Qt::StringLiterals;

// Checks how the record window numbers, joins and converts what is typed. The pure functions run
// on literals: shortNumberAfter derives a code from the greatest one, composeFullCode puts the
// parent code before it, and parsePlainDecimal and storedValue turn text into a value or a
// refusal. The last test runs nextShortNumber on database rows, where choosing the greatest code
// comes before counting on.
TEST(ShortNumber, FollowsTheGreatestCodeKeepingItsLength)
{
    // The length is a minimum, so 010 gives 011 but 999 grows to 1000. A code with other
    // characters restarts at 1, padded to its own length but to no less than three: ABCD gives
    // 0001, AB gives 001. The last two rows reach past 64 bits, so the count cannot go through a
    // machine integer.
    const struct
    {
        const char16_t *greatest;
        const char16_t *next;
    } cases[] = {
        {u"", u"001"},
        {u"002", u"003"},
        {u"010", u"011"},
        {u"01", u"02"},
        {u"9", u"10"},
        {u"999", u"1000"},
        {u"ABCD", u"0001"},
        {u"A01", u"001"},
        {u"000", u"001"},
        {u"0099", u"0100"},
        {u"AB", u"001"},
        {u"X-00001", u"0000001"},
        {u"00000", u"001"},
        {u"１２", u"001"},
        {u"99999999999999999999", u"100000000000000000000"},
        {u"18446744073709551615", u"18446744073709551616"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shortNumberAfter(QString::fromUtf16(c.greatest)), QString::fromUtf16(c.next))
            << QString::fromUtf16(c.greatest).toStdString();
}

TEST(FullCode, IsTheParentCodeAFullStopAndTheShortCode)
{
    EXPECT_EQ(composeFullCode(u"003"_s, u"01"_s), u"01.003"_s);
    EXPECT_EQ(composeFullCode(u"003"_s, QString()), u"003"_s);
    // A parent code of 0 counts as no parent, just as an empty one does.
    EXPECT_EQ(composeFullCode(u"003"_s, u"0"_s), u"003"_s);
    // Without a short code there is no full code, not even the parent's with a trailing stop.
    EXPECT_EQ(composeFullCode(QString(), u"01"_s), QString());
}

TEST(TypedValue, NumbersArePlainDecimalsAfterTrimming)
{
    const struct
    {
        const char16_t *text;
        std::optional<double> number;
    } cases[] = {
        {u"12", 12.0},
        {u" -3.5 ", -3.5},
        {u".5", 0.5},
        {u"+7.", 7.0},
        {u"1e3", std::nullopt},
        {u"1,000", std::nullopt},
        {u"0x10", std::nullopt},
        {u"", std::nullopt},
        {u"   ", std::nullopt},
        {u"12abc", std::nullopt},
        {u"--1", std::nullopt},
        {u"nan", std::nullopt},
        {u"inf", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parsePlainDecimal(QString::fromUtf16(c.text)), c.number) << QString::fromUtf16(c.text).toStdString();
}

TEST(TypedValue, BlankValuesAreStoredAsTheEmptyValueOfTheirType)
{
    EXPECT_EQ(storedValue(DateField, u"生产日期"_s, u"   "_s).value(), QVariant(u"1900-01-01"_s));
    EXPECT_EQ(storedValue(NumberField, u"单重"_s, u" "_s).value(), QVariant(0.0));
    EXPECT_EQ(storedValue(CurrencyField, u"采购价"_s, QString()).value(), QVariant(0.0));
    // Text is kept as typed, blanks included; only the other types are trimmed.
    EXPECT_EQ(storedValue(TextField, u"品牌"_s, u"  "_s).value(), QVariant(u"  "_s));
}

TEST(TypedValue, ValuesThatDoNotFitTheTypeAreRefusedNamingTheField)
{
    EXPECT_EQ(storedValue(NumberField, u"单重"_s, u"12kg"_s).error(), u"单重"_s + MsgNotANumber);
    // The message quotes the trimmed number. 1000000000000 is already out of range, while
    // -999999999999.99 below still fits.
    EXPECT_EQ(storedValue(CurrencyField, u"采购价"_s, u" 1000000000000 "_s).error(),
              u"采购价"_s + numberOutOfRangeMessage(u"1000000000000"_s));
    EXPECT_EQ(storedValue(CurrencyField, u"采购价"_s, u"-999999999999.99"_s).value(), QVariant(-999999999999.99));
    // Well formed, but no day of the calendar.
    EXPECT_EQ(storedValue(DateField, u"生产日期"_s, u"2026-02-30"_s).error(), u"生产日期"_s + MsgNotADate);
    EXPECT_EQ(storedValue(DateField, u"生产日期"_s, u" 2026-02-28 "_s).value(), QVariant(u"2026-02-28"_s));
    // The upper bound itself is allowed: 10 passes, 11 and 0.5 do not.
    const NumberBounds bounds{1, 10};
    EXPECT_FALSE(storedValue(NumberField, u"长度"_s, u"11"_s, bounds).ok());
    EXPECT_FALSE(storedValue(NumberField, u"长度"_s, u"0.5"_s, bounds).ok());
    EXPECT_EQ(storedValue(NumberField, u"长度"_s, u"10"_s, bounds).value(), QVariant(10.0));
    // Currency fields have no bounds of their own.
    EXPECT_TRUE(storedValue(CurrencyField, u"采购价"_s, u"11"_s, bounds).ok());
}

using NextShortNumber = BasicData::Testing::BasicDataTest;

TEST_F(NextShortNumber, CountsOnlyTheLongestCodesUnderTheCategory)
{
    const int emptyCategory = addCategory(8, 0, u"T7"_s, u"空分类"_s);
    EXPECT_EQ(nextShortNumber(db(), 8, emptyCategory).value(), u"001"_s);

    // Compared as text, 9 would be the greatest and the next code would be 10, which is taken.
    const int byTens = addCategory(8, 0, u"T8"_s, u"十以上"_s);
    for (int i = 1; i <= 10; ++i)
        addCategory(8, byTens, QString::number(i), u"子分类"_s + QString::number(i));
    EXPECT_EQ(nextShortNumber(db(), 8, byTens).value(), u"11"_s);

    // Records and categories share one sequence: category 010 outranks record 002 and gives 011.
    // The 5 is shorter than three characters and does not count.
    const int padded = addCategory(8, 0, u"T9"_s, u"三位"_s);
    addRecord(8, padded, u"001"_s, u"一号工程"_s);
    addRecord(8, padded, u"002"_s, u"二号工程"_s);
    addCategory(8, padded, u"010"_s, u"十号分类"_s);
    addCategory(8, padded, u"5"_s, u"短码分类"_s);
    EXPECT_EQ(nextShortNumber(db(), 8, padded).value(), u"011"_s);
}
