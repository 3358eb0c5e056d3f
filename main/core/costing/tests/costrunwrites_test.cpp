// The writes after a cost run move stock by exactly what their lines move: a weighted-average run
// stores an issue line's amount as its quantity times the average price, unrounded (0.001 at 10 ÷ 3
// is 0.003333…), and whatever later takes such a line out of stock or changes it puts that amount
// back to the last bit, as a rebuild adds it.

#include "main/core/costing/averagerun.h"

#include "bills/core/billengine.h"
#include "bills/core/tests/billfixtures.h"
#include "main/core/costing/tests/changedbill.h"
#include "main/core/costing/tests/costruntesting.h"
#include "testsupport/goldentable.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int Cement = 8;
constexpr int Sand = 9;

class CostRunWrites;

// A write of one of the five issues after the run, and cement's stock in the main warehouse once all
// five are written so, worked by hand from a receipt of 3 at 10.00 and a price of 10 ÷ 3.
struct WriteCase
{
    const char *name;
    std::function<void(CostRunWrites &test, qint64 issue)> write;
    double qty;
    double amount;
};

class CostRunWrites : public Testing::AccountSetTest, public ::testing::WithParamInterface<WriteCase>
{
public:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        exec(u"UPDATE tblBillInfoEntry SET fNumberDec = 3 WHERE fFieldName = 'fqty'"_s);
        ASSERT_TRUE(Testing::madeScenario(m_db, Testing::CostRunBasics));
        m_engine = std::make_unique<Bills::BillEngine>(m_db);
        save(Testing::billDraft(Testing::Receipt, Testing::MainWarehouse, 0, {{Cement, 3, 10}, {Sand, 5, 5}}));
        // Five issues of 0.001 cement, each beside a line of sand, at no price of their own.
        for (int k = 0; k < 5; ++k)
            m_issues.append(
                save(Testing::billDraft(Testing::Issue, Testing::MainWarehouse, 0, {{Cement, 0.001, 0}, {Sand, 1, 1}})));
        ASSERT_TRUE(Costing::calcAverageOutPrice(m_db, Testing::CostRunMarch).ok());
    }
    void TearDown() override
    {
        m_engine.reset();
        AccountSetTest::TearDown();
    }

    qint64 save(const Bills::BillDraft &draft)
    {
        const Result<Bills::SavedBill> saved = m_engine->insertBill(draft, Testing::saveOptions(), Testing::keepTheBill);
        EXPECT_TRUE(saved.ok()) << qPrintable(saved.error());
        return saved ? saved->interId : 0;
    }
    // The issue as stored, its cement line changed as `change` says, saved again.
    void saveChanged(qint64 issue, const std::function<void(Bills::BillDraft &draft)> &change)
    {
        Result<Bills::BillDraft> draft = Testing::changedBillDraft(m_db, int(issue), 0.001);
        ASSERT_TRUE(draft.ok()) << qPrintable(draft.error());
        change(*draft);
        const Result<Bills::SavedBill> saved = m_engine->updateBill(issue, *draft, Testing::saveOptions(), Testing::keepTheBill);
        ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
    }
    std::pair<double, double> cement() { return Testing::heldStock(m_db).value({Cement, Testing::MainWarehouse}); }

    std::unique_ptr<Bills::BillEngine> m_engine;
    QList<qint64> m_issues;
};

TEST_P(CostRunWrites, MoveStockByWhatTheirLinesMove)
{
    const double price = 10.0 / 3;
    ASSERT_NEAR(value(u"SELECT famount FROM icstockbillentry WHERE fitemid = ? AND fqty = 0.001"_s, {Cement}).toDouble(),
                0.001 * price, 1e-15)
        << "the run stores the product unrounded";
    EXPECT_NEAR(cement().second, 10 - 5 * 0.001 * price, 1e-9);
    for (const qint64 issue : std::as_const(m_issues)) {
        ASSERT_NO_FATAL_FAILURE(GetParam().write(*this, issue));
        ASSERT_TRUE(Testing::stockIsARebuild(m_db)) << "after writing bill " << issue;
    }
    EXPECT_NEAR(cement().first, GetParam().qty, 1e-9);
    EXPECT_NEAR(cement().second, GetParam().amount, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Writes, CostRunWrites,
    ::testing::Values(
        WriteCase{"deleted", [](CostRunWrites &test, qint64 issue) { ASSERT_TRUE(test.m_engine->deleteBill({issue}).ok()); }, 3,
                  10},
        WriteCase{"cancelled",
                  [](CostRunWrites &test, qint64 issue) {
                      ASSERT_TRUE(test.m_engine->cancelBill({issue}, nullptr, Testing::saveOptions(), Testing::keepTheBill).ok());
                  },
                  3, 10},
        WriteCase{"cancelled_and_restored",
                  [](CostRunWrites &test, qint64 issue) {
                      const Bills::SaveOptions options = Testing::saveOptions();
                      ASSERT_TRUE(test.m_engine->cancelBill({issue}, nullptr, options, Testing::keepTheBill).ok());
                      ASSERT_TRUE(test.m_engine->unCancelBill({issue}, nullptr, options, Testing::keepTheBill).ok());
                  },
                  2.995, 10 - 0.005 * 10 / 3},
        // Opened again and saved with the cement line at 0.002, at the price the run gave it.
        WriteCase{"changed",
                  [](CostRunWrites &test, qint64 issue) {
                      test.saveChanged(issue, [](Bills::BillDraft &draft) {
                          draft.lines[0].values[1] = 0.002;
                          draft.lines[0].values[3] = 0.002 * draft.lines[0].values[2].toDouble();
                      });
                  },
                  2.99, 10 - 0.01 * 10 / 3},
        // Opened again and saved without its cement line, as the entry window saves a row removed.
        WriteCase{"row_removed",
                  [](CostRunWrites &test, qint64 issue) {
                      test.saveChanged(issue, [](Bills::BillDraft &draft) { draft.lines.removeFirst(); });
                  },
                  3, 10}),
    [](const ::testing::TestParamInfo<WriteCase> &info) { return std::string(info.param.name); });

} // namespace
