#include "common/stock/stocksum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <random>
#include <vector>

using namespace Dovrak;

namespace {

Stock::StockSum figureSum(const std::vector<double> &figures)
{
    Stock::StockSum sum;
    for (const double figure : figures)
        sum.add(figure);
    return sum;
}

// Figures taken in and out again, `times` each, and one more after them.
std::vector<double> inAndOut(double figure, int times, double after)
{
    std::vector<double> figures(times, figure);
    figures.insert(figures.end(), times, -figure);
    figures.push_back(after);
    return figures;
}

// Figures whose decimals come to nothing leave a residue of their doubles, which is nothing however
// large the figures; figures that come to something are a change, however small beside them, and
// however much the figures that came and went before it moved where their doubles are their decimals.
struct FigureCase
{
    const char *name;
    std::vector<double> figures;
    bool residue;
};

class StockSumFigures : public ::testing::TestWithParam<FigureCase>
{ };

TEST_P(StockSumFigures, IsAResidueOnlyWhereTheDecimalsComeToNothing)
{
    const FigureCase &c = GetParam();
    EXPECT_EQ(figureSum(c.figures).isResidue(), c.residue) << figureSum(c.figures).value();
    std::vector<double> reversed(c.figures.rbegin(), c.figures.rend());
    EXPECT_EQ(figureSum(reversed).isResidue(), c.residue) << "in another order";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StockSumFigures,
    ::testing::Values(
        FigureCase{"nothing", {}, true}, FigureCase{"small_figures", {0.1, 0.2, -0.3}, true},
        FigureCase{"receipts_and_the_issue_of_all", {38424956.33, 2550.69, -38427507.02}, true},
        FigureCase{"a_close", {19127803.16, 603.92, -19128407.08}, true},
        FigureCase{"another_close", {9031238.52, 639.45, -9031877.97}, true},
        FigureCase{"a_cent_on_four_hundred_billion", {400000000000.00, -400000000000.01}, false},
        FigureCase{"a_fourth_decimal_on_five_billion", {5000000000, -5000000000.0001}, false},
        FigureCase{"a_sixth_decimal_on_forty_million", {40000000, -40000000.000001}, false},
        FigureCase{"a_cost_runs_third_of_a_cent", {0.01, -0.0033333333333333335}, false},
        FigureCase{"one_figure", {1e-12}, false},
        FigureCase{"exact_figures_in_and_out", {5e9, 450000000, -5e9, -450000000}, true},
        FigureCase{"a_millionth_after_five_billion_in_and_out", inAndOut(5e9, 1, 0.000001), false},
        FigureCase{"a_millionth_after_eleven_times_450_million_in_and_out", inAndOut(450000000, 11, 0.000001), false},
        FigureCase{"a_ten_millionth_after_five_times_99_999_999_in_and_out", inAndOut(99999999, 5, 0.0000001), false},
        FigureCase{"two_billionths_after_ten_million_in_and_out", inAndOut(10000000, 1, 0.000000002), false},
        FigureCase{"a_sixth_decimal_on_five_billion", {5000000000, -5000000000.000001}, false}),
    [](const ::testing::TestParamInfo<FigureCase> &info) { return std::string(info.param.name); });

// What a figure's double misses of the decimal it stands for: nothing where the double is that decimal
// (its shortest text is it exactly), else half a unit in its last place.
TEST(StockSum, AFigureMissesNothingWhereItsDoubleIsItsDecimal)
{
    const auto halfUnitInLastPlace = [](double figure) {
        return (std::nextafter(std::fabs(figure), INFINITY) - std::fabs(figure)) / 2;
    };
    for (const double exact : {5e9, 450000000.0, 0.5, -2.5, 0.0625, 4503599627370495.5, 0.0})
        EXPECT_EQ(Stock::StockSum::missOf(exact), 0) << exact;
    // 1,125,899,906,842,623.75 is a double, but 1,125,899,906,842,623.8 is the shortest text that reads back as it.
    for (const double typed : {0.1, 0.000001, 38424956.33, -2550.69, 0.0033333333333333335, 1125899906842623.75, 1e-300})
        EXPECT_EQ(Stock::StockSum::missOf(typed), halfUnitInLastPlace(typed)) << typed;
    EXPECT_EQ(Stock::StockSum::of({5e9, -0.1, 0.5}).miss(), halfUnitInLastPlace(0.1));
}

// What short figures (decimals of up to 15 digits, as typed) come to is the decimal of fewest decimals
// within what they can miss of their sum; figures worked out to all the digits of a double tell no
// decimal, and come to their sum.
struct DecimalCase
{
    const char *name;
    std::vector<double> figures;
    double decimal;
};

class StockSumDecimal : public ::testing::TestWithParam<DecimalCase>
{ };

TEST_P(StockSumDecimal, IsWhatTheFiguresComeTo)
{
    const DecimalCase &c = GetParam();
    EXPECT_EQ(figureSum(c.figures).decimal(), c.decimal) << std::setprecision(17) << figureSum(c.figures).value();
    std::vector<double> reversed(c.figures.rbegin(), c.figures.rend());
    EXPECT_EQ(figureSum(reversed).decimal(), c.decimal) << "in another order";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StockSumDecimal,
    ::testing::Values(DecimalCase{"receipts", {38424956.33, 2550.69}, 38427507.02}, DecimalCase{"tenths", {0.1, 0.2}, 0.3},
                      DecimalCase{"a_residue", {38424956.33, 2550.69, -38427507.02}, 0},
                      DecimalCase{"a_millionth_after_five_billion_in_and_out", inAndOut(5e9, 1, 0.000001), 0.000001},
                      DecimalCase{"a_tenth_beside_five_billion", {5000000000.3, -5000000000}, 0.3},
                      DecimalCase{"a_sixth_decimal_on_five_billion_has_more_digits_than_a_double_holds",
                                  {5000000000.000001},
                                  5000000000.000001},
                      DecimalCase{"a_cost_runs_third_of_a_cent", {0.01, -0.0033333333333333335}, 0.01 - 0.0033333333333333335}),
    [](const ::testing::TestParamInfo<DecimalCase> &info) { return std::string(info.param.name); });

TEST(StockSum, AFigureIsShortWhereItIsADecimalOfUpToFifteenDigits)
{
    for (const double typed : {0.1, 38424956.33, 99999999999.9999, 0.0000000009, 5e9, -2550.69, 0.0})
        EXPECT_TRUE(Stock::StockSum::isShort(typed)) << typed;
    for (const double worked : {0.0033333333333333335, 5000000000.000001, 0.1 + 0.2})
        EXPECT_FALSE(Stock::StockSum::isShort(worked)) << worked;
    EXPECT_TRUE(Stock::StockSum::of({0.1, 0.2}).isShort());
    EXPECT_FALSE(Stock::StockSum::of({0.1, 0.0033333333333333335}).isShort());
}

// A value within a bound of a decimal is that decimal where no other of as many decimals lies within
// the bound, and nothing where none of up to fifteen digits does.
TEST(StockSum, ADecimalWithinABoundIsTheOnlyOneOfItsDecimalsThere)
{
    EXPECT_EQ(Stock::StockSum::decimalWithin(0.30000000000000004, 1e-16), 0.3);
    EXPECT_EQ(Stock::StockSum::decimalWithin(-0.30000019073486328, 4.8e-7), -0.3);
    EXPECT_EQ(Stock::StockSum::decimalWithin(0.30000019073486328, 1e-9), 0.30000019);
    EXPECT_EQ(Stock::StockSum::decimalWithin(38427507.019999996, 6.1e-9), 38427507.02) << "4.2e-9 from the decimal itself";
    EXPECT_EQ(Stock::StockSum::decimalWithin(0.125, 0), 0.125);
    EXPECT_EQ(Stock::StockSum::decimalWithin(7.45e-9, 7.45e-9), 0.0);
    EXPECT_EQ(Stock::StockSum::decimalWithin(0.05, 0.06), 0.0);
    EXPECT_EQ(Stock::StockSum::decimalWithin(0.5, 0.6), std::nullopt) << "0 and 1 both lie within it, and 0.4 and 0.6";
    EXPECT_EQ(Stock::StockSum::decimalWithin(0.30000000000000004, 0), std::nullopt) << "no decimal of 15 digits is it";
    EXPECT_EQ(std::signbit(*Stock::StockSum::decimalWithin(-1e-20, 1e-19)), false) << "never -0";
}

// Thousands of figures that come to nothing, in any order, and added as sums of sums: always a residue,
// and never more than a trace of what the figures' own errors allow; one cent more among them is a cent.
TEST(StockSum, ManyFiguresInAnyOrderAndSumsOfSumsStayExact)
{
    std::mt19937_64 random(7);
    std::uniform_int_distribution<qint64> cents(1, 99999999999);
    std::vector<double> figures;
    for (int i = 0; i < 2000; ++i) {
        const qint64 amount = cents(random);
        figures.push_back(double(amount) / 100);
        figures.push_back(-double(amount) / 100);
    }
    for (int round = 0; round < 5; ++round) {
        std::shuffle(figures.begin(), figures.end(), random);
        EXPECT_TRUE(figureSum(figures).isResidue());
        Stock::StockSum halves = figureSum({figures.begin(), figures.begin() + 2000});
        halves.add(figureSum({figures.begin() + 2000, figures.end()}));
        EXPECT_TRUE(halves.isResidue());
        EXPECT_EQ(halves.terms(), 4000);
        Stock::StockSum withACent = halves;
        withACent.add(0.01);
        EXPECT_FALSE(withACent.isResidue());
        EXPECT_NEAR(withACent.value(), 0.01, 1e-9);
    }
}

// A sum taken away from itself (a bill's lines taken out and put back) is nothing exactly.
TEST(StockSum, ASumLessItselfIsNothing)
{
    const Stock::StockSum lines = figureSum({38424956.33, 2550.69, 0.0033333333333333335});
    Stock::StockSum change;
    change.add(lines, -1);
    change.add(lines);
    EXPECT_EQ(change.value(), 0);
    EXPECT_EQ(change.settled(), 0);
    EXPECT_TRUE(change.isResidue());
    EXPECT_DOUBLE_EQ(change.magnitude(), 2 * lines.magnitude());
    EXPECT_EQ(Stock::StockSum::of(-2.5).settled(), -2.5);
}

} // namespace
