// Current stock is what a rebuild gives after any sequence of bill work and cost runs: seeded random
// sequences of saves (receipts, issues, transfers, stocktakes, red bills, issues that empty a
// warehouse at a stale price), changes, deletes, cancels and uncancels, weighted-average runs and
// first-in-first-out runs over random ranges and items, checked against a rebuild after every step.
// The quantity and amount columns keep four decimals in a set that shows two, and some figures are
// of the fourth decimal alone.

#include "main/core/costing/averagerun.h"
#include "main/core/costing/fiforun.h"

#include "bills/core/billengine.h"
#include "bills/core/tests/billfixtures.h"
#include "main/core/costing/tests/changedbill.h"
#include "main/core/costing/tests/costruntesting.h"
#include "testsupport/goldentable.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

// The items and warehouses of Testing::CostRunBasics.
const QList<int> SequenceItems{7, 8, 9};
const QList<int> SequenceWarehouses{200, 201};
constexpr int SequenceSteps = 45;

class CostRunSequence : public Testing::AccountSetTest, public ::testing::WithParamInterface<quint32>
{
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        exec(u"UPDATE tblSystemInfo SET fvalue = '2' WHERE ftypeid = 8"_s);
        exec(u"UPDATE tblBillInfoEntry SET fNumberDec = 4 WHERE fFieldName IN ('fqty', 'famount')"_s);
        ASSERT_TRUE(Testing::madeScenario(m_db, Testing::CostRunBasics));
        m_engine = std::make_unique<Bills::BillEngine>(m_db);
        m_random.seed(GetParam());
    }
    void TearDown() override
    {
        m_engine.reset();
        AccountSetTest::TearDown();
    }

    template<typename T> const T &pick(const QList<T> &from) { return from.at(int(m_random.bounded(int(from.size())))); }
    int between(int low, int high) { return low + int(m_random.bounded(high - low + 1)); }
    // A date of the first quarter of 2024.
    QDate day() { return QDate(2024, 1, 1).addDays(between(0, 90)); }
    // A quantity in halves, of four decimals, or of the fourth decimal alone (shown as 0.00); an
    // amount at a price of 1.00 to 50.00, to four decimals.
    double quantity()
    {
        switch (between(0, 3)) {
        case 0:
            return between(1, 9) / 10000.0;
        case 1:
            return between(1, 200000) / 10000.0;
        default:
            return between(1, 40) / 2.0;
        }
    }
    double amountOf(double qty) { return std::round(qty * between(100, 5000) * 100) / 10000.0; }
    QList<int> bills(const QString &where)
    {
        QList<int> ids;
        Result<QSqlQuery> rows = Db::select(m_db, u"SELECT finterid FROM icstockbill WHERE "_s + where + u" ORDER BY finterid"_s);
        while (rows && rows->next())
            ids.append(rows->value(0).toInt());
        return ids;
    }

    // One step of the sequence; what it did, for the message of a failure.
    QString step()
    {
        const int roll = between(0, 99);
        if (roll < 45)
            return saveBill();
        if (roll < 55)
            return emptyAWarehouse();
        if (roll < 70)
            return changeABill();
        if (roll < 85)
            return runWeightedAverage();
        return runFifo();
    }

    QString saveBill()
    {
        const int type = pick(QList<int>{Testing::Receipt, Testing::Receipt, Testing::Issue, Testing::Issue, Testing::Transfer,
                                         Testing::Stocktake});
        const int stock1 = pick(SequenceWarehouses);
        const int stock2 = type == Testing::Transfer ? (stock1 == 200 ? 201 : 200) : 0;
        const bool red = type != Testing::Transfer && type != Testing::Stocktake && between(0, 9) == 0;
        QList<Testing::TestLine> lines;
        for (int k = between(1, 3); k > 0; --k) {
            double qty = quantity();
            if (red || (type == Testing::Stocktake && between(0, 1) == 0))
                qty = -qty;
            lines.append({pick(SequenceItems), qty, amountOf(qty)});
        }
        Bills::BillDraft draft = Testing::billDraft(type, stock1, stock2, lines, day());
        draft.rob = red ? 1 : 0;
        const Result<Bills::SavedBill> saved = m_engine->insertBill(draft, Testing::saveOptions(), Testing::keepTheBill);
        EXPECT_TRUE(saved.ok()) << qPrintable(saved.error());
        return u"save %1 of type %2%3"_s.arg(saved ? saved->interId : 0).arg(type).arg(red ? u" (red)"_s : QString());
    }

    // An issue or a transfer of all an item holds in a warehouse, at a price of its own: the row is left
    // with quantity 0 and an amount.
    QString emptyAWarehouse()
    {
        const int item = pick(SequenceItems);
        const int stock = pick(SequenceWarehouses);
        const double sum = value(u"SELECT ifnull(sum(fqty), 0) FROM tblTimeStock WHERE fitemid = ? AND fstockid = ?"_s,
                                 {item, stock})
                               .toDouble();
        // All of it as its column shows it, at four decimals: a sum may be off by a residue.
        const double held = std::round(sum * 10000) / 10000;
        if (held <= 0)
            return saveBill();
        const bool transfer = between(0, 1) == 0;
        const Bills::BillDraft draft = transfer
            ? Testing::billDraft(Testing::Transfer, stock == 200 ? 201 : 200, stock, {{item, held, amountOf(held)}}, day())
            : Testing::billDraft(Testing::Issue, stock, 0, {{item, held, amountOf(held)}}, day());
        const Result<Bills::SavedBill> saved = m_engine->insertBill(draft, Testing::saveOptions(), Testing::keepTheBill);
        EXPECT_TRUE(saved.ok()) << qPrintable(saved.error());
        return u"empty item %1 in %2 by bill %3"_s.arg(item).arg(stock).arg(saved ? saved->interId : 0);
    }

    QString changeABill()
    {
        const QList<int> open = bills(u"fcancellation = 0"_s);
        const QList<int> cancelled = bills(u"fcancellation = 1"_s);
        const int roll = between(0, 3);
        if (roll == 0 && !cancelled.isEmpty()) {
            const int bill = pick(cancelled);
            EXPECT_TRUE(m_engine->unCancelBill({bill}, nullptr, Testing::saveOptions(), Testing::keepTheBill).ok());
            return u"uncancel %1"_s.arg(bill);
        }
        if (open.isEmpty())
            return saveBill();
        const int bill = pick(open);
        if (roll == 1) {
            EXPECT_TRUE(m_engine->deleteBill({bill}, nullptr, Testing::saveOptions(), Testing::keepTheBill).ok());
            return u"delete %1"_s.arg(bill);
        }
        if (roll == 2) {
            EXPECT_TRUE(m_engine->cancelBill({bill}, nullptr, Testing::saveOptions(), Testing::keepTheBill).ok());
            return u"cancel %1"_s.arg(bill);
        }
        const double qty = quantity();
        const Result<Bills::BillDraft> draft = Testing::changedBillDraft(m_db, bill, qty);
        EXPECT_TRUE(draft.ok()) << qPrintable(draft.error());
        if (draft)
            EXPECT_TRUE(m_engine->updateBill(bill, *draft, Testing::saveOptions(), Testing::keepTheBill).ok());
        return u"change %1 to %2"_s.arg(bill).arg(qty);
    }

    Costing::DateRange range()
    {
        const QDate start = day();
        return {between(0, 3) == 0 ? QDate() : start, start.addDays(between(0, 60))};
    }

    QString runWeightedAverage()
    {
        const Costing::DateRange dates = range();
        const Status run = Costing::calcAverageOutPrice(m_db, dates);
        EXPECT_TRUE(run.ok()) << qPrintable(run.error());
        return u"weighted average %1 to %2"_s.arg(dates.start.toString(Qt::ISODate), dates.end.toString(Qt::ISODate));
    }

    QString runFifo()
    {
        Costing::DateRange dates = range();
        if (!dates.start.isValid())
            dates.start = QDate(2024, 1, 1);
        const Result<QList<Costing::IssuedItem>> issued = Costing::issuedItems(m_db, dates);
        EXPECT_TRUE(issued.ok()) << qPrintable(issued.error());
        Costing::FifoRunRequest request{{}, dates, 1};
        for (const Costing::IssuedItem &item : issued ? *issued : QList<Costing::IssuedItem>()) {
            if (between(0, 3) != 0)
                request.itemIds.append(item.itemId);
        }
        const Result<Costing::FifoRunResult> run = Costing::runFifo(m_db, request);
        EXPECT_TRUE(run.ok()) << qPrintable(run.error());
        return u"first in, first out %1 to %2 of %3 items"_s
            .arg(dates.start.toString(Qt::ISODate), dates.end.toString(Qt::ISODate))
            .arg(request.itemIds.size());
    }

    std::unique_ptr<Bills::BillEngine> m_engine;
    QRandomGenerator m_random;
};

TEST_P(CostRunSequence, CurrentStockIsARebuildAfterEveryStep)
{
    QStringList done;
    for (int k = 0; k < SequenceSteps; ++k) {
        done.append(step());
        ASSERT_TRUE(Testing::stockIsARebuild(m_db)) << "seed " << GetParam() << ", after: " << qPrintable(done.join(u"; "));
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, CostRunSequence, ::testing::Range(quint32(1), quint32(13)));

} // namespace
