/*
 * Checks the lower limit that a carry-forward sets for bill dates, through insertBill() and
 * updateBill() of the real engine. The fixture writes the base period, adds opening stock and
 * rebuilds the stock table before a test runs. Refusals are proved by comparing a snapshot of the
 * tables before and after the call; accepted saves are proved by the stock figures left behind.
 */
#include "bills/core/billdatecheck.h"
#include "bills/core/billengine.h"
#include "bills/core/tests/billfixtures.h"
#include "common/db/systeminfo.h"
#include "common/stock/tests/stockcheck.h"

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

using Testing::Issue;
using Testing::MainWarehouse;
using Testing::Receipt;
using Testing::Stocktake;
using Testing::Transfer;

// After a carry-forward whose base period is January 2027 (rows 46 and 47), with the set in March
// 2027: stock counts the bills from 2027-01-01 on, the bills before are in the opening rows. A bill
// dated before that day is refused, new or changed, of every kind, and nothing is written; a bill of
// an earlier period from the base on is saved.
class BillBeforeCarryForward : public Testing::EngineTest
{
protected:
    void SetUp() override
    {
        // The base class must run first: it makes the account set, its two warehouses and the
        // engine. Item 1 is added after that, since the drafts name it.
        Testing::EngineTest::SetUp();
        addItems({1});
        ASSERT_TRUE(Db::SystemInfo::write(m_db, Db::SystemInfo::CarryForwardYear, u"2027"_s).ok());
        ASSERT_TRUE(Db::SystemInfo::write(m_db, Db::SystemInfo::CarryForwardPeriod, u"1"_s).ok());
        // Both warehouses open with 10 of item 1 for 100, so an issue or a transfer has stock to
        // draw on. The stock table takes these rows over with the updateStock() below, hence the
        // order.
        exec(u"INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fitemid, fstockid, fqty, famount) "
             "VALUES (2027, 1, 1, 1, 200, 10, 100), (2027, 1, 1, 1, 201, 10, 100)"_s);
        ASSERT_TRUE(Stock::updateStock(m_db).ok());
    }
    static Bills::SaveOptions march2027()
    {
        // The shared options stand in March 2024; year and period are moved so that January and
        // February 2027 lie between the base and the current period.
        Bills::SaveOptions options = Testing::saveOptions();
        options.year = 2027;
        options.period = 3;
        return options;
    }
    static Bills::BillDraft draftOf(int type, const QDate &date)
    {
        // Just a transfer names a second warehouse; the other kinds pass 0. The line is 2 of item
        // 1 for 20, so billDraft() works out a price of 10.
        return Testing::billDraft(type, MainWarehouse, type == Transfer ? Testing::SiteWarehouse : 0, {{1, 2, 20}}, date);
    }
};

TEST_F(BillBeforeCarryForward, ANewBillIsRefusedAndNothingWritten)
{
    for (const int type : {Receipt, Issue, Stocktake, Transfer}) {
        // 2026-12-31 is the edge case, one day before the base. With four kinds and three dates,
        // twelve saves are tried, and the traces name the pair that fails.
        for (const QDate &date : {QDate(2026, 12, 20), QDate(2026, 12, 31), QDate(2020, 6, 1)}) {
            SCOPED_TRACE(type);
            SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
            // The snapshot also covers the serial and number tables, so a refused bill may not use
            // up a bill number or an internal id either.
            const QString before = snapshot();
            const Result<Bills::SavedBill> saved = m_engine->insertBill(draftOf(type, date), march2027(), Testing::keepTheBill);
            EXPECT_EQ(Testing::refusalOf(saved), Bills::BillRefusal::CarriedForward);
            EXPECT_EQ(saved.error(), u"单据日期不能早于账套结转期间的第一天(2027-01-01)！"_s);
            EXPECT_EQ(snapshot(), before);
        }
    }
}

TEST_F(BillBeforeCarryForward, ABillFromTheBaseOnIsSavedInAnEarlierOpenPeriodToo)
{
    // 2027-01-01 is the base day itself and must pass, as the limit is inclusive. 2027-02-10 lies
    // in a period before the current one and passes too.
    for (const QDate &date : {QDate(2027, 1, 1), QDate(2027, 2, 10), QDate(2027, 3, 5)}) {
        const Result<Bills::SavedBill> saved = m_engine->insertBill(draftOf(Issue, date), march2027(), Testing::keepTheBill);
        EXPECT_TRUE(saved.ok()) << qPrintable(date.toString(Qt::ISODate)) << ": " << qPrintable(saved.error());
    }
    // Three issues of 2 leave 10 - 6 = 4 of the opening stock.
    EXPECT_NEAR(stock(1, MainWarehouse).first, 10 - 3 * 2, 1e-12);
    EXPECT_TRUE(Testing::stockIsARebuild(m_db));
}

TEST_F(BillBeforeCarryForward, AChangeToADateBeforeTheBaseIsRefusedAndNothingWritten)
{
    const Result<Bills::SavedBill> saved = m_engine->insertBill(draftOf(Issue, QDate(2027, 1, 10)), march2027(),
                                                                Testing::keepTheBill);
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
    const QString before = snapshot();
    Bills::BillDraft changed = draftOf(Issue, QDate(2026, 12, 20));
    // A change has to carry the saved bill's number and the entry id of the line it replaces;
    // billDraft() gives its lines entry id 0, as for a new bill.
    changed.billNo = saved->billNo;
    changed.lines[0].entryId = 1;
    const Result<Bills::SavedBill> again = m_engine->updateBill(saved->interId, changed, march2027(), Testing::keepTheBill);
    EXPECT_EQ(Testing::refusalOf(again), Bills::BillRefusal::CarriedForward);
    EXPECT_EQ(snapshot(), before);
    // Its other figures may still change while its date stays.
    changed.date = QDate(2027, 1, 10);
    // values follows lineColumns, so index 1 is fqty: the quantity goes from 2 to 4.
    changed.lines[0].values[1] = 4.0;
    EXPECT_TRUE(m_engine->updateBill(saved->interId, changed, march2027(), Testing::keepTheBill).ok());
    // The change replaces the first issue instead of adding to it: 10 - 4 = 6, where counting both
    // would give 4.
    EXPECT_NEAR(stock(1, MainWarehouse).first, 6, 1e-12);
    EXPECT_TRUE(Testing::stockIsARebuild(m_db));
}

TEST_F(BillBeforeCarryForward, WithoutACarryForwardAnyDateIsTaken)
{
    // Year and period are removed together, and the opening rows go with them. Stock is then
    // rebuilt, so the December receipt is saved onto a set with no base and no opening figures.
    ASSERT_TRUE(Db::SystemInfo::remove(m_db, {Db::SystemInfo::CarryForwardYear, Db::SystemInfo::CarryForwardPeriod}).ok());
    exec(u"DELETE FROM tblStockbal"_s);
    ASSERT_TRUE(Stock::updateStock(m_db).ok());
    EXPECT_TRUE(m_engine->insertBill(draftOf(Receipt, QDate(2026, 12, 20)), march2027(), Testing::keepTheBill).ok());
    EXPECT_TRUE(Testing::stockIsARebuild(m_db));
}

} // namespace
