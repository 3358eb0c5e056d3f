#include "common/db/query.h"
#include "common/db/sqlitestatement.h"
#include "common/db/statements.h"
#include "common/db/transaction.h"
#include "common/stock/stockposting.h"
#include "common/stock/zerorule.h"
#include "testsupport/accountsetfixture.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

// How far from zero a value must lie to show as something other than zero: half a unit of the last
// shown decimal, never closer than the 1e-9 below which every value is written as zero. A quantity held
// with those decimals is one from half a unit on, however small.
struct BoundCase
{
    const char *name;
    int decimals;
    double bound;
    double halfUnit;
};

class ZeroBound : public ::testing::TestWithParam<BoundCase>
{ };

TEST_P(ZeroBound, IsHalfAUnitOfTheLastShownDecimal)
{
    EXPECT_EQ(Stock::ZeroRule::zeroBound(GetParam().decimals), GetParam().bound);
    EXPECT_EQ(Stock::ZeroRule::halfUnit(GetParam().decimals), GetParam().halfUnit);
    EXPECT_EQ(Stock::ZeroRule(GetParam().decimals).quantityDecimals(), std::clamp(GetParam().decimals, 0, 15));
}

INSTANTIATE_TEST_SUITE_P(
    Decimals, ZeroBound,
    ::testing::Values(BoundCase{"none", 0, 0.5, 0.5}, BoundCase{"one", 1, 0.05, 0.05}, BoundCase{"cents", 2, 0.005, 0.005},
                      BoundCase{"four", 4, 0.00005, 0.00005}, BoundCase{"eight", 8, 5e-9, 5e-9},
                      BoundCase{"nine_meets_the_tolerance", 9, 1e-9, 5e-10}, BoundCase{"ten", 10, 1e-9, 5e-11},
                      BoundCase{"fifteen_stays_at_the_tolerance", 15, 1e-9, 5e-16}, BoundCase{"negative_is_none", -1, 0.5, 0.5},
                      BoundCase{"too_many_is_fifteen", 40, 1e-9, 5e-16}),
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
                      // Shows as 0 (no figure below 1e-9 is written otherwise), and is held below zero.
                      JudgedCase{"held_at_ten_nine_tenths_of_a_billionth_short", 10, -9e-10, true, true},
                      JudgedCase{"not_a_number_is_neither", 2, std::numeric_limits<double>::quiet_NaN(), false, false}),
    [](const ::testing::TestParamInfo<JudgedCase> &info) { return std::string(info.param.name); });

TEST(ZeroRule, AmountsShowInCentsWhateverTheQuantityDecimals)
{
    for (const int decimals : {0, 2, 6}) {
        const Stock::ZeroRule rule(decimals);
        EXPECT_TRUE(rule.isZeroAmount(3.725290298461914e-09));
        EXPECT_TRUE(rule.isZeroAmount(-0.0049));
        EXPECT_FALSE(rule.isZeroAmount(0.005));
        EXPECT_FALSE(rule.isZeroAmount(-0.01));
        EXPECT_TRUE(rule.isEmptyRow(0, 9e-10));
        EXPECT_FALSE(rule.isEmptyRow(0, 0.01)) << "a value without quantity stays";
        EXPECT_FALSE(rule.isEmptyRow(1, 0)) << "a quantity without value stays";
    }
}

// A stock sum holds nothing where its quantity is none and its amount a residue of the figures it sums
// below half a cent, never because it shows as 0.00. Held at twelve decimals, where a residue of large
// figures lies far above half a unit of them.
struct SumCase
{
    const char *name;
    std::vector<double> qty;    // the quantities summed
    std::vector<double> amount; // the amounts summed
    bool empty;
};

class EmptySum : public ::testing::TestWithParam<SumCase>
{ };

TEST_P(EmptySum, IsAResidueOfItsFigures)
{
    const SumCase &c = GetParam();
    const Stock::ZeroRule rule(2, 12);
    Stock::StockSum qty;
    for (const double figure : c.qty)
        qty.add(figure);
    Stock::StockSum amount;
    for (const double figure : c.amount)
        amount.add(figure);
    EXPECT_EQ(rule.isEmptySum(qty, amount), c.empty);
    if (c.empty)
        EXPECT_TRUE(Stock::ZeroRule::mayBeResidueRow(qty.value(), amount.value()))
            << "the clean-up asks the sums of every row they may judge empty";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EmptySum,
    ::testing::Values(SumCase{"residue_of_large_amounts", {}, {19127803.16, 603.92, -19128407.08}, true},
                      SumCase{"residue_of_small_amounts", {}, {0.1, 0.2, 0.3, -0.6}, true},
                      SumCase{"within_the_tolerance_whatever_the_figures", {}, {-9e-10}, true},
                      // A cost run's issue of 0.001 at 3.333… left from a receipt of 0.001 at 0.01: 0.006666… is stock,
                      // though it shows as 0.01 and is less than half a cent.
                      SumCase{"a_cost_runs_third_of_a_cent", {}, {0.01, -0.0033333333333333335}, false},
                      SumCase{"a_cost_runs_third_of_a_cent_alone", {}, {0.0033333333333333335}, false},
                      SumCase{"a_tenth_of_a_thousandth", {}, {10, -10.0001}, false},
                      SumCase{"a_quantity_held_finer_than_shown", {0.0001}, {}, false},
                      SumCase{"a_quantity_residue_of_large_figures",
                              {9031238.52, 639.45, -9031877.97},
                              {19127803.16, 603.92, -19128407.08},
                              true},
                      SumCase{"a_quantity_residue_with_an_amount_left", {38424956.33, 2550.69, -38427507.02}, {0.01}, false},
                      SumCase{"a_cent_on_four_hundred_billion", {}, {400000000000.00, -400000000000.01}, false},
                      // 5e9 is its decimal: in and out it leaves exactly nothing, and a billionth after it is one.
                      SumCase{"a_billionth_after_five_billion_in_and_out", {5e9, -5e9, 0.000000001}, {}, false},
                      SumCase{"five_billion_in_and_out", {5e9, -5e9}, {5e9, -5e9}, true}),
    [](const ::testing::TestParamInfo<SumCase> &info) { return std::string(info.param.name); });

// Below zero by the sums: a residue of large figures is not, however many decimals stock is held with;
// what is left of a typed figure is, however small beside them.
TEST(ZeroRule, BelowZeroIsJudgedByWhatTheFiguresCanMiss)
{
    for (const int held : {2, 9, 10, 15}) {
        SCOPED_TRACE(held);
        const Stock::ZeroRule rule(2, held);
        EXPECT_FALSE(rule.isBelowZero(Stock::StockSum::of({38424956.33, 2550.69, -38427507.02})));
        EXPECT_FALSE(rule.isBelowZero(Stock::StockSum::of({9031238.52, 639.45, -9031877.97})));
        EXPECT_TRUE(rule.isBelowZero(Stock::StockSum::of({40000000, -40000000.01})));
    }
    EXPECT_TRUE(Stock::ZeroRule(2, 6).isBelowZero(Stock::StockSum::of({40000000, -40000000.000001})));
    EXPECT_FALSE(Stock::ZeroRule(2, 5).isBelowZero(Stock::StockSum::of({40000000, -40000000.000001})))
        << "below half a unit of the held decimals";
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

// The condition of the clean-up in SQL holds exactly the rows the rule judges empty in C++, at each
// number of decimals; the clean-up removes those and has the sums of the bills judge every other row
// the rule may judge empty: in a set without bills they sum to nothing.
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
        // Held at the most decimals of those before.
        const Stock::ZeroRule rule = *Stock::ZeroRule::read(m_db);
        QStringList empty;
        QStringList kept;
        for (int i = 0; i < int(std::size(rows)); ++i) {
            exec(u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES (?, 1, ?, ?)"_s,
                 {i + 1, rows[i].first, rows[i].second});
            if (rule.isEmptyRow(rows[i].first, rows[i].second))
                empty.append(QString::number(i + 1));
            if (!Stock::ZeroRule::mayBeResidueRow(rows[i].first, rows[i].second))
                kept.append(QString::number(i + 1));
        }
        const Query::Condition condition = Stock::emptyStockRows(rule);
        EXPECT_EQ(value(u"SELECT group_concat(fitemid) FROM (SELECT fitemid FROM tblTimeStock WHERE %1 ORDER BY fitemid)"_s.arg(
                            condition.sql()),
                        condition.values())
                      .toString(),
                  empty.join(u','));
        ASSERT_TRUE(Stock::removeZeroStockRows(m_db).ok());
        EXPECT_EQ(value(u"SELECT group_concat(fitemid) FROM (SELECT fitemid FROM tblTimeStock ORDER BY fitemid)"_s).toString(),
                  kept.join(u','));
    }
}

TEST_F(ZeroRuleOfTheAccountSet, HandWorkedRowsAtTwoDecimals)
{
    // Kept: 0.5 shows as 0.50; an amount of 0.005 or −0.01; 3. Removed: what holds nothing at two
    // decimals, and 0.005, which may be stock held finer or a residue: its bills, which hold none of
    // it, decide.
    exec(u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES "
         "(1, 1, 0, 3.725290298461914e-09), (2, 1, -1.862645149230957e-9, 0), (3, 1, 0.004, 0.0049), (4, 1, 0.005, 0), "
         "(5, 1, 0.5, 0), (6, 1, 0, 0.005), (7, 1, 0, -0.01), (8, 1, 3, 0), (9, 1, NULL, NULL), (10, 1, 2e-9, 0)"_s);
    ASSERT_TRUE(Stock::removeZeroStockRows(m_db).ok());
    EXPECT_EQ(value(u"SELECT group_concat(fitemid) FROM (SELECT fitemid FROM tblTimeStock ORDER BY fitemid)"_s).toString(),
              u"5,6,7,8"_s);
}

// An empty row is judged at the most decimals a quantity of stock is kept with: those of the set, of
// every quantity column of the bill types that move stock, and those stock was once held with (row
// 48). The decimals of an amount column are not held: amounts are held as stored. A figure shown as
// zero is still held.
struct HeldCase
{
    const char *name;
    const char *columns; // a statement on the columns, or empty
    int quantityDecimals;
    int heldQuantity;
};

class HeldDecimals : public ZeroRuleOfTheAccountSet, public ::testing::WithParamInterface<HeldCase>
{ };

TEST_P(HeldDecimals, AreTheMostOfTheSetsAndTheColumnsOfStock)
{
    const HeldCase &c = GetParam();
    setDecimals(QString::number(c.quantityDecimals));
    for (const QString &statement : QString::fromUtf8(c.columns).split(u"; "_s, Qt::SkipEmptyParts))
        exec(statement);
    const Result<Stock::ZeroRule> rule = Stock::ZeroRule::read(m_db);
    ASSERT_TRUE(rule.ok()) << qPrintable(rule.error());
    EXPECT_EQ(rule->quantityDecimals(), c.quantityDecimals);
    EXPECT_EQ(rule->heldQuantityDecimals(), c.heldQuantity);
}

INSTANTIATE_TEST_SUITE_P(
    Columns, HeldDecimals,
    ::testing::Values(
        HeldCase{"as_the_set_is_made", "", 2, 2},
        HeldCase{"a_receipts_quantity_at_four",
                 "UPDATE tblBillInfoEntry SET fNumberDec = 4 WHERE ftypeid = 1 AND fFieldName = 'fqty'", 2, 4},
        HeldCase{"a_stocktakes_quantity_named_in_capitals",
                 "UPDATE tblBillInfoEntry SET fNumberDec = 3, fFieldName = 'FQty' WHERE ftypeid = 5 AND fFieldName = 'fqty'", 2,
                 3},
        HeldCase{"an_issues_amount_at_three",
                 "UPDATE tblBillInfoEntry SET fNumberDec = 3 WHERE ftypeid = 3 AND fFieldName = 'famount'", 2, 2},
        HeldCase{"a_type_that_moves_no_stock", "UPDATE tblBillInfoEntry SET fNumberDec = 6 WHERE ftypeid IN (2, 4, 7, 8)", 2, 2},
        HeldCase{"a_price_column", "UPDATE tblBillInfoEntry SET fNumberDec = 6 WHERE fFieldName = 'fprice'", 2, 2},
        HeldCase{"the_sets_decimals_above_the_columns", "", 5, 5},
        HeldCase{"fewer_amount_decimals_than_cents", "UPDATE tblBillInfoEntry SET fNumberDec = 0 WHERE fFieldName = 'famount'", 0,
                 2},
        HeldCase{"beyond_fifteen", "UPDATE tblBillInfoEntry SET fNumberDec = 40 WHERE ftypeid = 9 AND fFieldName = 'fqty'", 2,
                 15},
        HeldCase{"a_transfer_without_decimals", "UPDATE tblBillInfoEntry SET fNumberDec = NULL WHERE ftypeid = 9", 2, 2},
        HeldCase{"stock_once_held_at_four",
                 "INSERT OR REPLACE INTO tblSystemInfo (ftypeid, fname, fvalue) VALUES (48, '库存数量最多小数位', '4')", 2, 4},
        HeldCase{"stock_once_held_at_fewer_than_the_columns",
                 "INSERT OR REPLACE INTO tblSystemInfo (ftypeid, fname, fvalue) VALUES (48, '库存数量最多小数位', '1'); "
                 "UPDATE tblBillInfoEntry SET fNumberDec = 3 WHERE ftypeid = 1 AND fFieldName = 'fqty'",
                 2, 3}),
    [](const ::testing::TestParamInfo<HeldCase> &info) { return std::string(info.param.name); });

TEST(ZeroRule, AFigureShownAsZeroIsStillHeld)
{
    const Stock::ZeroRule rule(2, 4);
    EXPECT_TRUE(rule.isZeroQuantity(0.0001)) << "0.0001 shows as 0.00";
    EXPECT_FALSE(rule.isEmptyRow(0.0001, 0)) << "but a row of it holds it";
    EXPECT_TRUE(rule.isBelowZero(-0.0001)) << "and -0.0001 is below zero, as it is held";
    EXPECT_FALSE(rule.isBelowZero(-0.00004));
    EXPECT_FALSE(rule.isEmptyRow(0, -0.0001));
    EXPECT_TRUE(rule.isEmptyRow(0.00004, 0));
    // Held at ten decimals, 0.0000000009 is stock, though every figure below 1e-9 shows as 0.
    const Stock::ZeroRule ten(2, 10);
    EXPECT_FALSE(ten.isNoQuantity(0.0000000009));
    EXPECT_FALSE(ten.isEmptyRow(0.0000000009, 0));
    EXPECT_TRUE(ten.isNoQuantity(0.00000000004));
    EXPECT_TRUE(rule.isEmptySum(Stock::StockSum::of({9031238.52, 639.45, -9031877.97}),
                                Stock::StockSum::of({19127803.16, 603.92, -19128407.08})))
        << "residues of the sums";
}

// Decimals lowered after lines were stored with more: whatever writes them, the account set raises
// the held decimals first (its triggers), so that they never fall below those stock was held with; a
// writer of this program keeps them first as well (ZeroRule::keepHeldDecimals, in its transaction, as
// the parameter window and the bill designer do), so that its connections read the rule again.
struct LoweringCase
{
    const char *name;
    const char *before;   // the decimals the lines were stored with
    const char *lowering; // the change, statements apart by "; "
    int quantityDecimals; // shown after the change
    int heldQuantity;
};

class LoweredDecimals : public ZeroRuleOfTheAccountSet, public ::testing::WithParamInterface<LoweringCase>
{
protected:
    void execAll(const char *statements)
    {
        for (const QString &statement : QString::fromUtf8(statements).split(u"; "_s, Qt::SkipEmptyParts))
            exec(statement);
    }
    // The change as a writer of decimals makes it: kept first, in one transaction.
    void change(const char *statements)
    {
        const Status changed = Db::inTransaction(m_db, [&]() -> Status {
            if (const Status kept = Stock::ZeroRule::keepHeldDecimals(m_db); !kept)
                return kept;
            execAll(statements);
            return {};
        });
        ASSERT_TRUE(changed.ok()) << qPrintable(changed.error());
    }
};

TEST_P(LoweredDecimals, NeverLowerTheHeldDecimals)
{
    const LoweringCase &c = GetParam();
    execAll(c.before);
    ASSERT_NO_FATAL_FAILURE(change(c.lowering));
    const Result<Stock::ZeroRule> rule = Stock::ZeroRule::read(m_db);
    ASSERT_TRUE(rule.ok()) << qPrintable(rule.error());
    EXPECT_EQ(rule->quantityDecimals(), c.quantityDecimals);
    EXPECT_EQ(rule->heldQuantityDecimals(), c.heldQuantity);
    // A second change keeps what the first kept.
    ASSERT_NO_FATAL_FAILURE(change("UPDATE tblBillInfoEntry SET fNumberDec = 0 WHERE fFieldName IN ('fqty', 'famount')"));
    EXPECT_EQ(Stock::ZeroRule::read(m_db)->heldQuantityDecimals(), c.heldQuantity);
}

// The same change made by another program, which knows nothing of the held decimals.
TEST_P(LoweredDecimals, NeverLowerTheHeldDecimalsWhateverWritesThem)
{
    const LoweringCase &c = GetParam();
    execAll(c.before);
    for (const QString &statement : QString::fromUtf8(c.lowering).split(u"; "_s, Qt::SkipEmptyParts))
        Testing::run(m_path, statement);
    const Result<Stock::ZeroRule> rule = Stock::ZeroRule::read(m_db);
    ASSERT_TRUE(rule.ok()) << qPrintable(rule.error());
    EXPECT_EQ(rule->quantityDecimals(), c.quantityDecimals);
    EXPECT_EQ(rule->heldQuantityDecimals(), c.heldQuantity);
    Testing::run(m_path, u"DELETE FROM tblBillInfoEntry"_s);
    Testing::run(m_path, u"DELETE FROM tblSystemInfo WHERE ftypeid = 8"_s);
    Testing::run(m_path, u"INSERT INTO tblSystemInfo (ftypeid, fvalue) VALUES (8, '0')"_s);
    EXPECT_EQ(Stock::ZeroRule::read(m_db)->heldQuantityDecimals(), c.heldQuantity) << "nor does taking the columns away";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, LoweredDecimals,
    ::testing::Values(
        // 账套参数设置 writes the set's decimals and those of every 数量 column.
        LoweringCase{"the_sets_quantity_decimals_from_four_to_two",
                     "UPDATE tblSystemInfo SET fvalue = '4' WHERE ftypeid = 8; "
                     "UPDATE tblBillInfoEntry SET fNumberDec = 4 WHERE fFieldName = 'fQty'",
                     "UPDATE tblSystemInfo SET fvalue = '2' WHERE ftypeid = 8; "
                     "UPDATE tblBillInfoEntry SET fNumberDec = 2 WHERE fFieldName = 'fQty'",
                     2, 4},
        LoweringCase{"the_sets_quantity_decimals_from_two_to_none", "",
                     "UPDATE tblSystemInfo SET fvalue = '0' WHERE ftypeid = 8; "
                     "UPDATE tblBillInfoEntry SET fNumberDec = 0 WHERE fFieldName = 'fQty'",
                     0, 2},
        // The designer rewrites a type's columns.
        LoweringCase{"a_receipts_quantity_column_from_four_to_two",
                     "UPDATE tblBillInfoEntry SET fNumberDec = 4 WHERE ftypeid = 1 AND fFieldName = 'fqty'",
                     "UPDATE tblBillInfoEntry SET fNumberDec = 2 WHERE ftypeid = 1 AND fFieldName = 'fqty'", 2, 4},
        // An amount column's decimals are none that stock is held at.
        LoweringCase{"an_issues_amount_column_from_three_to_two",
                     "UPDATE tblBillInfoEntry SET fNumberDec = 3 WHERE ftypeid = 3 AND fFieldName = 'famount'",
                     "UPDATE tblBillInfoEntry SET fNumberDec = 2 WHERE ftypeid = 3 AND fFieldName = 'famount'", 2, 2},
        LoweringCase{"a_transfers_quantity_column_taken_away",
                     "UPDATE tblBillInfoEntry SET fNumberDec = 5 WHERE ftypeid = 9 AND fFieldName = 'fqty'",
                     "DELETE FROM tblBillInfoEntry WHERE ftypeid = 9 AND fFieldName = 'fqty'", 2, 5},
        LoweringCase{"raised_from_two_to_five", "", "UPDATE tblSystemInfo SET fvalue = '5' WHERE ftypeid = 8", 5, 5}),
    [](const ::testing::TestParamInfo<LoweringCase> &info) { return std::string(info.param.name); });

// Quantity decimals that are no whole number do not stop the write that mends them.
TEST_F(ZeroRuleOfTheAccountSet, KeepingTheHeldDecimalsTakesQuantityDecimalsThatAreNoNumberAsNone)
{
    setDecimals(u"两位"_s);
    exec(u"UPDATE tblBillInfoEntry SET fNumberDec = 3 WHERE ftypeid = 1 AND fFieldName = 'fqty'"_s);
    const Status mended = Db::inTransaction(m_db, [&]() -> Status {
        if (const Status kept = Stock::ZeroRule::keepHeldDecimals(m_db); !kept)
            return kept;
        return Db::execute(m_db, u"UPDATE tblSystemInfo SET fvalue = '1' WHERE ftypeid = 8"_s);
    });
    ASSERT_TRUE(mended.ok()) << qPrintable(mended.error());
    exec(u"UPDATE tblBillInfoEntry SET fNumberDec = 1 WHERE fFieldName = 'fqty'"_s);
    const Result<Stock::ZeroRule> rule = Stock::ZeroRule::read(m_db);
    ASSERT_TRUE(rule.ok()) << qPrintable(rule.error());
    EXPECT_EQ(rule->quantityDecimals(), 1);
    EXPECT_EQ(rule->heldQuantityDecimals(), 3) << "the receipt's column was kept";
}

// A save reads the rule through its connection's statements: once, and again only when the account set
// may have changed it.
class KeptZeroRule : public ZeroRuleOfTheAccountSet
{
protected:
    void SetUp() override
    {
        ZeroRuleOfTheAccountSet::SetUp();
        sqlite3_trace_v2(Db::sqliteHandle(m_db), SQLITE_TRACE_STMT, &KeptZeroRule::traced, this);
    }
    void TearDown() override
    {
        sqlite3_trace_v2(Db::sqliteHandle(m_db), 0, nullptr, nullptr);
        ZeroRuleOfTheAccountSet::TearDown();
    }
    // Reads the rule `times` times; the rule's quantity decimals and how often its statement ran.
    std::pair<int, int> readRule(Db::Statements &statements, int times = 3)
    {
        m_ruleReads = 0;
        int decimals = -1;
        for (int i = 0; i < times; ++i) {
            const Result<Stock::ZeroRule> rule = Stock::ZeroRule::read(statements);
            EXPECT_TRUE(rule.ok()) << qPrintable(rule.error());
            decimals = rule ? rule->heldQuantityDecimals() : -1;
        }
        return {decimals, m_ruleReads};
    }

private:
    static int traced(unsigned, void *self, void *statement, void *)
    {
        const char *sql = sqlite3_sql(static_cast<sqlite3_stmt *>(statement));
        if (sql && QByteArray(sql).contains("tblBillInfoEntry"))
            ++static_cast<KeptZeroRule *>(self)->m_ruleReads;
        return 0;
    }
    int m_ruleReads = 0;
};

TEST_F(KeptZeroRule, IsReadOncePerConnectionUntilTheSetChanges)
{
    Db::Statements statements(m_db);
    EXPECT_EQ(readRule(statements), std::make_pair(2, 1)) << "read by the first save only";

    // Another program raises a column's decimals: its commit shows in PRAGMA data_version.
    Testing::run(m_path, u"UPDATE tblBillInfoEntry SET fNumberDec = 4 WHERE ftypeid = 1 AND fFieldName = 'fqty'"_s);
    EXPECT_EQ(readRule(statements), std::make_pair(4, 1));

    // This program raises them on the same connection, as its writers of decimals do.
    const Status changed = Db::inTransaction(m_db, [&]() -> Status {
        if (const Status kept = Stock::ZeroRule::keepHeldDecimals(m_db); !kept)
            return kept;
        return Db::execute(m_db, u"UPDATE tblBillInfoEntry SET fNumberDec = 6 WHERE ftypeid = 3 AND fFieldName = 'fqty'"_s);
    });
    ASSERT_TRUE(changed.ok()) << qPrintable(changed.error());
    EXPECT_EQ(readRule(statements), std::make_pair(6, 1));

    // A bill saved on another connection changes no decimals, but the rule is read again all the same.
    Testing::run(m_path, u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES (1, 1, 1, 1)"_s);
    EXPECT_EQ(readRule(statements, 1), std::make_pair(6, 1));
    EXPECT_EQ(readRule(statements), std::make_pair(6, 0));
}

} // namespace
