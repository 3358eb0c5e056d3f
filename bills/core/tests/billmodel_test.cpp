/*
 * Runs a bill model through its life against a test database: filled in memory, validated or
 * turned into a draft, saved through the engine and loaded back. Each refusal is checked by kind,
 * by the exact text shown and, where it matters, by the cell or header field it points at, and
 * database snapshots show that refused saves left no trace. The model holds the figures while a
 * separate context carries the bill's id and mode from one save to the next load or save, so the
 * two must be kept together. Rows count from 0 in calls and from 1 in messages, while column
 * numbers are the same in both.
 */
#include "bills/core/billengine.h"
#include "bills/core/billmodel.h"
#include "bills/core/codelookup.h"
#include "bills/core/entrylayout.h"
#include "bills/core/tests/billfixtures.h"
#include "common/session/session.h"
#include "schema/billviews.h"
#include "testsupport/storedtext.h"

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

using Bills::Role::Amount;
using Bills::Role::ItemCode;
using Bills::Role::Price;
using Bills::Role::Qty;

// Fixture that adds two items and a supplier to the database of the engine tests. The lookups and
// the expected texts rely on these ids, codes and names, so changing one here means changing the
// messages and row texts the tests compare with.
class BillModelTest : public Testing::EngineTest
{
protected:
    void SetUp() override
    {
        // The base comes first, because the session value and the inserts below build on what it
        // prepares.
        Testing::EngineTest::SetUp();
        // The session is shared state reached through a function, not a member of the fixture.
        // Cases about rights replace it as a whole, which also drops this user type.
        session().userType = 1;
        // An item lives in two tables under one id and number: this one gives it its class, 3,
        // which is the class the tests pass to checkItemNumber.
        exec(u"INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid, fisdetail) VALUES "
             "(7, '01.007', '螺纹钢', 3, 1), (8, '01.008', '水泥', 3, 1)"_s);
        // The model text is kept only in this table: a loaded line shows HRB400 in its column 3
        // because of it.
        exec(u"INSERT INTO icitem (fitemid, fnumber, fname, fmodel, funit) VALUES (7, '01.007', '螺纹钢', 'HRB400', '吨'), "
             "(8, '01.008', '水泥', 'P.O 42.5', '袋')"_s);
        // The supplier's id 3 has nothing to do with item class 3; the two numbers merely
        // coincide.
        exec(u"INSERT INTO tblSupply (fitemid, fnumber, fname) VALUES (3, 'S03', '钢厂')"_s);
    }
    // A receipt into the main warehouse from supplier 3 with lines of (item, quantity, price).
    Bills::BillModel receipt(const QList<std::tuple<int, std::optional<double>, std::optional<double>>> &lines)
    {
        // The model gets its layout when it is made, so a test that changes the column or field
        // definitions must do so before it calls this method.
        Bills::BillModel bill = entryModel(Testing::Receipt);
        bill.setDate(QDate(2024, 3, 5));
        // On a receipt header field 0 is the warehouse and field 1 the supplier. Other kinds order
        // their fields differently: on a transfer field 0 is the sending warehouse.
        bill.setHeaderRecord(0, {200, u"001"_s, u"主仓库"_s});
        bill.setHeaderRecord(1, {3, u"S03"_s, u"钢厂"_s});
        bill.setRowCount(int(lines.size()));
        for (int row = 0; row < int(lines.size()); ++row) {
            const auto &[item, qty, price] = lines.at(row);
            // Item 0 stands for a blank row. The row stays in the bill, so the lines after it keep
            // their row numbers, which is what the tests on row counting and on skipped rows need.
            if (item == 0)
                continue;
            // Any item other than 7 and 0 gives item 8. The lookup reads the database and its
            // result is dereferenced without a check, so a test that deletes items must build its
            // receipts first.
            const auto found = Bills::checkItemNumber(m_db, Bills::CodeKind::ClassRecord, 3,
                                                      item == 7 ? u"01.007"_s : u"01.008"_s);
            bill.setItem(row, **found);
            // A missing quantity or price is left as setItem left the cell. That is a different
            // case from writing a number into it, and the tests on empty cells depend on the
            // difference.
            if (qty)
                bill.setCell(row, bill.layout().roleColumn(Qty), Bills::BillCell::number(*qty));
            if (price)
                bill.setCell(row, bill.layout().roleColumn(Price), Bills::BillCell::number(*price));
            // The amount is written by hand, as quantity times price with a missing figure counted
            // as 0: {7, 5, 10} gives 50 and a line without a quantity gives 0. Tests that change a
            // quantity later therefore set the amount column as well.
            bill.setCell(row, bill.layout().roleColumn(Amount), Bills::BillCell::number(qty.value_or(0) * price.value_or(0)));
        }
        return bill;
    }
    // Saves through the fixture's engine. The context is taken by reference because the save fills
    // in the bill's id: it is 0 for a bill not yet stored and is needed afterwards to load or
    // change the same bill. The model is updated too and then holds the stored number, the line
    // ids and the change stamp.
    Result<Bills::SavedBill> saveModel(Bills::BillModel &bill, Bills::BillContext &context,
                                       const Bills::SaveOptions &options = Testing::saveOptions())
    {
        return bill.save(*m_engine, context, options, Testing::keepTheBill);
    }
};

TEST_F(BillModelTest, TheLayoutComesFromTheDefinitionsWithRolesAndTheAmountFormula)
{
    // Read straight from the definitions, without a model. The figures checked here are what the
    // rest of the tests lean on when they write plain column numbers such as 5 for the quantity
    // and 7 for the amount.
    const Result<Bills::BillLayout> layout = Bills::readEntryLayout(m_db, Testing::Receipt);
    ASSERT_TRUE(layout.ok());
    ASSERT_EQ(layout->headerFields().size(), 6);
    EXPECT_EQ(layout->headerFields().at(0).fieldName, u"fstockid1"_s);
    EXPECT_TRUE(layout->headerFields().at(0).required);
    EXPECT_EQ(layout->headerFields().at(0).shortCaption(), u"收货仓库"_s);
    EXPECT_FALSE(layout->headerFields().at(4).isLookUp());
    // Asked for in capitals although the definitions spell the name in small letters, so the
    // search for a field must ignore case.
    EXPECT_EQ(layout->headerFieldIndex(u"FEXPLANATION"_s), 5);
    // Columns 1 to 9 come from the definitions and five spare ones follow, so column 10 is the
    // first spare one and stays hidden. Tests that need a further column define it as number 10.
    EXPECT_EQ(layout->columnCount(), 9 + 5);
    EXPECT_TRUE(layout->column(10).spare);
    EXPECT_FALSE(layout->column(10).visible);
    EXPECT_EQ(layout->roleColumn(ItemCode), 1);
    EXPECT_EQ(layout->roleColumn(Qty), 5);
    EXPECT_EQ(layout->roleColumn(Amount), 7);
    // The letters name columns by their place in the alphabet: E is the fifth, the quantity, and F
    // the sixth, the price, and their product goes into column 7.
    EXPECT_EQ(layout->column(7).formula, u"E#*F#"_s);
    // Columns 2 to 4 show the item's own data and are not stored with the line. The values of a
    // draft line follow this list and not the column numbers: the amount, column 7, is the value
    // at index 3.
    EXPECT_EQ(layout->storedColumns(), QList<int>({1, 5, 6, 7, 8, 9}));
    EXPECT_EQ(layout->summedColumns(), QList<int>({5, 7}));
    // A red column is one whose figures are stored negated when the bill is red. The price is not
    // among them, as the test of a saved red bill shows.
    EXPECT_TRUE(layout->column(5).red);
    EXPECT_TRUE(layout->column(5).nonNegative);
    EXPECT_TRUE(layout->column(1).isLookUp());

    // The same column 5 takes negative figures on this kind, so whether a minus is allowed has to
    // come from the layout and not from the column's role.
    const Result<Bills::BillLayout> stocktake = Bills::readEntryLayout(m_db, Testing::Stocktake);
    EXPECT_FALSE(stocktake->column(5).nonNegative) << "gains and losses are signed";
}

// The checks of a save, one refusal at a time, in the order the user meets them.
struct RefusalCase
{
    // Becomes the last part of the test's name, so it must be unique in the list and may hold only
    // letters, digits and underscores.
    const char *name;
    Bills::BillMode mode;
    // Whether the user types the bill number. Only then can a missing number be refused.
    bool typedNumbers;
    // Applied to a bill that would otherwise pass. It may also change the session, which is how
    // the cases on rights work.
    std::function<void(Bills::BillModel &)> spoil;
    Bills::BillRefusal refusal;
    // The whole text, compared exactly; empty for a case that passes, since an accepted bill has
    // no error text.
    QString message;
};

// Runs one refusal case at a time on a freshly set up fixture, so a session or definition changed
// by one case does not reach the next.
class SaveChecks : public BillModelTest, public ::testing::WithParamInterface<RefusalCase>
{ };

TEST_P(SaveChecks, RefuseInTheOrderOfTheSaveCommand)
{
    const RefusalCase &c = GetParam();
    // Makes the explanation a required field, so that there is a plain text field to refuse
    // besides the ones picked from records. It must precede receipt(), which makes the model and
    // its layout.
    exec(u"UPDATE tblBillInfo SET fCanNull = 0 WHERE ftypeid = 1 AND fFieldName = 'fexplanation'"_s);
    Bills::BillModel bill = receipt({{7, 5, 10}});
    // Filled so that the bill is complete before it is spoilt; otherwise each case that passes all
    // other checks would stop at this field.
    bill.setHeaderText(5, u"摘要"_s);
    c.spoil(bill);
    const Status outcome = bill.validate(c.mode, Testing::saveOptions(false, c.typedNumbers));
    EXPECT_EQ(Testing::refusalOf(outcome), c.refusal);
    EXPECT_EQ(outcome.error(), c.message);
}

// Replaces the session by a new one, which drops the user type set up by the fixture, and grants
// two rights that do not cover changing a receipt. The rights text lists its codes between commas,
// with one at each end.
const auto noRight = [](Bills::BillModel &) {
    session() = Session();
    session().rights = u",B01,A02,"_s;
};

// Cases with two faults at once pin the order of the checks, since only the first one met is
// reported. Quantities come before the right, and the supplier before the explanation. A new bill
// is asked for its lines before its number, a changed bill the other way round: both clear the
// only row of a bill without a number and get different refusals. A number of blanks alone counts
// as missing.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveChecks,
    ::testing::Values(
        RefusalCase{"complete", Bills::BillMode::New, false, [](Bills::BillModel &) {}, Bills::BillRefusal::None, {}},
        RefusalCase{"quantity_before_right", Bills::BillMode::New, false,
                    [](Bills::BillModel &b) {
                        // Without the right and with a quantity of 0 the refusal is the one for
                        // the quantity, so that check runs first.
                        noRight(b);
                        // A quantity of 0 is refused as if the cell were empty, and so is a text
                        // that is no number, as the next case shows.
                        b.setCell(0, 5, Bills::BillCell::number(0));
                    },
                    Bills::BillRefusal::EmptyQuantity, u"第1行第5列不能为空！"_s},
        RefusalCase{"quantity_not_a_number", Bills::BillMode::New, false,
                    [](Bills::BillModel &b) { b.setCell(0, 5, Bills::BillCell::text(u"五"_s)); },
                    Bills::BillRefusal::EmptyQuantity, u"第1行第5列不能为空！"_s},
        RefusalCase{"right", Bills::BillMode::Modify, false, noRight, Bills::BillRefusal::NoRight,
                    u"您无此权限！请与系统管理员联系"_s},
        RefusalCase{"look_up_field_first", Bills::BillMode::New, false,
                    [](Bills::BillModel &b) {
                        // Both fields are left without a value and the supplier is the one named.
                        // The explanation holds a single blank, which does not count as a value.
                        b.clearHeaderValue(1);
                        b.setHeaderText(5, u" "_s);
                    },
                    Bills::BillRefusal::RequiredField, u"供应商不能为空"_s},
        RefusalCase{"then_edit_box", Bills::BillMode::New, false, [](Bills::BillModel &b) { b.setHeaderText(5, QString()); },
                    Bills::BillRefusal::RequiredField, u"摘要不能为空"_s},
        RefusalCase{"new_lines_before_number", Bills::BillMode::New, true, [](Bills::BillModel &b) { b.clearRow(0); },
                    Bills::BillRefusal::NoLines, u"请录入明细!"_s},
        RefusalCase{"change_number_before_lines", Bills::BillMode::Modify, true, [](Bills::BillModel &b) { b.clearRow(0); },
                    Bills::BillRefusal::NoBillNumber, u"请输入单据编号!"_s},
        RefusalCase{"typed_number_missing", Bills::BillMode::New, true, [](Bills::BillModel &b) { b.setBillNo(u"  "_s); },
                    Bills::BillRefusal::NoBillNumber, u"请输入单据编号!"_s},
        RefusalCase{"a_right_of_the_kind",
                    Bills::BillMode::New,
                    false,
                    [](Bills::BillModel &) {
                        // A new session again, so the user type cannot let the bill through: the
                        // one right in the list must be enough for a new receipt.
                        session() = Session();
                        session().rights = u",a01,"_s;
                    },
                    Bills::BillRefusal::None,
                    {}}),
    [](const ::testing::TestParamInfo<RefusalCase> &info) { return std::string(info.param.name); });

TEST_F(BillModelTest, ARequiredFieldRefusalNamesTheFieldAndAnEmptyQuantityItsCell)
{
    // The first row is blank and passes unnoticed, the second is complete and the third has an
    // item without a quantity. That is the one to be refused, and the blank row still counts in
    // its number.
    Bills::BillModel bill = receipt({{0, {}, {}}, {7, 5, 10}, {8, std::nullopt, 3}});
    Status outcome = bill.validate(Bills::BillMode::New, Testing::saveOptions());
    EXPECT_EQ(outcome.error(), u"第3行第5列不能为空！"_s) << "rows are counted as the grid counts them";
    // The place counts rows from 0, so the third row is 2 here and 3 in the message. The column is
    // 5 in both.
    EXPECT_EQ(outcome.place().row, 2);
    EXPECT_EQ(outcome.place().column, 5);
    // The quantity has to be put right first: quantities are checked before the header, and the
    // missing warehouse would not be reached.
    bill.setCell(2, 5, Bills::BillCell::number(1));
    bill.clearHeaderValue(0);
    outcome = bill.validate(Bills::BillMode::New, Testing::saveOptions());
    EXPECT_EQ(outcome.error(), u"收货仓库不能为空"_s);
    // The index of the header field as the layout orders it, so that the window can go to the
    // field and not just show its caption.
    EXPECT_EQ(outcome.place().field, 0);
}

// A transfer from a warehouse into itself would be stored and move nothing: it is refused, on the
// receiving warehouse, before anything is written; new and changed bills alike.
TEST_F(BillModelTest, ATransferIntoTheWarehouseItComesFromIsRefused)
{
    Bills::BillModel bill = entryModel(Testing::Transfer);
    // Looked up by name because the numbering runs against expectation: the sending warehouse is
    // in fstockid2 and the receiving one in fstockid1.
    const int sending = bill.layout().headerFieldIndex(u"fstockid2"_s);
    const int receiving = bill.layout().headerFieldIndex(u"fstockid1"_s);
    ASSERT_GE(sending, 0);
    ASSERT_GE(receiving, 0);
    bill.setDate(QDate(2024, 3, 5));
    bill.setHeaderRecord(sending, {200, u"001"_s, u"主仓库"_s});
    bill.setHeaderRecord(receiving, {200, u"001"_s, u"主仓库"_s});
    bill.setRowCount(1);
    bill.setItem(0, **Bills::checkItemNumber(m_db, Bills::CodeKind::ClassRecord, 3, u"01.007"_s));
    bill.setCell(0, bill.layout().roleColumn(Qty), Bills::BillCell::number(2));
    bill.setCell(0, bill.layout().roleColumn(Price), Bills::BillCell::number(10));
    bill.setCell(0, bill.layout().roleColumn(Amount), Bills::BillCell::number(20));

    // The lines and the other fields are complete, so the equal warehouses are the only thing left
    // to refuse.
    for (const Bills::BillMode mode : {Bills::BillMode::New, Bills::BillMode::Modify}) {
        const Status outcome = bill.validate(mode, Testing::saveOptions());
        EXPECT_TRUE(outcome.is(Bills::BillRefusal::SameWarehouses));
        EXPECT_EQ(outcome.error(), u"调出仓库和调入仓库不能相同！"_s);
        EXPECT_EQ(outcome.place().field, receiving);
        // The icon follows from the kind of refusal alone; the message text plays no part in it.
        EXPECT_EQ(Bills::refusalIcon(outcome.problem()), MessageIcon::Warning);
    }

    Bills::BillContext context{Testing::Transfer};
    const Result<Bills::SavedBill> refused = saveModel(bill, context);
    EXPECT_TRUE(refused.is(Bills::BillRefusal::SameWarehouses));
    // Both tables are counted, since a header without lines would be a half written bill.
    EXPECT_EQ(value(u"SELECT count(*) FROM icstockbill"_s).toInt(), 0);
    EXPECT_EQ(value(u"SELECT count(*) FROM icstockbillentry"_s).toInt(), 0);
    // A refused save must leave the context as it was. With an id in it the next save would take
    // the bill for a stored one.
    EXPECT_EQ(context.billId, 0);

    // Another receiving warehouse, and the same bill is saved.
    bill.setHeaderRecord(receiving, {201, u"002"_s, u"工地仓库"_s});
    EXPECT_TRUE(bill.validate(Bills::BillMode::New, Testing::saveOptions()).ok());
    const Result<Bills::SavedBill> saved = saveModel(bill, context);
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
    // Read as sending, then receiving: 200 gives and 201 takes.
    EXPECT_EQ(value(u"SELECT fstockid2 || '>' || fstockid1 FROM icstockbill"_s).toString(), u"200>201"_s);
}

// The warehouse whose book cost prices an item is the one the goods leave: a red bill's lines are
// stored negated, so a red transfer takes from its receiving warehouse.
struct OutgoingCase
{
    // Used both for the test's name and, through PrintTo, for the parameter in failure messages.
    const char *name;
    int billType;
    bool red;
    int warehouse; // 200: the warehouse in fstockid1, 201: the one in fstockid2
};

// GoogleTest finds this function by the parameter's type and uses it when it prints a case.
// Without it the case would be shown as raw bytes.
void PrintTo(const OutgoingCase &c, std::ostream *out)
{
    *out << c.name;
}

// Asks a model of each listed kind and colour for its outgoing warehouse; nothing is saved, so
// only the model's own rule is tested.
class OutgoingWarehouse : public BillModelTest, public ::testing::WithParamInterface<OutgoingCase>
{ };

TEST_P(OutgoingWarehouse, IsTheOneTheGoodsLeave)
{
    const OutgoingCase &c = GetParam();
    Bills::BillModel bill = entryModel(c.billType);
    // The colour is set before any warehouse is picked, so the answer must be worked out from
    // colour and fields together when it is asked for.
    bill.setRed(c.red);
    const int stock1 = bill.layout().headerFieldIndex(u"fstockid1"_s);
    const int stock2 = bill.layout().headerFieldIndex(u"fstockid2"_s);
    ASSERT_GE(stock1, 0);
    // An invalid value, not 0, stands for no warehouse, so a caller must test for it before using
    // the id.
    EXPECT_FALSE(bill.outgoingWarehouse().isValid()) << "no warehouse chosen yet";
    bill.setHeaderRecord(stock1, {200, u"001"_s, u"主仓库"_s});
    // The second field is filled only on kinds that have it; on the others the index is negative.
    if (stock2 >= 0)
        bill.setHeaderRecord(stock2, {201, u"002"_s, u"工地仓库"_s});
    EXPECT_EQ(bill.outgoingWarehouse(), QVariant(c.warehouse));
}

// Only the transfer changes with its colour: blue takes from fstockid2, warehouse 201, and red
// from fstockid1, warehouse 200. The issues, the receipts and the stocktake give 200, whatever
// their colour in this list.
INSTANTIATE_TEST_SUITE_P(Kinds, OutgoingWarehouse,
                         ::testing::Values(OutgoingCase{"BlueTransferFromTheSending", Testing::Transfer, false, 201},
                                           OutgoingCase{"RedTransferFromTheReceiving", Testing::Transfer, true, 200},
                                           OutgoingCase{"BlueIssue", Testing::Issue, false, 200},
                                           OutgoingCase{"RedIssueItsOneWarehouse", Testing::Issue, true, 200},
                                           OutgoingCase{"Receipt", Testing::Receipt, false, 200},
                                           OutgoingCase{"RedReceipt", Testing::Receipt, true, 200},
                                           OutgoingCase{"Stocktake", Testing::Stocktake, false, 200}),
                         [](const ::testing::TestParamInfo<OutgoingCase> &info) { return std::string(info.param.name); });

TEST_F(BillModelTest, ANumberCellThatHoldsNoNumberIsRefusedWithItsCell)
{
    // Otherwise a complete receipt, so that the price cell alone decides the outcome.
    Bills::BillModel bill = receipt({{7, 5, 10}});
    // The cell takes a text without complaint; the refusal comes only with the save. That lets the
    // window show what was typed.
    bill.setCell(0, 6, Bills::BillCell::text(u"十"_s));
    Bills::BillContext context{Testing::Receipt};
    const QString before = snapshot();
    Result<Bills::SavedBill> result = saveModel(bill, context);
    EXPECT_EQ(Testing::refusalOf(result), Bills::BillRefusal::InvalidCell);
    EXPECT_EQ(result.error(), u"第1行第6列的数值不正确！"_s);
    // Now a number, but below what the column takes. The wording changes with the kind of fault: a
    // cell without a number is named by its column number, a figure out of range by the column's
    // caption and the bound.
    bill.setCell(0, 6, Bills::BillCell::number(-2));
    result = saveModel(bill, context);
    EXPECT_EQ(Testing::refusalOf(result), Bills::BillRefusal::InvalidCell) << "prices of receipts are not negative";
    EXPECT_EQ(result.error(), u"第1行单价数值超出范围：最小 0"_s);
    // One comparison covers both refused saves, because the snapshot was taken before the first of
    // them.
    EXPECT_EQ(snapshot(), before);
}

// Number cells hold numbers below 1e12 in magnitude: a larger one or an infinity is refused naming its
// row, its column's caption and the bound, NaN as no correct number, each with its cell; the largest
// number below the bound is kept as typed.
struct NumberCellCase
{
    const char *name;
    int billType;
    // The role and not the column number, so that one case list serves kinds whose columns may lie
    // elsewhere.
    int role;
    // The figure put into that one cell, on top of a line that is otherwise in order.
    double figure;
    std::optional<double> stored; // no value: refused
    // Set only for cases without a stored figure; the others never look at it.
    QString refusal = {};
};

// Puts one figure into one cell of a complete line and looks at the draft made of it.
class NumberCellBounds : public BillModelTest, public ::testing::WithParamInterface<NumberCellCase>
{ };

TEST_P(NumberCellBounds, RefuseWhatNoCellMayHold)
{
    const NumberCellCase &c = GetParam();
    Bills::BillModel bill = entryModel(c.billType);
    bill.setRowCount(1);
    bill.setItem(0, **Bills::checkItemNumber(m_db, Bills::CodeKind::ClassRecord, 3, u"01.007"_s));
    // A sound line to start from: 1 at 10 makes 10. A role the kind has no column for is passed
    // over.
    for (const auto &[role, figure] : {std::pair{Qty, 1.0}, std::pair{Price, 10.0}, std::pair{Amount, 10.0}}) {
        if (bill.layout().roleColumn(role) > 0)
            bill.setCell(0, bill.layout().roleColumn(role), Bills::BillCell::number(figure));
    }
    const int column = bill.layout().roleColumn(c.role);
    // Guards the case list itself: a case naming a role its kind lacks should fail here and not
    // write into column 0.
    ASSERT_GT(column, 0);
    bill.setCell(0, column, Bills::BillCell::number(c.figure));
    // The bounds are checked while the draft is made, so no engine, context or database write is
    // needed to see the refusal.
    const Result<Bills::BillDraft> outcome = bill.makeDraft();
    if (!c.stored) {
        EXPECT_EQ(Testing::refusalOf(outcome), Bills::BillRefusal::InvalidCell);
        EXPECT_EQ(outcome.error(), c.refusal);
        // The draft's refusal carries the cell just as a save's does. The first row is 0 here and
        // 1 in the text.
        EXPECT_EQ(outcome.place().row, 0);
        EXPECT_EQ(outcome.place().column, column);
        return;
    }
    ASSERT_TRUE(outcome.ok()) << qPrintable(outcome.error());
    ASSERT_EQ(outcome->lines.size(), 1);
    // A line's values are ordered as the stored columns are, so the column number must first be
    // turned into its index there. On a receipt the price, column 6, is value 2. The comparison is
    // exact: the figure may not be rounded on its way.
    EXPECT_EQ(outcome->lines.first().values.at(bill.layout().storedColumns().indexOf(column)).toDouble(), *c.stored);
}

// The bound is printed as the largest figure with two decimals below 1e12. An infinity is treated
// as a figure past the bound on its side, while NaN has no side and gets the other wording. The
// pairs just inside and just outside the bound show that the limit itself is already refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberCellBounds,
    ::testing::Values(
        NumberCellCase{"price_of_1e12", Testing::Receipt, Price, 1e12, std::nullopt,
                       u"第1行单价数值超出范围：最大 999,999,999,999.99"_s},
        NumberCellCase{"price_just_below", Testing::Receipt, Price, 999999999999.99, 999999999999.99},
        NumberCellCase{"amount_of_1e308", Testing::Receipt, Amount, 1e308, std::nullopt,
                       u"第1行金额数值超出范围：最大 999,999,999,999.99"_s},
        NumberCellCase{"amount_inf", Testing::Receipt, Amount, qInf(), std::nullopt,
                       u"第1行金额数值超出范围：最大 999,999,999,999.99"_s},
        NumberCellCase{"amount_minus_inf", Testing::Receipt, Amount, -qInf(), std::nullopt,
                       u"第1行金额数值超出范围：最小 -999,999,999,999.99"_s},
        NumberCellCase{"amount_nan", Testing::Receipt, Amount, qQNaN(), std::nullopt, u"第1行第7列的数值不正确！"_s},
        NumberCellCase{"amount_just_below", Testing::Receipt, Amount, 999999999999.99, 999999999999.99},
        NumberCellCase{"quantity_of_1e12", Testing::Receipt, Qty, 1000000000000, std::nullopt,
                       u"第1行数量数值超出范围：最大 999,999,999,999.99"_s},
        NumberCellCase{"signed_quantity_of_1e12", Testing::Stocktake, Qty, 1e12, std::nullopt,
                       u"第1行盈亏数量数值超出范围：最大 999,999,999,999.99"_s},
        NumberCellCase{"signed_quantity_of_minus_1e12", Testing::Stocktake, Qty, -1e12, std::nullopt,
                       u"第1行盈亏数量数值超出范围：最小 -999,999,999,999.99"_s},
        NumberCellCase{"signed_quantity_just_above", Testing::Stocktake, Qty, -999999999999.99, -999999999999.99},
        NumberCellCase{"signed_quantity_nan", Testing::Stocktake, Qty, qQNaN(), std::nullopt, u"第1行第5列的数值不正确！"_s},
        // A figure below zero in a column that takes none (a quantity handed over by the item picker, a
        // price an item brought) names the column's caption and the bound.
        NumberCellCase{"negative_quantity", Testing::Receipt, Qty, -1234, std::nullopt, u"第1行数量数值超出范围：最小 0"_s},
        NumberCellCase{"negative_price", Testing::Receipt, Price, -5, std::nullopt, u"第1行单价数值超出范围：最小 0"_s},
        NumberCellCase{"negative_issue_amount", Testing::Issue, Amount, -0.01, std::nullopt, u"第1行金额数值超出范围：最小 0"_s},
        NumberCellCase{"negative_transfer_quantity", Testing::Transfer, Qty, -1, std::nullopt,
                       u"第1行数量数值超出范围：最小 0"_s},
        NumberCellCase{"stocktake_loss", Testing::Stocktake, Qty, -1234, -1234}),
    [](const ::testing::TestParamInfo<NumberCellCase> &info) { return std::string(info.param.name); });

// A column of six decimals shows figures below 1,000,000,000: a figure worked out or handed over past
// that is refused as the cell would show it, in its words, and the largest it shows is stored.
TEST_F(BillModelTest, AFigureTheColumnCannotShowAtItsDecimalsIsRefusedInItsWords)
{
    // Changed in the definitions, so it has to come before the model is made in the loop below.
    exec(u"UPDATE tblBillInfoEntry SET fNumberDec = 6 WHERE ftypeid = 1 AND fFieldName = 'famount'"_s);
    // 5e9 is far below 1e12 and is refused only because of the decimals. Nine digits before the
    // point and six after it make 15, which is about what a double can hold exactly. An empty
    // refusal marks the figure that must be accepted.
    for (const auto &[figure, refusal] :
         {std::pair{5e9, u"第1行金额数值超出范围：最大 999,999,999.999999"_s}, std::pair{999999999.999999, QString()}}) {
        Bills::BillModel bill = entryModel(Testing::Receipt);
        const int amount = bill.layout().roleColumn(Amount);
        // Makes sure the changed definition reached the layout; without it the test could pass or
        // fail for the wrong reason.
        ASSERT_EQ(bill.layout().column(amount).decimals, 6);
        bill.setRowCount(1);
        bill.setItem(0, **Bills::checkItemNumber(m_db, Bills::CodeKind::ClassRecord, 3, u"01.007"_s));
        bill.setCell(0, bill.layout().roleColumn(Qty), Bills::BillCell::number(1));
        bill.setCell(0, amount, Bills::BillCell::number(figure));
        const Result<Bills::BillDraft> outcome = bill.makeDraft();
        // The accepted figure must come out of the draft unchanged to its last decimal.
        if (refusal.isEmpty()) {
            ASSERT_TRUE(outcome.ok()) << qPrintable(outcome.error());
            EXPECT_EQ(outcome->lines.first().values.at(bill.layout().storedColumns().indexOf(amount)).toDouble(), figure);
            continue;
        }
        EXPECT_EQ(Testing::refusalOf(outcome), Bills::BillRefusal::InvalidCell);
        EXPECT_EQ(outcome.error(), refusal);
        EXPECT_EQ(outcome.place().column, amount);
    }
}

// A quantity out of bounds is a number, so it is not taken for an empty quantity: the save names its
// bound (or, for NaN, calls it an incorrect number) and writes nothing.
TEST_F(BillModelTest, AQuantityOutOfBoundsIsAnIncorrectNumberNotAnEmptyCell)
{
    // The lower text names the general bound although a receipt's quantity may not be below 0. A
    // figure past the general bound is measured against that one first: -1e12 gets this text,
    // while -1234 is told that the least is 0.
    const QString above = u"第1行数量数值超出范围：最大 999,999,999,999.99"_s;
    const QString below = u"第1行数量数值超出范围：最小 -999,999,999,999.99"_s;
    for (const auto &[figure, refusal] : {std::pair{1e12, above}, std::pair{-1e12, below}, std::pair{1e308, above},
                                          std::pair{qInf(), above}, std::pair{qQNaN(), u"第1行第5列的数值不正确！"_s}}) {
        Bills::BillModel bill = receipt({{7, figure, 10}});
        // receipt() has already multiplied the figure by the price: 1e12 became an amount of 1e13,
        // and NaN stayed NaN. With a plain 10 in its place the quantity is the only cell at fault
        // and the refusal can only be about it.
        bill.setCell(0, 7, Bills::BillCell::number(10));
        Bills::BillContext context{Testing::Receipt};
        const QString before = snapshot();
        const Result<Bills::SavedBill> result = saveModel(bill, context);
        // The figure is added to the failure text because all five share one test.
        EXPECT_EQ(Testing::refusalOf(result), Bills::BillRefusal::InvalidCell) << figure;
        EXPECT_EQ(result.error(), refusal) << figure;
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(BillModelTest, ARedBillStoresItsRedColumnsNegatedAndLoadsThemPositive)
{
    // Three rows with a blank one in the middle, to see that only the two with an item are stored.
    Bills::BillModel bill = receipt({{7, 5, 10}, {0, {}, {}}, {8, 2, 3.5}});
    // Changes how the figures are stored, not the cells: the model goes on showing 5 and 50.
    bill.setRed(true);
    Bills::BillContext context{Testing::Receipt};
    const Result<Bills::SavedBill> saved = saveModel(bill, context);
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
    EXPECT_EQ(Testing::rowsText(m_db, u"SELECT fitemid, fqty, fprice, famount FROM icstockbillentry"_s, {}, {u":"_s, u","_s}),
              u"7:-5.0:10.0:-50.0,8:-2.0:3.5:-7.0"_s)
        << "quantity and amount are red columns; the price is not; the blank row is no line";
    // The stock follows the stored signs, so a red receipt takes out of the warehouse what a blue
    // one would bring in.
    EXPECT_EQ(stock(7, 200), std::make_pair(-5.0, -50.0));
    EXPECT_EQ(value(u"SELECT frob FROM icstockbill"_s).toInt(), 1);

    Bills::BillModel loaded = entryModel(Testing::Receipt);
    // The save has filled in the id; the mode is set by hand, because the context now stands for a
    // stored bill.
    context.mode = Bills::BillMode::Modify;
    ASSERT_TRUE(loaded.load(m_db, context).ok());
    EXPECT_TRUE(loaded.isRed());
    // The blank row was not stored, so what was the third row is now the second.
    ASSERT_EQ(loaded.rowCount(), 2);
    EXPECT_EQ(loaded.cell(0, 1).text(), u"01.007"_s);
    // The record behind the code comes back with it. A line needs the item's id as well as the
    // text shown.
    EXPECT_EQ(loaded.cell(0, 1).record.id, 7);
    EXPECT_EQ(loaded.cell(0, 2).text(), u"螺纹钢"_s);
    EXPECT_EQ(loaded.cell(0, 3).text(), u"HRB400"_s);
    EXPECT_EQ(loaded.cell(0, 5).number(), 5);
    EXPECT_EQ(loaded.cell(1, 7).number(), 7);
    // Worked out from the cells as they are shown, 5 and 2, and so positive on a red bill too.
    ASSERT_TRUE(loaded.columnTotal(5).ok());
    EXPECT_EQ(*loaded.columnTotal(5), 7.0);
    EXPECT_EQ(loaded.headerValue(0).record.name, u"主仓库"_s);
    EXPECT_EQ(loaded.headerValue(0).record.code, u"001"_s);
    // Id, code, name and shown text are all restored, so that the header can be saved again
    // without the warehouse being picked anew.
    EXPECT_EQ(loaded.headerValue(0).record.id, 200);
    EXPECT_EQ(loaded.headerValue(0).text, u"主仓库"_s);
    EXPECT_EQ(loaded.billNo(), saved->billNo);
    EXPECT_EQ(loaded.serial(), u"0001"_s);
    EXPECT_EQ(loaded.date(), QDate(2024, 3, 5));
    EXPECT_EQ(loaded.operatorName(), u"管理员"_s);

    // Saved again unchanged, the bill and the stock stay as they are; only the change stamp counts the save.
    const QString before = snapshot(Stamps::Left);
    // The stamp of a bill that has been stored once and never changed. Each later save raises it
    // by one.
    EXPECT_EQ(loaded.changeStamp(), 0);
    const Result<Bills::SavedBill> again = saveModel(loaded, context);
    ASSERT_TRUE(again.ok()) << qPrintable(again.error());
    // Snapshots taken with this argument do not cover the change stamp. They could not be equal
    // otherwise, since the stamp goes from 0 to 1 here.
    EXPECT_EQ(snapshot(Stamps::Left), before);
    EXPECT_EQ(value(u"SELECT fChangeStamp FROM icstockbill"_s).toInt(), 1);
    EXPECT_EQ(loaded.changeStamp(), 1);
}

// A column's total sums the figure of every line (an empty cell adds nothing), to 15 significant
// digits; a sum past the bound of stored numbers is refused in the words the save uses for such a
// figure, at the column's decimals, so that the totals row says so rather than leave a line out.
TEST_F(BillModelTest, AColumnTotalLeavesOutNoLine)
{
    struct Case
    {
        // One figure per row; a missing one leaves the amount cell of a line with an item empty.
        QList<std::optional<double>> amounts;
        // Missing when the sum must be refused, and then the text below is compared instead.
        std::optional<double> total;
        QString refusal = {};
    };
    // In binary 0.1 and 0.2 add up to slightly more than 0.3, and only the rounding to 15 digits
    // makes the exact comparison hold. Two amounts of 6e11 are each allowed but make 1.2e12, past
    // the bound. In the last case a single figure is already too large, and the total must still
    // say so and not show 20.
    const Case cases[] = {
        {{5e11, std::nullopt, 4e11}, 9e11},
        {{0.1, 0.2}, 0.3},
        {{6e11, 6e11}, std::nullopt, u"数值超出范围：最大 999,999,999,999.99"_s},
        {{-6e11, -6e11}, std::nullopt, u"数值超出范围：最小 -999,999,999,999.99"_s},
        {{20, 999999999999.99 * 3950}, std::nullopt, u"数值超出范围：最大 999,999,999,999.99"_s},
    };
    for (const Case &c : cases) {
        // Names the case in a failure: by its expected sum, or by its first amount when the sum is
        // refused.
        SCOPED_TRACE(c.refusal.isEmpty() ? c.total.value_or(0) : c.amounts.first().value_or(0));
        Bills::BillModel bill = entryModel(Testing::Receipt);
        bill.setRowCount(int(c.amounts.size()));
        for (int row = 0; row < int(c.amounts.size()); ++row) {
            // The item is written straight into its cell with its record, without a lookup. That
            // is enough to make the row a line, and the totals count only lines.
            bill.setCell(row, 1, Bills::BillCell::text(u"01.007"_s, {7, u"01.007"_s, u"螺纹钢"_s}));
            if (c.amounts.at(row))
                bill.setCell(row, 7, Bills::BillCell::number(*c.amounts.at(row)));
        }
        const Result<double> total = bill.columnTotal(7);
        EXPECT_EQ(total.ok(), c.total.has_value());
        if (total.ok())
            EXPECT_EQ(*total, *c.total);
        else
            EXPECT_EQ(total.error(), c.refusal);
    }
}

// A row without an item is no line and no save stores it: its figures are no part of a total.
TEST_F(BillModelTest, AColumnTotalCountsOnlyTheLines)
{
    Bills::BillModel bill = entryModel(Testing::Receipt);
    bill.setRowCount(3);
    bill.setCell(0, 1, Bills::BillCell::text(u"01.007"_s, {7, u"01.007"_s, u"螺纹钢"_s}));
    bill.setCell(0, 7, Bills::BillCell::number(5));
    // The row without an item: its 7 must not reach the total, which is 5 and 0.25 from the rows
    // around it.
    bill.setCell(1, 7, Bills::BillCell::number(7));
    bill.setCell(2, 1, Bills::BillCell::text(u"01.007"_s, {7, u"01.007"_s, u"螺纹钢"_s}));
    bill.setCell(2, 7, Bills::BillCell::number(0.25));
    ASSERT_TRUE(bill.columnTotal(7).ok());
    EXPECT_EQ(*bill.columnTotal(7), 5.25);
}

// Two windows load one bill and both save: the later save is refused, the earlier one kept, and the
// later window keeps what was typed into it.
TEST_F(BillModelTest, OfTwoLoadsOfOneBillTheLaterSaveIsRefusedAndTheEarlierKept)
{
    Bills::BillModel stored = receipt({{7, 5, 10}});
    Bills::BillContext context{Testing::Receipt};
    ASSERT_TRUE(saveModel(stored, context).ok());
    context.mode = Bills::BillMode::Modify;
    // Each window has a context of its own, as it would in the program. Both name the same stored
    // bill.
    Bills::BillContext firstContext = context;
    Bills::BillContext secondContext = context;
    Bills::BillModel first = entryModel(Testing::Receipt);
    Bills::BillModel second = entryModel(Testing::Receipt);
    // Both loads happen before either save, so both models hold change stamp 0. That is what makes
    // the second save a late one.
    ASSERT_TRUE(first.load(m_db, firstContext).ok());
    ASSERT_TRUE(second.load(m_db, secondContext).ok());
    // Quantity and amount are set together, here and below, because the stock figures checked
    // later contain both.
    first.setCell(0, 5, Bills::BillCell::number(6));
    first.setCell(0, 7, Bills::BillCell::number(60));
    second.setCell(0, 5, Bills::BillCell::number(7));
    second.setCell(0, 7, Bills::BillCell::number(70));

    ASSERT_TRUE(saveModel(first, firstContext).ok());
    // Taken after the first window's save, so it holds what the refused save must leave alone.
    const QString before = snapshot();
    const Result<Bills::SavedBill> refused = saveModel(second, secondContext);
    EXPECT_EQ(Testing::refusalOf(refused), Bills::BillRefusal::ChangedMeanwhile);
    EXPECT_EQ(refused.error(), u"单据已经被其他用户修改，请重新打开！"_s);
    EXPECT_EQ(snapshot(), before) << "nothing of the later save is written";
    EXPECT_EQ(stock(7, 200), std::make_pair(6.0, 60.0));
    EXPECT_EQ(second.cell(0, 5).number(), 7) << "the model keeps what was typed";
    // Still the stamp it was loaded with. Had the refusal moved it on, simply saving again would
    // overwrite the other window's work.
    EXPECT_EQ(second.changeStamp(), 0);

    // The earlier window saves again (its stamp moved with its save); the later one, loaded anew, too.
    first.setCell(0, 5, Bills::BillCell::number(8));
    first.setCell(0, 7, Bills::BillCell::number(80));
    ASSERT_TRUE(saveModel(first, firstContext).ok());
    // Loading replaces what was typed, the 7, by the stored 8 and brings the current stamp, so
    // that the next save is accepted.
    ASSERT_TRUE(second.load(m_db, secondContext).ok());
    EXPECT_EQ(second.cell(0, 5).number(), 8);
    second.setCell(0, 5, Bills::BillCell::number(9));
    second.setCell(0, 7, Bills::BillCell::number(90));
    const Result<Bills::SavedBill> again = saveModel(second, secondContext);
    ASSERT_TRUE(again.ok()) << qPrintable(again.error());
    // Three changes were accepted after the first store: two from the first window and one from
    // the second. The refused save does not count.
    EXPECT_EQ(again->changeStamp, 3);
    EXPECT_EQ(stock(7, 200), std::make_pair(9.0, 90.0));
}

TEST_F(BillModelTest, RatesAndPercentagesAreShownAsPerCentAndStoredAsFractions)
{
    // The table column comes first, then its definition, then the view. Only after that may a
    // model be made, since its layout is read from the definitions.
    exec(u"ALTER TABLE icstockbillentry ADD COLUMN fdiscount REAL DEFAULT 0"_s);
    // Column 10 is a red column and column 11 is not, so that one red bill shows the division by
    // 100 both with and without the change of sign.
    exec(u"INSERT INTO tblBillInfoEntry (ftypeid, fCol, fcaption, fFieldName, fType, fIsRed, fSystemTypeId, fIsInsert) VALUES "
         "(1, 10, '税率', 'famountTax', 2, 1, 8, 1), (1, 11, '折扣', 'fdiscount', 7, 0, NULL, 1)"_s);
    // Table and definitions have both grown, so the bill's view is built again before any bill is
    // loaded.
    ASSERT_TRUE(Schema::rebuildBillView(m_db, Testing::Receipt).ok());
    Bills::BillModel bill = receipt({{7, 5, 10}});
    bill.setCell(0, 10, Bills::BillCell::number(17));
    bill.setCell(0, 11, Bills::BillCell::number(5));
    bill.setRed(true);
    Bills::BillContext context{Testing::Receipt};
    ASSERT_TRUE(saveModel(bill, context).ok());
    // 17 per cent is stored as 0.17, negated because the column is red; 5 per cent becomes 0.05
    // and keeps its sign. The comparison allows for the last binary digits, which a division by
    // 100 may change.
    EXPECT_DOUBLE_EQ(value(u"SELECT famountTax FROM icstockbillentry"_s).toDouble(), -0.17);
    EXPECT_DOUBLE_EQ(value(u"SELECT fdiscount FROM icstockbillentry"_s).toDouble(), 0.05);
    Bills::BillModel loaded = entryModel(Testing::Receipt);
    ASSERT_TRUE(loaded.load(m_db, context).ok());
    // Loading undoes both steps, and here the figures must be exactly the ones typed, with no
    // trace of the division left.
    EXPECT_EQ(loaded.cell(0, 10).number(), 17);
    EXPECT_EQ(loaded.cell(0, 11).number(), 5);
}

// A date cell holds the date the sheet took, and an empty one is stored as the set's blank date; a
// blank or missing stored date comes back as an empty cell, and is stored as the blank date again.
// Texts are stored trimmed.
TEST_F(BillModelTest, DateAndTextCellsAreStoredAsTheyShouldBe)
{
    // The same order as for any added column: table, definition, view, and then the model.
    exec(u"ALTER TABLE icstockbillentry ADD COLUMN fdue TEXT"_s);
    exec(u"INSERT INTO tblBillInfoEntry (ftypeid, fCol, fcaption, fFieldName, fType, fIsInsert) "
         "VALUES (1, 10, '到期日', 'fdue', 6, 1)"_s);
    ASSERT_TRUE(Schema::rebuildBillView(m_db, Testing::Receipt).ok());
    // Three lines for three cases: a real date in the first, no date at all in the second and the
    // blank date written into the third.
    Bills::BillModel bill = receipt({{7, 5, 10}, {8, 1, 1}, {8, 2, 1}});
    bill.setCell(0, 10, Bills::BillCell::date(QDate(2024, 4, 1)));
    bill.setCell(2, 10, Bills::BillCell::date(QDate(1900, 1, 1)));
    // The cell turns empty as soon as it is set, so the window never shows 1900-01-01 as if it
    // were a date.
    EXPECT_TRUE(bill.cell(2, 10).isEmpty()) << "the blank date is no date";
    bill.setCell(0, 9, Bills::BillCell::text(u"  到货 "_s));
    Bills::BillContext context{Testing::Receipt};
    ASSERT_TRUE(saveModel(bill, context).ok());
    // A missing date is spelled out as NULL, which keeps it apart from the blank date and from an
    // empty text. The inner query puts the lines in bill order before they are joined.
    const QString stored = u"SELECT group_concat(ifnull(fdue, 'NULL') || '|' || fmemory, ',') "
                           "FROM (SELECT * FROM icstockbillentry ORDER BY forderid)"_s;
    EXPECT_EQ(value(stored).toString(), u"2024-04-01|到货,1900-01-01|,1900-01-01|"_s);

    // A line's date left NULL by another program reads as no date, as the blank date does.
    exec(u"UPDATE icstockbillentry SET fdue = NULL WHERE forderid = 3"_s);
    // A new model, so that the dates come from the database and not from cells still held in
    // memory.
    Bills::BillModel loaded = entryModel(Testing::Receipt);
    context.mode = Bills::BillMode::Modify;
    ASSERT_TRUE(loaded.load(m_db, context).ok());
    EXPECT_EQ(loaded.cell(0, 10).date(), QDate(2024, 4, 1));
    EXPECT_TRUE(loaded.cell(1, 10).isEmpty());
    EXPECT_TRUE(loaded.cell(2, 10).isEmpty());
    ASSERT_TRUE(saveModel(loaded, context).ok());
    // The third line is written with the blank date again: the NULL does not survive a save of the
    // bill.
    EXPECT_EQ(value(stored).toString(), u"2024-04-01|到货,1900-01-01|,1900-01-01|"_s);
}

// A record picked in the window and deleted by another window before the save is named as the window
// shows it, at its cell or field, and nothing is stored: the item a line of a reopened receipt takes
// instead, the item of a line of a new receipt, the supplier of its header.
TEST_F(BillModelTest, ARecordDeletedAfterItWasPickedIsNamedAsTheWindowShowsIt)
{
    // A third item, used by no stored line, so that its deletion affects only the line that is
    // about to take it.
    exec(u"INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid, fisdetail) VALUES (9, '01.009', '钢丝', 3, 1)"_s);
    exec(u"INSERT INTO icitem (fitemid, fnumber, fname, funit) VALUES (9, '01.009', '钢丝', '千克')"_s);
    Bills::BillModel stored = receipt({{7, 5, 10}});
    Bills::BillContext reopenedContext{Testing::Receipt};
    ASSERT_TRUE(saveModel(stored, reopenedContext).ok());
    reopenedContext.mode = Bills::BillMode::Modify;
    Bills::BillModel reopened = entryModel(Testing::Receipt);
    ASSERT_TRUE(reopened.load(m_db, reopenedContext).ok());
    // Picked while the item still exists. The model keeps its code and name, which is where the
    // refusal takes them from once the record is gone.
    reopened.setItem(0, **Bills::checkItemNumber(m_db, Bills::CodeKind::ClassRecord, 3, u"01.009"_s));
    // These two are filled before the loop because receipt() looks its items up, and item 8 will
    // be gone by the time the last case runs.
    Bills::BillModel added = receipt({{7, 5, 10}, {8, 2, 3}});
    Bills::BillModel supplied = receipt({{7, 5, 10}});
    // Taken once, before anything is deleted. The deletes of the test do not show in a snapshot,
    // so each case can be compared with it.
    const QString before = snapshot();

    const struct
    {
        const char *what;
        // Holds a placeholder for the table name, so that one text serves all the tables the
        // record may be in.
        QString deletes; // another window's delete of the record
        // Points at one of the models above, which therefore must outlive the loop.
        Bills::BillModel *bill;
        Bills::BillMode mode;
        QString message;
        // Given as field, row and column. -1 marks what does not apply: a line's item has no
        // header field, a supplier no cell.
        Place place;
    } cases[] = {
        {"the item a reopened line takes", u"DELETE FROM %1 WHERE fitemid = 9"_s, &reopened, Bills::BillMode::Modify,
         u"第1行货品代码 01.009（钢丝）：该记录已经被删除，不能保存！"_s, Place{-1, 0, 1}},
        {"the item of a new line", u"DELETE FROM %1 WHERE fitemid = 8"_s, &added, Bills::BillMode::New,
         u"第2行货品代码 01.008（水泥）：该记录已经被删除，不能保存！"_s, Place{-1, 1, 1}},
        {"the supplier", u"DELETE FROM %1 WHERE fitemid = 3"_s, &supplied, Bills::BillMode::New,
         u"供应商 S03（钢厂）：该记录已经被删除，不能保存！"_s, Place{1, -1, -1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The id is deleted from each table in turn, whether it occurs there or not. The deletes
        // add up over the cases, which is harmless as the last bill uses item 7 and misses only
        // its supplier.
        for (const QString &table : {u"tblItem"_s, u"icitem"_s, u"tblSupply"_s})
            exec(c.deletes.arg(table));
        Bills::BillContext context{Testing::Receipt};
        context.mode = c.mode;
        // Only the reopened bill is a stored one; the two new bills go in with id 0.
        context.billId = c.mode == Bills::BillMode::Modify ? reopenedContext.billId : 0;
        const Result<Bills::SavedBill> refused = saveModel(*c.bill, context);
        EXPECT_EQ(Testing::refusalOf(refused), Bills::BillRefusal::RecordGone);
        EXPECT_EQ(refused.error(), c.message);
        EXPECT_EQ(refused.place().field, c.place.field);
        EXPECT_EQ(refused.place().row, c.place.row);
        EXPECT_EQ(refused.place().column, c.place.column);
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(BillModelTest, SavingAgainKeepsTheLineIdsAndNumbersAddedLinesOn)
{
    Bills::BillModel bill = receipt({{7, 5, 10}, {8, 2, 3}});
    Bills::BillContext context{Testing::Receipt};
    ASSERT_TRUE(saveModel(bill, context).ok());
    // The model learns the ids of its lines from the save. They are what lets a later save tell a
    // kept line from a new one.
    EXPECT_EQ(bill.entryId(0), 1);
    EXPECT_EQ(bill.entryId(1), 2);
    // The prefix RK is followed by year and month of the bill's date, 2403 for March 2024, and the
    // serial 0001.
    EXPECT_EQ(bill.billNo(), u"RK24030001"_s) << "the window shows the stored number";
    EXPECT_GT(context.billId, 0);

    // The window stays on the saved bill: the first line goes, a line is added at the top.
    context.mode = Bills::BillMode::Modify;
    // The remaining line moves to row 0 and then back to row 1. It keeps its id 2 throughout,
    // since ids belong to lines and not to rows.
    bill.removeRow(0);
    bill.insertRow(0);
    const auto item = Bills::checkItemNumber(m_db, Bills::CodeKind::ClassRecord, 3, u"01.007"_s);
    bill.setItem(0, **item);
    bill.setCell(0, 5, Bills::BillCell::number(1));
    const Result<Bills::SavedBill> again = saveModel(bill, context);
    ASSERT_TRUE(again.ok()) << qPrintable(again.error());
    // The added line gets 3, not the 1 that was freed, so an id never comes to mean another line
    // of this bill.
    EXPECT_EQ(bill.entryId(0), 3);
    EXPECT_EQ(bill.entryId(1), 2);
    EXPECT_EQ(
        value(u"SELECT group_concat(fentryid || '@' || forderid, ',') FROM (SELECT * FROM icstockbillentry ORDER BY forderid)"_s)
            .toString(),
        u"3@1,2@2"_s);
    ASSERT_TRUE(saveModel(bill, context).ok());
    EXPECT_EQ(bill.entryId(0), 3) << "a third save renumbers nothing";
    EXPECT_EQ(value(u"SELECT count(*) FROM icstockbill"_s).toInt(), 1);
}

// The draft of a stored bill names every line the bill has and marks each line that holds what it was
// loaded or last saved with: so the engine reads only the others. A line typed, copied or changed is not
// so marked, nor is any line of a new bill.
TEST_F(BillModelTest, TheDraftOfAStoredBillMarksTheLinesItHoldsAsStored)
{
    // Writes a draft as a short text: for each line its id with "=" if it is marked as stored or
    // "*" if not, then after "of" the stored lines as id@place. New lines have id 0, and a new
    // bill has no list of stored lines.
    const auto marks = [](const Bills::BillModel &bill) {
        const Result<Bills::BillDraft> draft = bill.makeDraft();
        EXPECT_TRUE(draft.ok());
        QString text;
        for (const Bills::BillLine &line : draft->lines)
            text += u"%1%2 "_s.arg(line.entryId).arg(line.asStored ? u"=" : u"*");
        if (draft->storedLines) {
            text += u"of"_s;
            QList<Bills::StoredLine> stored = *draft->storedLines;
            // Sorted by id so that the text does not depend on the order in which the draft lists
            // them.
            std::sort(stored.begin(), stored.end(), [](const auto &a, const auto &b) { return a.entryId < b.entryId; });
            for (const Bills::StoredLine &line : stored)
                text += u" %1@%2"_s.arg(line.entryId).arg(line.order);
        }
        return text.trimmed();
    };
    Bills::BillModel bill = receipt({{7, 5, 10}, {8, 2, 3}, {7, 1, 10}});
    EXPECT_EQ(marks(bill), u"0* 0* 0*"_s) << "a new bill";
    Bills::BillContext context{Testing::Receipt};
    ASSERT_TRUE(saveModel(bill, context).ok());
    context.mode = Bills::BillMode::Modify;
    EXPECT_EQ(marks(bill), u"1= 2= 3= of 1@1 2@2 3@3"_s) << "as saved";

    const int qty = bill.layout().roleColumn(Qty);
    // One changed cell takes the mark from its own line only.
    bill.setCell(1, qty, Bills::BillCell::number(4));
    EXPECT_EQ(marks(bill), u"1= 2* 3= of 1@1 2@2 3@3"_s) << "a quantity changed";
    // The mark comes from comparing values, not from noting that a cell was touched: with the 2
    // back in place the line counts as stored again.
    bill.setCell(1, qty, Bills::BillCell::number(2));
    EXPECT_EQ(marks(bill), u"1= 2= 3= of 1@1 2@2 3@3"_s) << "typed back as saved";
    // The copy lands above the row copied and has id 0, which pushes the last line to row 3, where
    // it is then dropped.
    ASSERT_TRUE(bill.copyRow(m_db, 0).ok());
    bill.removeRow(3);
    EXPECT_EQ(marks(bill), u"0* 1= 2= of 1@1 2@2 3@3"_s) << "a row copied, the last one dropped";
    ASSERT_TRUE(saveModel(bill, context).ok());
    EXPECT_EQ(marks(bill), u"4= 1= 2= of 1@2 2@3 4@1"_s) << "saved again";

    Bills::BillModel loaded = entryModel(Testing::Receipt);
    ASSERT_TRUE(loaded.load(m_db, context).ok());
    // A fresh load gives the same text as the model that was saved, so both ways of reaching a
    // stored state agree.
    EXPECT_EQ(marks(loaded), u"4= 1= 2= of 1@2 2@3 4@1"_s) << "loaded";
}

// The lines a model holds as stored are those of the bill it loaded: saved as a change of another bill
// (whose change stamp is the same, as every bill's is at first), its lines are stored as they show.
TEST_F(BillModelTest, TheLinesHeldAsStoredAreThoseOfTheBillLoaded)
{
    Bills::BillContext first{Testing::Receipt};
    Bills::BillModel bill = receipt({{7, 5, 10}, {8, 2, 3}});
    // From here on this model holds its two lines as stored, but as those of the first bill.
    ASSERT_TRUE(saveModel(bill, first).ok());
    Bills::BillContext second{Testing::Receipt};
    Bills::BillModel other = receipt({{8, 1, 3}, {7, 4, 10}});
    ASSERT_TRUE(saveModel(other, second).ok());

    // The context now names the second bill while the model still comes from the first.
    second.mode = Bills::BillMode::Modify;
    // Takes over the other bill's number, so that the save does not bring in the number the first
    // bill already has.
    bill.setBillNo(other.billNo());
    const Result<Bills::SavedBill> saved = saveModel(bill, second);
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
    // The lines are those of the model, 5 of item 7 and 2 of item 8. Had its marks been believed,
    // the second bill would have kept figures of its own, 1 and 4.
    EXPECT_EQ(Testing::rowsText(m_db, u"SELECT fitemid, fqty FROM icstockbillentry WHERE finterid = ? ORDER BY forderid"_s,
                                {second.billId}),
              u"7|5.0,8|2.0"_s);
}

// A figure changed and saved, then typed back as it was loaded and saved again, is stored as typed
// back: the line then differs from what it was last saved with, not from what it was loaded with.
TEST_F(BillModelTest, AFigureTypedBackAfterASaveIsStored)
{
    Bills::BillModel saved = receipt({{7, 5, 10}, {8, 2, 3}});
    Bills::BillContext context{Testing::Receipt};
    ASSERT_TRUE(saveModel(saved, context).ok());
    context.mode = Bills::BillMode::Modify;
    Bills::BillModel bill = entryModel(Testing::Receipt);
    ASSERT_TRUE(bill.load(m_db, context).ok());
    const int qty = bill.layout().roleColumn(Qty);
    const int amount = bill.layout().roleColumn(Amount);
    // First 6, then back to the loaded 5. In the second pass the line equals what was loaded but
    // not what was last saved, so a comparison with the loaded state would wrongly leave 6 in the
    // table.
    for (const double typed : {6.0, 5.0}) {
        bill.setCell(0, qty, Bills::BillCell::number(typed));
        bill.setCell(0, amount, Bills::BillCell::number(typed * 10));
        const Result<Bills::SavedBill> again = saveModel(bill, context);
        ASSERT_TRUE(again.ok()) << qPrintable(again.error());
        // The second line is never touched and must read the same after each pass.
        EXPECT_EQ(Testing::rowsText(m_db, u"SELECT fqty, famount FROM icstockbillentry ORDER BY forderid"_s),
                  u"%1|%2,2.0|6.0"_s.arg(Testing::storedText(typed), Testing::storedText(typed * 10)));
        // The stock must follow each of the two saves, not only the line itself.
        EXPECT_EQ(Testing::rowsText(m_db, u"SELECT fqty FROM tblTimeStock WHERE fitemid = 7"_s), Testing::storedText(typed));
    }
}

TEST_F(BillModelTest, TheNumberShownFollowsTheDateAndAStoredBillKeepsItsSerial)
{
    Bills::BillModel bill = receipt({{7, 5, 10}});
    // A new bill can show the number it may expect before it is saved.
    ASSERT_TRUE(bill.proposeNumber(m_db, Bills::BillMode::New, Testing::saveOptions()).ok());
    EXPECT_EQ(bill.billNo(), u"RK24030001"_s);
    Bills::BillContext context{Testing::Receipt};
    ASSERT_TRUE(saveModel(bill, context).ok());
    Bills::BillModel next = receipt({{8, 1, 1}});
    Bills::BillContext nextContext{Testing::Receipt};
    // A second bill takes the next serial, so that the counter has moved on by the time the first
    // bill is opened again.
    ASSERT_TRUE(saveModel(next, nextContext).ok());

    Bills::BillModel stored = entryModel(Testing::Receipt);
    context.mode = Bills::BillMode::Modify;
    ASSERT_TRUE(stored.load(m_db, context).ok());
    // Another month gives another number, but the bill keeps its serial: RK24030001 becomes
    // RK24040001, and not a number that continues from the counter.
    stored.setDate(QDate(2024, 4, 2));
    ASSERT_TRUE(stored.proposeNumber(m_db, Bills::BillMode::Modify, Testing::saveOptions()).ok());
    EXPECT_EQ(stored.billNo(), u"RK24040001"_s);
    // The counter stands at 2 because of the two saves; neither of the two proposals moved it.
    EXPECT_EQ(value(u"SELECT fbillno FROM tblMaxBillNo WHERE ftypeid = 1"_s).toInt(), 2) << "a proposal writes nothing";
}

TEST_F(BillModelTest, AStocktakeLoadsItsGainsAndLossesWithTheirSigns)
{
    Bills::BillModel bill = entryModel(Testing::Stocktake);
    bill.setDate(QDate(2024, 3, 5));
    bill.setHeaderRecord(0, {200, u"001"_s, u"主仓库"_s});
    bill.setRowCount(2);
    bill.setItem(0, **Bills::checkItemNumber(m_db, Bills::CodeKind::ClassRecord, 3, u"01.007"_s));
    // The quantity and amount of a loss are typed with their minus, and the bill is not red. The
    // sign is the user's and not the product of a negation.
    bill.setCell(0, 5, Bills::BillCell::number(-3));
    bill.setCell(0, 7, Bills::BillCell::number(-30));
    bill.setItem(1, **Bills::checkItemNumber(m_db, Bills::CodeKind::ClassRecord, 3, u"01.008"_s));
    bill.setCell(1, 5, Bills::BillCell::number(2));
    bill.setCell(1, 7, Bills::BillCell::number(20));
    Bills::BillContext context{Testing::Stocktake};
    ASSERT_TRUE(saveModel(bill, context).ok());
    // A loss lowers the stock by itself, here from nothing to below zero, which this save accepts.
    EXPECT_EQ(stock(7, 200), std::make_pair(-3.0, -30.0));
    Bills::BillModel loaded = entryModel(Testing::Stocktake);
    ASSERT_TRUE(loaded.load(m_db, context).ok());
    // Both signs come back as typed: the loss is still negative and the gain on the other line
    // positive.
    EXPECT_EQ(loaded.cell(0, 5).number(), -3);
    EXPECT_EQ(loaded.cell(1, 7).number(), 20);
}

TEST_F(BillModelTest, ABillThatIsGoneCannotBeLoaded)
{
    Bills::BillModel bill = entryModel(Testing::Transfer);
    // No bill has been stored in this test, so the id 42 leads nowhere. The load must answer with
    // a refusal and not with an empty bill.
    const Status outcome = bill.load(m_db, Bills::BillContext{Testing::Transfer, Bills::BillMode::Modify, 42});
    EXPECT_EQ(Testing::refusalOf(outcome), Bills::BillRefusal::NotFound);
    EXPECT_EQ(outcome.error(), u"数据读取错误!"_s);
}

TEST_F(BillModelTest, SeveralBillsOfDifferentKindsAreOpenAtOnce)
{
    Bills::BillModel first = receipt({{7, 5, 10}});
    Bills::BillContext firstContext{Testing::Receipt};
    Bills::BillModel second = entryModel(Testing::Transfer);
    second.setDate(QDate(2024, 3, 6));
    // On a transfer field 0 is the warehouse that gives and field 1 the one that takes, as the
    // stock checked at the end confirms.
    second.setHeaderRecord(0, {200, u"001"_s, u"主仓库"_s});
    second.setHeaderRecord(1, {201, u"002"_s, u"工地仓库"_s});
    second.setRowCount(1);
    second.setItem(0, **Bills::checkItemNumber(m_db, Bills::CodeKind::ClassRecord, 3, u"01.007"_s));
    second.setCell(0, 5, Bills::BillCell::number(2));
    second.setCell(0, 7, Bills::BillCell::number(20));
    Bills::BillContext secondContext{Testing::Transfer};
    // The receipt goes first, so that the warehouse has 5 to give when the transfer is stored.
    ASSERT_TRUE(saveModel(first, firstContext).ok());
    ASSERT_TRUE(saveModel(second, secondContext).ok());
    EXPECT_NE(firstContext.billId, secondContext.billId);
    // Each kind has its own prefix and its own serials: the transfer starts at 0001 although a
    // receipt of the same month is already there.
    EXPECT_EQ(second.billNo(), u"DB24030001"_s);
    // The receipt brought 5 for 50 and the transfer took 2 for 20, which leaves 3 for 30 here and
    // puts 2 for 20 into the other warehouse.
    EXPECT_EQ(stock(7, 200), std::make_pair(3.0, 30.0));
    EXPECT_EQ(stock(7, 201), std::make_pair(2.0, 20.0));
    EXPECT_EQ(secondContext.billView(), u"vDB"_s);
}

TEST(BillContextTest, MovesThroughTheListItCameFrom)
{
    // Opened on bill 15, the middle one of a list of three, so there is a neighbour on each side.
    // No database is involved.
    Bills::BillContext context{Testing::Issue, Bills::BillMode::Modify, 15, {12, 15, 16}, true};
    EXPECT_EQ(context.listIndex(), 1);
    EXPECT_TRUE(context.hasPrevious());
    EXPECT_TRUE(context.hasNext());
    // Takes an index into the list, counted from 0, and not a bill id: index 2 is bill 16.
    EXPECT_TRUE(context.moveTo(2));
    EXPECT_EQ(context.billId, 16);
    EXPECT_FALSE(context.hasNext());
    // An index past the end is turned down with false, so a caller can try to move without
    // checking first.
    EXPECT_FALSE(context.moveTo(3));
    EXPECT_EQ(context.kind().viewName, u"vGSCOut"_s);
}

} // namespace
