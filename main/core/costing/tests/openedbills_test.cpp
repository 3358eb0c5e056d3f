// A bill open in a window across a cost run. What the run writes is the program's: it raises the
// change stamp of every bill whose lines it changes, once, so that a window that loaded the bill
// before the run is refused as another user's change is rather than putting the old price back; and
// the line reads as filled in, so that the bill opened again takes the book cost of another item put
// into the line.

#include "main/core/costing/averagerun.h"
#include "main/core/costing/fiforun.h"

#include "bills/core/billengine.h"
#include "bills/core/billmodel.h"
#include "bills/core/codelookup.h"
#include "bills/core/entrylayout.h"
#include "bills/core/tests/billfixtures.h"
#include "common/session/session.h"
#include "main/core/costing/tests/costruntesting.h"
#include "testsupport/goldentable.h"
#include "testsupport/storedtext.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

// A cost run over March, and the price it gives the issue of two of rebar below.
struct OpenedRun
{
    const char *name;
    std::function<Status(const QSqlDatabase &db)> run;
    double rebarPrice;
};

void PrintTo(const OpenedRun &run, std::ostream *out)
{
    *out << run.name;
}

// Rebar is received 10 at 100 and 10 at 116: the weighted average is 2,160 ÷ 20 = 108, first in first
// out takes the two from the first receipt at 100. Cement is received 5 for 652.40: its book cost
// is 130.48. The issue takes two of rebar at 200.
const QString OpenedBillsScenario = Testing::CostRunBasics + uR"(
bill | receipt | 2024-03-01 | 200
line | 7 | 10 | 1000
line | 8 | 5  | 652.4
bill | receipt | 2024-03-02 | 200
line | 7 | 10 | 1160
bill | issue   | 2024-03-05 | 200
line | 7 | 2  | 400
)"_s;

class BillOpenAcrossARun : public Testing::AccountSetTest, public ::testing::WithParamInterface<OpenedRun>
{
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        session().userType = 1;
        // The issue's project is not asked for: the scenario's bills have none.
        exec(u"UPDATE tblBillInfo SET fCanNull = 1 WHERE fFieldName NOT IN ('fstockid1', 'fstockid2')"_s);
        ASSERT_TRUE(Testing::madeScenario(m_db, OpenedBillsScenario));
        m_issue = value(u"SELECT finterid FROM icstockbill WHERE ftrantype = 3"_s).toLongLong();
        m_engine = std::make_unique<Bills::BillEngine>(m_db);
    }
    void TearDown() override
    {
        m_engine.reset();
        AccountSetTest::TearDown();
    }

    // The issue as the entry window loads it to change it.
    Bills::BillModel openedIssue()
    {
        const Result<Bills::BillLayout> layout = Bills::readEntryLayout(m_db, Testing::Issue);
        EXPECT_TRUE(layout.ok()) << qPrintable(layout.error());
        Bills::BillModel bill(layout.ok() ? *layout : Bills::BillLayout::empty(Testing::Issue));
        const Status loaded = bill.load(m_db, m_context);
        EXPECT_TRUE(loaded.ok()) << qPrintable(loaded.error());
        return bill;
    }
    Result<Bills::SavedBill> save(Bills::BillModel &bill)
    {
        Bills::SaveOptions options;
        options.operatorId = 1;
        options.year = 2024;
        options.period = 3;
        return bill.save(*m_engine, m_context, options, [](const Bills::NegativeStockWarning &) { return true; });
    }
    void setPurpose(Bills::BillModel &bill, const QString &text)
    {
        bill.setHeaderText(bill.layout().headerFieldIndex(u"fexplanation"_s), text);
    }
    // The issue's line: price, amount and where the price came from.
    QString issueLine()
    {
        return Testing::rowsText(m_db, u"SELECT fitemid, fprice, famount, fPriceKept FROM icstockbillentry WHERE finterid = ?"_s,
                                 {m_issue}, {u"/"_s, u" "_s});
    }
    // Every row of the bills and of current stock.
    QString state()
    {
        return Testing::rowsText(m_db, u"SELECT * FROM icstockbill ORDER BY finterid"_s) + u'\n'
            + Testing::rowsText(m_db, u"SELECT * FROM icstockbillentry ORDER BY finterid, fentryid"_s) + u'\n'
            + Testing::rowsText(m_db, u"SELECT fitemid, fstockid, fqty, famount FROM tblTimeStock ORDER BY fitemid, fstockid"_s);
    }

    qint64 m_issue = 0;
    Bills::BillContext m_context{Testing::Issue, Bills::BillMode::Modify};
    std::unique_ptr<Bills::BillEngine> m_engine;
};

// Opened before the run and saved after it with only its purpose changed, the issue would put its
// old price of 200 back over the run's: the save is refused as another user's change is, and the
// run's price stays. Opened again, the same change goes through and keeps the run's price.
TEST_P(BillOpenAcrossARun, CannotSaveItsOldPriceBack)
{
    m_context.billId = m_issue;
    Bills::BillModel opened = openedIssue();
    const int price = opened.layout().roleColumn(Bills::Role::Price);
    ASSERT_EQ(opened.cell(0, price).number(), 200.0);

    ASSERT_TRUE(GetParam().run(m_db).ok());
    const double runPrice = GetParam().rebarPrice;
    const QString afterRun = state();
    EXPECT_EQ(issueLine(), u"7/%1/%2/0"_s.arg(runPrice, 0, 'f', 1).arg(2 * runPrice, 0, 'f', 1));
    EXPECT_EQ(value(u"SELECT fChangeStamp FROM icstockbill WHERE finterid = ?"_s, {m_issue}).toInt(), 1);

    setPurpose(opened, u"三号楼基础"_s);
    const Result<Bills::SavedBill> stale = save(opened);
    EXPECT_TRUE(stale.is(Bills::BillRefusal::ChangedMeanwhile));
    EXPECT_EQ(stale.error(), u"单据已经被其他用户修改，请重新打开！"_s);
    EXPECT_EQ(state(), afterRun) << "nothing of the refused save is written";
    EXPECT_EQ(opened.cell(0, price).number(), 200.0) << "the window keeps what it shows";

    Bills::BillModel again = openedIssue();
    EXPECT_EQ(again.cell(0, price).number(), runPrice);
    setPurpose(again, u"三号楼基础"_s);
    const Result<Bills::SavedBill> saved = save(again);
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
    EXPECT_EQ(issueLine(), u"7/%1/%2/0"_s.arg(runPrice, 0, 'f', 1).arg(2 * runPrice, 0, 'f', 1));
    EXPECT_EQ(value(u"SELECT fexplanation FROM icstockbill WHERE finterid = ?"_s, {m_issue}).toString(), u"三号楼基础"_s);
    EXPECT_TRUE(Testing::stockIsARebuild(m_db));
}

// A price typed on the issue (200) that a run replaced is the program's from then on: the issue
// opened again takes the book cost of cement when cement is put into the line in place of rebar,
// 130.48, as a price the program filled in does, the amount following (2 × 130.48).
TEST_P(BillOpenAcrossARun, APriceTheRunWroteFollowsANewItem)
{
    exec(u"UPDATE icstockbillentry SET fPriceKept = 1 WHERE finterid = ?"_s, {m_issue});
    ASSERT_TRUE(GetParam().run(m_db).ok());
    EXPECT_EQ(value(u"SELECT fPriceKept FROM icstockbillentry WHERE finterid = ?"_s, {m_issue}).toInt(), 0);

    m_context.billId = m_issue;
    Bills::BillModel opened = openedIssue();
    const int price = opened.layout().roleColumn(Bills::Role::Price);
    const int amount = opened.layout().roleColumn(Bills::Role::Amount);
    EXPECT_EQ(opened.cell(0, price).number(), GetParam().rebarPrice);
    const auto cement = Bills::checkItemNumber(m_db, Bills::CodeKind::ClassRecord, 3, u"01.008"_s, opened.outgoingWarehouse());
    ASSERT_TRUE(cement.ok() && cement->has_value());
    opened.takeItem(0, **cement);
    EXPECT_EQ(Testing::cellText(opened.cell(0, price)), u"130.48"_s);
    EXPECT_EQ(Testing::cellText(opened.cell(0, amount)), u"260.96"_s);

    const Result<Bills::SavedBill> saved = save(opened);
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
    EXPECT_EQ(issueLine(), u"8/130.48/260.96/0"_s);
    EXPECT_TRUE(Testing::stockIsARebuild(m_db));
}

INSTANTIATE_TEST_SUITE_P(Runs, BillOpenAcrossARun,
                         ::testing::Values(OpenedRun{"weighted_average",
                                                     [](const QSqlDatabase &db) {
                                                         return Costing::calcAverageOutPrice(db, Testing::CostRunMarch);
                                                     },
                                                     108},
                                           OpenedRun{"first_in_first_out",
                                                     [](const QSqlDatabase &db) {
                                                         return Costing::runFifo(db, {{7}, Testing::CostRunMarch, 1}).status();
                                                     },
                                                     100}),
                         [](const ::testing::TestParamInfo<OpenedRun> &info) { return std::string(info.param.name); });

// Bills a run changes and bills it leaves: an issue of two lines both priced anew (3), an issue priced
// anew (4), an issue of sand that was never received, which neither run prices (5), a cancelled
// issue (6), an issue after March (7) and the receipts (1, 2).
const QString StampedBillsScenario = Testing::CostRunBasics + uR"(
bill | receipt | 2024-03-01 | 200
line | 7 | 10 | 1000
line | 8 | 10 | 100
bill | receipt | 2024-03-02 | 200
line | 7 | 10 | 1160
line | 8 | 10 | 300
bill | issue   | 2024-03-05 | 200
line | 7 | 2  | 400
line | 8 | 3  | 3
bill | issue   | 2024-03-06 | 200
line | 7 | 1  | 50
bill | issue   | 2024-03-07 | 200
line | 9 | 1  | 5
bill | issue   | 2024-03-08 | 200
line | 7 | 1  | 1
cancel
bill | issue   | 2024-04-02 | 200
line | 7 | 1  | 1
)"_s;

class StampsOfARun : public Testing::AccountSetTest, public ::testing::WithParamInterface<OpenedRun>
{
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        ASSERT_TRUE(Testing::madeScenario(m_db, StampedBillsScenario));
    }
    QString stamps()
    {
        return Testing::rowsText(m_db, u"SELECT finterid, fChangeStamp FROM icstockbill ORDER BY finterid"_s, {},
                                 {u":"_s, u" "_s});
    }
};

// Each bill whose lines the run changes gets its stamp raised once, however many of its lines change;
// a bill the run leaves as it was keeps its stamp, and a run repeated, which changes nothing, raises
// none. Bill 6 was cancelled, which raised its stamp once before the run.
TEST_P(StampsOfARun, RiseOnceForEachBillTheRunChanges)
{
    ASSERT_EQ(stamps(), u"1:0 2:0 3:0 4:0 5:0 6:1 7:0"_s);
    ASSERT_TRUE(GetParam().run(m_db).ok());
    EXPECT_EQ(stamps(), u"1:0 2:0 3:1 4:1 5:0 6:1 7:0"_s);
    const QString priced = Testing::rowsText(m_db, u"SELECT fprice, famount FROM icstockbillentry ORDER BY finterid, fentryid"_s);
    ASSERT_TRUE(GetParam().run(m_db).ok());
    EXPECT_EQ(stamps(), u"1:0 2:0 3:1 4:1 5:0 6:1 7:0"_s);
    EXPECT_EQ(Testing::rowsText(m_db, u"SELECT fprice, famount FROM icstockbillentry ORDER BY finterid, fentryid"_s), priced);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, StampsOfARun,
    ::testing::Values(OpenedRun{"weighted_average",
                                [](const QSqlDatabase &db) { return Costing::calcAverageOutPrice(db, Testing::CostRunMarch); },
                                108},
                      OpenedRun{"first_in_first_out",
                                [](const QSqlDatabase &db) {
                                    return Costing::runFifo(db, {{7, 8, 9}, Testing::CostRunMarch, 1}).status();
                                },
                                100}),
    [](const ::testing::TestParamInfo<OpenedRun> &info) { return std::string(info.param.name); });

} // namespace
