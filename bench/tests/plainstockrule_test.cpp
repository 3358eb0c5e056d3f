// The references' rule of a row of current stock: a place's figures summed with compensation beside
// their magnitudes, a residue of them nothing, a quantity below half a held unit nothing, an amount
// nothing only below half a cent and where its figures make it 0 (or within 1e-9); a row is left out
// only where both are nothing, a kept row holding its figures as they sum.

#include "bench/plainstockrule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace Dovrak::Bench;

namespace {

struct RuleCase
{
    std::string what;
    std::vector<std::pair<double, double>> figures; // each row's quantity and amount, signed
    double heldBound;                               // half a unit of the held decimals
    std::optional<Plain::HeldStock> row;            // none: the place holds no row
};

std::optional<Plain::HeldStock> rowOf(const RuleCase &c)
{
    Plain::PlaceSums sums;
    for (const auto &[qty, amount] : c.figures)
        sums.add(1, qty, amount);
    return Plain::heldStock(sums, c.heldBound);
}

} // namespace

TEST(PlainStockRule, KeepsARowUnlessItsQuantityAndAmountAreBothNothing)
{
    const RuleCase cases[] = {
        {"nothing at all", {}, 0.005, std::nullopt},
        {"in and out at one price", {{5, 50}, {-5, -50}}, 0.005, std::nullopt},
        {"no quantity and 0.0009765625 that the figures do not make 0",
         {{180.296875, 77758.6625976562 + 1.0 / 1024}, {-180.296875, -77758.6625976562}},
         0.005,
         Plain::HeldStock{0, 1.0 / 1024}},
        {"no quantity and -0.0000003 a price of nine decimals leaves",
         {{700, 1000}, {-700, -700 * 1.428571429}},
         0.005,
         Plain::HeldStock{0, 1000 - 700 * 1.428571429}},
        {"no quantity and 4e-10 within 1e-9 of zero", {{3, 0.1}, {-3, -0.1 + 4e-10}}, 0.005, std::nullopt},
        {"receipts of 19,127,803.16 and 603.92 less an issue of 19,128,407.08: a residue",
         {{2, 19127803.16}, {1, 603.92}, {-3, -19128407.08}},
         0.005,
         std::nullopt},
        {"a quantity below half a held unit of two decimals", {{0.004, 0}}, 0.005, std::nullopt},
        {"the same held at four decimals", {{0.004, 0}}, 0.00005, Plain::HeldStock{0.004, 0}},
        {"a quantity below half a unit with an amount of 0.006", {{0.004, 0.006}}, 0.005, Plain::HeldStock{0.004, 0.006}},
        {"a residue of quantities beside an amount: the row is kept for its amount",
         {{0.1, 10}, {0.2, 0}, {-0.3, 0}},
         0.005,
         Plain::HeldStock{2.7755575615628914e-17, 10}},
        {"a residue of amounts beside a quantity: the row is kept for its quantity",
         {{3, 0.1}, {0, 0.2}, {0, -0.3}},
         0.005,
         Plain::HeldStock{3, 0}},
        {"a cent on 4e11 is a cent", {{1, 4e11}, {-1, -4e11 + 0.01}}, 0.005, Plain::HeldStock{0, 0.010009765625}},
    };
    for (const RuleCase &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<Plain::HeldStock> row = rowOf(c);
        ASSERT_EQ(row.has_value(), c.row.has_value());
        if (!row)
            continue;
        EXPECT_EQ(row->qty, c.row->qty);
        EXPECT_NEAR(row->amount, c.row->amount, 1e-15 + 1e-12 * std::fabs(c.row->amount));
    }
}

// Summed with compensation, a place's sum does not depend on the order of its figures: ten thousand
// lines of 0.1 in and out leave nothing, however they are added, where a plain sum leaves a residue
// that grows with the lines.
TEST(PlainStockRule, SumsWithCompensation)
{
    Plain::FigureSum sum;
    double plain = 0;
    for (int i = 0; i < 10000; ++i) {
        sum.add(0.1);
        plain += 0.1;
    }
    for (int i = 0; i < 10000; ++i) {
        sum.add(-0.1);
        plain -= 0.1;
    }
    EXPECT_NE(plain, 0.0) << "a plain sum keeps a residue";
    EXPECT_TRUE(sum.isResidue());
    EXPECT_NEAR(sum.magnitude(), 2000, 1e-9);
}
