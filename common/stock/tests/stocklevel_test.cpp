// Stock judged against an item's levels (judgeLevels): on the figures a person reads, the stock and the
// levels rounded to the quantity decimals. Random histories of postings are judged against exact
// decimal arithmetic on whole units of the last decimal.

#include "common/stock/stocklevel.h"

#include "common/db/numbers.h"
#include "testsupport/qstringprinting.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>
#include <cstdint>
#include <random>

namespace {

using Dovrak::Stock::judgeLevels;
using Dovrak::Stock::LevelJudgement;
using Dovrak::Stock::StockLevel;

StockLevel stockLevelAt(double value)
{
    return {value};
}

// The judgement as text: the figures shown (as the decimals they stand for) and the state, "-" for none.
QString judgementText(const LevelJudgement &j)
{
    const auto figure = [](std::optional<double> v) { return v ? Dovrak::decimalText(*v) : QStringLiteral("-"); };
    QString state = j.isNormal() ? QStringLiteral("正常") : QString();
    if (j.isShort())
        state += QStringLiteral("缺少");
    if (j.isOver())
        state += QStringLiteral("超出");
    return QStringLiteral("%1 %2 %3 short %4 over %5 %6")
        .arg(figure(j.qty), figure(j.min), figure(j.max), figure(j.shortBy), figure(j.overBy),
             state.isEmpty() ? QStringLiteral("-") : state);
}

TEST(StockLevelJudgement, ComparesTheFiguresShownAtTheQuantityDecimals)
{
    const struct
    {
        const char *what;
        std::optional<double> qty;
        StockLevel min;
        StockLevel max;
        int decimals;
        QString expected;
    } cases[] = {
        {"within", 7, stockLevelAt(5), stockLevelAt(10), 2, u"7 5 10 short - over - 正常"_qs},
        {"at both ends", 5, stockLevelAt(5), stockLevelAt(5), 0, u"5 5 5 short - over - 正常"_qs},
        {"0.1 + 0.2 + 0.3 at a maximum of 0.6", 0.1 + 0.2 + 0.3, stockLevelAt(0), stockLevelAt(0.6), 1,
         u"0.6 0 0.6 short - over - 正常"_qs},
        {"10.4 over 10 at one decimal", 10.4, stockLevelAt(0), stockLevelAt(10), 1, u"10.4 0 10 short - over 0.4 超出"_qs},
        {"10.4 shows 10 at no decimals: at the maximum", 10.4, stockLevelAt(0), stockLevelAt(10), 0,
         u"10 0 10 short - over - 正常"_qs},
        {"12.5 shows 13, as every figure on the screen does, at a minimum of 13", 12.5, stockLevelAt(13), stockLevelAt(20), 0,
         u"13 13 20 short - over - 正常"_qs},
        {"-2.5 shows -3, 3 short of 0", -2.5, stockLevelAt(0), stockLevelAt(20), 0, u"-3 0 20 short 3 over - 缺少"_qs},
        {"levels round as the stock does: 10.25 over 10.15 at one decimal", 10.25, stockLevelAt(0), stockLevelAt(10.15), 1,
         u"10.3 0 10.2 short - over 0.1 超出"_qs},
        {"the difference of the figures shown, without a double's error", 10.3, stockLevelAt(0), stockLevelAt(10.1), 2,
         u"10.3 0 10.1 short - over 0.2 超出"_qs},
        {"a minimum above the maximum: short and over", 7, stockLevelAt(9), stockLevelAt(6), 0,
         u"7 9 6 short 2 over 1 缺少超出"_qs},
        {"no minimum: never short, never normal", 3, StockLevel{}, stockLevelAt(10), 0, u"3 - 10 short - over - -"_qs},
        {"no maximum: never over", 30, stockLevelAt(1), StockLevel{}, 0, u"30 1 - short - over - -"_qs},
        {"no stock figure: in no state", std::nullopt, stockLevelAt(1), stockLevelAt(2), 0, u"- 1 2 short - over - -"_qs},
        {"fewer decimals than none count as none", 10.4, stockLevelAt(0), stockLevelAt(10), -1,
         u"10 0 10 short - over - 正常"_qs},
    };
    for (const auto &c : cases)
        EXPECT_EQ(judgementText(judgeLevels(c.qty, c.min, c.max, c.decimals)), c.expected) << c.what;
}

// The stock judged is the figure the stock cells show: at each count of decimals a tie, one a double
// misses by its own error and a figure far from one show and are judged alike.
TEST(StockLevelJudgement, JudgesTheFigureTheCellsShow)
{
    const double values[] = {12.5, -12.5, 0.125, 2.675, 1.005, 3 * 0.335, 1.15 * 3, 1234.56785, 0.00005, 7.3};
    for (int decimals = 0; decimals <= 4; ++decimals) {
        const QString pattern = Dovrak::decimalsPattern(decimals);
        for (const double value : values) {
            const LevelJudgement judged = judgeLevels(value, stockLevelAt(value), stockLevelAt(value), decimals);
            ASSERT_TRUE(judged.qty && judged.min);
            EXPECT_EQ(Dovrak::formatNumber(*judged.qty, pattern), Dovrak::formatNumber(value, pattern))
                << value << " at " << decimals;
            EXPECT_TRUE(judged.isNormal()) << value << " at " << decimals << ": a stock at both its levels";
        }
    }
}

// Whether two judgements hold the same doubles and so the same state.
bool sameJudgement(const LevelJudgement &a, const LevelJudgement &b)
{
    return a.qty == b.qty && a.min == b.min && a.max == b.max && a.shortBy == b.shortBy && a.overBy == b.overBy;
}

// A level as a stored value gives it: a text, found only in a damaged set, is the figure it reads as
// typed, or none.
TEST(StockLevelJudgement, ReadsAStoredLevelAsTheFigureItHolds)
{
    const struct
    {
        const char *what;
        QVariant stored;
        std::optional<double> expected;
    } cases[] = {
        {"NULL", QVariant(), std::nullopt},
        {"a real", QVariant(12.5), 12.5},
        {"an integer", QVariant(qlonglong(40)), 40.0},
        {"zero", QVariant(0.0), 0.0},
        {"a text of a figure with group separators", QVariant(u" 1,234.5 "_qs), 1234.5},
        {"a text of a figure", QVariant(u"30"_qs), 30.0},
        {"a text of no figure", QVariant(u"x"_qs), std::nullopt},
        {"a text that only begins with a figure", QVariant(u"30件"_qs), std::nullopt},
        {"a comma that is no group separator", QVariant(u"0,75"_qs), std::nullopt},
        {"an empty text", QVariant(u""_qs), std::nullopt},
        {"a blob of a figure", QVariant(QByteArray("25")), 25.0},
        {"a blob of no figure", QVariant(QByteArray("\x01\x02", 2)), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StockLevel::of(c.stored).value, c.expected) << c.what;
}

// Random histories of postings of figures with `decimals` decimals (receipts and some issues), each
// ending near `magnitude`, the stock the running sum of their doubles as the posting adds them
// (fqty = ifnull(fqty, 0) + ?). The minimum and the maximum lie at the exact sum, a unit of the last
// decimal off it, or further. Every history is judged against the exact sum in whole units: the state,
// and the stock, levels and differences shown, each the double nearest the exact decimal.
struct RandomHistories
{
    const char *what;
    int postings;
    double magnitude;
    int decimals;
    int histories;
    std::uint64_t seed;
};

class StockLevelHistories : public ::testing::TestWithParam<RandomHistories>
{ };

TEST_P(StockLevelHistories, AreJudgedAsExactDecimalArithmeticJudgesThem)
{
    const RandomHistories &h = GetParam();
    std::mt19937_64 random(h.seed);
    const auto below = [&random](std::int64_t n) { return std::int64_t(random() % std::uint64_t(n)); };
    double unit = 1;
    for (int k = 0; k < h.decimals; ++k)
        unit *= 10;
    // The figure of `units` units of the last decimal: the double nearest the decimal, as typed.
    const auto figure = [unit](std::int64_t units) { return double(units) / unit; };
    // A receipt averages the magnitude's share of a posting; with the issues the sum ends at about four
    // fifths of the magnitude.
    const std::int64_t meanUnits = std::int64_t(h.magnitude * unit / h.postings);
    QStringList misjudged;
    for (int n = 0; n < h.histories; ++n) {
        std::int64_t exact = 0;
        double stock = 0;
        for (int p = 0; p < h.postings; ++p) {
            // One draw a posting: its low three bits make one in eight an issue.
            const std::uint64_t draw = random();
            std::int64_t units = 1 + std::int64_t((draw >> 3) % std::uint64_t(2 * meanUnits));
            if ((draw & 7) == 0)
                units = -units / 2;
            exact += units;
            stock += figure(units);
        }
        const auto levelOffset = [&]() -> std::int64_t {
            switch (below(4)) {
            case 0:
                return 0;
            case 1:
                return 1;
            case 2:
                return -1;
            default:
                return below(20001) - 10000;
            }
        };
        const std::int64_t minUnits = exact + levelOffset();
        const std::int64_t maxUnits = exact + levelOffset();
        LevelJudgement expected{.qty = figure(exact), .min = figure(minUnits), .max = figure(maxUnits)};
        if (exact < minUnits)
            expected.shortBy = figure(minUnits - exact);
        if (exact > maxUnits)
            expected.overBy = figure(exact - maxUnits);
        const LevelJudgement judged = judgeLevels(stock, stockLevelAt(figure(minUnits)), stockLevelAt(figure(maxUnits)),
                                                  h.decimals);
        if (!sameJudgement(judged, expected))
            misjudged.append(QStringLiteral("history %1, stock %2: %3 instead of %4")
                                 .arg(n)
                                 .arg(QString::number(stock, 'g', 17), judgementText(judged), judgementText(expected)));
    }
    EXPECT_TRUE(misjudged.isEmpty()) << h.what << ": " << misjudged.size() << " of " << h.histories
                                     << " histories misjudged, the first:\n"
                                     << qPrintable(misjudged.mid(0, 5).join(u'\n'));
}

// Postings chosen to err one way, against the bound stocklevel.h states: with every stock below 2^e,
// N postings at d decimals are judged on their exact sum while N + 4 < 2^(52−e) × 10^−d. The stock is
// kept from 2^(e−1) up to 2^e, where a double's steps are widest; each posting is the one of a few
// random receipts and issues (of up to a quarter of 2^e) that leaves the running double furthest above
// the exact sum. No posting up to the bound is misjudged, and one is within a few times the bound: the
// bound is of the size of the limit.
struct OneWayPostings
{
    int powerOfTwo; // e
    int decimals;
    std::uint64_t seed;
};

class StockLevelBound : public ::testing::TestWithParam<OneWayPostings>
{ };

TEST_P(StockLevelBound, HoldsForPostingsThatErrOneWay)
{
    const OneWayPostings &p = GetParam();
    std::int64_t unit = 1; // units of the last decimal in one
    for (int k = 0; k < p.decimals; ++k)
        unit *= 10;
    const double top = std::ldexp(1.0, p.powerOfTwo);
    const std::int64_t bound = std::int64_t(std::ldexp(1.0, 52 - p.powerOfTwo) / double(unit)) - 4;
    const std::int64_t lowest = std::int64_t(top / 2) * unit;
    const std::int64_t highest = std::int64_t(top) * unit;
    const std::int64_t largestPosting = std::int64_t(top / 4) * unit;
    std::mt19937_64 random(p.seed);
    // The typed figure of `units` units: the double nearest the decimal.
    const auto figure = [&](std::int64_t units) { return double(units) / double(unit); };
    // How far the running double lies above the exact sum, in long double.
    const auto errorOf = [&](double stock, std::int64_t exact) {
        return static_cast<long double>(stock) - static_cast<long double>(exact) / static_cast<long double>(unit);
    };

    std::int64_t exact = lowest + highest / 4;
    double stock = figure(exact);
    std::int64_t firstMisjudged = 0;
    for (std::int64_t n = 2; n <= 4 * bound && firstMisjudged == 0; ++n) {
        std::int64_t chosen = 0;
        long double furthest = -1;
        for (int candidate = 0; candidate < 32; ++candidate) {
            const std::int64_t units = std::int64_t(random() % std::uint64_t(2 * largestPosting + 1)) - largestPosting;
            if (units == 0 || exact + units < lowest || exact + units >= highest)
                continue;
            const long double error = errorOf(stock + figure(units), exact + units);
            if (chosen == 0 || error > furthest) {
                chosen = units;
                furthest = error;
            }
        }
        if (chosen == 0)
            continue;
        exact += chosen;
        stock += figure(chosen);
        const LevelJudgement judged = judgeLevels(stock, stockLevelAt(figure(exact)), stockLevelAt(figure(exact)), p.decimals);
        if (!judged.isNormal() || *judged.qty != figure(exact))
            firstMisjudged = n;
    }
    EXPECT_TRUE(firstMisjudged == 0 || firstMisjudged > bound)
        << "posting " << firstMisjudged << " misjudged within the bound of " << bound;
    EXPECT_NE(firstMisjudged, 0) << "no posting misjudged within four times the bound of " << bound;
}

INSTANTIATE_TEST_SUITE_P(OneWay, StockLevelBound,
                         ::testing::Values(OneWayPostings{30, 4, 91}, OneWayPostings{27, 4, 92}, OneWayPostings{34, 2, 93},
                                           OneWayPostings{24, 4, 94}),
                         [](const ::testing::TestParamInfo<OneWayPostings> &info) {
                             return "below2to" + std::to_string(info.param.powerOfTwo) + "at"
                                 + std::to_string(info.param.decimals);
                         });

INSTANTIATE_TEST_SUITE_P(
    Postings, StockLevelHistories,
    ::testing::Values(RandomHistories{"1,000 postings to about 1,000,000", 1000, 1e6, 4, 2000, 81},
                      RandomHistories{"10,000 postings to about 1,000,000", 10000, 1e6, 4, 2000, 82},
                      RandomHistories{"10,000 postings to about 12,345,678", 10000, 12345678, 4, 500, 83},
                      RandomHistories{"1,000 postings of two decimals to about 100,000,000", 1000, 1e8, 2, 500, 84}),
    [](const ::testing::TestParamInfo<RandomHistories> &info) { return "case" + std::to_string(info.index); });

} // namespace
