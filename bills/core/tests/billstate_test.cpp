/*
 * Saves bills through Stock::insertBill, moves them between open, checked and cancelled or deletes
 * them, and reads the result straight from the tables. The fixed tests follow the stock rows
 * through delete, cancel and uncancel, and show that one bill in the wrong state stops a whole
 * set. StateTable runs one body over a list of StateCase rows, each pairing a stored state with a
 * command and the state or refusal it must give.
 */
#include "bills/core/billstate.h"
#include "bills/core/billstore.h"
#include "bills/core/tests/billdrafts.h"
#include "common/stock/stockposting.h"
#include "common/testsupport/accountsetfixture.h"

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

using Testing::Receipt;
using Testing::Issue;
using Testing::Transfer;

class BillStates : public Testing::AccountSetTest
{
protected:
    // Uses EXPECT because ASSERT needs a function returning void. A failed save is reported and
    // gives id 0, and the test runs on.
    int save(const Stock::BillDraft &draft)
    {
        const Result<Stock::SavedBill> saved = Stock::insertBill(m_db, draft, {});
        EXPECT_TRUE(saved.ok()) << qPrintable(saved.error());
        return saved.ok() ? saved->interId : 0;
    }
    // Quantity and amount of a stock row; NaN when there is no row.
    std::pair<double, double> stock(int item, int warehouse)
    {
        const QVariant qty = value(u"SELECT fqty FROM tblTimeStock WHERE fitemid = ? AND fstockid = ?"_s, {item, warehouse});
        const QVariant amount = value(u"SELECT famount FROM tblTimeStock WHERE fitemid = ? AND fstockid = ?"_s, {item, warehouse});
        // An invalid QVariant means the query found no row. NaN equals nothing, itself included,
        // so tests for a missing row use std::isnan, not EXPECT_EQ.
        if (!qty.isValid())
            return {qQNaN(), qQNaN()};
        return {qty.toDouble(), amount.toDouble()};
    }
    // Packs both flags into one number: 0 is open, 1 cancelled, 10 checked. A bill that is gone
    // also reads as 0, since an invalid QVariant converts to 0, so deletion has to be tested by
    // counting rows.
    int state(int interId) { return value(u"SELECT fstatus * 10 + fcancellation FROM icstockbill WHERE finterid = ?"_s, {interId}).toInt(); }
};

TEST_F(BillStates, DeletingATransferMovesItsStockBack)
{
    // The transfer needs this stock to move. It takes exactly all 10, and a row that reaches zero
    // is expected to disappear rather than stay with quantity 0.
    save(Testing::billDraft(Receipt, Testing::MainWarehouse, 0, {{7, 10, 100}}));
    const int transfer = save(Testing::billDraft(Transfer, Testing::SiteWarehouse, Testing::MainWarehouse, {{7, 10, 100}}));
    EXPECT_TRUE(std::isnan(stock(7, Testing::MainWarehouse).first)) << "the whole stock left the main warehouse";
    EXPECT_EQ(stock(7, Testing::SiteWarehouse), std::make_pair(10.0, 100.0));

    ASSERT_TRUE(Stock::deleteBill(m_db, {transfer}).ok());
    EXPECT_EQ(stock(7, Testing::MainWarehouse), std::make_pair(10.0, 100.0));
    EXPECT_TRUE(std::isnan(stock(7, Testing::SiteWarehouse).first));
    EXPECT_EQ(value(u"SELECT count(*) FROM icstockbillentry WHERE finterid = ?"_s, {transfer}).toInt(), 0);
    // The deleted transfer's serial is kept here for its type. Despite its name, finterid holds
    // the serial as text, zeros included, not a bill id.
    EXPECT_EQ(value(u"SELECT finterid FROM tblBillNoAdd WHERE ftypeid = 9"_s).toString(), u"0001"_s);
}

TEST_F(BillStates, CancellingAndUncancellingLeavesStockAsItWas)
{
    save(Testing::billDraft(Receipt, Testing::MainWarehouse, 0, {{7, 10, 100}, {8, 4, 40}}));
    // Two lines take the same item, so both must count: 10 - 3 - 1 = 6 and 100 - 30 - 10 = 60.
    // Item 8 goes from 4 to 0 and loses its row.
    const int issue = save(Testing::billDraft(Issue, Testing::MainWarehouse, 0, {{7, 3, 30}, {7, 1, 10}, {8, 4, 40}}));
    EXPECT_EQ(stock(7, Testing::MainWarehouse), std::make_pair(6.0, 60.0));
    EXPECT_TRUE(std::isnan(stock(8, Testing::MainWarehouse).first));

    // Cancelling has to create the row of item 8 again, not just update one, because the issue had
    // emptied it.
    ASSERT_TRUE(Stock::cancelBill(m_db, {issue}).ok());
    EXPECT_EQ(stock(7, Testing::MainWarehouse), std::make_pair(10.0, 100.0));
    EXPECT_EQ(stock(8, Testing::MainWarehouse), std::make_pair(4.0, 40.0));
    EXPECT_EQ(state(issue), 1);
    ASSERT_TRUE(Stock::unCancelBill(m_db, {issue}).ok());
    EXPECT_EQ(stock(7, Testing::MainWarehouse), std::make_pair(6.0, 60.0));
    EXPECT_TRUE(std::isnan(stock(8, Testing::MainWarehouse).first));
    EXPECT_EQ(state(issue), 0);
}

// What each command does with a bill in each state: the new state, or the refusal.
struct StateCase
{
    // Becomes the last part of the test's name, so it must be unique in the list and hold only
    // letters, digits and underscores.
    const char *name;
    int storedState;  // fstatus * 10 + fcancellation
    // One signature for all five commands, so that checkBill, which also takes a checker, fits the
    // same table.
    std::function<Status(const QSqlDatabase &, const QList<int> &)> command;
    // -1 means the bill's row must be gone. For a refusal the test compares with storedState
    // instead.
    int expectedState;
    QString refusal;  // empty: accepted
};

class StateTable : public BillStates, public ::testing::WithParamInterface<StateCase>
{
};

TEST_P(StateTable, AcceptsOrRefusesByState)
{
    const StateCase &c = GetParam();
    const int bill = save(Testing::billDraft(Receipt, Testing::MainWarehouse, 0, {{7, 10, 100}}));
    // Writes the state directly, so a case doesn't depend on another command working: 10 gives
    // fstatus 1 and fcancellation 0, while 1 gives 0 and 1. Stock isn't adjusted to match, which
    // is why this test checks no quantities.
    exec(u"UPDATE icstockbill SET fstatus = ?, fcancellation = ? WHERE finterid = ?"_s, {c.storedState / 10, c.storedState % 10, bill});
    const Status done = c.command(m_db, {bill});
    EXPECT_EQ(done.ok(), c.refusal.isEmpty());
    if (!c.refusal.isEmpty()) {
        EXPECT_EQ(done.error(), u"编号为:"_s + value(u"SELECT fbillno FROM icstockbill WHERE finterid = ?"_s, {bill}).toString() + c.refusal);
        EXPECT_EQ(state(bill), c.storedState);
    } else if (c.expectedState >= 0) {
        EXPECT_EQ(state(bill), c.expectedState);
    } else {
        EXPECT_EQ(value(u"SELECT count(*) FROM icstockbill WHERE finterid = ?"_s, {bill}).toInt(), 0);
    }
}

const auto check = [](const QSqlDatabase &db, const QList<int> &ids) { return Stock::checkBill(db, ids, 1); };
const auto uncheck = [](const QSqlDatabase &db, const QList<int> &ids) { return Stock::unCheckBill(db, ids); };
const auto remove = [](const QSqlDatabase &db, const QList<int> &ids) { return Stock::deleteBill(db, ids); };
const auto cancel = [](const QSqlDatabase &db, const QList<int> &ids) { return Stock::cancelBill(db, ids); };
const auto uncancel = [](const QSqlDatabase &db, const QList<int> &ids) { return Stock::unCancelBill(db, ids); };

// Refusal texts are compared exactly, and they differ between commands: deleting a cancelled bill
// words it differently from cancelling one. Uncancelling a checked bill is refused for being
// checked, not for being uncancelled.
INSTANTIATE_TEST_SUITE_P(
    Cases, StateTable,
    ::testing::Values(StateCase{"check_open", 0, check, 10, {}},
                      StateCase{"check_checked", 10, check, 10, u"的单据已经审核!操作不成功"_s},
                      StateCase{"check_cancelled", 1, check, 1, u"的单据已经作废!操作不成功"_s},
                      StateCase{"uncheck_checked", 10, uncheck, 0, {}},
                      StateCase{"uncheck_open", 0, uncheck, 0, u"的单据未审核!操作不成功"_s},
                      StateCase{"delete_open", 0, remove, -1, {}},
                      StateCase{"delete_checked", 10, remove, 10, u"的单据已经审核!操作不成功"_s},
                      StateCase{"delete_cancelled", 1, remove, 1, u"的单据作废!操作不成功"_s},
                      StateCase{"cancel_open", 0, cancel, 1, {}},
                      StateCase{"cancel_checked", 10, cancel, 10, u"的单据已经审核!操作不成功"_s},
                      StateCase{"cancel_cancelled", 1, cancel, 1, u"的单据已经作废!操作不成功"_s},
                      StateCase{"uncancel_cancelled", 1, uncancel, 0, {}},
                      StateCase{"uncancel_open", 0, uncancel, 0, u"的单据未作废!操作不成功"_s},
                      StateCase{"uncancel_checked", 10, uncancel, 10, u"的单据已经审核!操作不成功"_s}),
    [](const ::testing::TestParamInfo<StateCase> &info) { return std::string(info.param.name); });

TEST_F(BillStates, OneBillInTheWrongStateStopsTheWholeSet)
{
    const int open = save(Testing::billDraft(Receipt, Testing::MainWarehouse, 0, {{7, 10, 100}}));
    const int checked = save(Testing::billDraft(Receipt, Testing::MainWarehouse, 0, {{7, 5, 50}}));
    ASSERT_TRUE(Stock::checkBill(m_db, {checked}, 1).ok());
    EXPECT_EQ(value(u"SELECT fchecker FROM icstockbill WHERE finterid = ?"_s, {checked}).toInt(), 1);
    // The open bill stands first, so a command that worked bill by bill would have deleted it
    // before meeting the checked one. Both must remain, with 10 + 5 = 15 in stock.
    EXPECT_FALSE(Stock::deleteBill(m_db, {open, checked}).ok());
    EXPECT_EQ(value(u"SELECT count(*) FROM icstockbill"_s).toInt(), 2);
    EXPECT_EQ(stock(7, Testing::MainWarehouse), std::make_pair(15.0, 150.0));
}

TEST_F(BillStates, IdsThatAreGoneArePassedOverUnlessNoneExists)
{
    const int bill = save(Testing::billDraft(Receipt, Testing::MainWarehouse, 0, {{7, 10, 100}}));
    // No bill has id 999. Alone it's an error; beside a bill that exists it's ignored and the
    // other one is cancelled.
    EXPECT_EQ(Stock::cancelBill(m_db, {999}).error(), u"数据读取错误！"_s);
    EXPECT_TRUE(Stock::cancelBill(m_db, {999, bill}).ok());
    EXPECT_EQ(state(bill), 1);
}

} // namespace
