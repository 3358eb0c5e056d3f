// The cost runs on an account set: what a failure leaves, what a repeated run gives, and the items a
// first-in-first-out run cannot price.

#include "main/core/costing/averagerun.h"
#include "main/core/costing/fiforun.h"

#include "common/db/numbers.h"
#include "common/db/query.h"
#include "common/db/systeminfo.h"
#include "main/core/costing/tests/costruntesting.h"
#include "testsupport/goldentable.h"
#include "testsupport/storedtext.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

// Cement is received twice and issued in March; rebar is issued beyond what was received, so
// first-in-first-out cannot price it (Testing::CostRunMarchBills).
class CostRun : public Testing::AccountSetTest
{
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        ASSERT_TRUE(Testing::madeScenario(m_db, Testing::CostRunMarchBills));
    }

    QString text(const QString &sql)
    {
        const Result<QVariant> value = Db::scalar(m_db, sql);
        EXPECT_TRUE(value.ok()) << qPrintable(value.error());
        return value ? value->toString() : QString();
    }
    // Every priced figure and the run's date, to compare a state before and after.
    QString state()
    {
        return Testing::rowsText(m_db, u"SELECT fprice, famount FROM icstockbillentry"_s, {}, {u"/"_s, u" "_s}) + u'|'
            + Testing::rowsText(m_db, u"SELECT fitemid, fqty, famount FROM tblTimeStock"_s, {}, {u":"_s, u" "_s}) + u'|'
            + text(u"SELECT group_concat(fvalue) FROM tblSystemInfo WHERE ftypeid = 45"_s);
    }
};

TEST_F(CostRun, AFailedWeightedAverageRunChangesNothing)
{
    ASSERT_TRUE(Db::execute(m_db,
                            u"CREATE TRIGGER refuse BEFORE UPDATE OF fprice ON icstockbillentry "
                            "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"_s)
                    .ok());
    ASSERT_TRUE(Db::SystemInfo::write(m_db, Db::SystemInfo::LastCostRunDate, u"2024-02-29"_s).ok());
    const QString before = state();
    const Status failed = Costing::calcAverageOutPrice(m_db, Testing::CostRunMarch);
    EXPECT_FALSE(failed.ok());
    EXPECT_TRUE(failed.error().contains(u"refused by the test"_s)) << qPrintable(failed.error());
    EXPECT_EQ(state(), before);

    EXPECT_EQ(Costing::calcAverageOutPrice(m_db, {Testing::CostRunMarch.start, QDate()}).error(), u"请输入核算截止日期!"_s);
}

// A run needs an end: none, or the set's blank date 1900-01-01 that stands for none, is refused in
// words before anything is read or written, by either run.
TEST_F(CostRun, ARunWithoutAnEndIsRefused)
{
    const QString before = state();
    for (const QDate &end : {QDate(), QDate(1900, 1, 1)}) {
        SCOPED_TRACE(end.toString(Qt::ISODate).toStdString());
        const Costing::DateRange range{QDate(1899, 12, 1), end};
        EXPECT_EQ(Costing::checkAverageRange(range).error(), u"请输入核算截止日期!"_s);
        EXPECT_EQ(Costing::calcAverageOutPrice(m_db, range).error(), u"请输入核算截止日期!"_s);
        const Result<Costing::FifoRunResult> fifo = Costing::runFifo(m_db, {{7, 8}, range, 1});
        EXPECT_TRUE(fifo.wasRefused());
        EXPECT_EQ(fifo.error(), u"请输入核算截止日期!"_s);
        EXPECT_EQ(state(), before);
    }
}

TEST_F(CostRun, ARunRepeatedGivesTheSamePrices)
{
    ASSERT_TRUE(Costing::calcAverageOutPrice(m_db, Testing::CostRunMarch).ok());
    const QString once = state();
    ASSERT_TRUE(Costing::calcAverageOutPrice(m_db, Testing::CostRunMarch).ok());
    EXPECT_EQ(state(), once);
    EXPECT_EQ(text(u"SELECT count(*) FROM tblSystemInfo WHERE ftypeid = 45"_s), u"1"_s);

    const Costing::FifoRunRequest request{{8}, Testing::CostRunMarch, 1};
    ASSERT_TRUE(Costing::runFifo(m_db, request).ok());
    const QString fifo = state();
    EXPECT_NE(fifo, once) << "first-in-first-out prices cement otherwise";
    ASSERT_TRUE(Costing::runFifo(m_db, request).ok());
    EXPECT_EQ(state(), fifo);
}

// An issued item whose record is gone is still listed, without a code (so first), beside the items
// whose records follow it by id.
TEST_F(CostRun, AnIssuedItemWithoutItsRecordIsListedWithoutACode)
{
    ASSERT_TRUE(Db::execute(m_db, u"DELETE FROM icitem WHERE fitemid = 7"_s).ok());
    const Result<QList<Costing::IssuedItem>> items = Costing::issuedItems(m_db, Testing::CostRunMarch);
    ASSERT_TRUE(items.ok()) << qPrintable(items.error());
    ASSERT_EQ(items->size(), 2);
    EXPECT_EQ(items->at(0).itemId, 7);
    EXPECT_TRUE(items->at(0).number.isEmpty());
    EXPECT_EQ(items->at(1).itemId, 8);
    EXPECT_EQ(items->at(1).name, u"水泥"_s);
}

// Rebar is short (2 received, 3 issued): it fails and keeps its price, cement is priced and written,
// and the work rows show cement's walk for the user who ran it.
TEST_F(CostRun, AnItemThatCannotBePricedIsReportedAndTheOthersAreWritten)
{
    const Result<QList<Costing::IssuedItem>> items = Costing::issuedItems(m_db, Testing::CostRunMarch);
    ASSERT_TRUE(items.ok()) << qPrintable(items.error());
    ASSERT_EQ(items->size(), 2);
    EXPECT_EQ(items->at(0).number, u"01.007"_s) << "by code";
    EXPECT_EQ(items->at(1).name, u"水泥"_s);

    const auto rebarIssue = [&] {
        return Testing::rowsText(
            m_db,
            u"SELECT fprice, famount FROM icstockbillentry WHERE fitemid = 7 AND finterid = (SELECT max(finterid) "
            "FROM icstockbill)"_s);
    };
    const QString rebarBefore = rebarIssue();
    QList<Costing::FifoStep> steps;
    const Result<Costing::FifoRunResult> run = Costing::runFifo(m_db, {{7, 8}, Testing::CostRunMarch, 5},
                                                                [&](const Costing::FifoStep &step) { steps.append(step); });
    ASSERT_TRUE(run.ok()) << qPrintable(run.error());
    EXPECT_EQ(run->failed, QList<qint64>{7});
    EXPECT_EQ(run->priced, QList<qint64>{8});
    ASSERT_GE(steps.size(), 3);
    EXPECT_FALSE(steps.at(0).priced);
    EXPECT_EQ(steps.at(0).next, 1) << "cement is read next";
    EXPECT_TRUE(steps.at(1).priced);
    EXPECT_EQ(steps.at(1).next, -1);
    EXPECT_EQ(steps.last().phase, Costing::FifoStep::Phase::Writing);
    EXPECT_EQ(steps.last().done, steps.last().total);

    // Cement: on hand 8, issued 12: layers 10 at 30 (newest) and 10 at 10; the 12 take 10 at 10 and 2
    // at 30: 160 ÷ 12.
    EXPECT_EQ(
        text(u"SELECT fprice FROM icstockbillentry WHERE fitemid = 8 AND finterid = (SELECT max(finterid) FROM icstockbill)"_s)
            .toDouble(),
        Round(160.0 / 12.0, 9));
    EXPECT_EQ(rebarIssue(), rebarBefore) << "rebar keeps its price and amount";
    EXPECT_EQ(text(u"SELECT fvalue FROM tblSystemInfo WHERE ftypeid = 45"_s), u"2024-03-31"_s);
    EXPECT_EQ(text(u"SELECT count(*) FROM tblInInfo WHERE fuserid = 5"_s), u"2"_s);
    EXPECT_EQ(Testing::rowsText(m_db, u"SELECT foldqty FROM tblOutInfo WHERE fuserid = 5"_s), u"12.0"_s);
    EXPECT_EQ(text(u"SELECT group_concat(quote(fRedInfo)) FROM tblOutInfo WHERE fuserid = 5"_s), u"''"_s)
        << "nothing set off: empty text, not NULL";
}

// The run reads the items in the order of their ids, whatever the request's order: it reports each
// place of the request as its item is done, naming the place read next, and gives its result in the
// request's order; an item asked for twice is priced once and reported at both places.
TEST_F(CostRun, ARequestInAnyOrderIsReportedPlaceByPlace)
{
    QList<Costing::FifoStep> steps;
    const Result<Costing::FifoRunResult> run = Costing::runFifo(m_db, {{8, 7, 8}, Testing::CostRunMarch, 5},
                                                                [&](const Costing::FifoStep &step) { steps.append(step); });
    ASSERT_TRUE(run.ok()) << qPrintable(run.error());
    EXPECT_EQ(run->priced, (QList<qint64>{8, 8}));
    EXPECT_EQ(run->failed, QList<qint64>{7});
    ASSERT_EQ(steps.size(), 4);
    const auto place = [](const Costing::FifoStep &step) { return std::tuple(step.index, step.priced, step.next); };
    EXPECT_EQ(place(steps.at(0)), std::tuple(1, false, 0)) << "rebar first, cement next";
    EXPECT_EQ(place(steps.at(1)), std::tuple(0, true, -1));
    EXPECT_EQ(place(steps.at(2)), std::tuple(2, true, -1));
    EXPECT_EQ(steps.at(3).phase, Costing::FifoStep::Phase::Writing);
    EXPECT_EQ(steps.at(3).done, 1) << "cement's one issue line, written once";
    EXPECT_EQ(Testing::rowsText(m_db, u"SELECT foldqty FROM tblOutInfo WHERE fuserid = 5"_s), u"12.0"_s);
}

} // namespace
