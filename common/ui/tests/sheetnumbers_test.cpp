#include "common/db/numbers.h"
#include "common/ui/sheetmodel.h"
#include "common/ui/sheetnumbers.h"
#include "testsupport/qstringprinting.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Dovrak;
using namespace Qt::StringLiterals;

namespace {

// A typed text and what the cell makes of it: the value it keeps, or the message that refuses it.
struct TypedCase
{
    const char *name;
    CellType type;
    QString typed;
    std::optional<double> kept; // none: refused, or an empty cell when `refusal` is empty too
    QString refusal;
};

void PrintTo(const TypedCase &c, std::ostream *out)
{
    *out << c.name;
}

class TypedNumbers : public ::testing::TestWithParam<TypedCase>
{ };

TEST_P(TypedNumbers, AreKeptWholeOrRefusedNamingTheBound)
{
    const TypedCase &c = GetParam();
    const Result<QVariant> taken = typedNumber(c.typed, c.type);
    if (!c.refusal.isEmpty()) {
        ASSERT_FALSE(taken.ok());
        EXPECT_EQ(taken.error(), c.refusal);
        return;
    }
    ASSERT_TRUE(taken.ok()) << taken.error().toStdString();
    EXPECT_EQ(taken->isValid(), c.kept.has_value());
    if (c.kept) {
        EXPECT_EQ(taken->toDouble(), *c.kept);
    }
}

const CellType QuantityCell = CellType::number(2, 0, 99999999.99); // 货品初始数据's 数量
const CellType PriceCell = CellType::number(4, 0, 99999999.99);
const CellType DecimalsCell = CellType::number(0, 0, 15);            // 账套参数设置's 单价小数位
const CellType LastSerialCell = CellType::number(0, 0, 99999999.99); // 编号设置's 最大编号
const CellType SignedCell = CellType::number(2);                     // a stocktake's difference
const CellType WholeCell = CellType::number(0);
const CellType FineCell = CellType::fullNumber(6);

INSTANTIATE_TEST_SUITE_P(
    Cells, TypedNumbers,
    ::testing::Values(
        TypedCase{"grouped_figure", QuantityCell, u"1,234.5"_s, 1234.5, {}},
        TypedCase{"blanks_around", QuantityCell, u" 12.5 "_s, 12.5, {}},
        TypedCase{"the_maximum_itself", QuantityCell, u"99999999.99"_s, 99999999.99, {}},
        TypedCase{"an_emptied_cell", QuantityCell, u"  "_s, std::nullopt, {}},
        TypedCase{"trailing_zeros_are_no_decimals", QuantityCell, u"2.500"_s, 2.5, {}},
        TypedCase{"exponent_within_bounds", QuantityCell, u"1e3"_s, 1000, {}},
        TypedCase{"e308", QuantityCell, u"1e308"_s, std::nullopt, u"数值超出范围：最大 99,999,999.99"_s},
        TypedCase{"nine_nines", QuantityCell, u"999999999"_s, std::nullopt, u"数值超出范围：最大 99,999,999.99"_s},
        TypedCase{"minus_e12", QuantityCell, u"-1e12"_s, std::nullopt, u"数值超出范围：最小 0"_s},
        TypedCase{"e13_as_a_price", PriceCell, u"1e13"_s, std::nullopt, u"数值超出范围：最大 99,999,999.99"_s},
        TypedCase{"infinity", QuantityCell, u"inf"_s, std::nullopt, u"数值超出范围：最大 99,999,999.99"_s},
        TypedCase{"a_third_decimal", QuantityCell, u"12.345"_s, std::nullopt, u"小数位数超出范围：最多 2 位"_s},
        TypedCase{"grouped_decimals_setting", DecimalsCell, u"1,234.5"_s, std::nullopt, u"数值超出范围：最大 15"_s},
        TypedCase{"a_decimals_setting", DecimalsCell, u"6"_s, 6, {}},
        TypedCase{"serial_with_decimals", LastSerialCell, u"1234.5678"_s, std::nullopt, u"请录入整数!"_s},
        TypedCase{"serial_above_its_bound", LastSerialCell, u"123456789012"_s, std::nullopt, u"数值超出范围：最大 99,999,999"_s},
        TypedCase{"no_number", QuantityCell, u"12元"_s, std::nullopt, u"请录入数字!"_s},
        TypedCase{"not_a_number", SignedCell, u"nan"_s, std::nullopt, u"请录入数字!"_s},
        TypedCase{"a_loss", SignedCell, u"-5"_s, -5, {}},
        TypedCase{"largest_storable", SignedCell, u"999999999999.99"_s, 999999999999.99, {}},
        TypedCase{"the_stored_bound", SignedCell, u"1e12"_s, std::nullopt, u"数值超出范围：最大 999,999,999,999.99"_s},
        TypedCase{"below_the_stored_bound", SignedCell, u"-1e13"_s, std::nullopt, u"数值超出范围：最小 -999,999,999,999.99"_s},
        TypedCase{"stored_bound_of_whole_numbers", WholeCell, u"1e12"_s, std::nullopt, u"数值超出范围：最大 999,999,999,999"_s},
        TypedCase{"shown_bound_at_six_decimals", FineCell, u"-1e12"_s, std::nullopt, u"数值超出范围：最小 -999,999,999.999999"_s},
        // A cell shows 15 significant digits: at four decimals and more, fewer whole ones than the
        // stored numbers have. What it could not show is refused as it is typed.
        TypedCase{"five_billion_at_four_decimals", CellType::number(4), u"5,000,000,000"_s, 5e9, {}},
        TypedCase{"five_billion_at_five_decimals", CellType::number(5), u"5,000,000,000"_s, 5e9, {}},
        TypedCase{"five_billion_at_six_decimals", CellType::number(6), u"5,000,000,000"_s, std::nullopt,
                  u"数值超出范围：最大 999,999,999.999999"_s},
        TypedCase{"five_billion_lost_at_six_decimals", CellType::number(6), u"-5e9"_s, std::nullopt,
                  u"数值超出范围：最小 -999,999,999.999999"_s},
        TypedCase{"five_billion_at_six_decimals_under_a_larger_maximum", CellType::number(6, 0, 1e11), u"5e9"_s, std::nullopt,
                  u"数值超出范围：最大 999,999,999.999999"_s},
        TypedCase{"five_billion_lost_where_nothing_below_zero", CellType::number(6, 0), u"-5e9"_s, std::nullopt,
                  u"数值超出范围：最小 0"_s},
        TypedCase{"the_largest_shown_at_six_decimals", CellType::number(6), u"999,999,999.999999"_s, 999999999.999999, {}},
        TypedCase{"one_billion_at_six_decimals", CellType::number(6), u"1000000000"_s, std::nullopt,
                  u"数值超出范围：最大 999,999,999.999999"_s},
        TypedCase{"six_decimals_kept", FineCell, u"0.000001"_s, 0.000001, {}},
        TypedCase{"comma_for_a_point", QuantityCell, u"0,75"_s, std::nullopt, u"请录入数字!"_s},
        TypedCase{"comma_before_two_digits", QuantityCell, u"1,00"_s, std::nullopt, u"请录入数字!"_s},
        TypedCase{"grouped_millions", SignedCell, u"12,345,678"_s, 12345678, {}},
        TypedCase{"grouped_loss", SignedCell, u"-1,234"_s, -1234, {}},
        // 16 digits, which no cell shows at four decimals.
        TypedCase{"sixteen_digits_at_the_stored_bound", CellType::number(4), u"999999999999.9999"_s, std::nullopt,
                  u"数值超出范围：最大 99,999,999,999.9999"_s},
        TypedCase{"sixteen_digits_below_the_stored_bound", CellType::number(4), u"999,999,999,999.9994"_s, std::nullopt,
                  u"数值超出范围：最大 99,999,999,999.9999"_s},
        TypedCase{"sixteen_digits_and_a_decimal_too_many", CellType::number(3), u"999999999999.9994"_s, std::nullopt,
                  u"小数位数超出范围：最多 3 位"_s},
        TypedCase{"sixteen_digits_a_double_holds", CellType::number(4), u"123456789012.3456"_s, std::nullopt,
                  u"数值超出范围：最大 99,999,999,999.9999"_s},
        TypedCase{"fifteen_digits_at_four_decimals", CellType::number(4), u"12345678901.2345"_s, 12345678901.2345, {}}),
    [](const ::testing::TestParamInfo<TypedCase> &info) { return std::string(info.param.name); });

// Commas stand only between groups of three digits of the whole part: every other comma makes the
// text no figure, whether a cell is typed into or a window sets a text, so that no slip beside the
// point is read as a figure ten or a hundred times as large.
TEST(GroupedFigures, ACommaOnlySeparatesGroupsOfThreeDigits)
{
    const struct
    {
        QString text;
        std::optional<double> figure; // none: no figure
    } cases[] = {
        {u"1,234.5"_s, 1234.5},
        {u"12,345,678"_s, 12345678},
        {u"-1,234"_s, -1234},
        {u"+1,234"_s, 1234},
        {u" 1,234,567.891 "_s, 1234567.891},
        {u"1,234."_s, 1234},
        {u"999,999,999,999.99"_s, 999999999999.99},
        {u"1234.5"_s, 1234.5},
        {u"1e3"_s, 1000},
        {u"0,75"_s, std::nullopt},
        {u"12,5"_s, std::nullopt},
        {u"1,00"_s, std::nullopt},
        {u",5"_s, std::nullopt},
        {u"1,2,3"_s, std::nullopt},
        {u"1,2345"_s, std::nullopt},
        {u"1234,567"_s, std::nullopt},
        {u"1,234,56"_s, std::nullopt},
        {u"1,234.5,6"_s, std::nullopt},
        {u"1,234e3"_s, std::nullopt},
        {u"1,"_s, std::nullopt},
        {u","_s, std::nullopt},
        {u"-,123"_s, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(readFigure(c.text), c.figure);
        const Result<QVariant> typed = typedNumber(c.text, CellType::number(3));
        ASSERT_EQ(typed.ok(), c.figure.has_value());
        if (c.figure)
            EXPECT_EQ(typed->toDouble(), *c.figure);
        else
            EXPECT_EQ(typed.error(), MsgEnterNumber);
        // A text a window sets is read by the same rule.
        SheetModel model;
        model.setColumns({{u"数量"_s, CellType::number(3)}});
        model.setRowCount(1);
        EXPECT_EQ(model.setValue(0, 0, c.text), c.figure.has_value());
        EXPECT_EQ(model.value(0, 0).isValid(), c.figure.has_value());
        if (c.figure)
            EXPECT_EQ(model.number(0, 0), *c.figure);
    }
}

TEST(UnstorableNumbers, AreThoseNoRowMayHold)
{
    EXPECT_FALSE(isUnstorableNumber(QVariant()));
    EXPECT_FALSE(isUnstorableNumber(120000000.0));
    EXPECT_FALSE(isUnstorableNumber(-999999999999.99));
    EXPECT_TRUE(isUnstorableNumber(1e12));
    EXPECT_TRUE(isUnstorableNumber(-2e12));
    EXPECT_TRUE(isUnstorableNumber(std::numeric_limits<double>::infinity()));
    EXPECT_EQ(unstorableMessage(2e12, CellType::number(2)), u"数值超出范围：最大 999,999,999,999.99"_s);
    EXPECT_EQ(unstorableMessage(-2e12, CellType::number(0)), u"数值超出范围：最小 -999,999,999,999"_s);
    EXPECT_EQ(unstorableMessage(u"1,2,3"_s, CellType::number(2)), MsgEnterNumber);
    EXPECT_EQ(cellRefusalMessage(3, u"金额"_s, unstorableNumberMessage(3.2e13, 2)),
              u"第3行金额数值超出范围：最大 999,999,999,999.99"_s);
    EXPECT_EQ(unstorableNumberMessage(-std::numeric_limits<double>::infinity(), 6), u"数值超出范围：最小 -999,999,999,999.999"_s);
}

// The bound a cell names when it refuses a figure it cannot show is a figure the same cell takes:
// typed as the message writes it, it is kept as the figure it reads as, at every number of decimals
// a cell shows, and shown as typed. A figure past it that the window sets shows the very words that
// refuse it when typed. The bound has 15 significant digits, all a double holds, and no more whole
// digits than the stored numbers have.
TEST(UnstorableNumbers, TheBoundACellNamesIsAFigureItTakes)
{
    const struct
    {
        CellType cell;
        QString largest;
    } cases[] = {
        {CellType::number(0), u"999,999,999,999"_s},     {CellType::number(1), u"999,999,999,999.9"_s},
        {CellType::number(2), u"999,999,999,999.99"_s},  {CellType::number(3), u"999,999,999,999.999"_s},
        {CellType::number(4), u"99,999,999,999.9999"_s}, {CellType::number(5), u"9,999,999,999.99999"_s},
        {CellType::number(6), u"999,999,999.999999"_s},  {CellType::fullNumber(6), u"999,999,999.999999"_s},
        {CellType::number(15), u"9.99999999999999"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cell.decimals);
        const Result<QVariant> above = typedNumber(u"1000000000000"_s, c.cell);
        ASSERT_FALSE(above.ok());
        EXPECT_EQ(above.error(), aboveBoundMessage(c.largest));
        const Result<QVariant> below = typedNumber(u"-1e13"_s, c.cell);
        ASSERT_FALSE(below.ok());
        EXPECT_EQ(below.error(), belowBoundMessage(u'-' + c.largest));
        SheetModel shown;
        shown.setColumns({{u"数量"_s, c.cell}});
        shown.setRowCount(1);
        for (const double past : {1e12, -1e13}) {
            ASSERT_TRUE(shown.setValue(0, 0, past));
            const Result<QVariant> typed = typedNumber(QString::number(past, 'f', 0), c.cell);
            ASSERT_FALSE(typed.ok());
            EXPECT_EQ(shown.text(0, 0), typed.error()) << "what is shown past the bound is what refuses it typed";
        }
        for (const QString &typed : {c.largest, QString(u'-' + c.largest)}) {
            const Result<QVariant> kept = typedNumber(typed, c.cell);
            ASSERT_TRUE(kept.ok()) << typed.toStdString() << ": " << kept.error().toStdString();
            EXPECT_EQ(kept->toDouble(), readFigure(typed)) << typed.toStdString();
            ASSERT_TRUE(shown.setValue(0, 0, *kept));
            EXPECT_EQ(readFigure(shown.text(0, 0)), readFigure(typed))
                << "shown as the figure typed: " << shown.text(0, 0).toStdString();
        }
    }
}

} // namespace
