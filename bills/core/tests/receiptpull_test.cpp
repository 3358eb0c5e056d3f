// Lines of goods receipts pulled into a transfer bill, and the batches the batch picker lists.

#include "bills/core/batchnumbers.h"
#include "bills/core/billmodel.h"
#include "bills/core/entrylayout.h"
#include "bills/core/receiptpull.h"
#include "bills/core/tests/billfixtures.h"

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

using Bills::Role::Amount;
using Bills::Role::ItemCode;
using Bills::Role::ItemName;
using Bills::Role::Price;
using Bills::Role::Qty;
using Bills::Role::Unit;

// Each test follows one path: receipt() stores a bill through the engine, entry() finds the stored
// id of one of its lines, pull() sends chosen ids through selection, reading and writing into a
// transfer model, and row() turns a model row into text to compare.
class ReceiptPull : public Testing::EngineTest
{
protected:
    void SetUp() override
    {
        // The two items are the ones the expected rows name: 7 is counted in 吨 and 8 in 袋.
        // Changing a name, code or unit here changes the text expected from row() in the tests
        // below.
        Testing::EngineTest::SetUp();
        exec(u"INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid, fisdetail, fislock) VALUES "
             "(7, '01.007', '螺纹钢', 3, 1, 0), (8, '01.008', '水泥', 3, 1, 0)"_s);
        exec(u"INSERT INTO icitem (fitemid, fnumber, fname, fmodel, funit) VALUES "
             "(7, '01.007', '螺纹钢', 'HRB400', '吨'), (8, '01.008', '水泥', 'P.O 42.5', '袋')"_s);
    }

    // Twenty rows leave room for the few lines most tests pull. The test of the growing grid sets
    // a smaller count itself, and the test of an empty choice expects these twenty to remain.
    Bills::BillModel transfer()
    {
        Bills::BillModel model = entryModel(Testing::Transfer);
        model.setRowCount(20);
        return model;
    }
    // A receipt into `warehouse`, red when asked (its lines are then stored negated).
    int receipt(int warehouse, const QList<Testing::TestLine> &lines, bool red = false)
    {
        QList<Testing::TestLine> stored = lines;
        // Quantity and amount change sign together, so their quotient stays positive: 2 for 70 is
        // stored as -2 for -70, which is still 35 each.
        if (red) {
            for (Testing::TestLine &line : stored) {
                line.qty = -line.qty;
                line.amount = -line.amount;
            }
        }
        Bills::BillDraft draft = Testing::billDraft(Testing::Receipt, warehouse, 0, stored);
        draft.rob = red ? 1 : 0;
        return save(draft);
    }
    // Orders count from 1 in the sequence the lines were given to receipt(). The selection takes
    // the line's fentryid, not its order, so tests must look the id up after saving.
    int entry(int interId, int order)
    {
        return value(u"SELECT fentryid FROM icstockbillentry WHERE finterid = ? AND forderid = ?"_s, {interId, order}).toInt();
    }
    Bills::PullOutcome pull(Bills::BillModel &model, const QString &bills, const QString &entries)
    {
        // A failed selection or reading is recorded as a test failure and the next stage then gets
        // an empty list, so a failed result is never dereferenced. A refusal by the last stage is
        // left in the returned outcome for the caller to check.
        const auto chosen = Bills::receiptSelection(bills, entries);
        EXPECT_TRUE(chosen.ok()) << qPrintable(chosen.error());
        const auto lines = Bills::readReceiptLines(m_db, chosen.ok() ? *chosen : QList<Bills::ReceiptLine>());
        EXPECT_TRUE(lines.ok()) << qPrintable(lines.error());
        return Bills::pullReceiptLines(m_db, model, lines.ok() ? *lines : Bills::ViewRows());
    }
    // A row as "code|name|unit|qty|price|amount".
    QString row(const Bills::BillModel &model, int row)
    {
        const Bills::BillLayout &layout = model.layout();
        QStringList texts;
        // Cells are found by role, so the text keeps this order wherever the layout places the
        // columns.
        for (const int role : {ItemCode, ItemName, Unit, Qty, Price, Amount})
            texts.append(Testing::cellText(model.cell(row, layout.roleColumn(role))));
        return texts.join(u'|');
    }
};

TEST_F(ReceiptPull, TheSelectionIsTwoAlignedListsOfIdsEachLineOnce)
{
    // The lists pair by position into 5/11, 3/7, 5/12 and 5/11. The last pair repeats the first
    // and is dropped, while the others keep the order in which they were chosen; bill 5 may appear
    // twice because its lines differ.
    const auto chosen = Bills::receiptSelection(u"5,3,5,5"_s, u"11,7,12,11"_s);
    ASSERT_TRUE(chosen.ok());
    EXPECT_EQ(*chosen, (QList<Bills::ReceiptLine>{{5, 11}, {3, 7}, {5, 12}}));
    EXPECT_TRUE(Bills::receiptSelection(QString(), QString())->isEmpty());
    EXPECT_FALSE(Bills::receiptSelection(u"5,3"_s, u"11"_s).ok()) << "lists that do not pair";
    EXPECT_FALSE(Bills::receiptSelection(u"5) or (1=1"_s, u"11"_s).ok()) << "ids only";
    // A bill id beyond 32 bits is taken whole, not as the receipt its lower bits name.
    const auto far = Bills::receiptSelection(u"4294967338,42"_s, u"1,1"_s);
    ASSERT_TRUE(far.ok()) << qPrintable(far.error());
    // 4294967338 is 2^32 + 42. Cut to 32 bits it would equal the second pair, and the two would
    // merge into one line.
    EXPECT_EQ(*far, (QList<Bills::ReceiptLine>{{(qint64(1) << 32) + 42, 1}, {42, 1}}));
}

TEST_F(ReceiptPull, LinesArriveByReceiptAndLineOrderWithPositiveValuesAndTheLastHeader)
{
    const int first = receipt(Testing::MainWarehouse, {{7, 10, 1000}, {8, 4, 120}});
    const int second = receipt(Testing::SiteWarehouse, {{8, 2, 70}}, true);
    // The expected rows rest on the first receipt having the lower id.
    ASSERT_LT(first, second);
    Bills::BillModel model = transfer();
    // Chosen in another order than they arrive.
    const Bills::PullOutcome pulled = pull(model, u"%1,%2,%2"_s.arg(second).arg(first),
                                           u"%1,%2,%3"_s.arg(entry(second, 1)).arg(entry(first, 2)).arg(entry(first, 1)));
    ASSERT_TRUE(pulled.ok()) << qPrintable(pulled.error);
    EXPECT_EQ(pulled.firstRow, 0);
    EXPECT_EQ(pulled.rowsWritten, 3);
    EXPECT_EQ(row(model, 0), u"01.007|螺纹钢|吨|10|100|1000"_s);
    EXPECT_EQ(row(model, 1), u"01.008|水泥|袋|4|30|120"_s);
    EXPECT_EQ(row(model, 2), u"01.008|水泥|袋|2|35|70"_s) << "a red line arrives positive";
    // row() compares only shown text; the code cell must also carry the item's record with its id.
    EXPECT_EQ(model.cell(0, model.layout().roleColumn(ItemCode)).record.id, 7);
    EXPECT_EQ(model.cell(0, model.layout().roleColumn(ItemCode)).record.code, u"01.007"_s);
    EXPECT_EQ(model.entryId(0), 0) << "nothing refers back to the receipt";

    // The receiving warehouse, shared by name with the receipt view, is the last line's; the
    // sending one has no namesake and stays empty.
    const Bills::HeaderValue &receiving = model.headerValue(model.layout().headerFieldIndex(u"fstockid1"_s));
    // 201 comes from the second receipt, whose line is written last although it was chosen first.
    EXPECT_EQ(receiving.record.id, 201);
    EXPECT_EQ(receiving.record.code, u"002"_s);
    EXPECT_EQ(receiving.record.name, u"工地仓库"_s);
    EXPECT_FALSE(model.headerValue(model.layout().headerFieldIndex(u"fstockid2"_s)).holdsRecord);
}

TEST_F(ReceiptPull, ASecondPullAppendsAfterTheLastItemAndWritesOverALineWithoutItem)
{
    const int bill = receipt(Testing::MainWarehouse, {{7, 10, 1000}});
    Bills::BillModel model = transfer();
    ASSERT_TRUE(pull(model, QString::number(bill), QString::number(entry(bill, 1))).ok());
    ASSERT_TRUE(pull(model, QString::number(bill), QString::number(entry(bill, 1))).ok());
    EXPECT_EQ(row(model, 1), row(model, 0)) << "the same line pulled twice gives two lines";

    // A line with a remark but no item is written over.
    const int memo = model.layout().roleColumn(Amount) + 2;
    // Rows 0 and 1 hold the two pulled lines, so the remark sits directly after the last item. If
    // it counted as a line, the third pull would start at row 3.
    model.setCell(2, memo, Bills::BillCell::text(u"备注"_s));
    const Bills::PullOutcome third = pull(model, QString::number(bill), QString::number(entry(bill, 1)));
    EXPECT_EQ(third.firstRow, 2);
    EXPECT_EQ(row(model, 2), u"01.007|螺纹钢|吨|10|100|1000"_s);
}

TEST_F(ReceiptPull, TheGridGrowsSoThatSixRowsStayBelowTheLineWritten)
{
    const int bill = receipt(Testing::MainWarehouse, {{7, 1, 10}, {7, 2, 20}, {7, 3, 30}, {8, 4, 40}, {8, 5, 50}});
    Bills::BillModel model = transfer();
    // With the twenty rows of transfer() the growth would not show. Five lines fill rows 0 to 4,
    // and the grid must go from 7 rows to 12, leaving rows 5 to 11 below the last line.
    model.setRowCount(7);
    QStringList entries;
    for (int order = 1; order <= 5; ++order)
        entries.append(QString::number(entry(bill, order)));
    // The bill's id is repeated five times, since the selection needs one bill id for each line
    // id.
    const Bills::PullOutcome pulled = pull(model, QStringList(5, QString::number(bill)).join(u','), entries.join(u','));
    EXPECT_EQ(pulled.rowsWritten, 5);
    EXPECT_EQ(model.rowCount(), 12);
    EXPECT_EQ(row(model, 4), u"01.008|水泥|袋|5|10|50"_s);
}

TEST_F(ReceiptPull, AValueThatIsNoNumberEndsThePullAndKeepsTheLinesBefore)
{
    const int bill = receipt(Testing::MainWarehouse, {{7, 1, 10}, {8, 2, 20}});
    // The text is put in by SQL after the save, because a TestLine carries its quantity as a
    // number.
    exec(u"UPDATE icstockbillentry SET fqty = 'viel' WHERE finterid = ? AND forderid = 2"_s, {bill});
    Bills::BillModel model = transfer();
    const Bills::PullOutcome pulled = pull(model, u"%1,%1"_s.arg(bill), u"%1,%2"_s.arg(entry(bill, 1)).arg(entry(bill, 2)));
    EXPECT_FALSE(pulled.ok());
    EXPECT_TRUE(pulled.error.contains(u"viel"_s)) << qPrintable(pulled.error);
    // The first line is written before the second fails, and it is not taken back: a failed
    // outcome can still have changed the model, and rowsWritten tells by how much.
    EXPECT_EQ(pulled.rowsWritten, 1);
    EXPECT_EQ(row(model, 0), u"01.007|螺纹钢|吨|1|10|10"_s);
}

TEST_F(ReceiptPull, NothingChosenChangesNothing)
{
    Bills::BillModel model = transfer();
    // An empty choice is a success with no lines, not an error, and the grid neither grows nor
    // shrinks.
    const Bills::PullOutcome pulled = pull(model, QString(), QString());
    EXPECT_TRUE(pulled.ok());
    EXPECT_EQ(pulled.rowsWritten, 0);
    EXPECT_EQ(model.lineCount(), 0);
    EXPECT_EQ(model.rowCount(), 20);
}

class BatchNumbers : public Testing::EngineTest
{ };

// Rows are not summed by batch: the two B1 rows differ in warehouse and unit and both appear. The
// row with neither unit nor batch must still be listed, and item 8's A0 must stay out. An item
// without stock gives an empty list, not an error.
TEST_F(BatchNumbers, EveryStockRowOfTheItemInBatchOrderTheEmptyBatchFirst)
{
    exec(u"INSERT INTO tblMeasureUnit (fitemid, fname) VALUES (61, '吨'), (62, '袋')"_s);
    exec(u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, funitid, fbatchno) VALUES "
         "(7, 200, 2.5, 61, 'B2'), (7, 201, 4, 61, 'B1'), (7, 200, 1, 62, 'B1'), (7, 202, 3, NULL, NULL), "
         "(8, 200, 9, 62, 'A0')"_s);
    const auto rows = Bills::getBatchNoInfo(m_db, 7);
    ASSERT_TRUE(rows.ok()) << qPrintable(rows.error());
    QStringList shown;
    for (const Bills::BatchRow &row : *rows)
        shown.append(row.batchNo + u'|' + row.unitName + u'|' + row.qty);
    EXPECT_EQ(shown, (QStringList{u"||3"_s, u"B1|吨|4"_s, u"B1|袋|1"_s, u"B2|吨|2.5"_s}));
    EXPECT_TRUE(Bills::getBatchNoInfo(m_db, 99)->isEmpty());
}

// `row` is the index expected from the search, with -1 for no match. `name` becomes part of the
// test's name, so it must be unique and made of letters and digits.
struct SearchCase
{
    const char *name;
    const char16_t *text;
    int row;
};

// The search works on a list in memory, so no database fixture is needed.
class BatchSearch : public ::testing::TestWithParam<SearchCase>
{ };

TEST_P(BatchSearch, FindsTheFirstBatchContainingTheText)
{
    // Rows 1 and 2 differ in the case of their first letter. "B-2024" fits both when case is
    // ignored and must give the earlier, 1, while "2024-02" occurs only inside row 2.
    const QList<Bills::BatchRow> rows{
        {QString(), QString(), u"3"_s}, {u"B-2024-01"_s, {}, {}}, {u"b-2024-02"_s, {}, {}}, {u"C9"_s, {}, {}}};
    EXPECT_EQ(Bills::findBatchRow(rows, QString::fromUtf16(GetParam().text)), GetParam().row);
}

INSTANTIATE_TEST_SUITE_P(Cases, BatchSearch,
                         ::testing::Values(SearchCase{"Prefix", u"B-2024", 1}, SearchCase{"InsideWithoutCase", u"2024-02", 2},
                                           SearchCase{"Lowercase", u"c9", 3}, SearchCase{"NoMatch", u"Z", -1},
                                           SearchCase{"EmptyText", u"", -1}),
                         [](const ::testing::TestParamInfo<SearchCase> &info) { return std::string(info.param.name); });

} // namespace
