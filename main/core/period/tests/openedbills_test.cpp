// A bill open in a window across the period work. The close and its reverse write the period's
// balances and move the current period; they change no bill, so every bill keeps its change stamp and
// a bill of the open period saves its change afterwards as before, while a bill of the closed period
// is checked and its change refused. The carry-forward deletes the bills before the current period: a
// window that loaded one of them cannot store it again.

#include "main/core/period/tests/periodfixture.h"

#include "bills/core/billengine.h"
#include "bills/core/billmessages.h"
#include "bills/core/billmodel.h"
#include "bills/core/entrylayout.h"
#include "common/session/session.h"
#include "common/stock/tests/stockcheck.h"
#include "testsupport/goldentable.h"
#include "testsupport/storedtext.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Dovrak;
using namespace Dovrak::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// Rebar received and issued in March, and issued again in April.
const QString PeriodBills = uR"(
item      | 7   | 01.007 | 螺纹钢
warehouse | 200 | 001    | 主仓库
bill | receipt | 2024-03-01 | 200
line | 7 | 10 | 1000
bill | issue   | 2024-03-05 | 200
line | 7 | 2  | 200
bill | issue   | 2024-04-03 | 200
line | 7 | 1  | 100
)"_s;

class BillOpenAcrossPeriodWork : public PeriodTest
{
protected:
    void SetUp() override
    {
        PeriodTest::SetUp();
        session().userType = 1;
        exec(u"UPDATE tblBillInfo SET fCanNull = 1 WHERE fFieldName NOT IN ('fstockid1', 'fstockid2')"_s);
        setPeriods({2024, 3}, {2024, 3});
        ASSERT_TRUE(madeScenario(m_db, PeriodBills));
        m_engine = std::make_unique<Bills::BillEngine>(m_db);
        m_marchReceipt = value(u"SELECT finterid FROM icstockbill WHERE fdate = '2024-03-01'"_s).toLongLong();
        m_marchIssue = value(u"SELECT finterid FROM icstockbill WHERE fdate = '2024-03-05'"_s).toLongLong();
        m_aprilIssue = value(u"SELECT finterid FROM icstockbill WHERE fdate = '2024-04-03'"_s).toLongLong();
    }
    void TearDown() override
    {
        m_engine.reset();
        PeriodTest::TearDown();
    }

    // Bill `id` as the entry window loads it to change it, with its purpose changed.
    std::unique_ptr<Bills::BillModel> openedIssue(qint64 id, Bills::BillContext &context)
    {
        const Result<Bills::BillLayout> layout = Bills::readEntryLayout(m_db, 3);
        EXPECT_TRUE(layout.ok()) << qPrintable(layout.error());
        auto bill = std::make_unique<Bills::BillModel>(layout.ok() ? *layout : Bills::BillLayout::empty(3));
        context = Bills::BillContext(3, Bills::BillMode::Modify, id);
        const Status loaded = bill->load(m_db, context);
        EXPECT_TRUE(loaded.ok()) << qPrintable(loaded.error());
        bill->setHeaderText(bill->layout().headerFieldIndex(u"fexplanation"_s), u"三号楼基础"_s);
        return bill;
    }
    Result<Bills::SavedBill> save(Bills::BillModel &bill, Bills::BillContext &context)
    {
        Bills::SaveOptions options;
        options.operatorId = 1;
        options.year = 2024;
        options.period = 4;
        return bill.save(*m_engine, context, options, [](const Bills::NegativeStockWarning &) { return true; });
    }
    QString bills() const
    {
        return rowsText(m_db, u"SELECT * FROM icstockbill ORDER BY finterid"_s) + u'\n'
            + rowsText(m_db, u"SELECT * FROM icstockbillentry ORDER BY finterid, fentryid"_s);
    }

    std::unique_ptr<Bills::BillEngine> m_engine;
    qint64 m_marchReceipt = 0;
    qint64 m_marchIssue = 0;
    qint64 m_aprilIssue = 0;
};

TEST_F(BillOpenAcrossPeriodWork, TheCloseAndItsReverseChangeNoBillAndNoStamp)
{
    Bills::BillContext marchContext;
    Bills::BillContext aprilContext;
    const std::unique_ptr<Bills::BillModel> march = openedIssue(m_marchIssue, marchContext);
    const std::unique_ptr<Bills::BillModel> april = openedIssue(m_aprilIssue, aprilContext);
    // March is checked so that it can be closed: a change loaded before is refused as one of a checked bill.
    ASSERT_TRUE(m_engine->checkBill({m_marchIssue, m_marchReceipt}, 1).ok());
    const QString checked = bills();
    ASSERT_TRUE(Period::closeStock(m_db).ok());
    EXPECT_EQ(bills(), checked) << "the close changes no bill and no stamp";
    EXPECT_EQ(save(*march, marchContext).error(), Bills::MsgCheckedNoChange);
    ASSERT_TRUE(Period::unCloseStock(m_db).ok());
    EXPECT_EQ(bills(), checked) << "nor does its reverse";
    ASSERT_TRUE(Period::closeStock(m_db).ok());

    // The April issue, open all the while, saves its change: nothing changed it meanwhile.
    const Result<Bills::SavedBill> saved = save(*april, aprilContext);
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
    EXPECT_EQ(saved->changeStamp, 1);
    EXPECT_EQ(value(u"SELECT fexplanation FROM icstockbill WHERE finterid = ?"_s, {m_aprilIssue}).toString(), u"三号楼基础"_s);
    EXPECT_TRUE(stockIsARebuild(m_db));
}

// March closed and its bills unchecked again, an issue of March is open when the carry-forward deletes
// it: its save is refused as that of a bill deleted by another user, and nothing comes back.
TEST_F(BillOpenAcrossPeriodWork, ABillTheCarryForwardDeletedIsNotStoredAgain)
{
    ASSERT_TRUE(m_engine->checkBill({m_marchIssue, m_marchReceipt}, 1).ok());
    ASSERT_TRUE(Period::closeStock(m_db).ok());
    ASSERT_TRUE(m_engine->unCheckBill({m_marchIssue}).ok());
    Bills::BillContext context;
    const std::unique_ptr<Bills::BillModel> march = openedIssue(m_marchIssue, context);

    ASSERT_TRUE(Period::carryForward(m_db).ok());
    const QString carried = bills();
    const StockByKey stock = heldStock(m_db);
    const Result<Bills::SavedBill> stale = save(*march, context);
    EXPECT_TRUE(stale.is(Bills::BillRefusal::NotFound));
    EXPECT_EQ(stale.error(), Bills::MsgBillGone);
    EXPECT_EQ(bills(), carried);
    EXPECT_TRUE(sameStock(heldStock(m_db), stock));
}

} // namespace
