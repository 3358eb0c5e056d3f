/*
 * Runs the state commands of Bills::BillEngine on bills saved through the fixture and compares the
 * bill, stock and freed-serial tables with worked figures. Besides the table of states and
 * commands, it covers how each kind of bill is reversed, sets that mix good, wrong and missing
 * ids, and ids too large for 32 bits. Where a command must change nothing, a snapshot taken just
 * before it is compared with one taken after, so the snapshot has to follow all the test's own
 * setup.
 */
#include "bills/core/billengine.h"
#include "bills/core/tests/billfixtures.h"
#include "common/stock/tests/stockcheck.h"

#include <functional>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

using Testing::Issue;
using Testing::MainWarehouse;
using Testing::Receipt;
using Testing::SiteWarehouse;
using Testing::Stocktake;
using Testing::Transfer;

class BillStates : public Testing::EngineTest
{
protected:
    void SetUp() override
    {
        // This override replaces the base SetUp, so it has to be called by hand, or the base
        // preparation would be skipped.
        Testing::EngineTest::SetUp();
        // The bill lines in these tests use items 7 and 8 only; a test that needs another item has
        // to add it too.
        addItems({7, 8});
    }
    // Takes a 64-bit id so that it can also read bills beyond 2^32. Gives 0 for open, 1 for
    // cancelled and 10 for checked, but also 0 when the bill is gone, so deletions are tested by
    // counting rows.
    int state(qint64 interId)
    {
        return value(u"SELECT fstatus * 10 + fcancellation FROM icstockbill WHERE finterid = ?"_s, {interId}).toInt();
    }
};

TEST_F(BillStates, DeletingATransferMovesItsStockBackAndFreesItsSerial)
{
    save(Testing::billDraft(Receipt, MainWarehouse, 0, {{7, 10, 100}}));
    const int transfer = save(Testing::billDraft(Transfer, SiteWarehouse, MainWarehouse, {{7, 10, 100}}));
    EXPECT_TRUE(std::isnan(stock(7, MainWarehouse).first)) << "the whole stock left the main warehouse";
    EXPECT_EQ(stock(7, SiteWarehouse), std::make_pair(10.0, 100.0));

    ASSERT_TRUE(m_engine->deleteBill({transfer}).ok());
    EXPECT_EQ(stock(7, MainWarehouse), std::make_pair(10.0, 100.0));
    EXPECT_TRUE(std::isnan(stock(7, SiteWarehouse).first));
    EXPECT_EQ(value(u"SELECT count(*) FROM icstockbillentry WHERE finterid = ?"_s, {transfer}).toInt(), 0);
    // Deleting the bill leaves its serial and its whole number behind under its type. The receipt
    // was not deleted, so it adds nothing here.
    EXPECT_EQ(value(u"SELECT finterid || '|' || fbillnumber FROM tblBillNoAdd WHERE ftypeid = 9"_s).toString(),
              u"0001|DB24030001"_s);
}

TEST_F(BillStates, EachKindIsReversedByItsOwnSigns)
{
    // Quantities have a different effect by kind: the issue's 3 is taken off, while the
    // stocktake's -2 and the red receipt's -1 are added with their sign. So 10 - 3 - 2 - 1 = 4.
    save(Testing::billDraft(Receipt, MainWarehouse, 0, {{7, 10, 100}}));
    const int issue = save(Testing::billDraft(Issue, MainWarehouse, 0, {{7, 3, 30}}));
    const int loss = save(Testing::billDraft(Stocktake, MainWarehouse, 0, {{7, -2, -20}}));
    const int redReceipt = save(Testing::billDraft(Receipt, MainWarehouse, 0, {{7, -1, -10}}));
    EXPECT_EQ(stock(7, MainWarehouse), std::make_pair(4.0, 40.0));
    // Reversing needs each kind's own sign: 4 + 3 + 2 + 1 = 10. Treating all three as issues would
    // give 4 + 3 - 2 - 1 = 4, and as receipts 4 - 3 + 2 + 1 = 4, so either mistake would show.
    ASSERT_TRUE(m_engine->cancelBill({issue, loss, redReceipt}).ok());
    EXPECT_EQ(stock(7, MainWarehouse), std::make_pair(10.0, 100.0));
    // Only the loss takes effect again, which gives 10 - 2 = 8; the other two stay cancelled.
    ASSERT_TRUE(m_engine->unCancelBill({loss}).ok());
    EXPECT_EQ(stock(7, MainWarehouse), std::make_pair(8.0, 80.0));
}

TEST_F(BillStates, CancellingAndUncancellingLeavesStockAsItWas)
{
    save(Testing::billDraft(Receipt, MainWarehouse, 0, {{7, 10, 100}, {8, 4, 40}}));
    // Item 7 is on two lines, which add up: 10 - 3 - 1 = 6. Item 8 is used up and its stock row
    // goes, so cancelling must bring back a row and uncancelling must remove it again.
    const int issue = save(Testing::billDraft(Issue, MainWarehouse, 0, {{7, 3, 30}, {7, 1, 10}, {8, 4, 40}}));
    EXPECT_EQ(stock(7, MainWarehouse), std::make_pair(6.0, 60.0));
    EXPECT_TRUE(std::isnan(stock(8, MainWarehouse).first));

    ASSERT_TRUE(m_engine->cancelBill({issue}).ok());
    EXPECT_EQ(stock(7, MainWarehouse), std::make_pair(10.0, 100.0));
    EXPECT_EQ(stock(8, MainWarehouse), std::make_pair(4.0, 40.0));
    EXPECT_EQ(state(issue), 1);
    // The cancelled bill still exists and can be uncancelled, so its serial must not be offered
    // for another bill.
    EXPECT_EQ(value(u"SELECT count(*) FROM tblBillNoAdd"_s).toInt(), 0) << "cancelling frees nothing";
    ASSERT_TRUE(m_engine->unCancelBill({issue}).ok());
    EXPECT_EQ(stock(7, MainWarehouse), std::make_pair(6.0, 60.0));
    EXPECT_TRUE(std::isnan(stock(8, MainWarehouse).first));
    EXPECT_EQ(state(issue), 0);
}

// What each command does with a bill in each state: the new state, or the refusal.
struct StateCase
{
    // Used as the name of the generated test, so each must be unique and made of letters, digits
    // and underscores.
    const char *name;
    int storedState; // fstatus * 10 + fcancellation
    // Hides the differing parameters of the engine's methods, such as the checker that checkBill
    // needs, so one test body can call them all.
    std::function<Status(Bills::BillEngine &, const QList<qint64> &)> command;
    int expectedState; // -1: deleted
    QString refusal;   // empty: accepted
};

class StateTable : public BillStates, public ::testing::WithParamInterface<StateCase>
{ };

TEST_P(StateTable, AcceptsOrRefusesByState)
{
    const StateCase &c = GetParam();
    const int bill = save(Testing::billDraft(Receipt, MainWarehouse, 0, {{7, 10, 100}}));
    // The state is set by SQL rather than by the engine, so each case stands by itself. Dividing
    // by 10 gives fstatus and the remainder fcancellation. The stock isn't moved along with it, so
    // an accepted case is judged by the bill's row alone.
    exec(u"UPDATE icstockbill SET fstatus = ?, fcancellation = ? WHERE finterid = ?"_s,
         {c.storedState / 10, c.storedState % 10, bill});
    const QString before = snapshot();
    const Status done = c.command(*m_engine, {bill});
    EXPECT_EQ(done.ok(), c.refusal.isEmpty());
    if (!c.refusal.isEmpty()) {
        // The caller gets both a kind of refusal, to act on, and a text naming the bill. The
        // number is read back from the table because saving generated it.
        EXPECT_EQ(Testing::refusalOf(done), Bills::BillRefusal::WrongState);
        EXPECT_EQ(done.error(),
                  u"编号为:"_s + value(u"SELECT fbillno FROM icstockbill WHERE finterid = ?"_s, {bill}).toString() + c.refusal);
        EXPECT_EQ(snapshot(), before);
    } else if (c.expectedState >= 0) {
        EXPECT_EQ(state(bill), c.expectedState);
    } else {
        EXPECT_EQ(value(u"SELECT count(*) FROM icstockbill WHERE finterid = ?"_s, {bill}).toInt(), 0);
    }
}

// The second argument is the checker's id, fixed at 1 here because the table looks only at the
// resulting state.
const auto check = [](Bills::BillEngine &engine, const QList<qint64> &ids) { return engine.checkBill(ids, 1); };
const auto uncheck = [](Bills::BillEngine &engine, const QList<qint64> &ids) { return engine.unCheckBill(ids); };
const auto remove = [](Bills::BillEngine &engine, const QList<qint64> &ids) { return engine.deleteBill(ids); };
const auto cancel = [](Bills::BillEngine &engine, const QList<qint64> &ids) { return engine.cancelBill(ids); };
const auto uncancel = [](Bills::BillEngine &engine, const QList<qint64> &ids) { return engine.unCancelBill(ids); };

// All five commands meet each of the three states, open, checked and cancelled. Where two reasons
// could apply, the text shows which one wins: unchecking a cancelled bill says it isn't checked,
// and uncancelling a checked one says it is checked.
INSTANTIATE_TEST_SUITE_P(Cases, StateTable,
                         ::testing::Values(StateCase{"check_open", 0, check, 10, {}},
                                           StateCase{"check_checked", 10, check, 10, u"的单据已经审核!操作不成功"_s},
                                           StateCase{"check_cancelled", 1, check, 1, u"的单据已经作废!操作不成功"_s},
                                           StateCase{"uncheck_checked", 10, uncheck, 0, {}},
                                           StateCase{"uncheck_open", 0, uncheck, 0, u"的单据未审核!操作不成功"_s},
                                           StateCase{"uncheck_cancelled", 1, uncheck, 1, u"的单据未审核!操作不成功"_s},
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

TEST_F(BillStates, OneBillInTheWrongStateStopsTheWholeSetNamingTheFirstInIdOrder)
{
    const int open = save(Testing::billDraft(Receipt, MainWarehouse, 0, {{7, 10, 100}}));
    const int checked = save(Testing::billDraft(Receipt, MainWarehouse, 0, {{7, 5, 50}}));
    const int alsoChecked = save(Testing::billDraft(Receipt, MainWarehouse, 0, {{7, 1, 10}}));
    // Checks the two bills in one call; the checker's id 4 must be stored in fchecker.
    ASSERT_TRUE(m_engine->checkBill({alsoChecked, checked}, 4).ok());
    EXPECT_EQ(value(u"SELECT fchecker FROM icstockbill WHERE finterid = ?"_s, {checked}).toInt(), 4);
    const QString before = snapshot();
    // The ids are given out of order. The refusal names the second receipt, whose id is lower than
    // that of alsoChecked, although alsoChecked comes first in the list. The open bill must
    // survive as well.
    const Status refused = m_engine->deleteBill({alsoChecked, open, checked});
    EXPECT_EQ(refused.error(), u"编号为:RK24030002的单据已经审核!操作不成功"_s);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(BillStates, IdsThatAreGoneArePassedOverUnlessNoneExists)
{
    const int bill = save(Testing::billDraft(Receipt, MainWarehouse, 0, {{7, 10, 100}}));
    const Status none = m_engine->cancelBill({999});
    EXPECT_EQ(Testing::refusalOf(none), Bills::BillRefusal::NotFound);
    EXPECT_EQ(none.error(), u"数据读取错误！"_s);
    EXPECT_TRUE(m_engine->cancelBill({999, bill}).ok());
    EXPECT_EQ(state(bill), 1);

    // The ids passed over are handed back, each once and in id order, so that a window can name them.
    QList<qint64> missing{1};
    // The list starts with a 1 that must be replaced, not added to. 999 is given twice and before
    // 998, yet the result is 998, 999.
    ASSERT_TRUE(m_engine->unCancelBill({999, bill, 998, 999}, &missing).ok());
    EXPECT_EQ(state(bill), 0);
    EXPECT_EQ(missing, (QList<qint64>{998, 999}));
    ASSERT_TRUE(m_engine->checkBill({bill}, 1, &missing).ok());
    EXPECT_TRUE(missing.isEmpty()) << "a set that is all there misses nothing";
    // Filled again so that a list left alone can be told from one that was cleared.
    missing = {1};
    // It's the bill, already checked by the call before, that causes the refusal; the missing 999
    // alone would have been passed over.
    EXPECT_FALSE(m_engine->checkBill({bill, 999}, 1, &missing).ok());
    EXPECT_EQ(missing, QList<qint64>{1}) << "a refusal hands nothing back";
}

// An account set whose bill ids have passed 2^32: the bill 4,294,967,338 (2^32 + 42) beside the
// receipt 42 that its lower 32 bits name. Each write acts on the bill named, whole.
TEST_F(BillStates, BillIdsBeyond32BitsAreKeptWhole)
{
    // Cut to 32 bits this id becomes 42, so a command that lost the upper half would hit the
    // receipt instead of finding nothing.
    constexpr qint64 Far = (qint64(1) << 32) + 42;
    setNextBillId(42);
    const qint64 receipt = save(Testing::billDraft(Receipt, MainWarehouse, 0, {{7, 10, 100}}));
    setNextBillId(Far);
    const qint64 issue = save(Testing::billDraft(Issue, MainWarehouse, 0, {{7, 3, 30}}));
    const qint64 next = save(Testing::billDraft(Issue, MainWarehouse, 0, {{7, 1, 10}}));
    // These are ASSERTs because the rest of the test proves nothing unless the ids really share
    // their lower 32 bits.
    ASSERT_EQ(receipt, 42);
    ASSERT_EQ(issue, Far) << "the id counter gives the whole id";
    ASSERT_EQ(next, Far + 1);
    EXPECT_EQ(value(u"SELECT count(*) FROM icstockbillentry WHERE finterid = ?"_s, {Far}).toInt(), 1);
    EXPECT_TRUE(Testing::stockIsARebuild(m_db));

    // Run after the commands on the far bill. A shortened id would show up here as a changed state
    // or a lost line of receipt 42.
    const auto receiptUntouched = [&] {
        EXPECT_EQ(state(receipt), 0);
        EXPECT_EQ(value(u"SELECT count(*) FROM icstockbillentry WHERE finterid = 42"_s).toInt(), 1);
        EXPECT_TRUE(Testing::stockIsARebuild(m_db));
    };
    ASSERT_TRUE(m_engine->checkBill({issue}, 1).ok());
    EXPECT_EQ(state(issue), 10);
    receiptUntouched();
    ASSERT_TRUE(m_engine->unCheckBill({issue}).ok());
    EXPECT_EQ(state(issue), 0);
    ASSERT_TRUE(m_engine->cancelBill({issue}).ok());
    EXPECT_EQ(state(issue), 1);
    // Only the second issue still counts: 10 - 1 = 9. Uncancelling takes the 3 off again and
    // leaves 6.
    EXPECT_EQ(stock(7, MainWarehouse), std::make_pair(9.0, 90.0));
    receiptUntouched();
    ASSERT_TRUE(m_engine->unCancelBill({issue}).ok());
    EXPECT_EQ(stock(7, MainWarehouse), std::make_pair(6.0, 60.0));

    // A change of the far bill, its number checked against every other bill but itself.
    Bills::BillDraft changed = Testing::billDraft(Issue, MainWarehouse, 0, {{7, 4, 40}});
    changed.billNo = value(u"SELECT fbillno FROM icstockbill WHERE finterid = ?"_s, {issue}).toString();
    const Result<Bills::SavedBill> saved = m_engine->updateBill(issue, changed, Testing::saveOptions(true, true),
                                                                Testing::keepTheBill);
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
    EXPECT_EQ(saved->interId, Far);
    EXPECT_EQ(value(u"SELECT fqty FROM icstockbillentry WHERE finterid = ?"_s, {issue}).toDouble(), 4);
    // The old effect is moved back before the new one is posted: 6 + 3 - 4 = 5.
    EXPECT_EQ(stock(7, MainWarehouse), std::make_pair(5.0, 50.0));
    receiptUntouched();

    // Gives back the changed quantity 4, not the 3 first saved: 5 + 4 = 9.
    ASSERT_TRUE(m_engine->deleteBill({issue}).ok());
    EXPECT_EQ(value(u"SELECT count(*) FROM icstockbill WHERE finterid = ?"_s, {issue}).toInt(), 0);
    EXPECT_EQ(value(u"SELECT count(*) FROM icstockbillentry WHERE finterid = ?"_s, {issue}).toInt(), 0);
    EXPECT_EQ(stock(7, MainWarehouse), std::make_pair(9.0, 90.0));
    receiptUntouched();
}

TEST_F(BillStates, ABillWithoutSerialFreesNothing)
{
    const int bill = save(Testing::billDraft(Receipt, MainWarehouse, 0, {{7, 10, 100}}));
    // With no serial on the bill there is nothing to hand back, so deleting it must not write a
    // row to tblBillNoAdd.
    exec(u"UPDATE icstockbill SET fBillNumber = NULL WHERE finterid = ?"_s, {bill});
    ASSERT_TRUE(m_engine->deleteBill({bill}).ok());
    EXPECT_EQ(value(u"SELECT count(*) FROM tblBillNoAdd"_s).toInt(), 0);
}

TEST_F(BillStates, AFailureHalfwayLeavesEverythingAsItWas)
{
    // The bills lie in different warehouses so that the trigger, which looks at warehouse 201,
    // lets the first through and stops the second. It fires on UPDATE only, so the second bill
    // needs a stock row already there to be changed.
    const int first = save(Testing::billDraft(Receipt, MainWarehouse, 0, {{7, 10, 100}}));
    const int second = save(Testing::billDraft(Receipt, SiteWarehouse, 0, {{8, 1, 1}}));
    // A trigger that refuses the second bill's stock change once the first one is done.
    exec(u"CREATE TRIGGER refuse_site BEFORE UPDATE ON tblTimeStock WHEN OLD.fstockid = 201 "
         "BEGIN SELECT RAISE(ABORT, 'site is locked'); END"_s);
    const QString before = snapshot();
    // RAISE(ABORT) undoes just the statement that failed, and SQLite keeps the earlier ones of the
    // transaction. The first bill's changes therefore vanish only if the engine rolls the whole
    // set back.
    const Status failed = m_engine->deleteBill({first, second});
    EXPECT_TRUE(Testing::failedWithError(failed));
    EXPECT_TRUE(failed.error().contains(u"site is locked"_s)) << qPrintable(failed.error());
    EXPECT_EQ(snapshot(), before);
}

} // namespace
