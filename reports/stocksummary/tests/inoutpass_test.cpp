// The quick roundings of the receive–issue reports judge and round every figure as the one rounding
// helper does: whole numbers told at once, everything else handed to it.

#include "common/db/numbers.h"
#include "reports/stocksummary/inoutpass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

namespace SS = Dovrak::StockSummary;

TEST(InOutRounding, AgreesWithTheOneRounding)
{
    const double values[] = {0.0,     -0.0,   1.0,      -1.0,      7.0,       2.5,        -2.5,   0.125, 0.005, 0.015,
                             1e-10,   -4e-10, 123456.0, 999999.0,  1e11 + 1,  1e12 + 1,   1e15 + 1, 0.3,   1.0049, -3.0000001,
                             4503599627370497.0, std::numeric_limits<double>::quiet_NaN()};
    for (const int decimals : {0, 2, 3, 8, 10}) {
        for (const double value : values) {
            const double expected = Dovrak::Round(value, decimals);
            const double quick = SS::roundedFigure(value, decimals);
            if (std::isnan(expected)) {
                EXPECT_TRUE(std::isnan(quick)) << value << " at " << decimals;
                continue;
            }
            EXPECT_EQ(quick, expected) << value << " at " << decimals;
            EXPECT_EQ(std::signbit(quick), std::signbit(expected)) << value << " at " << decimals;
            EXPECT_EQ(SS::roundsToZero(value, decimals), Dovrak::isZero(expected)) << value << " at " << decimals;
        }
    }
}

} // namespace
