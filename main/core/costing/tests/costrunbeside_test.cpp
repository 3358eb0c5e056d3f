// A cost run while another program changes bills: the run reads what it prices inside the write
// transaction that writes it, so a delete, cancel or change by the other program comes before the
// run or after it, never between its read and its write. "The other program" is a second process
// (costrun_other_program) that waits for the write lock as every connection of the program does.

#include "main/core/costing/fiforun.h"

#include "main/core/costing/tests/costruntesting.h"
#include "testsupport/goldentable.h"
#include "testsupport/otherprocess.h"

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

// Cement (8) is received at 10 and at 30 and issued three times at stale prices in March, in both
// warehouses; rebar (7) is received and issued once. The run prices both, rebar first (it reads the
// items in the order of their ids).
const QString BesideBills = Testing::CostRunBasics + uR"(
bill | receipt | 2024-03-01 | 200
line | 7 | 10 | 100
line | 8 | 10 | 100
bill | receipt | 2024-03-02 | 201
line | 8 | 10 | 300
bill | issue   | 2024-03-05 | 200
line | 7 | 4  | 1
line | 8 | 6  | 1
bill | issue   | 2024-03-06 | 201
line | 8 | 5  | 2
bill | issue   | 2024-03-07 | 200
line | 8 | 3  | 3
)"_s;

// What the other program does to the issue bill of 2024-03-06 (cement in the second warehouse).
struct BesideCase
{
    const char *name;
    const char *command; // with %1 for the bill's id
};

class FifoRunBesideAnotherProgram : public Testing::AccountSetTest, public ::testing::WithParamInterface<BesideCase>
{
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        ASSERT_TRUE(Testing::madeScenario(m_db, BesideBills));
    }
};

TEST_P(FifoRunBesideAnotherProgram, ComesBeforeOrAfterTheRunNeverBetweenItsReadAndItsWrite)
{
    Testing::OtherProcess other;
    ASSERT_EQ(other.start(QStringLiteral(DOVRAK_COSTRUN_OTHER_PROGRAM), {m_path}), u"ready"_s);
    const int bill = value(u"SELECT finterid FROM icstockbill WHERE fdate = '2024-03-06'"_s).toInt();
    const QString command = QString::fromLatin1(GetParam().command).arg(bill);

    // While the run prices its first item, the other program is told to change the bill of an item
    // the run prices later. Its first answer is "busy" when it has to wait for the write lock; "done"
    // or "failed …" follows once it has carried the command out.
    QStringList answers;
    const Result<Costing::FifoRunResult> run = Costing::runFifo(
        m_db, {{7, 8}, Testing::CostRunMarch, 1}, [&](const Costing::FifoStep &step) {
            if (step.phase == Costing::FifoStep::Phase::Pricing && answers.isEmpty())
                answers.append(other.tell(command));
        });
    ASSERT_TRUE(run.ok()) << qPrintable(run.error());
    EXPECT_EQ(run->priced, (QList<qint64>{7, 8}));
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers.first(), u"busy"_s) << "the other program had to wait for the run's write lock";
    if (answers.first() == u"busy"_s)
        answers.append(other.nextLine());
    EXPECT_EQ(answers.last(), u"done"_s) << "the other program's change went through after the run";

    EXPECT_TRUE(Testing::stockIsARebuild(m_db));
    const Testing::StockByKey held = Testing::heldStock(m_db);
    ASSERT_TRUE(Stock::updateStock(m_db).ok());
    EXPECT_TRUE(Testing::sameStock(Testing::heldStock(m_db), held)) << "调整即时库存 changes nothing";
}

INSTANTIATE_TEST_SUITE_P(Changes, FifoRunBesideAnotherProgram,
                         ::testing::Values(BesideCase{"delete", "delete %1"}, BesideCase{"cancel", "cancel %1"},
                                           BesideCase{"change", "change %1 2"}),
                         [](const ::testing::TestParamInfo<BesideCase> &info) { return std::string(info.param.name); });

} // namespace
