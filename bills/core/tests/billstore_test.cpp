/*
 * Creates and changes bills through Stock::insertBill and Stock::updateBill and checks what lands
 * in the header, line, stock and counter tables. It covers numbering, refused columns and
 * duplicate numbers, the stock effect of replacing a bill, and the states in which a change is
 * refused. The last test posts a transfer first and then asks which items it left below zero.
 */
#include "bills/core/billstate.h"
#include "bills/core/billstore.h"
#include "bills/core/tests/billdrafts.h"
#include "common/stock/stockposting.h"
#include "common/testsupport/accountsetfixture.h"

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

using Testing::Receipt;
using Testing::Issue;
using Testing::Transfer;

using SavingBills = Testing::AccountSetTest;

TEST_F(SavingBills, ANewBillGetsItsIdNumberLinesAndStock)
{
    // The pattern is filled from the bill's date and the next serial: 年月 becomes 2403, and 序号
    // becomes 41 + 1 padded to four digits, which gives RK24030042.
    exec(u"UPDATE tblMaxBillNo SET fPreLetter = 'RK年月序号', fbillno = 41, flength = 4 WHERE ftypeid = 1"_s);
    Stock::BillDraft draft = Testing::billDraft(Receipt, 200, 0, {{7, 10, 100}, {8, 2, 30}});
    draft.headerFields.append({u"fexplanation"_s, u"钢筋进场"_s});
    const Result<Stock::SavedBill> saved = Stock::insertBill(m_db, draft, {});
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
    EXPECT_EQ(saved->interId, 1) << "no counter row yet";
    EXPECT_EQ(saved->billNo, u"RK24030042"_s);
    EXPECT_EQ(value(u"SELECT fbillno || '|' || fBillNumber || '|' || fdate || '|' || fyear || '|' || fperiod || '|' || fexplanation "
                    "FROM icstockbill WHERE finterid = 1"_s)
                  .toString(),
              u"RK24030042|0042|2024-03-05|2024|3|钢筋进场"_s);
    EXPECT_EQ(value(u"SELECT group_concat(fentryid || ':' || forderid, ',') FROM icstockbillentry WHERE finterid = 1"_s).toString(),
              u"1:1,2:2"_s);
    EXPECT_EQ(value(u"SELECT fqty FROM tblTimeStock WHERE fitemid = 7 AND fstockid = 200"_s).toDouble(), 10.0);
    EXPECT_EQ(value(u"SELECT fmaxnum FROM tblMaxNum WHERE ftablename = 'ICStockBill'"_s).toInt(), 1);
}

TEST_F(SavingBills, ATypedNumberThatAnotherBillHasIsRefused)
{
    // The number is typed in through the options instead of generated. The second bill is of
    // another kind, so numbers must be unique across kinds, not just within one.
    ASSERT_TRUE(Stock::insertBill(m_db, Testing::billDraft(Receipt, 200, 0, {{7, 1, 1}}), {false, u"A-1"_s}).ok());
    const Result<Stock::SavedBill> again = Stock::insertBill(m_db, Testing::billDraft(Issue, 200, 0, {{7, 1, 1}}), {false, u"A-1"_s});
    EXPECT_EQ(again.error(), u"单据编号不能重复!"_s);
}

TEST_F(SavingBills, UnknownOrReservedColumnsAreRefusedBeforeAnythingIsWritten)
{
    // A column that doesn't exist, one that the state commands manage, and a text that is SQL
    // rather than a column name. Header field names come from the caller, so each has to be
    // refused before a row is written.
    const QString badColumns[] = {u"fNoSuchColumn"_s, u"fstatus"_s, u"fqty = 0; --"_s};
    for (const QString &column : badColumns) {
        Stock::BillDraft draft = Testing::billDraft(Receipt, 200, 0, {{7, 1, 1}});
        draft.headerFields.append({column, 1});
        EXPECT_FALSE(Stock::insertBill(m_db, draft, {}).ok()) << qPrintable(column);
    }
    EXPECT_EQ(value(u"SELECT count(*) FROM icstockbill"_s).toInt(), 0);
}

TEST_F(SavingBills, AChangeMovesTheOldEffectBackAndKeepsLineIds)
{
    // Nothing was received beforehand, so warehouse 200 goes to -10 and -1: saving doesn't itself
    // refuse negative stock.
    const Result<Stock::SavedBill> saved = Stock::insertBill(m_db, Testing::billDraft(Transfer, 201, 200, {{7, 10, 100}, {8, 1, 5}}), {});
    ASSERT_TRUE(saved.ok());
    // The same bill sent from another warehouse, its second line dropped and a new line added.
    Stock::BillDraft changed = Testing::billDraft(Transfer, 201, 202, {{7, 4, 40}, {9, 2, 20}}, QDate(2024, 4, 2));
    changed.lines[0].entryId = 1;
    ASSERT_TRUE(Stock::updateBill(m_db, saved->interId, changed, u"DB-CHANGED"_s, false).ok());
    // No row for warehouse 200 or item 8 remains, because moving the old effect back brought them
    // to zero. What's left is the new transfer alone: 4 and 2 into 201, out of 202.
    EXPECT_EQ(value(u"SELECT group_concat(fitemid || ':' || fstockid || ':' || fqty, ',') FROM "
                    "(SELECT * FROM tblTimeStock ORDER BY fitemid, fstockid)"_s)
                  .toString(),
              u"7:201:4.0,7:202:-4.0,9:201:2.0,9:202:-2.0"_s);
    EXPECT_EQ(value(u"SELECT group_concat(fentryid, ',') FROM icstockbillentry WHERE finterid = ?"_s, {saved->interId}).toString(),
              u"1,3"_s);
    // The period stays 3 although the new date is in April, so a change of date doesn't move the
    // bill to another period.
    EXPECT_EQ(value(u"SELECT fbillno || '|' || fdate || '|' || fperiod FROM icstockbill"_s).toString(), u"DB-CHANGED|2024-04-02|3"_s);
}

TEST_F(SavingBills, CheckedOrCancelledBillsCannotBeChanged)
{
    const int checked = Stock::insertBill(m_db, Testing::billDraft(Receipt, 200, 0, {{7, 1, 1}}), {})->interId;
    const int cancelled = Stock::insertBill(m_db, Testing::billDraft(Receipt, 200, 0, {{7, 1, 1}}), {})->interId;
    ASSERT_TRUE(Stock::checkBill(m_db, {checked}, 1).ok());
    ASSERT_TRUE(Stock::cancelBill(m_db, {cancelled}).ok());
    const Stock::BillDraft draft = Testing::billDraft(Receipt, 200, 0, {{7, 5, 5}});
    EXPECT_EQ(Stock::updateBill(m_db, checked, draft, u"X"_s, false).error(), u"该单据已经审核,不能修改,操作不成功"_s);
    EXPECT_EQ(Stock::updateBill(m_db, cancelled, draft, u"X"_s, false).error(), u"该单据已经作废,不能修改,操作不成功！"_s);
    EXPECT_EQ(Stock::updateBill(m_db, 999, draft, u"X"_s, false).error(), u"数据读取错误!"_s);
    // Of the two receipts of 1, the cancelled one no longer counts. Had a refused change been
    // posted, its quantity of 5 would show here.
    EXPECT_EQ(value(u"SELECT fqty FROM tblTimeStock WHERE fitemid = 7"_s).toDouble(), 1.0);
}

TEST_F(SavingBills, TheNegativeStockCheckListsWhatTheBillTakesBelowZero)
{
    exec(u"INSERT INTO icitem (fitemid, fnumber, fname, fmodel, funit) VALUES (7, '01.001', '螺纹钢', 'HRB400 Φ12', '吨')"_s);
    // After the transfer, item 7 stands at 3 - 5 = -2 and item 8 at 9 - 2 = 7 in the sending
    // warehouse, so only item 7 belongs in the list.
    ASSERT_TRUE(Stock::insertBill(m_db, Testing::billDraft(Receipt, 200, 0, {{7, 3, 30}, {8, 9, 9}}), {}).ok());
    const Result<Stock::SavedBill> transfer =
        Stock::insertBill(m_db, Testing::billDraft(Transfer, 201, 200, {{7, 5, 50}, {8, 2, 2}}), {});
    ASSERT_TRUE(transfer.ok());
    // Has to run after the transfer is posted: stockQty is what remains once billQty has been
    // taken off, not the stock before it.
    const Result<QList<Stock::NegativeStockRow>> negative = Stock::negativeStockAfterPosting(m_db, transfer->interId);
    ASSERT_TRUE(negative.ok()) << qPrintable(negative.error());
    ASSERT_EQ(negative->size(), 1) << "the receiving warehouse and items still in stock are not listed";
    EXPECT_EQ(negative->first().number, u"01.001"_s);
    EXPECT_EQ(negative->first().billQty, 5.0);
    EXPECT_EQ(negative->first().stockQty, -2.0);
}

} // namespace
