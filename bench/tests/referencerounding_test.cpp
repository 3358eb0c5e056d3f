// How the benchmarks' references round the figures they work out: exact arithmetic of their own on the
// figures' binary values, halves as the system takes them, apart from the program's Round.

#include "bench/referencerounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

using namespace Dovrak::Bench;

namespace {

struct QuotientCase
{
    const char *what;
    double amount;
    double qty;
    int decimals;
    std::optional<double> toEven;
    std::optional<double> awayFromZero;
};

TEST(ReferenceRounding, AQuotientIsRoundedFromTheExactValuesOfItsFigures)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QuotientCase cases[] = {
        {"a tie at the cent, the digit before it even", 461, 8, 2, 57.62, 57.63},
        {"a tie at the cent, the digit before it odd", 462, 8, 2, 57.75, 57.75},
        {"a quotient of sixty-fourths that is no tie", 1640.25, 28.5, 2, 57.55, 57.55}, // 57.5526…
        {"a tie at the tenth", 10.25, 1, 1, 10.2, 10.3},
        {"a tie at the unit", 2.5, 1, 0, 2, 3},
        {"a tie at the unit, odd", 3.5, 1, 0, 4, 4},
        {"a quotient just past a tie", 3688.0625, 64.0, 2, 57.63, 57.63},                      // 57.6259765625
        {"a tie of sixty-fourths over a fraction", 2.59375, 0.5, 3, 5.188, 5.188},             // 5.1875
        {"a tie of sixty-fourths over a fraction, kept even", 2.65625, 0.25, 2, 10.62, 10.63}, // 10.625
        {"a third", 100, 3, 2, 33.33, 33.33},
        {"two thirds", 200, 3, 2, 66.67, 66.67},
        {"a negative tie", -461, 8, 2, -57.62, -57.63},
        {"a negative quantity", 461, -8, 2, -57.62, -57.63},
        // 2.675 is held just below the tie: the references round what the double holds.
        {"a decimal the double misses from below", 2.675, 1, 2, 2.67, 2.67},
        {"nothing", 0, 5, 2, 0.0, 0.0},
        {"below half the last place", 0.004, 1, 2, 0.0, 0.0},
        {"a tie at nine decimals", 1, 1024, 9, 0.000976562, 0.000976563},
        {"a large amount to the cent", 123456789012.375, 1, 2, 123456789012.38, 123456789012.38},
        {"a large tie to the cent", 123456789012.125, 1, 2, 123456789012.12, 123456789012.13},
        {"no quantity", 5, 0, 2, std::nullopt, std::nullopt},
        {"no number", nan, 1, 2, std::nullopt, std::nullopt},
        {"beyond the 128 bits of the arithmetic", 1e300, 1e-300, 2, std::nullopt, std::nullopt},
    };
    for (const QuotientCase &c : cases) {
        EXPECT_EQ(roundedQuotient(c.amount, c.qty, c.decimals, Halves::ToEven), c.toEven) << c.what;
        EXPECT_EQ(roundedQuotient(c.amount, c.qty, c.decimals, Halves::AwayFromZero), c.awayFromZero) << c.what;
    }
}

TEST(ReferenceRounding, AFigureIsRoundedAsAQuotientOfOne)
{
    EXPECT_EQ(roundedFigure(12.125, 2, Halves::ToEven), 12.12);
    EXPECT_EQ(roundedFigure(-12.125, 2, Halves::AwayFromZero), -12.13);
    EXPECT_EQ(roundedFigure(0.5, 0, Halves::ToEven), 0.0);
    EXPECT_EQ(roundedFigure(std::nextafter(0.5, 1.0), 0, Halves::ToEven), 1.0);
    EXPECT_EQ(roundedFigure(1e-320, 2, Halves::AwayFromZero), 0.0); // a subnormal figure
    EXPECT_EQ(roundedFigure(4096.0 * 1024 * 1024 * 1024 * 16, 2, Halves::ToEven), 4096.0 * 1024 * 1024 * 1024 * 16);
}

// A figure rounded to decimals is the decimal its double stands for, and a quotient over it is worked
// out on that decimal: 0.25 over 0.8 is 0.3125, a tie, where over the double of 0.8 (a little above it)
// it lies below the tie.
TEST(ReferenceRounding, AFigureRoundedToDecimalsIsTheDecimalItsDoubleStandsFor)
{
    const std::optional<ExactFigure> eightTenths = ExactFigure::decimal(0.8, 1);
    ASSERT_TRUE(eightTenths);
    EXPECT_EQ(eightTenths->mantissa, 8u);
    EXPECT_EQ(eightTenths->tens, -1);
    EXPECT_EQ(roundedQuotient(ExactFigure::binary(0.25), *eightTenths, 3, Halves::AwayFromZero), 0.313);
    EXPECT_EQ(roundedQuotient(ExactFigure::binary(0.25), *eightTenths, 3, Halves::ToEven), 0.312);
    EXPECT_EQ(roundedQuotient(0.25, 0.8, 3, Halves::AwayFromZero), 0.312);
    // A sum of decimals that the double misses by its last bits, and a negative one.
    const std::optional<ExactFigure> sum = ExactFigure::decimal(0.1 + 0.2, 2);
    ASSERT_TRUE(sum);
    EXPECT_EQ(sum->mantissa, 30u);
    const std::optional<ExactFigure> owed = ExactFigure::decimal(-1394.3849999999984, 3);
    ASSERT_TRUE(owed);
    EXPECT_EQ(owed->mantissa, 1394385u);
    EXPECT_TRUE(owed->negative);
    EXPECT_EQ(roundedQuotient(*owed, ExactFigure::binary(1.0), 2, Halves::AwayFromZero), -1394.39);
    EXPECT_FALSE(ExactFigure::decimal(std::numeric_limits<double>::quiet_NaN(), 2));
    EXPECT_FALSE(ExactFigure::decimal(1e300, 2)); // past 2^63 units
}

// A figure worked out in doubles is the decimal of 15 significant digits it stands for: 2.665 and
// 3 × 0.335 are ties, where their exact binary values lie just above them.
TEST(ReferenceRounding, AFigureWorkedOutInDoublesIsTheDecimalItStandsFor)
{
    struct HeldCase
    {
        double figure;
        int decimals;
        double toEven;
        double awayFromZero;
    };
    const HeldCase cases[] = {
        {2.665, 2, 2.66, 2.67},
        {3 * 0.335, 2, 1.0, 1.01},
        {-0.125, 2, -0.12, -0.13},
        {1.234567, 3, 1.235, 1.235}, // far from a half: the double decides
        {84.8550005, 6, 84.855, 84.855001},
        {123456789012.125, 2, 123456789012.12, 123456789012.13},
        {0.0, 2, 0.0, 0.0},
        {0.004, 2, 0.0, 0.0},
    };
    for (const HeldCase &c : cases) {
        EXPECT_EQ(roundedHeldFigure(c.figure, c.decimals, Halves::ToEven), c.toEven) << c.figure;
        EXPECT_EQ(roundedHeldFigure(c.figure, c.decimals, Halves::AwayFromZero), c.awayFromZero) << c.figure;
    }
    EXPECT_EQ(roundedFigure(2.665, 2, Halves::ToEven), 2.67);
    EXPECT_FALSE(roundedHeldFigure(std::numeric_limits<double>::infinity(), 2, Halves::ToEven));
}

} // namespace
