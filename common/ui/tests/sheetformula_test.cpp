/*
 * Checks how a formula text becomes a number. parse takes the text and either gives a formula or
 * an error; evaluate then asks a callback for the number of each column, and columns lists what
 * the formula reads. One table holds formulas with the result expected on a fixed row, a second
 * holds texts that must be refused, and both name their tests by spelling the formula out. The
 * last tests cover nesting depth and overflow.
 */
#include "common/ui/sheetformula.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <map>

using namespace Dovrak;

namespace {

struct FormulaCase
{
    const char *text;
    std::optional<double> expected; // no value: the formula gives an empty cell
    // Each column once and in ascending order, however the text has them: I#-E#-F# expects 5, 6, 9
    // and E#*E# expects a single 5.
    QList<int> columns;
};

// The row every case is computed on: column E (5) holds 3, F (6) holds 2.5, I (9) 10, AA (27) 4.
double cellOfRow(int column)
{
    static const std::map<int, double> row = {{5, 3}, {6, 2.5}, {9, 10}, {27, 4}};
    const auto found = row.find(column);
    // A column missing from the row reads as 0, which the cases on B rely on: B#*E# gives 0, and
    // I#/B# becomes a division by zero.
    return found == row.end() ? 0 : found->second;
}

// A test name spelled from a formula, e.g. "(E#+F#)*2" → "OpenERowPlusFRowCloseTimes2".
std::string spelled(const char *formula)
{
    // GoogleTest takes only letters, digits and underscores in a parameter's test name, so signs
    // become words. A byte without a word here is written as X and its number: the two UTF-8 bytes
    // of × give X195X151.
    static const std::map<char, const char *> words = {
        {'#', "Row"}, {'*', "Times"}, {'+', "Plus"},  {'-', "Minus"}, {'/', "Over"},    {'(', "Open"},  {')', "Close"},
        {' ', "_"},   {'.', "Point"}, {',', "Comma"}, {';', "Semi"},  {'%', "Percent"}, {'^', "Caret"}, {'"', "Quote"},
    };
    std::string name;
    for (const char *c = formula; *c; ++c) {
        // The cast is needed because isalnum is undefined for a negative char, which the bytes of
        // × are where char is signed.
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
        else if (const auto word = words.find(*c); word != words.end())
            name += word->second;
        else
            name += "X" + std::to_string(static_cast<unsigned char>(*c));
    }
    return name.empty() ? std::string("Empty") : name;
}

class FormulaValues : public ::testing::TestWithParam<FormulaCase>
{ };

TEST_P(FormulaValues, ComputesTheRow)
{
    const FormulaCase &c = GetParam();
    const auto formula = SheetFormula::parse(QString::fromUtf8(c.text));
    ASSERT_TRUE(formula.ok()) << formula.error().toStdString();
    const auto value = formula->evaluate(cellOfRow);
    ASSERT_EQ(value.has_value(), c.expected.has_value()) << c.text;
    if (value) {
        EXPECT_NEAR(*value, *c.expected, 1e-12) << c.text;
    }
    EXPECT_EQ(formula->columns(), c.columns) << c.text;
}

// Several results depend on precedence and grouping: E#+F#*2 is 3 + 5 = 8, I#-E#-F# is (10 - 3) -
// 2.5 = 4.5 and not 9.5, and I#/E#/2 is (10 / 3) / 2. The two cases without a value divide by
// zero, once through 3 - 3 and once through the absent column B.
INSTANTIATE_TEST_SUITE_P(Cases, FormulaValues,
                         ::testing::Values(FormulaCase{"E#*F#", 7.5, {5, 6}}, FormulaCase{"e#*f#", 7.5, {5, 6}},
                                           FormulaCase{" E# * F# ", 7.5, {5, 6}}, FormulaCase{"E#+F#*2", 8, {5, 6}},
                                           FormulaCase{"(E#+F#)*2", 11, {5, 6}}, FormulaCase{"I#-E#-F#", 4.5, {5, 6, 9}},
                                           FormulaCase{"I#/E#/2", 10.0 / 3 / 2, {5, 9}}, FormulaCase{"-E#", -3, {5}},
                                           FormulaCase{"--E#", 3, {5}}, FormulaCase{"+E#", 3, {5}}, FormulaCase{"E#*-1", -3, {5}},
                                           FormulaCase{"AA#*E#", 12, {5, 27}}, FormulaCase{"E#*E#", 9, {5}},
                                           FormulaCase{"B#*E#", 0, {2, 5}}, FormulaCase{"1.5*2", 3, {}},
                                           FormulaCase{".5+E#", 3.5, {5}}, FormulaCase{"((((E#))))", 3, {5}},
                                           FormulaCase{"I#/(E#-3)", std::nullopt, {5, 9}},
                                           FormulaCase{"I#/B#", std::nullopt, {2, 9}}),
                         [](const ::testing::TestParamInfo<FormulaCase> &info) {
                             // The index keeps the names unique, as GoogleTest requires, even if
                             // two formulas were spelled alike.
                             return std::to_string(info.index) + "_" + spelled(info.param.text);
                         });

class FormulaRefused : public ::testing::TestWithParam<const char *>
{ };

TEST_P(FormulaRefused, SaysWhichFormulaIsWrong)
{
    const QString text = QString::fromUtf8(GetParam());
    const auto formula = SheetFormula::parse(text);
    ASSERT_FALSE(formula.ok()) << GetParam();
    // The message must quote the text exactly as given, blanks included.
    EXPECT_TRUE(formula.error().contains(text));
}

INSTANTIATE_TEST_SUITE_P(Cases, FormulaRefused,
                         ::testing::Values("", "   ", "E", "E5", "E#F#", "E#*", "*E#", "E# F#", "(E#", "E#)", "()", "1..2",
                                           "1.2.3", "E#%2", "E#^2", "SUM(E#)", "E#;system(\"x\")", "E# × F#", "ABCD#", "#", "E##",
                                           "E#*(F#"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return std::to_string(info.index) + "_" + spelled(info.param);
                         });

TEST(SheetFormula, DeepNestingIsRefusedRatherThanExhaustingTheStack)
{
    const QString deep = QString(100000, u'(') + QStringLiteral("E#") + QString(100000, u')');
    EXPECT_FALSE(SheetFormula::parse(deep).ok());
    // Leading signs nest as brackets do, so a long run of them needs the same limit.
    const QString negations = QString(100000, u'-') + QStringLiteral("E#");
    EXPECT_FALSE(SheetFormula::parse(negations).ok());
    // Thirty levels must still parse, so a lowered limit has to stay above that.
    const QString nested = QString(30, u'(') + QStringLiteral("E#") + QString(30, u')');
    EXPECT_TRUE(SheetFormula::parse(nested).ok());
}

TEST(SheetFormula, OverflowGivesNoValue)
{
    const auto formula = SheetFormula::parse(QStringLiteral("E#*E#*E#*E#"));
    ASSERT_TRUE(formula.ok());
    // 1e200 × 1e200 is already past the largest double, about 1.8e308, and the infinity must come
    // out as no value.
    EXPECT_FALSE(formula->evaluate([](int) { return 1e200; }).has_value());
}

} // namespace
