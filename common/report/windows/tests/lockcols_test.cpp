// The frozen-column count as stored and as typed.

#include "common/report/windows/lockcols.h"

#include <gtest/gtest.h>

using namespace Dovrak::Report;
using namespace Qt::Literals::StringLiterals;

namespace {

struct CountCase
{
    QString text;
    int columns;
    std::optional<int> stored;   // what the first activation freezes
    std::optional<int> answered; // what the dialog sets
};

class FrozenCount : public ::testing::TestWithParam<CountCase>
{ };

TEST_P(FrozenCount, IsAcceptedWithinTheGrid)
{
    const CountCase &c = GetParam();
    EXPECT_EQ(storedFrozenColumns(c.text, c.columns), c.stored) << c.text.toStdString();
    EXPECT_EQ(answeredFrozenColumns(c.text, c.columns), c.answered) << c.text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FrozenCount,
    ::testing::Values(CountCase{u"3"_s, 8, 3, 3}, CountCase{u" 3 "_s, 8, 3, 3}, CountCase{u"7"_s, 8, 7, 7},
                      // Not less than the column count.
                      CountCase{u"8"_s, 8, std::nullopt, std::nullopt},
                      // 0 freezes nothing when stored, frees every column when typed.
                      CountCase{u"0"_s, 8, std::nullopt, 0}, CountCase{u"-2"_s, 8, std::nullopt, std::nullopt},
                      CountCase{u"-1"_s, 8, std::nullopt, std::nullopt}, CountCase{u"abc"_s, 8, std::nullopt, std::nullopt},
                      CountCase{u"x"_s, 8, std::nullopt, std::nullopt}, CountCase{QString(), 8, std::nullopt, std::nullopt},
                      // Rounded, halves to the even number.
                      CountCase{u"2.6"_s, 8, 3, 3}, CountCase{u"2.5"_s, 8, 2, 2}, CountCase{u"3.5"_s, 8, 4, 4},
                      CountCase{u"7.5"_s, 8, std::nullopt, std::nullopt}, CountCase{u"24"_s, 25, 24, 24},
                      CountCase{u"25"_s, 25, std::nullopt, std::nullopt}));

TEST(WholeNumber, ReadsNumbersOnly)
{
    EXPECT_EQ(wholeNumber(u"0.4"_s), 0);
    EXPECT_EQ(wholeNumber(u"-0.5"_s), 0);
    EXPECT_EQ(wholeNumber(u"1e1"_s), 10);
    EXPECT_EQ(wholeNumber(u"3列"_s), std::nullopt);
    EXPECT_EQ(wholeNumber(u"99999999"_s), std::nullopt);
}

} // namespace
