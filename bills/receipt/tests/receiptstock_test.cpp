/*
 * Checks how saving, changing, deleting, cancelling and restoring receipts moves the quantity and
 * amount held of an item at a warehouse. The fixture adds the items and supplies a handler that
 * counts the questions about negative stock and answers no; where a bill is meant to go through
 * regardless, Testing::keepTheBill takes its place. Results are read back through stock(), a pair
 * of quantity and amount whose quantity is NaN when there is no row. The parameterised cases
 * replace the stock row by hand between the save and the delete or cancel, so the expected figures
 * follow from the case alone.
 */
#include "bills/core/billengine.h"
#include "bills/core/tests/billfixtures.h"

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

using Testing::MainWarehouse;
using Testing::Receipt;
using Testing::SiteWarehouse;

// Receipts move stock into one warehouse, the header's fstockid1, and are never held up by the
// stock they leave behind.
class ReceiptStock : public Testing::EngineTest
{
protected:
    void SetUp() override
    {
        Testing::EngineTest::SetUp();
        addItems({7, 8});
    }
    // A handler that records that it was asked and would roll the save back.
    Bills::NegativeStockHandler refuseAndRecord()
    {
        // The lambda holds this, so a handler must not outlive the fixture. Counting in the
        // fixture rather than in the lambda lets the separate handlers made within one test add
        // up.
        return [this](const Bills::NegativeStockWarning &) {
            ++m_asked;
            return false;
        };
    }
    // A running total that no test resets: the first test expects 0, then 1, then 2. GoogleTest
    // builds a new fixture for each test, which starts it at 0 again.
    int m_asked = 0;
};

TEST_F(ReceiptStock, AReceiptAddsAtItsWarehouseOnlyAndARedOneThatTakesStockBelowZeroAsks)
{
    // A line is item, quantity, amount: 2 + 3 gives 5 and 20 + 30 gives 50.
    Bills::BillDraft receipt = Testing::billDraft(Receipt, MainWarehouse, SiteWarehouse, {{7, 2, 20}, {7, 3, 30}});
    ASSERT_TRUE(m_engine->insertBill(receipt, Testing::saveOptions(), refuseAndRecord()).ok());
    EXPECT_EQ(stock(7, MainWarehouse), std::make_pair(5.0, 50.0)) << "two lines of one item post onto one row";
    EXPECT_TRUE(std::isnan(stock(7, SiteWarehouse).first)) << "fstockid2 plays no part";
    EXPECT_EQ(m_asked, 0);

    // The draft itself carries the minus signs; rob marks the bill as red. Against the 5 and 50 in
    // stock, this line would leave 5 - 8 = -3 and 50 - 80 = -30.
    Bills::BillDraft red = Testing::billDraft(Receipt, MainWarehouse, 0, {{7, -8, -80}});
    red.rob = 1;
    EXPECT_EQ(Testing::refusalOf(m_engine->insertBill(red, Testing::saveOptions(), refuseAndRecord())),
              Bills::BillRefusal::NegativeStock);
    EXPECT_EQ(m_asked, 1) << "a red receipt takes stock out like an issue";
    // The refused save has left the stock untouched, so the same draft can be saved again from 5
    // and 50.
    EXPECT_EQ(stock(7, MainWarehouse), std::make_pair(5.0, 50.0));
    const Result<Bills::SavedBill> saved = m_engine->insertBill(red, Testing::saveOptions(), Testing::keepTheBill);
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
    EXPECT_EQ(stock(7, MainWarehouse), std::make_pair(-3.0, -30.0));

    // A change that lowers the stock further asks again.
    Bills::BillDraft changed = Testing::billDraft(Receipt, MainWarehouse, 0, {{7, -9, -90}});
    changed.rob = 1;
    changed.billNo = saved->billNo;
    EXPECT_EQ(Testing::refusalOf(m_engine->updateBill(saved->interId, changed, Testing::saveOptions(), refuseAndRecord())),
              Bills::BillRefusal::NegativeStock);
    EXPECT_EQ(m_asked, 2);
    // The stored line is taken back before the new one counts: -3 + 8 - 9 = -4, and -30 + 80 - 90
    // = -40. Posting the new line on top of the old would give -12.
    ASSERT_TRUE(m_engine->updateBill(saved->interId, changed, Testing::saveOptions(), Testing::keepTheBill).ok());
    EXPECT_EQ(stock(7, MainWarehouse), std::make_pair(-4.0, -40.0));
}

TEST_F(ReceiptStock, AChangeOfWarehouseMovesTheStoredLinesOutAndTheNewOnesIn)
{
    const int bill = save(Testing::billDraft(Receipt, MainWarehouse, 0, {{7, 10, 100}, {8, 1, 5}}));
    // A second bill raises item 8 to 3 and 15, so that its row outlives the change below.
    save(Testing::billDraft(Receipt, MainWarehouse, 0, {{8, 2, 10}}));
    // No handler is passed: item 7 goes down to 0 and item 8 to 3 - 1 = 2, so nothing falls below
    // zero.
    ASSERT_TRUE(
        m_engine->updateBill(bill, Testing::billDraft(Receipt, SiteWarehouse, 0, {{7, 4, 40}}), Testing::saveOptions()).ok());
    EXPECT_TRUE(std::isnan(stock(7, MainWarehouse).first)) << "the row left at zero is removed";
    EXPECT_EQ(stock(8, MainWarehouse), std::make_pair(2.0, 10.0)) << "the dropped line's stock is taken back";
    EXPECT_EQ(stock(7, SiteWarehouse), std::make_pair(4.0, 40.0));
}

// Deleting, cancelling and restoring a receipt of item 7 at the main warehouse, with what the
// warehouse holds of the item when the receipt is deleted or cancelled.
struct StateChangeCase
{
    // Becomes part of the test's name, so it must be unique among the cases and hold only letters,
    // digits and underscores.
    const char *name;
    Testing::TestLine line;                         // the receipt's line
    std::optional<std::pair<double, double>> held;  // the stock row of item 7; none: no row
    bool cancel;                                    // cancel (then restore) instead of delete
    std::optional<std::pair<double, double>> after; // the stock row after delete or cancel; none: no row
};

// WithParamInterface adds just the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class ReceiptStateChanges : public ReceiptStock, public ::testing::WithParamInterface<StateChangeCase>
{ };

TEST_P(ReceiptStateChanges, TakeTheLinesAwayFromTheWarehouseAndARestorePutsThemBack)
{
    const StateChangeCase &c = GetParam();
    const int bill = save(Testing::billDraft(Receipt, MainWarehouse, 0, {c.line}));
    // Removes what the save has just posted, so that the case's own holding, or no row at all, is
    // what the delete or cancel meets.
    exec(u"DELETE FROM tblTimeStock"_s);
    if (c.held)
        exec(u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES (7, ?, ?, ?)"_s,
             {MainWarehouse, c.held->first, c.held->second});
    // Stock taken below zero is kept, as the saves keep it.
    const Status done = c.cancel ? m_engine->cancelBill({bill}, nullptr, Testing::saveOptions(), Testing::keepTheBill)
                                 : m_engine->deleteBill({bill}, nullptr, Testing::saveOptions(), Testing::keepTheBill);
    ASSERT_TRUE(done.ok()) << qPrintable(done.error());
    const std::pair<double, double> row = stock(7, MainWarehouse);
    if (c.after)
        EXPECT_EQ(row, *c.after);
    else
        EXPECT_TRUE(std::isnan(row.first)) << "a row at zero quantity and amount is removed";
    if (!c.cancel) {
        EXPECT_EQ(value(u"SELECT count(*) FROM icstockbill WHERE finterid = ?"_s, {bill}).toInt(), 0);
        EXPECT_EQ(value(u"SELECT finterid FROM tblBillNoAdd WHERE ftypeid = 1"_s).toString(), u"0001"_s)
            << "the serial is freed whatever the reuse option";
        return;
    }
    ASSERT_TRUE(m_engine->unCancelBill({bill}, nullptr, Testing::saveOptions(), Testing::keepTheBill).ok());
    // Restoring posts the lines again: 15 - 10 + 10 = 15, and for the red receipt 2 + 3 - 3 = 2.
    const std::pair<double, double> restored = stock(7, MainWarehouse);
    if (c.held)
        EXPECT_EQ(restored, *c.held);
    else
        EXPECT_TRUE(std::isnan(restored.first));
}

// The bill's own amount is taken out, not a share of the stock's value: 160 - 100 leaves 60 for
// the remaining 5. Taking out a red line adds: 2 - (-3) = 5 and 20 - (-30) = 50.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiptStateChanges,
    ::testing::Values(
        StateChangeCase{"DeleteEmptiesTheRow", {7, 10, 100}, std::make_pair(10.0, 100.0), false, std::nullopt},
        StateChangeCase{"DeleteLeavesTheRest", {7, 10, 100}, std::make_pair(15.0, 160.0), false, std::make_pair(5.0, 60.0)},
        StateChangeCase{"DeleteWithoutRowGoesNegative", {7, 10, 100}, std::nullopt, false, std::make_pair(-10.0, -100.0)},
        StateChangeCase{"DeleteRedGivesBack", {7, -3, -30}, std::make_pair(2.0, 20.0), false, std::make_pair(5.0, 50.0)},
        StateChangeCase{"CancelAndRestore", {7, 10, 100}, std::make_pair(15.0, 160.0), true, std::make_pair(5.0, 60.0)},
        StateChangeCase{"CancelRedAndRestore", {7, -3, -30}, std::make_pair(2.0, 20.0), true, std::make_pair(5.0, 50.0)}),
    [](const ::testing::TestParamInfo<StateChangeCase> &info) { return std::string(info.param.name); });

} // namespace
