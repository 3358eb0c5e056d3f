// Current stock after a cost run: the runs post the changed amounts of the issue lines they price
// instead of rebuilding everything, and what they leave must be what a rebuild gives.

#include "main/core/costing/averagerun.h"
#include "main/core/costing/fiforun.h"
#include "main/core/costing/runsupport.h"

#include "common/db/numbers.h"
#include "common/stock/stockrebuild.h"
#include "main/core/costing/tests/costruntesting.h"
#include "testsupport/goldentable.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Cement (8) is received at 10 in the main warehouse and at 30 in the second, 4 sent from the second
// to the main one, 14 issued in the main warehouse at a stale 200 (which leaves no row there: quantity
// and amount both 0) and 2 given back to the second by a red issue. Rebar (7) leaves a row of
// quantity 0 and amount 49 that a price of 10 empties. Sand (9) is issued in February only.
const QString CostRunStockBills = Dovrak::Testing::CostRunBasics + uR"(
bill | receipt  | 2024-02-01 | 200
line | 9 | 10 | 70
bill | issue    | 2024-02-10 | 200
line | 9 | 4  | 1
bill | receipt  | 2024-03-01 | 200
line | 8 | 10 | 100
line | 7 | 5  | 50
bill | receipt  | 2024-03-02 | 201
line | 8 | 10 | 300
bill | transfer | 2024-03-03 | 200 | 201
line | 8 | 4  | 100
bill | issue    | 2024-03-05 | 200
line | 8 | 14 | 200
line | 7 | 5  | 1
bill | issue    | 2024-03-06 | 201 | | red
line | 8 | -2 | -1
)"_s;

using CostRunStockRows = Dovrak::Testing::StockByKey;

class CostRunCurrentStock : public Dovrak::Testing::AccountSetTest
{
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        ASSERT_TRUE(Dovrak::Testing::madeScenario(m_db, CostRunStockBills));
        m_before = held();
        ASSERT_EQ(m_before, Dovrak::Testing::rebuiltStock(m_db)) << "posting keeps current stock equal to a rebuild";
        ASSERT_FALSE(m_before.contains({8, 200})) << "cement holds nothing in the main warehouse before the run";
        ASSERT_TRUE(m_before.contains({7, 200}));
    }

    CostRunStockRows held() { return Dovrak::Testing::heldStock(m_db); }

    CostRunStockRows m_before;
};

// FIFO: cement's 14 cost 10 × 10 + 4 × 30 = 220 (the line's price 220 ÷ 14 to nine decimals), so the
// main warehouse keeps a row of quantity 0 and amount about −20; the red line is costed at the layer of
// 30 it meets (−60), so the second warehouse holds 300 − 100 + 60 = 260; rebar's 5 cost 50 and its row
// goes; sand is not touched.
TEST_F(CostRunCurrentStock, AfterAFifoRunCurrentStockIsWhatARebuildGives)
{
    const Dovrak::Result<Dovrak::Costing::FifoRunResult> run = Dovrak::Costing::runFifo(
        m_db, {{7, 8, 8}, Dovrak::Testing::CostRunMarch, 1});
    ASSERT_TRUE(run.ok()) << qPrintable(run.error());
    EXPECT_TRUE(run->failed.isEmpty());
    EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(m_db));
    const CostRunStockRows after = held();
    EXPECT_NEAR(after.value({8, 200}).second, 200 - 14 * Dovrak::Round(220.0 / 14, 9), 1e-9);
    EXPECT_NEAR(after.value({8, 201}).second, 260, 1e-9);
    EXPECT_FALSE(after.contains({7, 200}));
    EXPECT_EQ(after.value({9, 200}), m_before.value({9, 200}));
}

// Weighted average: cement's pool is 400 for 20, so the 14 cost 280 and the red 2 give back 40. The
// main warehouse is left with quantity 0 and amount 100 + 100 − 280 = −80: a row that still holds an
// amount stays, as the rebuild keeps it (one zero rule for posting, the rebuild and both runs).
TEST_F(CostRunCurrentStock, AfterAWeightedAverageRunCurrentStockIsWhatARebuildGives)
{
    ASSERT_TRUE(Dovrak::Costing::calcAverageOutPrice(m_db, Dovrak::Testing::CostRunMarch).ok());
    EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(m_db));
    const CostRunStockRows after = held();
    EXPECT_NEAR(after.value({8, 201}).second, 240, 1e-9);
    ASSERT_TRUE(after.contains({8, 200}));
    EXPECT_NEAR(after.value({8, 200}).first, 0, 1e-9);
    EXPECT_NEAR(after.value({8, 200}).second, -80, 1e-9);
}

// The runs one after the other over the same month, in either order: each posts onto what the other
// left, and current stock stays what a rebuild gives (the main warehouse's row of quantity 0 keeps
// its amount through both).
TEST_F(CostRunCurrentStock, WeightedAverageAndFifoOneAfterTheOtherLeaveWhatARebuildGives)
{
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(Dovrak::Costing::calcAverageOutPrice(m_db, Dovrak::Testing::CostRunMarch).ok());
        EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(m_db));
        const Dovrak::Result<Dovrak::Costing::FifoRunResult> run = Dovrak::Costing::runFifo(
            m_db, {{7, 8}, Dovrak::Testing::CostRunMarch, 1});
        ASSERT_TRUE(run.ok()) << qPrintable(run.error());
        EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(m_db));
    }
    EXPECT_NEAR(held().value({8, 200}).second, 200 - 14 * Dovrak::Round(220.0 / 14, 9), 1e-9);
}

// A run's changes reach the row of their own item, whatever its id: ids run past what an int holds.
TEST_F(CostRunCurrentStock, TheChangesOfAnItemWhoseIdPassesAnIntReachItsOwnRow)
{
    constexpr qint64 Item = 3000000000;
    exec(u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES (?, 200, 5, 50)"_s, {Item});
    Dovrak::Costing::IssueAmountChanges changes;
    changes.add(Item, 200, 20, 30); // an issue line repriced from 20 to 30 takes 10 more out
    Dovrak::Stock::StockPoster poster(m_db);
    ASSERT_TRUE(changes.post(poster).ok());
    const CostRunStockRows after = held();
    EXPECT_EQ(after.value({Item, 200}), std::make_pair(5.0, 40.0));
    EXPECT_EQ(after.size(), m_before.size() + 1) << "no row of another item is made";
}

} // namespace
