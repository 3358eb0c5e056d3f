// Typing lines and header fields: code look-ups, refusals, the match lists, spare rows and totals.

#include "bills/core/billcomponent.h"
#include "bills/core/tests/wholeids.h"
#include "bills/windows/lookupwidgets.h"
#include "bills/windows/tests/entrywindowtesting.h"
#include "common/stock/tests/stockcheck.h"
#include "common/ui/listgrid.h"
#include "common/ui/sheet.h"
#include "testsupport/sheettyping.h"
#include "testsupport/testenvironment.h"

#include <QAction>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::Bills;
using namespace Dovrak::Bills::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

using GridEntry = EntryWindowTest;
const QString WrongItem = u"货品代码录入错误!"_s;

// Grid columns count from 0. As the tests here use them, 1 holds the item code, 2 to 4 its name,
// model and unit, 5 the quantity, 6 the price, 7 the amount and 8 the batch. Tests that type into
// these cells depend on this order.
TEST_F(GridEntry, AnItemCodeTypedFillsNameModelUnitAndTheBookCost)
{
    openNew();
    typeCombo(1, u"001"_s);
    typeCell(0, 1, u"01.007"_s);
    EXPECT_EQ(cellText(0, 1), u"01.007"_s);
    // The id is checked in two places: the sheet's model keeps it as text beside the code shown,
    // and the window's own model holds it as the number of the line's record. Both must change
    // together when a code is taken.
    EXPECT_EQ(grid()->sheetModel()->cellId(0, 1), u"7"_s);
    EXPECT_EQ(cellText(0, 2), u"螺纹钢"_s);
    EXPECT_EQ(cellText(0, 3), u"HRB400"_s);
    EXPECT_EQ(cellText(0, 4), u"吨"_s);
    EXPECT_EQ(cellText(0, 6), u"10.00"_s) << "the book cost of the sending warehouse";
    EXPECT_EQ(m_window->model().cell(0, 1).record.id, 7);
    EXPECT_TRUE(m_window->isChanged());

    // A price already there stays when the code is typed again.
    typeCell(0, 6, u"12.5"_s);
    // The book cost is 10.00, so a look-up that overwrote the price would show here as 10.00 in
    // place of the 12.50 typed.
    typeCell(0, 1, u"01.007"_s);
    EXPECT_EQ(cellText(0, 6), u"12.50"_s);
    // An item without stock has the cost 0.
    exec(u"DELETE FROM tblTimeStock WHERE fitemid = 8"_s);
    typeCell(1, 1, u"01.008"_s);
    EXPECT_EQ(cellText(1, 6), u"0.00"_s);
}

// A red transfer (退库) takes the goods back out of its receiving warehouse: an item typed into it
// is priced at the book cost there, so that taking back all the site holds leaves it nothing. The
// site holds 5 steel worth 350 (70 each); the main warehouse 20 worth 5,000 (250 each).
TEST_F(GridEntry, ARedTransferPricesAtTheCostOfTheWarehouseTheGoodsLeave)
{
    // The stock is emptied first, so that the two warehouses hold nothing but the figures given
    // next. The same quantities and amounts go into both tables, which start out in agreement;
    // note that the two inserts name the warehouse and item columns in opposite order.
    exec(u"DELETE FROM tblTimeStock"_s);
    exec(u"INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fstockid, fitemid, fqty, famount) "
         "VALUES (2024, 1, 0, 200, 7, 20, 5000), (2024, 1, 0, 201, 7, 5, 350)"_s);
    exec(u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES (7, 200, 20, 5000), (7, 201, 5, 350)"_s);
    // Every other field may stay empty, so the save below needs nothing beyond what this test
    // types.
    exec(u"UPDATE tblBillInfo SET fCanNull = 1 WHERE fFieldName NOT IN ('fstockid1', 'fstockid2')"_s);
    openNew();
    // Red is switched on before the warehouses and the item are entered, because it decides which
    // warehouse's cost the item's price is taken from when its code is accepted.
    action(u"Red"_s)->trigger();
    typeCombo(1, u"001"_s); // 调出仓库 fstockid2: where the goods go back to
    typeCombo(2, u"002"_s); // 调入仓库 fstockid1: where they leave
    typeCell(0, 1, u"01.007"_s);
    typeCell(0, 5, u"5"_s);
    EXPECT_EQ(cellText(0, 6), u"70.00"_s) << "the site's cost, not the main warehouse's 250";
    // 5 × 70 = 350, the whole amount the site holds, so the save can take its quantity and its
    // amount down to nothing together.
    EXPECT_EQ(cellText(0, 7), u"350.00"_s);

    // Earlier messages are dropped, so that the list compared after the save holds just what the
    // save itself said.
    Dovrak::Testing::messages().clear();
    action(u"Save"_s)->trigger();
    ASSERT_EQ(messageTexts(), QStringList{u"数据保存成功！"_s});
    // The row itself must be gone from the current stock; one left behind with zeros would fail
    // this count.
    EXPECT_EQ(value(u"SELECT count(*) FROM tblTimeStock WHERE fstockid = 201"_s).toInt(), 0)
        << "the site is left with neither quantity nor amount";
    // The goods arrive at the cost they left with: 20 + 5 = 25 in quantity and 5,000 + 350 = 5,350
    // in amount. The main warehouse's average thereby falls from 250 to 214, the price the blue
    // transfer below must show.
    EXPECT_DOUBLE_EQ(value(u"SELECT fqty FROM tblTimeStock WHERE fitemid = 7 AND fstockid = 200"_s).toDouble(), 25);
    EXPECT_DOUBLE_EQ(value(u"SELECT famount FROM tblTimeStock WHERE fitemid = 7 AND fstockid = 200"_s).toDouble(), 5350);
    EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(m_db));

    // A blue transfer still takes the sending warehouse's cost.
    Dovrak::Testing::messages().answerNext(MessageAnswer::No);
    action(u"New"_s)->trigger();
    // The same codes go into the same two fields as before, so the change of price from 70 to 214
    // comes from the bill no longer being red.
    typeCombo(1, u"001"_s);
    typeCombo(2, u"002"_s);
    typeCell(0, 1, u"01.007"_s);
    EXPECT_EQ(cellText(0, 6), u"214.00"_s) << "5,350 / 25 in the main warehouse";
}

// A line priced at book cost keeps the whole cost: the price cell shows it to the price decimals,
// the amount is quantity × the whole cost to cents, and the save stores both so. Stocktakes, issues
// and transfers alike.
struct WholeCostCase
{
    // Becomes the last part of the test's name through the function at the end of the suite, so it
    // must be unique and made of letters and digits.
    const char *name;
    int billType;
    double stockQty; // the steel at the main warehouse
    double stockAmount;
    QString qty; // typed into the line
    // Given as a quotient, not as a rounded literal, because the cell and the stored price are
    // compared with it to within 1e-9.
    double cost; // stockAmount / stockQty
    QString costShown;
    // Carries the sign of the quantity: a stocktake loss is a negative amount.
    double amount; // qty × cost, to cents
    QString amountShown;
};

// Joins the entry window's fixture with a parameter, so one test body runs against a fresh window
// for each kind of bill.
class WholeBookCost : public EntryWindowTest, public ::testing::WithParamInterface<WholeCostCase>
{ };

TEST_P(WholeBookCost, IsKeptAndPricesTheAmount)
{
    const WholeCostCase &c = GetParam();
    // This is an update, so the fixture's stock must already hold a row for the steel in the main
    // warehouse. The quantity and amount are chosen so that their quotient does not end within two
    // decimals.
    exec(u"UPDATE tblTimeStock SET fqty = ?, famount = ? WHERE fitemid = ? AND fstockid = ?"_s,
         {c.stockQty, c.stockAmount, Steel, MainWarehouse});
    // Only the warehouses are required.
    exec(u"UPDATE tblBillInfo SET fCanNull = 1 WHERE fFieldName NOT IN ('fstockid1', 'fstockid2')"_s);
    // Runs after the field definitions are changed and before the window of that kind is opened.
    BillComponent::of(c.billType).initialise();
    openNew(c.billType);
    typeCombo(1, u"001"_s);
    // The second field is filled just for kinds whose signStock2 is not 0; for the others the save
    // must succeed with one warehouse.
    if (billKind(c.billType).billType.signStock2 != 0)
        typeCombo(2, u"002"_s);
    typeCell(0, 1, u"01.007"_s);
    typeCell(0, 5, c.qty);
    // The text and the number behind it are checked apart. For the stocktake the cell reads 57.14
    // while its model holds 57.142857…, and the amount must come from the latter.
    EXPECT_EQ(cellText(0, 6), c.costShown);
    EXPECT_NEAR(grid()->sheetModel()->number(0, 6), c.cost, 1e-9) << "the cell holds the whole cost";
    EXPECT_EQ(cellText(0, 7), c.amountShown);

    // Passing through the price cell changes nothing.
    moveTo(0, 6);
    // F2 opens the cell and Tab leaves it with nothing typed. If leaving it took the shown text as
    // a new price, 57.142857… would become 57.14 and the amount of a loss of 3 would move from
    // −171.43 to −171.42.
    press(Qt::Key_F2);
    press(Qt::Key_Tab);
    EXPECT_NEAR(grid()->sheetModel()->number(0, 6), c.cost, 1e-9);

    Dovrak::Testing::messages().clear();
    action(u"Save"_s)->trigger();
    ASSERT_EQ(messageTexts(), QStringList{u"数据保存成功！"_s});
    // No condition is needed, as the bill just saved has the only line in the table. The price is
    // compared within a tolerance because it is a long quotient; the amount must be the very value
    // in cents.
    EXPECT_NEAR(value(u"SELECT fprice FROM icstockbillentry"_s).toDouble(), c.cost, 1e-9);
    EXPECT_DOUBLE_EQ(value(u"SELECT famount FROM icstockbillentry"_s).toDouble(), c.amount);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, WholeBookCost,
    ::testing::Values(
        // 400 / 7 = 57.142857…; a loss of 3 is −171.428571… → −171.43 (not 3 × 57.14 = −171.42).
        WholeCostCase{"stocktake", 5, 7, 400, u"-3"_s, 400.0 / 7, u"57.14"_s, -171.43, u"-171.43"_s},
        // 8,870,000 / 2,300 = 3,856.521739…; 500 of it are 1,928,260.869565… → 1,928,260.87.
        WholeCostCase{"issue", 3, 2300, 8870000, u"500"_s, 8870000.0 / 2300, u"3856.52"_s, 1928260.87, u"1928260.87"_s},
        WholeCostCase{"transfer", 9, 2300, 8870000, u"500"_s, 8870000.0 / 2300, u"3856.52"_s, 1928260.87, u"1928260.87"_s}),
    [](const ::testing::TestParamInfo<WholeCostCase> &info) { return std::string(info.param.name); });

// The number of messages tells the story: 1 after the first refusal, still 1 when the same text is
// tried again, 2 on the third try, 3 for the new wrong text 98, and still 3 once 01.008 is
// accepted. All through the refusals the cursor must stay in the code column.
TEST_F(GridEntry, AWrongCodeIsRefusedOnceThenSilentlyThenAgain)
{
    openNew();
    typeCell(0, 1, u"01.007"_s);
    // Gives the line a price of its own, so the later check shows that a typed price is dropped
    // with the item too, not just a looked-up one.
    typeCell(0, 6, u"9"_s);
    typeCell(0, 1, u"99"_s);
    EXPECT_EQ(messageTexts(), QStringList{WrongItem});
    EXPECT_EQ(Dovrak::Testing::messages().messages().last().icon, MessageIcon::Error);
    EXPECT_EQ(grid()->currentRow(), 0);
    EXPECT_EQ(grid()->currentColumn(), 1) << "the cursor stays";
    EXPECT_EQ(cellText(0, 1), u"99"_s) << "the text typed stays";
    EXPECT_EQ(cellText(0, 2), QString()) << "the line loses its item";
    EXPECT_EQ(cellText(0, 6), QString()) << "and its price";
    press(Qt::Key_Tab);
    EXPECT_EQ(messageTexts().size(), 1) << "the same text again: no second message";
    EXPECT_EQ(grid()->currentColumn(), 1);
    press(Qt::Key_Tab);
    EXPECT_EQ(messageTexts().size(), 2) << "a third try asks again";
    typeKeys(u"98"_s);
    press(Qt::Key_Tab);
    EXPECT_EQ(messageTexts().size(), 3) << "a changed text is checked again";
    // Typed straight over the refused 98 in the same cell. The code can be found only if the new
    // keys replace the old text and are not added to it.
    typeKeys(u"01.008"_s);
    press(Qt::Key_Tab);
    EXPECT_EQ(messageTexts().size(), 3);
    EXPECT_EQ(cellText(0, 2), u"水泥"_s);
    // Tab passes over columns 2 to 4, which the item has filled, and lands on the next one to be
    // typed.
    EXPECT_EQ(grid()->currentColumn(), 5) << "on to the quantity";
}

// A jump to row index 3 is turned down and leaves the cursor at row 0, while index 1, directly
// below the line that has an item, may be entered. Tests that fill several lines therefore work
// from the top down.
TEST_F(GridEntry, NoLineStartsBelowALineWithoutItem)
{
    openNew();
    typeCell(0, 1, u"01.007"_s);
    moveTo(3, 1);
    EXPECT_EQ(grid()->currentRow(), 0) << "row 2 has no item";
    moveTo(1, 1);
    EXPECT_EQ(grid()->currentRow(), 1);
}

// An emptied code is treated differently from a wrong one: a wrong code also takes the price away,
// whereas here the quantity and the price must survive.
TEST_F(GridEntry, AnEmptiedItemCodeClearsNameModelAndUnitOnly)
{
    openNew();
    typeCell(0, 1, u"01.007"_s);
    typeCell(0, 5, u"3"_s);
    moveTo(0, 1);
    press(Qt::Key_F2);
    press(Qt::Key_Delete);
    press(Qt::Key_Tab);
    EXPECT_EQ(cellText(0, 1), QString());
    EXPECT_EQ(cellText(0, 2), QString());
    EXPECT_EQ(cellText(0, 4), QString());
    EXPECT_EQ(cellText(0, 5), u"3.00"_s) << "the quantity stays";
    EXPECT_EQ(cellText(0, 6), u"10.00"_s) << "and the price";
    EXPECT_FALSE(control<SearchList>(u"cmbEntry"_s)->isVisible()) << "an emptied cell offers no matches";
}

TEST_F(GridEntry, TenRowsStayBelowTheRowBeingEntered)
{
    openNew();
    ASSERT_EQ(grid()->sheetModel()->rowCount(), 20);
    // Rows 0 to 8 get an item first, since the cursor cannot enter row 9 below a line without one.
    for (int row = 0; row < 9; ++row)
        typeCell(row, 1, u"01.007"_s);
    moveTo(9, 1);
    EXPECT_EQ(grid()->sheetModel()->rowCount(), 21) << "row 10 of 20 leaves ten below it";
    // Goes up and back down over the same place. With 21 rows there are eleven below index 9, so
    // the return must not add another.
    moveTo(8, 1);
    moveTo(9, 1);
    EXPECT_EQ(grid()->sheetModel()->rowCount(), 21) << "moving up adds none, nor coming back";
    EXPECT_EQ(m_window->model().rowCount(), 21) << "the model keeps the grid's rows";
}

// The two directions must not chase each other. 4 × 5 gives 20; typing 30 as the amount makes the
// price 30 / 4 = 7.50. With a quantity of 3 and an amount of 10 the price shows 3.33, and if that
// went back through the formula the amount would turn into 9.99.
TEST_F(GridEntry, QuantityTimesPriceGivesTheAmountAndATypedAmountThePrice)
{
    openNew();
    typeCell(0, 1, u"01.007"_s);
    typeCell(0, 5, u"4"_s);
    typeCell(0, 6, u"5"_s);
    EXPECT_EQ(cellText(0, 7), u"20.00"_s);
    typeCell(0, 7, u"30"_s);
    EXPECT_EQ(cellText(0, 6), u"7.50"_s);
    EXPECT_EQ(cellText(0, 7), u"30.00"_s);
    typeCell(0, 7, u"20"_s);
    EXPECT_EQ(cellText(0, 6), u"5.00"_s);
    typeCell(0, 5, u"3"_s);
    typeCell(0, 7, u"10"_s);
    EXPECT_EQ(cellText(0, 6), u"3.33"_s);
    EXPECT_EQ(cellText(0, 7), u"10.00"_s) << "the amount stays as typed";
    EXPECT_EQ(m_window->model().cell(0, 7).number(), 10);
}

// On a stocktake line the amount goes with the quantity: a loss of 5 typed with an amount of 500 is
// a loss worth 500, shown and stored as −500 at a price of 100; no line stores a price below zero.
TEST_F(GridEntry, AStocktakeAmountTakesTheSignOfItsQuantity)
{
    exec(u"UPDATE tblBillInfo SET fCanNull = 1 WHERE fFieldName NOT IN ('fstockid1', 'fstockid2')"_s);
    BillComponent::of(5).initialise();
    openNew(5);
    typeCombo(1, u"001"_s);
    // The first two texts are typed; the rest is what the grid must show and what the table must
    // hold after the save.
    struct Line
    {
        QString qty;
        QString amount;
        QString amountShown;
        QString priceShown;
        double storedAmount;
        double storedPrice;
    };
    // The three cases are a loss with a positive amount, whose sign is turned; a loss with a
    // negative amount, which stays; and a surplus with a negative amount, which becomes positive.
    // In all of them the price comes out positive, such as −500 / −5 = 100.
    const Line lines[] = {
        {u"-5"_s, u"500"_s, u"-500.00"_s, u"100.00"_s, -500, 100},
        {u"-4"_s, u"-30"_s, u"-30.00"_s, u"7.50"_s, -30, 7.5},
        {u"2"_s, u"-45"_s, u"45.00"_s, u"22.50"_s, 45, 22.5},
    };
    for (int row = 0; row < int(std::size(lines)); ++row) {
        const Line &line = lines[row];
        SCOPED_TRACE(row);
        typeCell(row, 1, u"01.007"_s);
        // The quantity goes in before the amount, because the amount takes its sign from it and
        // the price is worked out by dividing by it.
        typeCell(row, 5, line.qty);
        typeCell(row, 7, line.amount);
        EXPECT_EQ(cellText(row, 7), line.amountShown);
        EXPECT_EQ(cellText(row, 6), line.priceShown);
    }
    // −500 − 30 + 45 = −485: the total adds the amounts with their corrected signs, not as typed.
    EXPECT_EQ(total(7), u"-485.00"_s);
    Dovrak::Testing::messages().clear();
    action(u"Save"_s)->trigger();
    ASSERT_EQ(messageTexts(), QStringList{u"数据保存成功！"_s});
    for (int row = 0; row < int(std::size(lines)); ++row) {
        SCOPED_TRACE(row);
        // Stored lines are numbered from 1 and the grid's rows from 0, hence row + 1.
        EXPECT_DOUBLE_EQ(value(u"SELECT famount FROM icstockbillentry WHERE forderid = ?"_s, {row + 1}).toDouble(),
                         lines[row].storedAmount);
        EXPECT_DOUBLE_EQ(value(u"SELECT fprice FROM icstockbillentry WHERE forderid = ?"_s, {row + 1}).toDouble(),
                         lines[row].storedPrice);
    }
}

// A figure typed into a line is kept whole or refused naming its bound, the cell staying open on what
// was typed, and a save while a cell holds such a text saves nothing. An amount worked out beyond what
// a row may store is shown, and the save refuses it naming its cell.
TEST_F(GridEntry, TypedFiguresOfALineAreKeptOrRefusedNamingTheBound)
{
    openNew();
    // Puts a valid line of quantity 2 at price 12 in place, an amount of 24, against which the
    // refusals can be seen to change nothing.
    fillTransfer(2, 12);
    const QString aboveStored = u"数值超出范围：最大 999,999,999,999.99"_s;
    // Each entry names a row, a column, the text typed and the message expected. An empty list in
    // return means that every text was met as described. The quantity is tried above its maximum,
    // below zero and with three decimals, the price above the same maximum and with a letter in
    // it.
    EXPECT_EQ(Dovrak::Testing::typedFiguresGoneWrong(*grid(),
                                                     {{0, 5, u"1e308"_s, aboveStored},
                                                      {0, 5, u"-1e12"_s, u"数值超出范围：最小 0"_s},
                                                      {0, 5, u"12.345"_s, u"小数位数超出范围：最多 2 位"_s},
                                                      {0, 6, u"1e13"_s, aboveStored},
                                                      {0, 6, u"12a"_s, u"请录入数字!"_s}}),
              QStringList());
    EXPECT_EQ(cellText(0, 5), u"2.00"_s);
    EXPECT_EQ(cellText(0, 7), u"24.00"_s);

    // The last argument leaves the text in the open cell, so that it is the save, and not leaving
    // the cell, that first meets it.
    typeCell(0, 5, u"1e308"_s, false);
    Dovrak::Testing::messages().clear();
    action(u"Save"_s)->trigger();
    EXPECT_EQ(messageTexts(), QStringList{aboveStored});
    EXPECT_TRUE(grid()->isEditing());
    EXPECT_EQ(value(u"SELECT count(*) FROM icstockbill"_s).toInt(), 0);
    // Gives up the refused text and closes the cell before the next figures are typed.
    press(Qt::Key_Escape);

    // An empty message means the text must be accepted. Both figures lie within their own bounds,
    // and only their product, 999,999,999 × 99,999, goes beyond what an amount may be.
    EXPECT_EQ(Dovrak::Testing::typedFiguresGoneWrong(*grid(), {{0, 5, u"999999999"_s, {}}, {0, 6, u"99999"_s, {}}}),
              QStringList());
    EXPECT_EQ(cellText(0, 7), u"数值超出范围：最大 999,999,999,999.99"_s) << "99,998,999,900,001";
    Dovrak::Testing::messages().clear();
    action(u"Save"_s)->trigger();
    // The message counts lines from 1, while the cursor sent to the cell at fault is checked by
    // row index 0.
    EXPECT_EQ(messageTexts(), QStringList{u"第1行金额数值超出范围：最大 999,999,999,999.99"_s});
    EXPECT_EQ(grid()->currentRow(), 0);
    EXPECT_EQ(grid()->currentColumn(), 7);
    EXPECT_EQ(value(u"SELECT count(*) FROM icstockbill"_s).toInt(), 0);
}

TEST_F(GridEntry, TotalsFollowEveryEditAndStayUnderTheirColumns)
{
    openNew();
    typeCell(0, 1, u"01.007"_s);
    typeCell(0, 5, u"2"_s);
    typeCell(0, 6, u"10"_s);
    typeCell(1, 1, u"01.008"_s);
    typeCell(1, 5, u"1.5"_s);
    typeCell(1, 6, u"4"_s);
    // 2 + 1.5 = 3.50, and the amounts are 2 × 10 + 1.5 × 4 = 26. When the first quantity drops to
    // 1 the totals must follow to 2.50 and 10 + 6 = 16.
    EXPECT_EQ(total(5), u"3.50"_s);
    EXPECT_EQ(total(7), u"26.00"_s) << "amounts computed by the formula count";
    EXPECT_EQ(total(6), QString()) << "the price is not summed";
    typeCell(0, 5, u"1"_s);
    EXPECT_EQ(total(5), u"2.50"_s);
    EXPECT_EQ(total(7), u"16.00"_s);
    // Sideways scrolling moves both grids.
    m_window->resize(400, 600);
    // Lets the new size take effect before the scroll bar's range is read.
    QCoreApplication::processEvents();
    QScrollBar *totalsBar = control<Sheet>(u"fps2"_s)->horizontalScrollBar();
    // With no range to scroll, both bars would stand at 0 and the comparison below would hold
    // without proving anything.
    ASSERT_GT(totalsBar->maximum(), 0);
    totalsBar->setValue(totalsBar->maximum());
    EXPECT_EQ(grid()->horizontalScrollBar()->value(), totalsBar->value());
    EXPECT_GT(grid()->horizontalScrollBar()->value(), 0);
}

TEST_F(GridEntry, TypingIntoTheItemCellOffersMatchesWithTheirStock)
{
    openNew();
    moveTo(0, 1);
    typeKeys(u"01"_s);
    auto *list = control<SearchList>(u"cmbEntry"_s);
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->codeAt(0), u"01.007"_s);
    EXPECT_EQ(list->topLevelItem(0)->text(4), u"10.00"_s) << "the stock over every warehouse";
    EXPECT_EQ(list->topLevelItem(0)->text(5), u"10.00"_s);
    EXPECT_EQ(list->headerItem()->text(2), u"规格型号"_s);
    // The first Down highlights the first match and the second Down the next one, so Tab takes
    // 01.008 and not the first row.
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Tab);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(cellText(0, 1), u"01.008"_s) << "the highlighted match";
    EXPECT_EQ(cellText(0, 2), u"水泥"_s);

    // Without a highlight the first match; a click on a row takes that row.
    moveTo(1, 1);
    typeKeys(u"1.0"_s);
    press(Qt::Key_Tab);
    EXPECT_EQ(cellText(1, 1), u"01.007"_s);
    moveTo(2, 1);
    typeKeys(u"8"_s);
    // A match may lie anywhere in the code: 8 is found at the end of 01.008 alone, just as 1.0
    // above is found in the middle of both codes.
    ASSERT_EQ(list->rowCount(), 1);
    // The click goes to the viewport because visualItemRect gives its rectangle in the viewport's
    // coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(cellText(2, 1), u"01.008"_s);
    EXPECT_EQ(grid()->currentRow(), 2);
    press(Qt::Key_Tab);
    EXPECT_EQ(cellText(2, 2), u"水泥"_s);
}

// The stock the match list shows is rounded as every figure shown, halves away from zero, also a
// decimal half a double holds a little below it: steel's 1,347.485 (held as 1,347.48499…) worth
// 1.005 shows 1,347.49 worth 1.01, cement's 0.25 over 2 a price of 0.13.
TEST_F(GridEntry, TheMatchListShowsStockRoundedAsShown)
{
    exec(u"UPDATE tblTimeStock SET fqty = 1347.485, famount = 1.005 WHERE fitemid = 7"_s);
    exec(u"UPDATE tblTimeStock SET fqty = 2, famount = 0.25 WHERE fitemid = 8"_s);
    openNew();
    moveTo(0, 1);
    typeKeys(u"01"_s);
    auto *list = control<SearchList>(u"cmbEntry"_s);
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(list->rowCount(), 2);
    // Columns 4, 5 and 6 of the list are the quantity, the price and the amount in stock.
    const auto shown = [list](int row) {
        return QStringList{list->topLevelItem(row)->text(4), list->topLevelItem(row)->text(5), list->topLevelItem(row)->text(6)};
    };
    // The price is 1.005 / 1,347.485, about 0.0007, and so shows as 0.00.
    EXPECT_EQ(shown(0), (QStringList{u"1347.49"_s, u"0.00"_s, u"1.01"_s}));
    EXPECT_EQ(shown(1), (QStringList{u"2.00"_s, u"0.13"_s, u"0.25"_s}));
    press(Qt::Key_Escape);
}

// Records whose ids lie beyond 32 bits and beyond a double's 53 bits, chosen from the match lists
// of the header and the grid, are stored under their ids as the id columns hold them.
TEST_F(GridEntry, RecordsChosenFromTheListsAreStoredUnderTheirWholeIds)
{
    for (const Dovrak::Testing::WholeIds &c : Dovrak::Testing::WholeIdCases) {
        SCOPED_TRACE(c.name);
        // The records must exist before the window is opened and are removed only after it is
        // closed, so that every case starts from the same base data.
        Dovrak::Testing::addWholeIdRecords(m_db, c);
        openNew();
        // td(1) is the sending warehouse, td(2) the receiving one: Enter takes the first match.
        for (const auto &[index, code] : {std::pair{1, u"W2"_s}, std::pair{2, u"W1"_s}}) {
            control<HeaderCombo>(u"td(%1)"_s.arg(index))->setFocus();
            typeKeys(code);
            press(Qt::Key_Return);
        }
        moveTo(0, 1);
        typeKeys(u"01.9"_s);
        auto *list = control<SearchList>(u"cmbEntry"_s);
        // Exactly one match makes the row clicked next certain to be the case's own item.
        ASSERT_EQ(list->rowCount(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
        press(Qt::Key_Tab);
        // Finding the cost already needs the whole ids of both item and warehouse; an id cut short
        // would miss the stock row.
        EXPECT_EQ(cellText(0, 6), u"10.00"_s) << "the book cost of the sending warehouse";
        typeCell(0, 5, u"2"_s);

        Dovrak::Testing::messages().clear();
        action(u"Save"_s)->trigger();
        ASSERT_EQ(messageTexts(), QStringList{u"数据保存成功！"_s});
        EXPECT_TRUE(Dovrak::Testing::storedUnderWholeIds(m_db, c));
        close();
        Dovrak::Testing::removeWholeIdRecords(m_db, c);
    }
}

// At the bill counter's end the save is refused in words, as a warning, and nothing is stored.
TEST_F(GridEntry, ASaveAtTheBillCountersEndIsRefusedInWords)
{
    // The old counter row is deleted first so that the new one stands alone. Its value is the
    // largest a signed 64-bit number can hold, so no next id can be formed.
    exec(u"DELETE FROM tblMaxNum WHERE ftablename = 'ICStockBill'"_s);
    exec(u"INSERT INTO tblMaxNum (ftablename, fmaxnum) VALUES ('ICStockBill', 9223372036854775807)"_s);
    // Packs each stock row as item@warehouse:quantity into one text, so that a single comparison
    // after the refused save shows whether any quantity moved.
    const QString stock = value(u"SELECT group_concat(fitemid || '@' || fstockid || ':' || fqty) FROM tblTimeStock"_s).toString();
    openNew();
    fillTransfer();
    Dovrak::Testing::messages().clear();
    action(u"Save"_s)->trigger();
    ASSERT_EQ(messageTexts(), QStringList{u"内码已用到最大值 9223372036854775807，不能再增加新的单据!"_s});
    EXPECT_EQ(Dovrak::Testing::messages().messages().last().icon, MessageIcon::Warning);
    EXPECT_EQ(value(u"SELECT count(*) FROM icstockbill"_s).toInt(), 0);
    EXPECT_EQ(value(u"SELECT group_concat(fitemid || '@' || fstockid || ':' || fqty) FROM tblTimeStock"_s).toString(), stock);
    EXPECT_TRUE(m_window->isChanged()) << "the bill stays on the screen as typed";
}

// The texts typed, 1 and 01, both occur in item codes and would bring up matches in the item
// column, so a hidden list here is due to the column and not to the text.
TEST_F(GridEntry, NumbersAndTextCellsOfferNoMatches)
{
    openNew();
    typeCell(0, 1, u"01.007"_s);
    moveTo(0, 5);
    typeKeys(u"1"_s);
    EXPECT_FALSE(control<SearchList>(u"cmbEntry"_s)->isVisible());
    press(Qt::Key_Tab);
    moveTo(0, 9);
    typeKeys(u"01"_s);
    EXPECT_FALSE(control<SearchList>(u"cmbEntry"_s)->isVisible());
}

TEST_F(GridEntry, AHeaderFieldTakesAKnownCodeAndShowsItsName)
{
    openNew();
    typeCombo(1, u"001"_s);
    auto *combo = control<HeaderCombo>(u"td(1)"_s);
    EXPECT_EQ(combo->currentText(), u"主仓库"_s) << "the name once left";
    // The stored text joins the record's id, code and name with &**&, and does not depend on which
    // of them the field is showing.
    EXPECT_EQ(combo->storedValue(), u"200&**&001&**&主仓库"_s);
    // The controls count from 1 and the model's header values from 0, so td(1) is header value 0.
    EXPECT_EQ(m_window->model().headerValue(0).record.id, 200);
    combo->setFocus();
    // The switch from name to code follows the focus event, which has to be delivered first.
    QCoreApplication::processEvents();
    EXPECT_EQ(combo->currentText(), u"001"_s) << "the code while it has the focus";
}

TEST_F(GridEntry, AnUnknownHeaderCodeKeepsTheFocusUntilItIsMended)
{
    openNew();
    typeCombo(2, u"zz"_s);
    EXPECT_EQ(messageTexts(), QStringList{u"调入仓库输入不正确"_s});
    EXPECT_EQ(Dovrak::Testing::messages().messages().last().icon, MessageIcon::Warning);
    auto *combo = control<HeaderCombo>(u"td(2)"_s);
    EXPECT_TRUE(combo->hasFocus());
    EXPECT_EQ(combo->storedValue(), QString());
    // Everything is selected so that one Delete empties the field.
    combo->lineEdit()->selectAll();
    press(Qt::Key_Delete);
    press(Qt::Key_Tab);
    EXPECT_FALSE(combo->hasFocus()) << "an emptied field may be left";
    EXPECT_EQ(messageTexts().size(), 1);
}

TEST_F(GridEntry, EnterInAHeaderFieldTakesTheFirstMatchAndMovesOn)
{
    openNew();
    auto *combo = control<HeaderCombo>(u"td(1)"_s);
    combo->setFocus();
    typeKeys(u"0"_s);
    SearchList *list = combo->dropDown();
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), u"0"_s);
    EXPECT_EQ(list->topLevelItem(1)->text(0), u" 0"_s);
    // Nothing is highlighted, so Enter takes the first of the two matches, warehouse 200.
    press(Qt::Key_Return);
    EXPECT_EQ(combo->recordId(), 200);
    EXPECT_TRUE(control<HeaderCombo>(u"td(2)"_s)->hasFocus()) << "Enter moves on as Tab";
    // Enter in the edit box moves on too.
    control<QLineEdit>(u"teB(1)"_s)->setFocus();
    press(Qt::Key_Return);
    EXPECT_FALSE(control<QLineEdit>(u"teB(1)"_s)->hasFocus());
}

TEST_F(GridEntry, AHeaderFieldOffersOnlyDetailsThatAreNotLocked)
{
    // Both new rows are of the warehouse class and have a 0 in their code, so the text typed would
    // find them. The first is locked and the second is no detail, and the count must therefore
    // stay at the two ordinary warehouses.
    exec(u"INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid, fisdetail, fislock) VALUES (202, '003', '旧仓库', 4, 1, "
         u"1), "
         "(203, '00', '仓库类', 4, 0, 0)"_s);
    openNew();
    auto *combo = control<HeaderCombo>(u"td(1)"_s);
    combo->setFocus();
    typeKeys(u"0"_s);
    EXPECT_EQ(combo->dropDown()->rowCount(), 2);
    press(Qt::Key_Escape);
    EXPECT_FALSE(combo->dropDown()->isVisible());
}

TEST_F(GridEntry, TheViewButtonFollowsTheFieldBeingWorkedOn)
{
    openNew();
    QAction *view = action(u"View"_s);
    control<HeaderCombo>(u"td(1)"_s)->setFocus();
    // The buttons change in answer to the focus, so pending events are run before their state is
    // read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->isEnabled());
    EXPECT_FALSE(action(u"InsertRow"_s)->isEnabled());
    control<QDateEdit>(u"thdate"_s)->setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->isEnabled());
    moveTo(0, 1);
    EXPECT_TRUE(view->isEnabled()) << "the item column has a picker";
    EXPECT_TRUE(action(u"MenuInsertRow"_s)->isEnabled());
    EXPECT_TRUE(action(u"DeleteRow"_s)->isEnabled());
    moveTo(0, 5);
    EXPECT_FALSE(view->isEnabled());
    moveTo(0, 8);
    EXPECT_TRUE(view->isEnabled()) << "the batch column has its picker";
}

TEST_F(GridEntry, F7InAHeaderFieldOpensThePickerOfItsClassWithTheTextTyped)
{
    openNew();
    auto *combo = control<HeaderCombo>(u"td(1)"_s);
    combo->setFocus();
    typeKeys(u"00"_s);
    // Starts at a value no list can have, so that a picker that never opened is told apart from an
    // empty one.
    int listed = -1;
    QString title;
    // The answer is set up before F7 is pressed, since the picker has to be worked while it is
    // open.
    whenOpen<QDialog>(
        [&](QDialog *picker) {
            title = picker->windowTitle();
            auto *list = picker->findChild<ListGrid *>(u"vsf1"_s);
            ASSERT_NE(list, nullptr);
            listed = list->listModel()->rowCount();
            // Looks through every cell for the code, so the test does not depend on the picker's
            // column order.
            for (int row = 0; row < listed; ++row) {
                for (int column = 0; column < list->listModel()->columnCount(); ++column) {
                    if (list->listModel()->text(row, column) == u"002"_s)
                        list->setCurrentRow(row);
                }
            }
            QTest::keyClick(list, Qt::Key_Return);
        },
        u"frmBasicInfoList"_s);
    press(Qt::Key_F7);
    // Once the dialog is closed the entry window is made active again and events are run, so that
    // the field has the focus the next checks rely on: it shows the code 002 only while focused,
    // and otherwise the name.
    QApplication::setActiveWindow(m_window.get());
    QCoreApplication::processEvents();
    EXPECT_EQ(listed, 2) << "the warehouses whose code holds 00";
    EXPECT_EQ(combo->recordId(), 201);
    EXPECT_EQ(combo->currentText(), u"002"_s) << "the code while the field has the focus";
    EXPECT_EQ(m_window->model().headerValue(0).record.name, u"工地仓库"_s);

    // Closed without a choice, the field stays as it was.
    whenOpen<QDialog>([](QDialog *picker) { picker->reject(); }, u"frmBasicInfoList"_s);
    // The toolbar's View opens the same picker as F7, and rejecting it must leave both the record
    // and the focus where they were.
    action(u"View"_s)->trigger();
    QApplication::setActiveWindow(m_window.get());
    QCoreApplication::processEvents();
    EXPECT_EQ(combo->recordId(), 201);
    EXPECT_TRUE(combo->hasFocus());
}

} // namespace
