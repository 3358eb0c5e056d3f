// How the benchmarks' references write their figures, and how a text a program shows is read alike.

#include "bench/writtenfigures.h"
#include "testsupport/qstringprinting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace Dovrak::Bench;
using namespace Qt::StringLiterals;

namespace {

struct WrittenCase
{
    double figure;
    std::optional<int> decimals;
    QString written;
};

TEST(WrittenFigures, AFigureIsTheDecimalItStandsForRoundedOnItsDigitsHalvesAwayFromZero)
{
    const WrittenCase cases[] = {
        {2.675, 2, u"2.68"_s}, // held just below the tie
        {std::nextafter(2.675, 0.0), 2, u"2.68"_s},
        {std::nextafter(2.675, 3.0), 2, u"2.68"_s},
        {-2.675, 2, u"-2.68"_s},
        {1.005, 2, u"1.01"_s},
        {2.5, 0, u"3"_s},
        {0.125, 2, u"0.13"_s},
        {2.674, 2, u"2.67"_s},
        {999.995, 2, u"1000"_s}, // the carry reaches a new first digit
        {0.006, 2, u"0.01"_s},   // rounds up into the last place kept
        {0.004, 2, u"0"_s},
        {0.0004, 2, u"0"_s}, // below the last place kept by more than a digit
        {-0.001, 2, u"0"_s}, // no sign before nought
        {1234567.5, 0, u"1234568"_s},
        {1234.5, 2, u"1234.5"_s}, // no trailing zeros
        {0.1 + 0.2, std::nullopt, u"0.3"_s},
        {0.00001, std::nullopt, u"0.00001"_s},
        {123, std::nullopt, u"123"_s},
        {1e15, std::nullopt, u"1000000000000000"_s},
        {0, 2, u"0"_s},
    };
    for (const WrittenCase &c : cases) {
        EXPECT_EQ(writtenFigure(c.figure, c.decimals), c.written)
            << QString::number(c.figure, 'g', 17).toStdString() << " at " << c.decimals.value_or(-1) << " decimals";
    }
}

TEST(WrittenFigures, AShownTextIsReadInTheFormAFigureIsWritten)
{
    const std::pair<QString, QString> cases[] = {
        {u"1,234.50"_s, u"1234.5"_s},   {u".5"_s, u"0.5"_s},      {u"-.5"_s, u"-0.5"_s},   {u"2.00"_s, u"2"_s},
        {u"-0.00"_s, u"0"_s},           {QString(), u"0"_s},      {u"1,000"_s, u"1000"_s}, {u"2.68"_s, u"2.68"_s},
        {u"数值溢出"_s, u"数值溢出"_s}, {u"1.2.3"_s, u"1.2.3"_s}, {u"12-3"_s, u"12-3"_s},
    };
    for (const auto &[shown, read] : cases)
        EXPECT_EQ(figureOfShownText(shown), read) << shown.toStdString();
}

} // namespace
