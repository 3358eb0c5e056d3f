// Record ids beyond 32 bits and beyond a double's 53 bits: a look-up keeps its record's id as the
// number the id column holds, from the look-up list through the bill model to the stored row and back,
// and the bill counter ends in words.

#include "bills/core/billmodel.h"
#include "bills/core/codelookup.h"
#include "bills/core/codesearch.h"
#include "bills/core/tests/billfixtures.h"
#include "bills/core/tests/wholeids.h"
#include "common/db/counters.h"
#include "common/session/session.h"
#include "common/stock/stockrebuild.h"

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

using Bills::Role::Price;
using Bills::Role::Qty;

using Testing::WholeIds;

class RecordIds : public Testing::EngineTest
{
protected:
    void SetUp() override
    {
        Testing::EngineTest::SetUp();
        session().userType = 1;
    }

    Bills::CodeRecord found(int classId, const QString &code, const QVariant &warehouse = QVariant())
    {
        const auto record = Bills::checkItemNumber(m_db, Bills::CodeKind::ClassRecord, classId, code, warehouse);
        EXPECT_TRUE(record.ok() && record->has_value()) << qPrintable(code);
        return record.ok() && record->has_value() ? **record : Bills::CodeRecord();
    }

    // A transfer of 2 of the item from W2 to W1, each record taken from the look-up list as the
    // entry window takes it: the code of the match chosen, looked up when its field is left.
    Bills::BillModel transfer()
    {
        Bills::BillModel bill = entryModel(Testing::Transfer);
        bill.setDate(QDate(2024, 3, 5));
        bill.setRowCount(1);
        const auto chosen = [this](int classId, const QString &typed) {
            const auto matches = Bills::searchCodes(m_db, Bills::CodeKind::ClassRecord, classId, typed);
            EXPECT_TRUE(matches.ok() && matches->size() == 1) << qPrintable(typed);
            return matches.ok() && !matches->isEmpty() ? matches->first().record : Bills::RecordRef();
        };
        const Bills::RecordRef w1 = chosen(4, u"一号"_s);
        const Bills::RecordRef w2 = chosen(4, u"二号"_s);
        bill.setHeaderRecord(bill.layout().headerFieldIndex(u"fstockid1"_s), found(4, w1.code).record);
        bill.setHeaderRecord(bill.layout().headerFieldIndex(u"fstockid2"_s), found(4, w2.code).record);
        const Bills::RecordRef item = chosen(3, u"大号"_s);
        bill.takeItem(0, found(3, item.code, bill.outgoingWarehouse()), Bills::ItemPricing{});
        bill.setCell(0, bill.layout().roleColumn(Qty), Bills::BillCell::number(2));
        return bill;
    }

    // Current stock as stored and as a rebuild from the bills computes it, each as text.
    std::pair<QString, QString> stockAndRebuild()
    {
        const auto text = [](const Result<QList<Stock::StockRow>> &rows) {
            QStringList lines;
            for (const Stock::StockRow &row : *rows)
                lines.append(u"%1@%2:%3:%4"_s.arg(row.itemId).arg(row.stockId.toLongLong()).arg(row.qty).arg(row.amount));
            return lines.join(u',');
        };
        return {text(Stock::readTimeStock(m_db)), text(Stock::computeCurrentStock(m_db))};
    }
};

TEST_F(RecordIds, ALookUpChosenFromTheListReachesTheStoredRowAsTheSameId)
{
    for (const WholeIds &c : Testing::WholeIdCases) {
        SCOPED_TRACE(c.name);
        Testing::addWholeIdRecords(m_db, c);

        // The list offers each record with its id as stored.
        const auto items = Bills::searchCodes(m_db, Bills::CodeKind::ClassRecord, 3, u"01.9"_s);
        ASSERT_TRUE(items.ok() && items->size() == 1);
        EXPECT_EQ(items->first().record, (Bills::RecordRef{c.item, u"01.901"_s, u"大号钢"_s}));

        Bills::BillModel bill = transfer();
        EXPECT_EQ(bill.outgoingWarehouse().toLongLong(), c.sending);
        EXPECT_EQ(bill.cell(0, bill.layout().roleColumn(Price)).number(), 10) << "the book cost of the sending warehouse";
        Bills::BillContext context(Testing::Transfer);
        const Result<Bills::SavedBill> saved = bill.save(*m_engine, context, Testing::saveOptions(), Testing::keepTheBill);
        ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());

        EXPECT_TRUE(Testing::storedUnderWholeIds(m_db, c));
        EXPECT_EQ(value(u"SELECT fitemid FROM icstockbillentry"_s).toLongLong(), c.item);
        const auto [stored, rebuilt] = stockAndRebuild();
        EXPECT_EQ(stored, rebuilt);

        // Loaded again, the bill names the same records, and saved unchanged it stores them again.
        Bills::BillModel loaded = entryModel(Testing::Transfer);
        context.mode = Bills::BillMode::Modify;
        ASSERT_TRUE(loaded.load(m_db, context).ok());
        EXPECT_EQ(loaded.cell(0, 1).record, (Bills::RecordRef{c.item, u"01.901"_s, u"大号钢"_s}));
        EXPECT_EQ(loaded.headerValue(loaded.layout().headerFieldIndex(u"fstockid2"_s)).record,
                  (Bills::RecordRef{c.sending, u"W2"_s, u"二号库"_s}));
        EXPECT_EQ(loaded.outgoingWarehouse().toLongLong(), c.sending);
        ASSERT_TRUE(loaded.save(*m_engine, context, Testing::saveOptions(), Testing::keepTheBill).ok());
        EXPECT_EQ(value(u"SELECT count(*) FROM icstockbillentry WHERE fitemid = ?"_s, {c.item}).toInt(), 1);
        EXPECT_EQ(value(u"SELECT count(*) FROM icstockbill WHERE fstockid2 = ?"_s, {c.sending}).toInt(), 1);
        Testing::removeWholeIdRecords(m_db, c);
    }
}

// Two warehouses whose ids differ only beyond a double's precision are two warehouses.
TEST_F(RecordIds, WarehousesApartOnlyBeyondADoubleAreNotTheSame)
{
    const WholeIds &c = Testing::WholeIdCases[1];
    Testing::addWholeIdRecords(m_db, c);
    Bills::BillModel bill = transfer();
    bill.setHeaderRecord(bill.layout().headerFieldIndex(u"fstockid1"_s), {c.sending - 1, u"W0"_s, u"零号库"_s});
    EXPECT_TRUE(bill.validate(Bills::BillMode::New, Testing::saveOptions()).ok());
    bill.setHeaderRecord(bill.layout().headerFieldIndex(u"fstockid1"_s), found(4, u"W2"_s).record);
    EXPECT_EQ(Testing::refusalOf(bill.validate(Bills::BillMode::New, Testing::saveOptions())),
              Bills::BillRefusal::SameWarehouses);
}

// A bill id beyond 32 bits comes back whole; the counter at its end refuses the save in words and
// nothing is written: no bill, no number taken, no stock moved, the counter as it was.
TEST_F(RecordIds, TheBillCounterGoesOnBeyond32BitsAndEndsInWords)
{
    Testing::addWholeIdRecords(m_db, WholeIds{"", 7, 202, 203});
    setNextBillId(Q_INT64_C(4294967301));
    Bills::BillModel bill = transfer();
    Bills::BillContext context(Testing::Transfer);
    const Result<Bills::SavedBill> saved = bill.save(*m_engine, context, Testing::saveOptions(), Testing::keepTheBill);
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
    EXPECT_EQ(saved->interId, Q_INT64_C(4294967301));
    EXPECT_EQ(context.billId, Q_INT64_C(4294967301));
    EXPECT_EQ(value(u"SELECT count(*) FROM icstockbillentry WHERE finterid = 4294967301"_s).toInt(), 1);

    exec(u"UPDATE tblMaxNum SET fmaxnum = 9223372036854775806 WHERE ftablename = 'ICStockBill'"_s);
    Bills::BillModel last = transfer();
    Bills::BillContext lastContext(Testing::Transfer);
    const Result<Bills::SavedBill> atLast = last.save(*m_engine, lastContext, Testing::saveOptions(), Testing::keepTheBill);
    ASSERT_TRUE(atLast.ok()) << qPrintable(atLast.error());
    EXPECT_EQ(atLast->interId, Q_INT64_C(9223372036854775807));

    const QString before = snapshot();
    for (int again = 0; again < 2; ++again) {
        Bills::BillModel refused = transfer();
        Bills::BillContext refusedContext(Testing::Transfer);
        const Result<Bills::SavedBill> outcome = refused.save(*m_engine, refusedContext, Testing::saveOptions(),
                                                              Testing::keepTheBill);
        ASSERT_FALSE(outcome.ok());
        EXPECT_EQ(outcome.kind(), Failure::Refused);
        EXPECT_EQ(Testing::refusalOf(outcome), Bills::BillRefusal::None) << "none of the refusals the window acts on";
        EXPECT_EQ(outcome.error(), u"内码已用到最大值 9223372036854775807，不能再增加新的单据!"_s);
        EXPECT_EQ(refusedContext.billId, 0);
        EXPECT_EQ(snapshot(), before);
    }
    // Once the last bill is deleted its id is not given again.
    exec(u"DELETE FROM icstockbillentry WHERE finterid = 9223372036854775807"_s);
    exec(u"DELETE FROM icstockbill WHERE finterid = 9223372036854775807"_s);
    EXPECT_EQ(Db::nextId(m_db, Db::CounterBills).error(), Db::counterAtEndMessage(Db::CounterBills));
}

} // namespace
