#include "common/stock/stockposting.h"
#include "common/stock/zerorule.h"
#include "testsupport/accountsetfixture.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

// How far from zero a value must lie to show as something other than zero: half a unit of the last
// shown decimal, never closer than the 1e-9 below which every value counts as zero.
struct BoundCase
{
    const char *name;
    int decimals;
    double bound;
};

class ZeroBound : public ::testing::TestWithParam<BoundCase>
{ };

TEST_P(ZeroBound, IsHalfAUnitOfTheLastShownDecimal)
{
    EXPECT_EQ(Stock::ZeroRule::zeroBound(GetParam().decimals), GetParam().bound);
    EXPECT_EQ(Stock::ZeroRule(GetParam().decimals).quantityDecimals(), std::clamp(GetParam().decimals, 0, 15));
}

INSTANTIATE_TEST_SUITE_P(Decimals, ZeroBound,
                         ::testing::Values(BoundCase{"none", 0, 0.5}, BoundCase{"one", 1, 0.05}, BoundCase{"cents", 2, 0.005},
                                           BoundCase{"four", 4, 0.00005}, BoundCase{"eight", 8, 5e-9},
                                           BoundCase{"nine_meets_the_tolerance", 9, 1e-9},
                                           BoundCase{"fifteen_stays_at_the_tolerance", 15, 1e-9},
                                           BoundCase{"negative_is_none", -1, 0.5}, BoundCase{"too_many_is_fifteen", 40, 1e-9}),
                         [](const ::testing::TestParamInfo<BoundCase> &info) { return std::string(info.param.name); });

// Quantities judged at the quantity decimals as they show: 0.004 shows as 0.00, 0.005 as 0.01.
struct JudgedCase
{
    const char *name;
    int decimals;
    double qty;
    bool zero;
    bool belowZero;
};

class JudgedQuantity : public ::testing::TestWithParam<JudgedCase>
{ };

TEST_P(JudgedQuantity, AsItShows)
{
    const JudgedCase &c = GetParam();
    const Stock::ZeroRule rule(c.decimals);
    EXPECT_EQ(rule.isZeroQuantity(c.qty), c.zero);
    EXPECT_EQ(rule.isBelowZero(c.qty), c.belowZero);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JudgedQuantity,
    ::testing::Values(JudgedCase{"exact_zero", 2, 0.0, true, false},
                      JudgedCase{"residue_of_a_sum", 2, -1.862645149230957e-9, true, false},
                      JudgedCase{"below_half_a_cent", 2, 0.004, true, false},
                      JudgedCase{"below_half_a_cent_negative", 2, -0.004, true, false},
                      JudgedCase{"half_a_cent_shows_as_one", 2, 0.005, false, false},
                      JudgedCase{"minus_half_a_cent_shows_negative", 2, -0.005, false, true},
                      JudgedCase{"one_unit_short", 2, -0.01, false, true}, JudgedCase{"whole_units", 0, 0.4, true, false},
                      JudgedCase{"whole_units_short_by_a_fraction", 0, -0.4, true, false},
                      JudgedCase{"whole_units_one_short", 0, -1, false, true},
                      JudgedCase{"many_decimals_keep_the_tolerance", 12, -2e-9, false, true},
                      JudgedCase{"not_a_number_is_neither", 2, std::numeric_limits<double>::quiet_NaN(), false, false}),
    [](const ::testing::TestParamInfo<JudgedCase> &info) { return std::string(info.param.name); });

TEST(ZeroRule, AmountsAreJudgedInCentsWhateverTheQuantityDecimals)
{
    for (const int decimals : {0, 2, 6}) {
        const Stock::ZeroRule rule(decimals);
        EXPECT_TRUE(rule.isZeroAmount(3.725290298461914e-09));
        EXPECT_TRUE(rule.isZeroAmount(-0.0049));
        EXPECT_FALSE(rule.isZeroAmount(0.005));
        EXPECT_FALSE(rule.isZeroAmount(-0.01));
        EXPECT_TRUE(rule.isEmptyRow(0, 3.725290298461914e-09));
        EXPECT_FALSE(rule.isEmptyRow(0, 0.01)) << "a value without quantity stays";
        EXPECT_FALSE(rule.isEmptyRow(1, 0)) << "a quantity without value stays";
    }
}

// The rule's quantity decimals are the account set's (小数点位数), read as the login reads them.
class ZeroRuleOfTheAccountSet : public Testing::AccountSetTest
{
protected:
    void setDecimals(const QVariant &text) { exec(u"UPDATE tblSystemInfo SET fvalue = ? WHERE ftypeid = 8"_s, {text}); }
};

TEST_F(ZeroRuleOfTheAccountSet, ComesFromTheQuantityDecimalsParameter)
{
    const std::pair<QVariant, int> cases[] = {{u"2"_s, 2}, {u" 3 "_s, 3},   {u"0"_s, 0},
                                              {u""_s, 0},  {QVariant(), 0}, {u"20"_s, 15}};
    for (const auto &[text, decimals] : cases) {
        setDecimals(text);
        const Result<Stock::ZeroRule> rule = Stock::ZeroRule::read(m_db);
        ASSERT_TRUE(rule.ok()) << qPrintable(rule.error());
        EXPECT_EQ(rule->quantityDecimals(), decimals) << qPrintable(text.toString());
    }
    exec(u"DELETE FROM tblSystemInfo WHERE ftypeid = 8"_s);
    EXPECT_EQ(Stock::ZeroRule::read(m_db)->quantityDecimals(), 2) << "without the row, the parameter window's default";
}

TEST_F(ZeroRuleOfTheAccountSet, AValueThatIsNoWholeNumberIsRefusedAsTheLoginRefusesIt)
{
    setDecimals(u"两位"_s);
    const Result<Stock::ZeroRule> rule = Stock::ZeroRule::read(m_db);
    ASSERT_FALSE(rule.ok());
    EXPECT_EQ(rule.error(), u"系统参数第8行的值“两位”不是整数！"_s);
}

// The clean-up in SQL removes exactly the rows the rule judges empty in C++, at each number of
// decimals, and only through the index's rows.
TEST_F(ZeroRuleOfTheAccountSet, TheCleanUpRemovesExactlyTheRowsTheRuleJudgesEmpty)
{
    const std::pair<double, double> rows[] = {
        {0, 0},
        {0, 3.725290298461914e-09},
        {-1.862645149230957e-9, 0},
        {-1.862645149230957e-9, -2e-9},
        {0.004, 0},
        {0.005, 0},
        {0.04, 0.004},
        {0.4, 0},
        {0.5, 0},
        {-0.4, -0.0049},
        {0, 0.005},
        {0, -0.01},
        {3, 0},
        {1e-10, 0},
        {2e-9, 0},
        {0.00004, 0.00001},
    };
    for (const int decimals : {0, 1, 2, 4, 12}) {
        SCOPED_TRACE(decimals);
        // As the parameter window sets them: the set's decimals and those of every quantity column.
        setDecimals(QString::number(decimals));
        exec(u"UPDATE tblBillInfoEntry SET fNumberDec = ? WHERE fFieldName = 'fqty'"_s, {decimals});
        exec(u"DELETE FROM tblTimeStock"_s);
        const Stock::ZeroRule rule(decimals);
        QStringList expected;
        for (int i = 0; i < int(std::size(rows)); ++i) {
            exec(u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES (?, 1, ?, ?)"_s,
                 {i + 1, rows[i].first, rows[i].second});
            if (!rule.isEmptyRow(rows[i].first, rows[i].second))
                expected.append(QString::number(i + 1));
        }
        ASSERT_TRUE(Stock::removeZeroStockRows(m_db).ok());
        EXPECT_EQ(value(u"SELECT group_concat(fitemid) FROM (SELECT fitemid FROM tblTimeStock ORDER BY fitemid)"_s).toString(),
                  expected.join(u','));
    }
}

TEST_F(ZeroRuleOfTheAccountSet, HandWorkedRowsAtTwoDecimals)
{
    // Kept: 0.005 shows as 0.01; 0.5 as 0.50; an amount of 0.005 or −0.01; 3; 2e-9 is a residue.
    exec(u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES "
         "(1, 1, 0, 3.725290298461914e-09), (2, 1, -1.862645149230957e-9, 0), (3, 1, 0.004, 0.0049), (4, 1, 0.005, 0), "
         "(5, 1, 0.5, 0), (6, 1, 0, 0.005), (7, 1, 0, -0.01), (8, 1, 3, 0), (9, 1, NULL, NULL), (10, 1, 2e-9, 0)"_s);
    ASSERT_TRUE(Stock::removeZeroStockRows(m_db).ok());
    EXPECT_EQ(value(u"SELECT group_concat(fitemid) FROM (SELECT fitemid FROM tblTimeStock ORDER BY fitemid)"_s).toString(),
              u"4,5,6,7,8"_s);
}

// An empty row is judged at the most decimals a quantity or an amount of stock is kept with: those
// of the set and of every quantity and amount column of the bill types that move stock. A figure shown
// as zero is still held.
struct HeldCase
{
    const char *name;
    const char *columns; // a statement on the columns, or empty
    int quantityDecimals;
    int heldQuantity;
    int heldAmount;
};

class HeldDecimals : public ZeroRuleOfTheAccountSet, public ::testing::WithParamInterface<HeldCase>
{ };

TEST_P(HeldDecimals, AreTheMostOfTheSetsAndTheColumnsOfStock)
{
    const HeldCase &c = GetParam();
    setDecimals(QString::number(c.quantityDecimals));
    if (*c.columns)
        exec(QString::fromUtf8(c.columns));
    const Result<Stock::ZeroRule> rule = Stock::ZeroRule::read(m_db);
    ASSERT_TRUE(rule.ok()) << qPrintable(rule.error());
    EXPECT_EQ(rule->quantityDecimals(), c.quantityDecimals);
    EXPECT_EQ(rule->heldQuantityDecimals(), c.heldQuantity);
    EXPECT_EQ(rule->heldAmountDecimals(), c.heldAmount);
}

INSTANTIATE_TEST_SUITE_P(
    Columns, HeldDecimals,
    ::testing::Values(
        HeldCase{"as_the_set_is_made", "", 2, 2, 2},
        HeldCase{"a_receipts_quantity_at_four",
                 "UPDATE tblBillInfoEntry SET fNumberDec = 4 WHERE ftypeid = 1 AND fFieldName = 'fqty'", 2, 4, 2},
        HeldCase{"a_stocktakes_quantity_named_in_capitals",
                 "UPDATE tblBillInfoEntry SET fNumberDec = 3, fFieldName = 'FQty' WHERE ftypeid = 5 AND fFieldName = 'fqty'", 2,
                 3, 2},
        HeldCase{"an_issues_amount_at_three",
                 "UPDATE tblBillInfoEntry SET fNumberDec = 3 WHERE ftypeid = 3 AND fFieldName = 'famount'", 2, 2, 3},
        HeldCase{"a_type_that_moves_no_stock", "UPDATE tblBillInfoEntry SET fNumberDec = 6 WHERE ftypeid IN (2, 4, 7, 8)", 2, 2,
                 2},
        HeldCase{"a_price_column", "UPDATE tblBillInfoEntry SET fNumberDec = 6 WHERE fFieldName = 'fprice'", 2, 2, 2},
        HeldCase{"the_sets_decimals_above_the_columns", "", 5, 5, 2},
        HeldCase{"fewer_amount_decimals_than_cents", "UPDATE tblBillInfoEntry SET fNumberDec = 0 WHERE fFieldName = 'famount'", 0,
                 2, 2},
        HeldCase{"beyond_fifteen", "UPDATE tblBillInfoEntry SET fNumberDec = 40 WHERE ftypeid = 9 AND fFieldName = 'fqty'", 2, 15,
                 2},
        HeldCase{"a_transfer_without_decimals", "UPDATE tblBillInfoEntry SET fNumberDec = NULL WHERE ftypeid = 9", 2, 2, 2}),
    [](const ::testing::TestParamInfo<HeldCase> &info) { return std::string(info.param.name); });

TEST(ZeroRule, AFigureShownAsZeroIsStillHeld)
{
    const Stock::ZeroRule rule(2, 4, 4);
    EXPECT_TRUE(rule.isZeroQuantity(0.0001)) << "0.0001 shows as 0.00";
    EXPECT_FALSE(rule.isBelowZero(-0.0001)) << "and -0.0001 as no negative figure";
    EXPECT_FALSE(rule.isEmptyRow(0.0001, 0)) << "but a row of it holds it";
    EXPECT_FALSE(rule.isEmptyRow(0, -0.0001));
    EXPECT_TRUE(rule.isEmptyRow(0.00004, 0.00004));
    EXPECT_TRUE(rule.isEmptyRow(-1.862645149230957e-9, 3.725290298461914e-09)) << "residues of the sums";
}

} // namespace
