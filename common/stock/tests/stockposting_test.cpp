#include "common/stock/stockposting.h"
#include "common/stock/stockrebuild.h"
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

// Bills of one line of item 7 in warehouse 1, each posted as a save posts it.
class Posting : public Testing::AccountSetTest
{
protected:
    void SetUp() override
    {
        Testing::AccountSetTest::SetUp();
        exec(u"INSERT INTO icitem (fitemid, fnumber, fname) VALUES (7, '01.007', '螺纹钢')"_s);
    }
    // Stores and posts a bill; returns its id.
    int post(int type, double qty, double amount)
    {
        const int id = ++m_lastId;
        exec(u"INSERT INTO icstockbill (finterid, ftrantype, fdate, fstockid1, fstockid2) VALUES (?, ?, '2024-03-05', ?, 0)"_s,
             {id, type, Warehouse});
        exec(u"INSERT INTO icstockbillentry (finterid, fentryid, forderid, fitemid, fqty, famount) VALUES (?, 1, 1, ?, ?, ?)"_s,
             {id, Item, qty, amount});
        EXPECT_TRUE(Stock::postBill(m_db, id, Stock::Posting::Apply).ok());
        return id;
    }
    int stockRows() { return value(u"SELECT count(*) FROM tblTimeStock"_s).toInt(); }
    QList<Stock::NegativeStockRow> negative(int interId)
    {
        const Result<QList<Stock::NegativeStockRow>> rows = Stock::negativeStockAfterPosting(m_db, interId);
        EXPECT_TRUE(rows.ok()) << qPrintable(rows.error());
        return rows.ok() ? *rows : QList<Stock::NegativeStockRow>();
    }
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
    const int issue = post(Issue, 10000000, 10000000); // the sum is 1.86e-9 short of this
    EXPECT_TRUE(negative(issue).isEmpty());
    EXPECT_EQ(stockRows(), 0);
    expectStockEqualsRebuild();
}

TEST_F(Posting, AShortfallOfOneShownUnitIsStillNegative)
{
    post(Receipt, 9999999.7, 9999999.7);
    post(Receipt, 0.1, 0.1);
    post(Receipt, 0.2, 0.2);
    const int issue = post(Issue, 10000000.01, 10000000.01);
    const QList<Stock::NegativeStockRow> rows = negative(issue);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().number, u"01.007"_s);
    EXPECT_NEAR(rows.first().stockQty, -0.01, 1e-6);
    EXPECT_NEAR(rows.first().billQty, 10000000.01, 1e-6);
    EXPECT_EQ(stockRows(), 1);
    expectStockEqualsRebuild();
}

// With no quantity decimals a fraction short shows as 0 and is no shortfall; a whole unit is.
TEST_F(Posting, TheShortfallIsJudgedAtTheAccountSetsQuantityDecimals)
{
    exec(u"UPDATE tblSystemInfo SET fvalue = '0' WHERE ftypeid = 8"_s);
    post(Receipt, 9999999.7, 9999999.7);
    post(Receipt, 0.1, 0.1);
    post(Receipt, 0.2, 0.2);
    const int fraction = post(Issue, 10000000.4, 10000000.4);
    EXPECT_TRUE(negative(fraction).isEmpty());
    EXPECT_EQ(stockRows(), 1) << "its quantity shows as 0, but its amount as -0.40";
    const int whole = post(Issue, 0.6, 0);
    ASSERT_EQ(negative(whole).size(), 1);
    EXPECT_NEAR(negative(whole).first().stockQty, -1.0, 1e-6);
    expectStockEqualsRebuild();
}

TEST_F(Posting, AReversedBillLeavesNoResidueEither)
{
    post(Receipt, 1, 603.92);
    const int receipt = post(Receipt, 1, 19127803.16);
    ASSERT_TRUE(Stock::postBill(m_db, receipt, Stock::Posting::Reverse).ok());
    exec(u"UPDATE icstockbill SET fcancellation = 1 WHERE finterid = ?"_s, {receipt});
    EXPECT_NEAR(value(u"SELECT famount FROM tblTimeStock"_s).toDouble(), 603.92, 1e-6);
    post(Issue, 1, 603.92);
    EXPECT_EQ(stockRows(), 0);
    expectStockEqualsRebuild();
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

// What a change of a bill moves, per item and warehouse: what its lines move after it less what they
// moved before, in the order of item and warehouse; an item and warehouse it does not move is left out.
TEST(PostingChanges, AreTheMovementsAfterLessThoseBefore)
{
    const QVariant none(QMetaType::fromType<QString>());
    const QList<Stock::StockMovement> before = {
        {7, none, 1, 10}, {7, 1, 5, 50}, {7, 2, -5, -50}, {8, 1, 2, 4}, {9, 1, 0.1 + 0.2, 3},
    };
    const QList<Stock::StockMovement> after = {
        {6, 1, 1, 1}, {7, none, 1, 10}, {7, 1, 6, 50}, {8, 1, 2, 5}, {9, 1, 0.1 + 0.2, 3}, {9, 2, 1, 1},
    };
    QStringList changes;
    for (const Stock::StockMovement &m : Stock::postingChanges(before, after))
        changes.append(
            u"%1@%2:%3/%4"_s.arg(m.itemId).arg(m.stockId.isNull() ? u"-"_s : m.stockId.toString()).arg(m.qty).arg(m.amount));
    EXPECT_EQ(changes.join(u' '), u"6@1:1/1 7@1:1/0 7@2:5/50 8@1:0/1 9@2:1/1"_s);
    EXPECT_TRUE(Stock::postingChanges(after, after).isEmpty());
}

} // namespace
