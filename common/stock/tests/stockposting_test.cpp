#include "common/stock/postingplan.h"
#include "common/stock/stockposting.h"
#include "common/stock/stockrebuild.h"
#include "common/stock/tests/billposting.h"
#include "common/stock/tests/stockcheck.h"
#include "testsupport/accountsetfixture.h"

#include <QSqlQuery>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int Receipt = 1;
constexpr int Issue = 3;
constexpr int Item = 7;
constexpr int Warehouse = 1;

// Bills of one line of item 7 in warehouse 1, each posted as a write of bills posts it: its movements
// through the posting plan, the rows left empty removed, the places it lowers checked.
class Posting : public Testing::AccountSetTest
{
protected:
    void SetUp() override
    {
        Testing::AccountSetTest::SetUp();
        exec(u"INSERT INTO icitem (fitemid, fnumber, fname) VALUES (7, '01.007', '螺纹钢')"_s);
    }
    // What posting a bill did: the bill, and the places it left below zero where it lowered them.
    struct Posted
    {
        int id = 0;
        QList<Stock::NegativeStockRow> negative;
    };
    // Stores and posts a bill.
    Posted post(int type, double qty, double amount)
    {
        const int id = ++m_lastId;
        exec(u"INSERT INTO icstockbill (finterid, ftrantype, fdate, fstockid1, fstockid2) VALUES (?, ?, '2024-03-05', ?, 0)"_s,
             {id, type, Warehouse});
        exec(u"INSERT INTO icstockbillentry (finterid, fentryid, forderid, fitemid, fqty, famount) VALUES (?, 1, 1, ?, ?, ?)"_s,
             {id, Item, qty, amount});
        return {id, write(id, Stock::Posting::Apply)};
    }
    // Cancels a posted bill and takes it out of stock, as the engine's cancel does: the bill is marked
    // first, so that an item written afresh from its bills no longer counts it.
    void cancel(int interId)
    {
        exec(u"UPDATE icstockbill SET fcancellation = 1 WHERE finterid = ?"_s, {interId});
        write(interId, Stock::Posting::Reverse);
    }
    QList<Stock::NegativeStockRow> write(int interId, Stock::Posting posting)
    {
        const Result<QList<Stock::NegativeStockRow>> rows = Testing::postStoredBill(m_db, interId, posting);
        EXPECT_TRUE(rows.ok()) << qPrintable(rows.error());
        return rows.ok() ? *rows : QList<Stock::NegativeStockRow>();
    }
    int stockRows() { return value(u"SELECT count(*) FROM tblTimeStock"_s).toInt(); }
    // Current stock as posted equals a rebuild from scratch: the same rows, the same figures.
    void expectStockEqualsRebuild()
    {
        ASSERT_TRUE(Testing::stockIsARebuild(m_db));
        const Result<QList<Stock::StockRow>> stored = Stock::readTimeStock(m_db);
        ASSERT_TRUE(stored.ok());
        ASSERT_TRUE(Stock::updateStock(m_db).ok());
        EXPECT_EQ(Stock::readTimeStock(m_db)->size(), stored->size()) << "the rebuild writes the rows it computes";
    }

    int m_lastId = 0;
};

TEST_F(Posting, AmountsThatCancelOutToTheCentLeaveNoRow)
{
    post(Receipt, 1, 19127803.16);
    post(Receipt, 1, 603.92);
    post(Issue, 2, 19128407.08); // the sum is 3.7e-9 away from this
    EXPECT_EQ(stockRows(), 0);
    expectStockEqualsRebuild();
}

TEST_F(Posting, QuantitiesThatCancelOutAtTheQuantityDecimalsAreNeitherKeptNorNegative)
{
    post(Receipt, 9999999.7, 9999999.7);
    post(Receipt, 0.1, 0.1);
    post(Receipt, 0.2, 0.2);
    const Posted issue = post(Issue, 10000000, 10000000); // the sum is 1.86e-9 short of this
    EXPECT_TRUE(issue.negative.isEmpty());
    EXPECT_EQ(stockRows(), 0);
    expectStockEqualsRebuild();
}

TEST_F(Posting, AShortfallOfOneShownUnitIsStillNegative)
{
    post(Receipt, 9999999.7, 9999999.7);
    post(Receipt, 0.1, 0.1);
    post(Receipt, 0.2, 0.2);
    const QList<Stock::NegativeStockRow> rows = post(Issue, 10000000.01, 10000000.01).negative;
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().number, u"01.007"_s);
    EXPECT_NEAR(rows.first().stockQty, -0.01, 1e-6);
    EXPECT_NEAR(rows.first().billQty, 10000000.01, 1e-6);
    EXPECT_EQ(stockRows(), 1);
    expectStockEqualsRebuild();
}

// A set that shows no quantity decimals while its quantity columns keep two: a fraction short shows
// as 0, but stock is held at two decimals, and there it is below zero. The list says at how many.
TEST_F(Posting, TheShortfallIsJudgedAtTheDecimalsStockIsHeldWith)
{
    exec(u"UPDATE tblSystemInfo SET fvalue = '0' WHERE ftypeid = 8"_s);
    post(Receipt, 9999999.7, 9999999.7);
    post(Receipt, 0.1, 0.1);
    post(Receipt, 0.2, 0.2);
    const QList<Stock::NegativeStockRow> rows = post(Issue, 10000000.4, 10000000.4).negative;
    ASSERT_EQ(rows.size(), 1);
    EXPECT_NEAR(rows.first().stockQty, -0.4, 1e-6);
    EXPECT_EQ(rows.first().heldDecimals, 2);
    EXPECT_EQ(stockRows(), 1);
    expectStockEqualsRebuild();
}

TEST_F(Posting, AReversedBillLeavesNoResidueEither)
{
    post(Receipt, 1, 603.92);
    const int receipt = post(Receipt, 1, 19127803.16).id;
    cancel(receipt);
    EXPECT_NEAR(value(u"SELECT famount FROM tblTimeStock"_s).toDouble(), 603.92, 1e-6);
    post(Issue, 1, 603.92);
    EXPECT_EQ(stockRows(), 0);
    expectStockEqualsRebuild();
}

// A row holds the decimal its figures come to, as the rebuild writes it, however it was summed and
// whatever larger figures came and went: 7.0649 received beside 5e9 that went again is 7.0649, not
// 7.0649003983; 1.999 issued before it -1.999, not -1.9990000725; 5,000,000,000.3 less 5,000,000,000
// is 0.3, not the 0.30000019 their doubles differ by; receipts of 38,424,956.33 and 2,550.69 are
// 38,427,507.02. Where the row cannot hold its decimal (40,000,000.000001 beside 0.0000000008, more
// digits than a double holds), what is left once the receipt goes is what the figures come to. Held
// at ten decimals; the same for amounts.
TEST_F(Posting, ARowHoldsTheDecimalItsFiguresComeTo)
{
    exec(u"UPDATE tblSystemInfo SET fvalue = '10' WHERE ftypeid = 8"_s);
    struct Moved
    {
        int type;
        double qty;
        double amount;
    };
    struct History
    {
        QList<Moved> bills;
        double qty;
        double amount;
        int cancelled = -1; // the bill cancelled after all are posted
    };
    const History histories[] = {
        {{{Receipt, 5e9, 0}, {Receipt, 7.0649, 0}, {Issue, 5e9, 0}}, 7.0649, 0},
        {{{Receipt, 5e9, 0}, {Issue, 1.999, 0}, {Issue, 5e9, 0}}, -1.999, 0},
        {{{Receipt, 1, 4999999999.99}, {Receipt, 1, 7.06}, {Issue, 1, 4999999999.99}}, 1, 7.06},
        {{{Receipt, 5000000000.3, 1}, {Issue, 5000000000, 0}}, 0.3, 1},
        {{{Receipt, 38424956.33, 38424956.33}, {Receipt, 2550.69, 2550.69}}, 38427507.02, 38427507.02},
        {{{Receipt, 40000000.000001, 1}, {Issue, 0.0000000008, 0}}, -0.0000000008, 0, 0},
    };
    for (const History &history : histories) {
        exec(u"DELETE FROM icstockbill"_s);
        exec(u"DELETE FROM icstockbillentry"_s);
        exec(u"DELETE FROM tblTimeStock"_s);
        QList<int> ids;
        for (const Moved &bill : history.bills)
            ids.append(post(bill.type, bill.qty, bill.amount).id);
        if (history.cancelled >= 0)
            cancel(ids.at(history.cancelled));
        SCOPED_TRACE(history.qty);
        EXPECT_EQ(value(u"SELECT fqty FROM tblTimeStock"_s).toDouble(), history.qty);
        EXPECT_EQ(value(u"SELECT famount FROM tblTimeStock"_s).toDouble(), history.amount);
        expectStockEqualsRebuild();
    }
}

// Hundreds of places posted at once (as a cost run posts them) have their rows read in one pass: each
// movement lands on its own place's row, a place without a row gets one, a row without warehouse is a
// place of its own, and a place that comes twice takes both movements.
TEST_F(Posting, ManyPlacesPostedAtOnceLandOnTheirOwnRows)
{
    constexpr int Places = 300;
    for (int item = 1; item <= Places; item += 2)
        exec(u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES (?, 1, ?, ?)"_s, {item, item, item * 10});
    exec(u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES (2, NULL, 7, 70)"_s);
    QList<Stock::StockMovement> movements;
    for (int item = Places; item >= 1; --item)
        movements.append({item, 1, 0.1, 1.25, Stock::StockSum::of(0.1), Stock::StockSum::of(1.25)});
    movements.append({2, QVariant(), 2, 20});
    Stock::StockPoster poster(m_db);
    ASSERT_TRUE(poster.post(movements).ok());
    for (int item = 1; item <= Places; ++item) {
        SCOPED_TRACE(item);
        const double held = item % 2 == 1 ? item : 0;
        EXPECT_EQ(value(u"SELECT fqty FROM tblTimeStock WHERE fitemid = ? AND fstockid = 1"_s, {item}).toDouble(),
                  u"%1.1"_s.arg(held).toDouble());
        EXPECT_EQ(value(u"SELECT famount FROM tblTimeStock WHERE fitemid = ? AND fstockid = 1"_s, {item}).toDouble(),
                  held * 10 + 1.25);
    }
    EXPECT_EQ(value(u"SELECT fqty FROM tblTimeStock WHERE fitemid = 2 AND fstockid IS NULL"_s).toDouble(), 9);
    EXPECT_EQ(value(u"SELECT count(*) FROM tblTimeStock"_s).toInt(), Places + 1);

    movements.append({7, 1, 2, 0});
    ASSERT_TRUE(poster.post(movements).ok());
    EXPECT_EQ(value(u"SELECT fqty FROM tblTimeStock WHERE fitemid = 7 AND fstockid = 1"_s).toDouble(), 9.2);
    EXPECT_EQ(value(u"SELECT fqty FROM tblTimeStock WHERE fitemid = 8 AND fstockid = 1"_s).toDouble(), 0.2);
}

// The clean-up reaches the empty rows through the partial index, whatever the decimals.
TEST_F(Posting, TheCleanUpOfEmptyRowsUsesTheIndex)
{
    for (const int decimals : {0, 2, 15}) {
        const Query::Condition empty = Stock::emptyStockRows(Stock::ZeroRule(decimals));
        QSqlQuery plan(m_db);
        ASSERT_TRUE(plan.prepare(u"EXPLAIN QUERY PLAN DELETE FROM tblTimeStock WHERE "_s + empty.sql()));
        for (int i = 0; i < empty.values().size(); ++i)
            plan.bindValue(i, empty.values().at(i));
        ASSERT_TRUE(plan.exec());
        QString steps;
        while (plan.next())
            steps += plan.value(3).toString() + u'\n';
        EXPECT_TRUE(steps.contains(u"USING INDEX ix_tblTimeStock_zero"_s)) << qPrintable(steps);
    }
}

// Figures of a receipt's columns kept at four decimals in a set that shows two: a row of 0.0001 is
// stock, and later bills add to it as a rebuild adds them.
TEST_F(Posting, ARowHoldingAFigureOfTheColumnsDecimalsStays)
{
    exec(u"UPDATE tblBillInfoEntry SET fNumberDec = 4 WHERE ftypeid = 1 AND fFieldName IN ('fqty', 'famount')"_s);
    post(Receipt, 0.0001, 0);
    EXPECT_EQ(stockRows(), 1);
    expectStockEqualsRebuild();
    post(Receipt, 2, 0.0001);
    post(Issue, 2.0001, 0);
    EXPECT_EQ(value(u"SELECT famount FROM tblTimeStock"_s).toDouble(), 0.0001) << "an amount without quantity";
    expectStockEqualsRebuild();
    post(Receipt, 1, 1);
    EXPECT_NEAR(value(u"SELECT famount FROM tblTimeStock"_s).toDouble(), 1.0001, 1e-12);
    expectStockEqualsRebuild();
}

// A place a cost run has left without quantity and with a sixth of a cent is stock: the rebuild keeps
// it, so posting keeps it, and later bills add to it as the rebuild adds them. The issue's amount is
// what a run stores for 0.001 at 10 ÷ 3, taken from a receipt of 0.001 at half a cent.
TEST_F(Posting, ARowOfAFractionOfACentThatACostRunLeftStays)
{
    exec(u"UPDATE tblBillInfoEntry SET fNumberDec = 3 WHERE fFieldName = 'fqty'"_s);
    post(Receipt, 0.001, 0.005);
    post(Issue, 0.001, 0.001 * (10.0 / 3));
    EXPECT_EQ(stockRows(), 1);
    EXPECT_NEAR(value(u"SELECT famount FROM tblTimeStock"_s).toDouble(), 0.0016666666666666668, 1e-15);
    expectStockEqualsRebuild();
    post(Receipt, 1, 10);
    EXPECT_NEAR(value(u"SELECT famount FROM tblTimeStock"_s).toDouble(), 10.00166666666667, 1e-12);
    expectStockEqualsRebuild();
    // All of it issued at its book cost: what is left is a residue of the sums, and the row goes.
    post(Issue, 1, 10 + (0.005 - 0.001 * (10.0 / 3)));
    EXPECT_EQ(stockRows(), 0);
    expectStockEqualsRebuild();
}

QString movementsText(const QList<Stock::StockMovement> &movements)
{
    QStringList text;
    for (const Stock::StockMovement &m : movements)
        text.append(
            u"%1@%2:%3/%4"_s.arg(m.itemId).arg(m.stockId.isNull() ? u"-"_s : m.stockId.toString()).arg(m.qty).arg(m.amount));
    return text.join(u' ');
}

// What a write moves, per item and warehouse: what the bill's lines move after it less what they
// moved before, in the order of item and warehouse; an item and warehouse it does not move is left
// out, and the places it lowers are those whose quantity goes down.
TEST(PostingPlan, IsTheMovementsAfterLessThoseBefore)
{
    const QVariant none(QMetaType::fromType<QString>());
    const QList<Stock::StockMovement> before = {
        {7, none, 1, 10}, {7, 1, 5, 50}, {7, 2, -5, -50}, {8, 1, 2, 4}, {8, 2, 3, 3}, {9, 1, 0.5, 3},
    };
    const QList<Stock::StockMovement> after = {
        {6, 1, 1, 1}, {7, none, 1, 10}, {7, 1, 6, 50}, {8, 1, 2, 5}, {9, 1, 0.5, 3}, {9, 2, 1, 1},
    };
    Stock::PostingPlan plan;
    plan.addMovements(before, -1);
    plan.addMovements(after, 1);
    EXPECT_EQ(movementsText(plan.changes()), u"6@1:1/1 7@1:1/0 7@2:5/50 8@1:0/1 8@2:-3/-3 9@2:1/1"_s);
    EXPECT_EQ(movementsText(plan.lowered()), u"8@2:-3/-3"_s);

    Stock::PostingPlan same;
    same.addMovements(after, -1);
    same.addMovements(after, 1);
    EXPECT_TRUE(same.changes().isEmpty());
}

// A bill's lines move stock by their type's signs: a receipt into its warehouse, an issue out of it,
// a transfer into fstockid1 and out of fstockid2 (into its own sending warehouse it moves nothing).
TEST(PostingPlan, MovesEachLineByItsTypesSigns)
{
    Stock::PostingPlan plan;
    plan.addLine(Receipt, 1, 0, Item, 3, 30, 1);
    plan.addLine(Issue, 2, 0, Item, 2, 20, 1);
    plan.addLine(9, 3, 1, Item, 1, 10, 1);
    plan.addLine(9, 2, 2, 8, 5, 5, 1);
    plan.addLine(Receipt, 4, 0, Item, 4, 40, -1);
    EXPECT_EQ(movementsText(plan.changes()), u"7@1:2/20 7@2:-2/-20 7@3:1/10 7@4:-4/-40"_s);
    EXPECT_EQ(movementsText(plan.lowered()), u"7@2:-2/-20 7@4:-4/-40"_s);
}

// A place's change is what its lines move, to the last bit they hold: the same lines summed in
// another order differ in their last bit, and that is no change; a change of a fourth decimal in a set
// that shows two is one, and so is a cost run's amount of a third of a cent.
struct ResidueCase
{
    const char *name;
    QList<std::pair<double, double>> before; // quantities and amounts of an issue's lines before the write
    QList<std::pair<double, double>> after;
    QString changes;
    QString lowered;
};

class PlanResidue : public ::testing::TestWithParam<ResidueCase>
{ };

TEST_P(PlanResidue, IsNoChange)
{
    const ResidueCase &c = GetParam();
    Stock::PostingPlan plan;
    for (const auto &[qty, amount] : c.before)
        plan.addLine(Issue, Warehouse, 0, Item, qty, amount, -1);
    for (const auto &[qty, amount] : c.after)
        plan.addLine(Issue, Warehouse, 0, Item, qty, amount, 1);
    EXPECT_EQ(movementsText(plan.changes()), c.changes);
    EXPECT_EQ(movementsText(plan.lowered()), c.lowered);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlanResidue,
    ::testing::Values(
        // 0.1 + 0.2 + 0.4 less 0.2, 0.4 and 0.1 leaves -2.8e-17 (as the quantity and the amount).
        ResidueCase{"reordered", {{0.1, 10}, {0.2, 20}, {0.4, 40}}, {{0.2, 20}, {0.4, 40}, {0.1, 10}}, u""_s, u""_s},
        ResidueCase{
            "deleted_and_typed_again", {{0.3, 30}, {0.2, 20}, {0.1, 10}}, {{0.2, 20}, {0.1, 10}, {0.3, 30}}, u""_s, u""_s},
        ResidueCase{"a_fourth_decimal", {{0.1, 10}}, {{0.1001, 10.01}}, u"7@1:-0.0001/-0.01"_s, u"7@1:-0.0001/-0.01"_s},
        ResidueCase{"a_real_change", {{0.3, 30}, {0.2, 20}, {0.1, 10}}, {{0.3, 30}, {0.2, 20}}, u"7@1:0.1/10"_s, u""_s},
        // An issue of 0.001 priced at 3.333… by a cost run, deleted: its 0.00333… goes back to stock.
        ResidueCase{"a_cost_runs_amount_deleted", {{0.001, 0.0033333333333333335}}, {}, u"7@1:0.001/0.00333333"_s, u""_s},
        ResidueCase{"a_cost_runs_amount_typed_over", {{1, 3.3333333333333335}}, {{1, 3.33}}, u"7@1:0/0.00333333"_s, u""_s},
        // A line typed over is two figures whose difference is exact, however small beside them.
        ResidueCase{
            "a_cent_on_four_hundred_billion", {{1, 400000000000.00}}, {{1, 400000000000.01}}, u"7@1:0/-0.0100098"_s, u""_s},
        ResidueCase{"a_fourth_decimal_on_five_billion",
                    {{5000000000, 0}},
                    {{5000000000.0001, 0}},
                    u"7@1:-0.000100136/0"_s,
                    u"7@1:-0.000100136/0"_s},
        ResidueCase{"a_sixth_decimal_on_forty_million",
                    {{40000000, 0}},
                    {{40000000.000001, 0}},
                    u"7@1:-9.98378e-07/0"_s,
                    u"7@1:-9.98378e-07/0"_s},
        // A small figure beside large ones that come to nothing: 5e9 is its decimal, and a millionth is a
        // millionth, as is a sixth decimal typed on 5,000,000,000 (the double nearest it, 9.5e-7 above).
        ResidueCase{"a_millionth_beside_five_billion_in_and_out",
                    {},
                    {{5000000000, 0}, {-5000000000, 0}, {0.000001, 0}},
                    u"7@1:-1e-06/0"_s,
                    u"7@1:-1e-06/0"_s},
        ResidueCase{"a_sixth_decimal_on_five_billion",
                    {{5000000000, 0}},
                    {{5000000000.000001, 0}},
                    u"7@1:-9.53674e-07/0"_s,
                    u"7@1:-9.53674e-07/0"_s},
        // Large figures in another order: their residue is no change.
        ResidueCase{"large_figures_reordered",
                    {{38424956.33, 1}, {2550.69, 2}, {-38427507.02, -3}},
                    {{-38427507.02, -3}, {38424956.33, 1}, {2550.69, 2}},
                    u""_s,
                    u""_s}),
    [](const ::testing::TestParamInfo<ResidueCase> &info) { return std::string(info.param.name); });

// A bill's movements sum its lines per place: a stocktake's +0.3, -0.1 and -0.2 of one item sum to a
// residue of those lines, which moves nothing, and a bill taken out and put back moves nothing.
TEST(PostingPlan, AMovementIsJudgedByTheLinesItSums)
{
    const double residue = 0.3 - 0.1 - 0.2;
    ASSERT_NE(residue, 0.0);
    Stock::PostingPlan plan;
    plan.addMovements(
        {{Item, Warehouse, residue, residue * 10, Stock::StockSum::of({0.3, -0.1, -0.2}), Stock::StockSum::of({3, -1, -2})}}, 1);
    EXPECT_EQ(movementsText(plan.changes()), u""_s);
    const Stock::StockMovement costRun{
        8, Warehouse, 2, 0.0033333333333333335, Stock::StockSum::of({1, 1}), Stock::StockSum::of({0.0033333333333333335})};
    plan.addMovements({costRun}, -1);
    plan.addMovements({costRun}, 1);
    EXPECT_EQ(movementsText(plan.changes()), u""_s);
    // The same movement without its lines is one figure, and no residue.
    plan.addMovements({{9, Warehouse, residue, 0}}, 1);
    EXPECT_EQ(movementsText(plan.changes()), u"9@1:-2.77556e-17/0"_s);
}

} // namespace
