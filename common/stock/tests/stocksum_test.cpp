#include "common/stock/stocksum.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Figures whose decimals come to nothing leave a residue of their doubles, which is nothing however
// large the figures; figures that come to something are a change, however small beside them.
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
    ::testing::Values(FigureCase{"nothing", {}, true}, FigureCase{"small_figures", {0.1, 0.2, -0.3}, true},
                      FigureCase{"receipts_and_the_issue_of_all", {38424956.33, 2550.69, -38427507.02}, true},
                      FigureCase{"a_close", {19127803.16, 603.92, -19128407.08}, true},
                      FigureCase{"another_close", {9031238.52, 639.45, -9031877.97}, true},
                      FigureCase{"a_cent_on_four_hundred_billion", {400000000000.00, -400000000000.01}, false},
                      FigureCase{"a_fourth_decimal_on_five_billion", {5000000000, -5000000000.0001}, false},
                      FigureCase{"a_sixth_decimal_on_forty_million", {40000000, -40000000.000001}, false},
                      FigureCase{"a_cost_runs_third_of_a_cent", {0.01, -0.0033333333333333335}, false},
                      FigureCase{"one_figure", {1e-12}, false}),
    [](const ::testing::TestParamInfo<FigureCase> &info) { return std::string(info.param.name); });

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
