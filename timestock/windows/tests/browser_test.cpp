// The current-stock browser frmTimeStock2, opened as the main window's 即时库存 opens it.

#include "timestock/windows/clstimestock.h"
#include "timestock/windows/frmtimestock2.h"
#include "timestock/windows/tests/windowfixture.h"

#include "common/db/columnwidths.h"
#include "common/platform/callertokens.h"
#include "common/platform/componentregistry.h"
#include "common/platform/interfaces/itimestock.h"
#include "common/platform/profile.h"
#include "testsupport/cellfit.h"
#include "testsupport/headerdrag.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace Dovrak;
using namespace Dovrak::TimeStock;
using namespace Dovrak::TimeStock::Testing;
using namespace Dovrak::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// Gives each test a browser that is loaded, so tree and grid are filled, but not yet shown. Tests
// that depend on layout, on dragging columns or on the stored widths call show() themselves.
class Browser : public WindowTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, because load() already reads the categories and the stock
        // from the test database.
        WindowTest::SetUp();
        window = std::make_unique<frmTimeStock2>(TimeStockCall{});
        window->load();
    }

    void TearDown() override
    {
        // The window goes before the base fixture takes down what the window was opened on.
        window.reset();
        WindowTest::TearDown();
    }

    // The boxes by index: 0 is the item's code, 1 its name, 2 its model, 3 the warehouse.
    QLineEdit *box(int index) { return control<QLineEdit>(window.get(), u"txt(%1)"_s.arg(index)); }
    void click(const QString &button) { control<QPushButton>(window.get(), button)->click(); }
    // Searches all levels of the tree for the whole caption, code in brackets included, and gives
    // null when there is none.
    QTreeWidgetItem *node(const QString &text)
    {
        const QList<QTreeWidgetItem *> found = window->tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    std::unique_ptr<frmTimeStock2> window;
};

TEST_F(Browser, OpensWithTheCategoryTreeAndAllCurrentStock)
{
    QTreeWidgetItem *root = window->tree()->topLevelItem(0);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->text(0), u"货品分类"_s);
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), u"建材(01)"_s);
    EXPECT_EQ(root->child(1)->text(0), u"孤儿(99)"_s) << "a category whose parent is no category hangs under the root";
    ASSERT_EQ(root->child(0)->childCount(), 1);
    EXPECT_EQ(root->child(0)->child(0)->text(0), u"水泥类(01.01)"_s);
    EXPECT_TRUE(root->isExpanded() && root->child(0)->isExpanded());

    // 01.01.001 stands twice because its stock lies in two warehouses; the filter on 主仓 in the
    // next test leaves one of the two rows.
    EXPECT_EQ(codes(window->grid()), (QStringList{u"01.002"_s, u"01.01.001"_s, u"01.01.001"_s, u"02.001"_s, u"合计"_s}));
    const StockGridModel *model = window->grid()->stockModel();
    // Row 4 is the total row: the four data rows take 0 to 3.
    EXPECT_EQ(model->text(4, BQty), u"62"_s);
    EXPECT_EQ(model->text(4, BAmount), u"8,530"_s);
    EXPECT_EQ(model->text(1, BPrice), u"400"_s);
    EXPECT_TRUE(window->grid()->isColumnHidden(BBatch));
    EXPECT_EQ(window->call().reportKind, ReportKindByItem);
}

TEST_F(Browser, TheFilterBoxesNarrowTheStockWithTheirTrimmedTextsQuotesIncluded)
{
    // The blanks around the text must be trimmed and the quote matched as an ordinary character.
    // If the quote ended the SQL text early, the query would fail with a message instead of
    // finding 02.001.
    box(1)->setText(u"  O'Neil "_s);
    click(u"cmdFind"_s);
    EXPECT_EQ(codes(window->grid()), (QStringList{u"02.001"_s, u"合计"_s}));
    EXPECT_TRUE(messages().messages().isEmpty());

    box(1)->clear();
    // The conditions are joined: three rows have a code beginning with 01., and the warehouse
    // takes away one of them. Part of the warehouse's name is enough.
    box(0)->setText(u"01."_s);
    box(3)->setText(u"主仓"_s);
    click(u"cmdFind"_s);
    EXPECT_EQ(codes(window->grid()), (QStringList{u"01.002"_s, u"01.01.001"_s, u"合计"_s}));

    for (int i = 0; i < 4; ++i)
        box(i)->setText(u"   "_s);
    click(u"cmdFind"_s);
    EXPECT_EQ(window->grid()->stockModel()->grid().dataRowCount(), 4) << "blank boxes: all current stock";
}

TEST_F(Browser, TheHiddenBatchOptionQueriesByBatchAndSetsItsReportKind)
{
    // All stock starts in batch B1, so the B2 stock added next is a separate row when listed by
    // batch: five data rows instead of the four at opening.
    exec(u"UPDATE tblTimeStock SET fbatchno = 'B1'"_s);
    addStock(1002, 101, 1, 60, u"B2"_s);
    control<QCheckBox>(window.get(), u"chkBatchno"_s)->setChecked(true);
    click(u"cmdFind"_s);
    EXPECT_EQ(window->call().reportKind, ReportKindByBatch);
    EXPECT_FALSE(window->grid()->isColumnHidden(BBatch));
    EXPECT_EQ(window->grid()->stockModel()->grid().dataRowCount(), 5);

    // The way back matters as well: the report kind and the hidden batch column must follow the
    // latest query, not stay as the batch query left them.
    control<QCheckBox>(window.get(), u"chkBatchno"_s)->setChecked(false);
    click(u"cmdFind"_s);
    EXPECT_EQ(window->call().reportKind, ReportKindByItem);
    EXPECT_TRUE(window->grid()->isColumnHidden(BBatch));
}

TEST_F(Browser, ACategoryClickFiltersByCategoryAndTheWarehouseBoxOnly)
{
    // This text would leave no rows if a category click read the code box, so the rows found below
    // prove that it is passed over. The warehouse box is read, and trimmed.
    box(0)->setText(u"nothing matches this"_s);
    box(3)->setText(u" 主仓库 "_s);
    window->tv1_NodeClick(node(u"建材(01)"_s));
    // A category takes in those below it: 01.01.001 belongs to 水泥类(01.01) and is listed under
    // 建材(01) too.
    EXPECT_EQ(codes(window->grid()), (QStringList{u"01.002"_s, u"01.01.001"_s, u"合计"_s}));
    window->tv1_NodeClick(node(u"水泥类(01.01)"_s));
    EXPECT_EQ(codes(window->grid()), (QStringList{u"01.01.001"_s, u"合计"_s}));

    box(3)->clear();
    // The code box still holds its unmatched text here, yet all four rows come back.
    window->tv1_NodeClick(window->tree()->topLevelItem(0));
    EXPECT_EQ(window->grid()->stockModel()->grid().dataRowCount(), 4) << "the root: every category";
    EXPECT_EQ(window->call().reportKind, ReportKindByItem);
}

TEST_F(Browser, ClearingEmptiesTheBoxesAndKeepsTheRows)
{
    box(0)->setText(u"01"_s);
    box(2)->setText(u"DN"_s);
    click(u"cmdFind"_s);
    // Counted under the filter, as the reference for the check after clearing: emptying the boxes
    // must leave the last search's rows in place.
    const int rows = window->grid()->stockModel()->rowCount();
    click(u"cmdClear"_s);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(box(i)->text().isEmpty()) << i;
    EXPECT_EQ(window->grid()->stockModel()->rowCount(), rows);
}

TEST_F(Browser, TheTreeOptionHidesAndShowsTheTreeAndTheGridTakesItsRoom)
{
    window->resize(1000, 600);
    window->show();
    // Lets the pending layout events run, since the widths read next are settled only after them.
    QTest::qWait(10);
    const int narrow = window->grid()->width();
    auto *chkType = control<QCheckBox>(window.get(), u"chkType"_s);
    EXPECT_TRUE(chkType->isChecked());
    chkType->click();
    QTest::qWait(10);
    EXPECT_FALSE(window->tree()->isVisible());
    // A hidden widget keeps its last width, so the tree's can still be read. Half of it is asked
    // for as a minimum, which leaves room for margins and the gap between the two.
    EXPECT_GT(window->grid()->width(), narrow + window->tree()->width() / 2);
    chkType->click();
    QTest::qWait(10);
    EXPECT_TRUE(window->tree()->isVisible());
    EXPECT_EQ(window->grid()->width(), narrow);
    window->reject();
}

TEST_F(Browser, F7PicksACodeOrNameIntoItsBoxAndNothingForTheModel)
{
    // The handler is set before the key press, because the picker is modal and the key press
    // returns only once it has closed.
    whenOpen<QDialog>([](QDialog *picker) { pickCode(picker, u"01.002"_s); });
    QTest::keyClick(box(0), Qt::Key_F7);
    EXPECT_EQ(box(0)->text(), u"01.002"_s);
    EXPECT_EQ(box(0)->selectedText(), u"01.002"_s);

    whenOpen<QDialog>([](QDialog *picker) { pickCode(picker, u"01.002"_s); });
    // The same item is picked as before, but the box's index decides what is taken from it: the
    // code for box 0, the name for boxes 1 and 3.
    window->getBasicInfo(1);
    EXPECT_EQ(box(1)->text(), u"砂子"_s);

    whenOpen<QDialog>([](QDialog *picker) { pickCode(picker, u"02"_s); });
    window->getBasicInfo(3);
    EXPECT_EQ(box(3)->text(), u"工地仓"_s);

    // Closed without a choice: the box keeps its text.
    whenOpen<QDialog>([](QDialog *picker) { picker->reject(); });
    window->getBasicInfo(3);
    EXPECT_EQ(box(3)->text(), u"工地仓"_s);

    // No handler is set for a picker here, as none may open: the text stays and no modal window is
    // left active.
    box(2)->setText(u"DN20"_s);
    QTest::keyClick(box(2), Qt::Key_F7);
    EXPECT_EQ(box(2)->text(), u"DN20"_s);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(Browser, ColumnWidthsAreStoredAtClosingAndPutBackAtTheNextOpening)
{
    window->show();
    // First use: the widths shown become the preset.
    EXPECT_EQ(value(u"SELECT count(*) FROM t_QV_tableInfo WHERE ftablename = 'frmTimeStock2' AND ftype = 0"_s).toInt(), 13);
    // The preset counts in twips, 15 to the pixel, so 1275 is 85 pixels. A width read from the
    // hidden column on screen would not give this figure; it comes from the layout.
    EXPECT_EQ(
        value(u"SELECT fwidth FROM t_QV_tableInfo WHERE ftablename = 'frmTimeStock2' AND ftype = 0 AND fsequence = 5"_s).toInt(),
        1275)
        << "a hidden column keeps its width in the preset";
    // The drag is in pixels and the store in twips: 333 pixels are kept as 333 * 15 = 4995.
    dragColumnEdge(*window->grid()->horizontalHeader(), BItemName, 333);
    window->reject();
    EXPECT_EQ(value(u"SELECT count(*) FROM t_QV_tableInfo WHERE ftablename = 'frmTimeStock2' AND ftype = 1"_s).toInt(), 13);
    // Closing writes a row for each of the 13 columns, but only the dragged one holds a width of
    // zero or more. The others can thus go on being fitted to their contents at the next opening.
    EXPECT_EQ(value(u"SELECT group_concat(fsequence || ':' || fwidth) FROM t_QV_tableInfo "
                    "WHERE ftablename = 'frmTimeStock2' AND ftype = 1 AND fwidth >= 0"_s)
                  .toString(),
              u"3:%1"_s.arg(333 * 15))
        << "only the width the user dragged is the user's";

    // Added before the second window loads, so that its first fill meets the stored width and the
    // wider figures together.
    addStock(1002, 102, 1234567.5, 987654321.25);
    frmTimeStock2 again{TimeStockCall{}};
    again.load();
    again.show();
    EXPECT_EQ(again.grid()->columnWidth(BItemName), 333);
    // The other columns are fitted to the wider figures.
    expectEveryCellWhole(*again.grid());
    // Differs from the stored 333 on purpose: if showing the window again restored the widths, 333
    // would come back.
    dragColumnEdge(*again.grid()->horizontalHeader(), BItemName, 100);
    again.hide();
    again.show(); // a later activation restores nothing
    EXPECT_EQ(again.grid()->columnWidth(BItemName), 100);
    again.reject();
}

// Sand at the site store far beyond the layout's widths: 1,234,567.5 cubic metres for 987,654,321.25,
// so that the bold total row holds the widest figures.
TEST_F(Browser, PresetWidthsShowEveryFigureWholeBoldTotalIncluded)
{
    addStock(1002, 102, 1234567.5, 987654321.25);
    frmTimeStock2 wide{TimeStockCall{}};
    wide.load();
    wide.show();
    const StockGridView &grid = *wide.grid();
    const int total = grid.stockModel()->rowCount() - 1;
    // The new amount on top of the usual total: 987,654,321.25 + 8,530 = 987,662,851.25.
    ASSERT_EQ(grid.stockModel()->text(total, BAmount), u"987,662,851.25"_s);
    expectEveryCellWhole(grid);
    EXPECT_EQ(grid.columnWidth(BItemName), 1500 / 15) << "a column wider than its cells keeps the layout's width";
    // Checks the text as painted, which can be hashes even where the model's text is right.
    EXPECT_EQ(drawnText(grid, total, BAmount), u"987,662,851.25"_s);
    // What the first opening shows is the preset the store keeps.
    EXPECT_EQ(value(u"SELECT fwidth FROM t_QV_tableInfo WHERE ftablename = 'frmTimeStock2' AND ftype = 0 AND fsequence = ?"_s,
                    {int(BAmount)})
                  .toInt(),
              grid.columnWidth(BAmount) * 15);
    wide.reject();
}

TEST_F(Browser, AQueryFitsTheGridsOwnWidthsToWiderFiguresAndKeepsTheWidthsTheUserSet)
{
    window->show();
    // This width is set in the open window and not yet stored, so the query itself must tell the
    // user's columns from those it may fit again.
    dragColumnEdge(*window->grid()->horizontalHeader(), BItemName, 150);
    addStock(1002, 102, 1234567.5, 987654321.25);
    click(u"cmdFind"_s);
    expectEveryCellWhole(*window->grid());
    EXPECT_EQ(window->grid()->columnWidth(BItemName), 150);
}

TEST_F(Browser, AWidthTheUserSavedStaysAndANumberTooWideForItShowsHashes)
{
    window->show();
    window->reject();
    // The opening and closing above are needed first: they create the user's rows that this
    // statement changes. 600 twips make 40 pixels.
    exec(u"UPDATE t_QV_tableInfo SET fwidth = 600 WHERE ftablename = 'frmTimeStock2' AND ftype = 1 AND fsequence = ?"_s,
         {int(BAmount)});
    addStock(1002, 102, 1234567.5, 987654321.25);

    frmTimeStock2 again{TimeStockCall{}};
    again.load();
    again.show();
    const StockGridView &grid = *again.grid();
    EXPECT_EQ(grid.columnWidth(BAmount), 40);
    const int totalRow = grid.stockModel()->rowCount() - 1;
    const QString total = drawnText(grid, totalRow, BAmount);
    EXPECT_TRUE(onlyHashes(total)) << total.toStdString();
    // Hashes are decided cell by cell: in the same narrow column, 70 in the row above the total
    // still fits.
    EXPECT_EQ(drawnText(grid, totalRow - 1, BAmount), u"70"_s) << "a number that fits shows itself";
    again.cmdFind_Click();
    EXPECT_EQ(grid.columnWidth(BAmount), 40) << "a query keeps the saved width";
    again.reject();
}

TEST_F(Browser, AQueryThatFailsShowsTheDatabasesTextInAPlainBox)
{
    // With its table renamed, the next query fails in the database, whose message names the table.
    exec(u"ALTER TABLE tblStock RENAME TO tblStockGone"_s);
    click(u"cmdFind"_s);
    ASSERT_EQ(messages().messages().size(), 1);
    const Message &shown = messages().messages().first();
    EXPECT_TRUE(shown.text.contains(u"tblStock"_s)) << qPrintable(shown.text);
    EXPECT_TRUE(shown.title.isEmpty());
    EXPECT_EQ(shown.icon, MessageIcon::None);
    // The rows loaded at opening must survive, so the grid may be filled only after a query has
    // succeeded.
    EXPECT_EQ(window->grid()->stockModel()->grid().dataRowCount(), 4) << "the grid keeps the last result";
}

TEST_F(Browser, TheComponentOpensTheBrowserOnlyWithItsToken)
{
    // The fixture's own window is dropped and the path emptied, so that whatever opens or is set
    // below comes from the component's call.
    window.reset();
    moduleState().iniPath.clear();
    Component<ITimeStock> stock = createObject<ITimeStock>(u"DovrakTimeStock.clsTimeStock"_s);
    ASSERT_TRUE(stock);
    {
        const Dovrak::Testing::ModalCloser closer;
        EXPECT_FALSE(stock->timeStock3(u"wrong"_s));
        EXPECT_EQ(closer.closed(), 0) << "nothing opened";
    }
    EXPECT_TRUE(moduleState().iniPath.isEmpty()) << "nothing changed";

    // Stays -1 if no browser opens, which the return value would not tell: timeStock3 gives false
    // with the right token too. The 5 expected are four data rows and the total.
    int rows = -1;
    whenOpen<frmTimeStock2>([&](frmTimeStock2 *browser) {
        rows = browser->grid()->stockModel()->rowCount();
        browser->reject();
    });
    EXPECT_FALSE(stock->timeStock3(CallerToken::TimeStock_timeStock3));
    EXPECT_EQ(rows, 5);
    EXPECT_EQ(moduleState().iniPath, AppProfileName());
}

} // namespace
