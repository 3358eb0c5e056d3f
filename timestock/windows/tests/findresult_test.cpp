// The find dialog frmTimeStockFind and the result window frmTimeStockResult, reached through
// clsTimeStock.timeStock and timeStock2.

#include "timestock/windows/clstimestock.h"
#include "timestock/windows/frmtimestockfind.h"
#include "timestock/windows/frmtimestockresult.h"
#include "timestock/windows/tests/windowfixture.h"

#include "common/io/spreadsheetreader.h"
#include "common/platform/clock.h"
#include "common/platform/componentregistry.h"
#include "common/platform/interfaces/itimestock.h"
#include "common/platform/profile.h"
#include "common/ui/filedialogs.h"
#include "common/ui/sheet.h"
#include "testsupport/exportwidths.h"
#include "testsupport/headerdrag.h"

#include <QAction>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QToolBar>

using namespace Dovrak;
using namespace Dovrak::TimeStock;
using namespace Dovrak::TimeStock::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

using Col = frmTimeStockFind::Column;

// Drives the two windows as a user would and then reads back what the grids, the tables and the
// setup file hold. Choices go into the condition grid's model, the OK handler turns them into a
// search and the result window shows its rows. The windows are tied together: closing the result
// unloads the dialog too. Tests that go through the component register a whenOpen handler first,
// because the call comes back only after its window has been dealt with. In a pick the window is
// gone by then, so readings are taken inside the handler.
class FindAndResult : public WindowTest
{
protected:
    void TearDown() override
    {
        // The chooser outlives a single test, and the export test installs lambdas that hold its
        // local path by reference. It is taken out here so that no later export calls into a
        // finished test.
        FileDialogs::setChooser(nullptr);
        WindowTest::TearDown();
    }

    // A choice typed into a drop-down cell, as the user makes it (row and column as the grid counts
    // them: rows from 0, column 1 the first shown).
    static void choose(frmTimeStockFind *find, int row, int column, const QVariant &value)
    {
        // Writing through the model sets off the dialog's own reactions: the hidden field name,
        // number type and symbol cells are filled as a result of this one call.
        SheetModel *model = find->grid()->sheetModel();
        model->setData(model->index(row, column), value);
    }

    // Fills one condition row from left to right. The field has to come before the operator and
    // the value, because a change of field empties the operator and gives the value cell a new
    // kind. Pass an empty join for row 0, whose join cell is locked.
    static void condition(frmTimeStockFind *find, int row, const QString &join, const QString &field, const QString &op,
                          const QVariant &value)
    {
        if (!join.isEmpty())
            choose(find, row, Col::ColJoin, join);
        choose(find, row, Col::ColTitle, field);
        choose(find, row, Col::ColOperator, op);
        choose(find, row, Col::ColValue, value);
    }

    // Reads the hand-over table of user 1 as one text per row, item/warehouse/unit/quantity/entry.
    // Sorting by fEntryId makes the list show the order in which the rows were handed over, so
    // "1002/0/0/0/1" is item 1002 as the first entry.
    QStringList inputRows()
    {
        QStringList rows;
        QSqlQuery query(m_db);
        query.exec(u"SELECT fitemid, fstockid, funitid, fqty, fEntryId FROM tblItemInput WHERE fuserid = 1 ORDER BY fEntryId"_s);
        while (query.next())
            rows.append(u"%1/%2/%3/%4/%5"_s.arg(query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                                                query.value(3).toString(), query.value(4).toString()));
        return rows;
    }
};

TEST_F(FindAndResult, TheCriteriaGridOffersTheDefinedFieldsAndFollowsTheChoices)
{
    frmTimeStockFind *find = findDialog();
    SheetModel *model = find->grid()->sheetModel();
    EXPECT_EQ(model->rowCount(), 10);
    // The list starts with 无, the entry for no field, ahead of the seven fields that can be
    // searched.
    EXPECT_EQ(
        model->cellType(0, Col::ColTitle).items,
        (QStringList{u"无"_s, u"货品代码"_s, u"货品名称"_s, u"规格型号"_s, u"仓库代码"_s, u"仓库名称"_s, u"数量"_s, u"金额"_s}));
    EXPECT_TRUE(model->isCellLocked(0, Col::ColJoin)) << "row 1 has no join";
    EXPECT_EQ(model->cellType(1, Col::ColJoin).items, (QStringList{u"与"_s, u"或"_s}));
    for (int column :
         {Col::ColFieldName, Col::ColNumType, Col::ColSymbol, Col::ColClassId, Col::ColNumberName, Col::ColClassKind})
        EXPECT_TRUE(find->grid()->isColumnHidden(column)) << column;
    EXPECT_EQ(find->IntType, 0);

    // A quantity is a number field: the choice fills the hidden cells with fQty1 and type 1,
    // offers the six comparisons and starts the value at 0.
    choose(find, 0, Col::ColTitle, u"数量"_s);
    EXPECT_EQ(model->text(0, Col::ColFieldName), u"fQty1"_s);
    EXPECT_EQ(model->text(0, Col::ColNumType), u"1"_s);
    EXPECT_EQ(model->cellType(0, Col::ColOperator).items,
              (QStringList{u"大于"_s, u"大于等于"_s, u"等于"_s, u"小于"_s, u"小于等于"_s, u"不等于"_s}));
    EXPECT_EQ(model->cellType(0, Col::ColValue).kind, CellKind::Number);
    EXPECT_EQ(model->value(0, Col::ColValue).toDouble(), 0.0);
    // The operator's wording is for the user; the symbol the condition needs is kept beside it in
    // a hidden column.
    choose(find, 0, Col::ColOperator, u"小于"_s);
    EXPECT_EQ(model->text(0, Col::ColSymbol), u"<"_s);

    // Another field empties the operator and gives the value cell its own kind.
    choose(find, 0, Col::ColTitle, u"货品代码"_s);
    EXPECT_TRUE(model->text(0, Col::ColOperator).isEmpty());
    EXPECT_TRUE(model->text(0, Col::ColSymbol).isEmpty());
    EXPECT_EQ(model->cellType(0, Col::ColValue).kind, CellKind::Combo) << "a field of a class: the value is picked";
    EXPECT_TRUE(model->cellType(0, Col::ColValue).editableCombo);
    choose(find, 0, Col::ColTitle, u"规格型号"_s);
    EXPECT_EQ(model->cellType(0, Col::ColValue).kind, CellKind::Text);
}

// Moving down is refused while the row being left is incomplete. Row 0 needs a field and an
// operator, and a later row needs its join as well.
TEST_F(FindAndResult, TheCursorStaysAboveARowThatIsNotComplete)
{
    frmTimeStockFind *find = findDialog();
    Sheet *grid = find->grid();
    ASSERT_TRUE(grid->setCurrentCell(0, Col::ColTitle));
    EXPECT_FALSE(grid->setCurrentCell(1, Col::ColTitle));
    // No value is typed here. A number field starts with the value 0, so field and operator are
    // enough to make the row complete.
    choose(find, 0, Col::ColTitle, u"数量"_s);
    choose(find, 0, Col::ColOperator, u"大于"_s);
    EXPECT_TRUE(grid->setCurrentCell(1, Col::ColTitle));
    choose(find, 1, Col::ColTitle, u"金额"_s);
    choose(find, 1, Col::ColOperator, u"大于"_s);
    EXPECT_FALSE(grid->setCurrentCell(2, Col::ColTitle)) << "row 2 lacks its join";
    choose(find, 1, Col::ColJoin, u"或"_s);
    EXPECT_TRUE(grid->setCurrentCell(2, Col::ColTitle));
    EXPECT_TRUE(grid->setCurrentCell(0, Col::ColValue)) << "moving up is always allowed";
}

TEST_F(FindAndResult, OkFindsTheItemsBelowAQuantityAndShowsTheResultWindow)
{
    // The name for items is set before the dialog and the result window are built. With 物料 the
    // headings read 物料代码 and 物料名称 in place of 货品代码 and 货品名称.
    session().gItemAllName = u"物料"_s;
    loadSettings();
    frmTimeStockFind *find = findDialog();
    // The two rows together ask for a quantity below 10 in a warehouse whose name contains 工地.
    // Both tests apply to the single stock rows, before they are summed per item.
    condition(find, 0, {}, u"数量"_s, u"小于"_s, 10.0);
    condition(find, 1, u"与"_s, u"仓库名称"_s, u"包含"_s, u"工地"_s);
    find->show();
    find->cmdXPOK_Click();
    EXPECT_FALSE(find->isVisible());
    frmTimeStockResult *result = loadedResultWindow();
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->isVisible());
    EXPECT_FALSE(result->isModal());
    // Rows of the work site under 10, summed per item.
    EXPECT_EQ(codes(result->grid(), RItemNumber), (QStringList{u"01.01.001"_s, u"02.001"_s, u"合计"_s}));
    const Report::ResultModel *model = result->grid()->resultModel();
    // Item 01.01.001 has 15 in stock over its two warehouses, as the export test shows. The 3 here
    // is the work site's share alone, which proves that the conditions were applied before the
    // sum.
    EXPECT_EQ(shownText(model, 0, RQty), u"3"_s);
    EXPECT_EQ(shownText(model, 0, RPrice), u"420"_s);
    EXPECT_EQ(model->headerData(RItemNumber, Qt::Horizontal).toString(), u"物料代码"_s);
    EXPECT_EQ(model->headerData(RItemName, Qt::Horizontal).toString(), u"物料名称"_s);
    // Row 0 is an item and row 2 the total below the two items found; the total row has a
    // background of its own.
    EXPECT_EQ(model->data(model->index(0, RQty), Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 218));
    EXPECT_EQ(model->data(model->index(2, RQty), Qt::BackgroundRole).value<QColor>(), QColor(251, 233, 138));
    EXPECT_EQ(result->call().reportKind, ReportKindByItem) << "the result window prints the stock per item";
    EXPECT_EQ(find->call().reportKind, ReportKindByItem);

    // 刷新 runs the same conditions again; 取消 in the dialog only hides it while the result is shown.
    exec(u"UPDATE tblTimeStock SET fqty = 1 WHERE fitemid = 1003"_s);
    result->Toolbar1_ButtonClick(u"Refresh"_s);
    EXPECT_EQ(shownText(model, 1, RQty), u"1"_s);
    find->show();
    find->cmdXPClose_Click();
    EXPECT_EQ(loadedFindDialog(), find);
    EXPECT_FALSE(find->isVisible());

    // Both windows are unloaded by this call, so find and result must not be used after it; the
    // lookups below ask for the loaded windows anew.
    result->Toolbar1_ButtonClick(u"Exit"_s);
    EXPECT_EQ(loadedResultWindow(), nullptr);
    EXPECT_EQ(loadedFindDialog(), nullptr) << "closing the result window unloads the dialog";
}

// Cancel depends on the result window. While that is visible the dialog just hides, as the test
// above shows; with the result hidden, as here, both windows are unloaded.
TEST_F(FindAndResult, WithoutConditionsEveryItemIsFoundAndCancelWithoutAResultClosesAll)
{
    frmTimeStockFind *find = findDialog();
    find->cmdClearSeek_Click();
    find->cmdXPOK_Click();
    ASSERT_TRUE(loadedResultWindow());
    // The codes are in text order. 01.002 comes before 01.01.001 because they first differ at the
    // fifth character, where 0 sorts before 1.
    EXPECT_EQ(codes(loadedResultWindow()->grid(), RItemNumber),
              (QStringList{u"01.002"_s, u"01.01.001"_s, u"02.001"_s, u"合计"_s}));
    loadedResultWindow()->hide();
    find->cmdXPClose_Click();
    EXPECT_EQ(loadedFindDialog(), nullptr);
    EXPECT_EQ(loadedResultWindow(), nullptr);
}

TEST_F(FindAndResult, TheValuePickerWritesTheCodeOrTheNameOfTheRecord)
{
    frmTimeStockFind *find = findDialog();
    choose(find, 0, Col::ColTitle, u"货品名称"_s);
    // The handler has to be in place before getHeadBasicInfo is called, since the picker runs
    // inside that call and the cell is written after it closes.
    whenOpen<QDialog>([](QDialog *picker) { pickCode(picker, u"01.002"_s); });
    find->getHeadBasicInfo(0, Col::ColValue);
    // The field decides which part of the picked record is written. The record with code 01.002
    // gives its name here, while the warehouse field below gives the code 02.
    EXPECT_EQ(find->grid()->sheetModel()->text(0, Col::ColValue), u"砂子"_s);

    choose(find, 1, Col::ColTitle, u"仓库代码"_s);
    whenOpen<QDialog>([](QDialog *picker) { pickCode(picker, u"02"_s); });
    find->getHeadBasicInfo(1, Col::ColValue);
    EXPECT_EQ(find->grid()->sheetModel()->text(1, Col::ColValue), u"02"_s);

    // Closed without a choice: the cell is emptied. A field without a class opens nothing.
    whenOpen<QDialog>([](QDialog *picker) { picker->reject(); });
    find->getHeadBasicInfo(1, Col::ColValue);
    EXPECT_TRUE(find->grid()->sheetModel()->text(1, Col::ColValue).isEmpty());
    choose(find, 2, Col::ColTitle, u"规格型号"_s);
    choose(find, 2, Col::ColValue, u"DN20"_s);
    // No handler is registered for this call: 规格型号 belongs to no class, so no picker opens and the
    // typed DN20 stays as it was.
    find->getHeadBasicInfo(2, Col::ColValue);
    EXPECT_EQ(find->grid()->sheetModel()->text(2, Col::ColValue), u"DN20"_s);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Checks both directions: the keys are read when the dialog loads and written back when it
// unloads. In F05 a 1 stands for Option4 and a 0 for Option3; F06 follows chkBatchno.
TEST_F(FindAndResult, TheHiddenOptionsAreKeptInTheSetupFile)
{
    // The key has to be written before findDialog, because the options are set from the file while
    // the dialog loads.
    SetIniS(IniSection, u"F05"_s, u"1"_s);
    frmTimeStockFind *find = findDialog();
    EXPECT_TRUE(control<QRadioButton>(find, u"Option4"_s)->isChecked());
    EXPECT_FALSE(control<QCheckBox>(find, u"chkBatchno"_s)->isChecked());
    EXPECT_EQ(GetIniS(IniSection, u"F06"_s, u"x"_s), u"0"_s) << "a missing key gets its default written";
    control<QCheckBox>(find, u"chkBatchno"_s)->setChecked(true);
    control<QRadioButton>(find, u"Option3"_s)->setChecked(true);
    // The new choices are looked up after the unload, which has to have run for the file to hold
    // them.
    unloadFindDialog();
    EXPECT_EQ(GetIniS(IniSection, u"F05"_s, u"x"_s), u"0"_s);
    EXPECT_EQ(GetIniS(IniSection, u"F06"_s, u"x"_s), u"1"_s);
}

TEST_F(FindAndResult, TheExportWritesEveryColumnButTheFirstAsTextAndSaysWhenItFailed)
{
    findDialog()->cmdXPOK_Click();
    frmTimeStockResult *result = loadedResultWindow();
    ASSERT_TRUE(result);
    // The chosen name has no extension. The export adds .xlsx itself, which is why the file is
    // read back under path plus .xlsx.
    const QString path = Dovrak::Testing::programFolder() + u"/即时库存"_s;
    FileDialogs::setChooser([&](const FileDialogs::Request &request) {
        EXPECT_EQ(request.filter, u"Excel文件(*.xlsx)"_s);
        return path;
    });
    result->MenuEditExcel_Click();
    EXPECT_EQ(messages().texts(), QStringList{MsgExported});
    const Result<QList<QVariantList>> rows = readSpreadsheet(path + u".xlsx"_s);
    ASSERT_TRUE(rows) << qPrintable(rows.error());
    // One heading row, three items and the total make five rows, so rows 1 to 3 are the items and
    // row 4 is the total.
    ASSERT_EQ(rows->size(), 5);
    EXPECT_EQ(rows->at(0),
              (QVariantList{u"货品代码"_s, u"货品名称"_s, u"规格型号"_s, u"数量"_s, u"计量单位"_s, u"单价"_s, u"金额"_s,
                            u"最低库存"_s, u"最高库存"_s, u"fitemid"_s}));
    EXPECT_EQ(rows->at(2).at(0), QVariant(u"01.01.001"_s));
    // The quantity arrives as the text 15 and not as a number; a comparison with a numeric variant
    // would test something else.
    EXPECT_EQ(rows->at(2).at(3), QVariant(u"15"_s)) << "numbers as the grid holds them, as text";
    EXPECT_EQ(rows->at(2).at(9), QVariant(u"1001"_s)) << "the hidden key column too";
    EXPECT_EQ(rows->at(4).at(0), QVariant(u"合计"_s));
    EXPECT_EQ(rows->at(4).at(1), QVariant());
    // Column 0 of the grid is not exported, so sheet column 0 belongs to grid column 1. The list
    // handed to the width check starts at 1 to keep the two in step.
    QList<int> sheetColumns;
    for (int column = 1; column < result->grid()->model()->columnCount(); ++column)
        sheetColumns.append(column);
    Dovrak::Testing::expectSheetColumnsAsWideAsTheGrid(path + u".xlsx"_s, *result->grid(), sheetColumns);

    // Cleared so that the counts below cover one export each and not the success message from
    // above.
    messages().clear();
    // An empty name is how the chooser reports that the user cancelled.
    FileDialogs::setChooser([](const FileDialogs::Request &) { return QString(); });
    result->MenuEditExcel_Click();
    EXPECT_TRUE(messages().messages().isEmpty()) << "cancelled: nothing written, nothing said";

    // The folder does not exist, so the file cannot be created. One error message must appear, and
    // not the one for a finished export.
    FileDialogs::setChooser([&](const FileDialogs::Request &) { return QString(path + u"/no/such/folder/x.xlsx"_s); });
    result->MenuEditExcel_Click();
    ASSERT_EQ(messages().messages().size(), 1);
    EXPECT_NE(messages().lastText(), MsgExported);
    EXPECT_EQ(messages().messages().first().icon, MessageIcon::Error);
}

TEST_F(FindAndResult, RestoringThePresetPutsBackTheFirstWidths)
{
    findDialog()->cmdXPOK_Click();
    frmTimeStockResult *result = loadedResultWindow();
    ASSERT_TRUE(result);
    const int preset = result->grid()->columnWidth(RItemName);
    // A width other than the preset, so that the restore has something to undo.
    result->grid()->setColumnWidth(RItemName, preset + 77);
    result->MenuRestoreColWidth_Click();
    EXPECT_EQ(result->grid()->columnWidth(RItemName), preset);
    // The edge is dragged through the header as with the mouse. The width stored at closing must
    // be this one, not the preset that was restored just before.
    Dovrak::Testing::dragColumnEdge(*result->grid()->horizontalHeader(), RItemName, preset + 5);
    result->reject();
    // Widths are stored as fifteen times the grid's pixels, so a column of 100 pixels is kept as
    // 1500. The row is read after reject, which closes the window and saves its columns.
    EXPECT_EQ(value(u"SELECT fwidth FROM t_QV_tableInfo WHERE ftablename = 'frmTimeStockResult' AND ftype = 1 "
                    "AND fsequence = 2"_s)
                  .toInt(),
              (preset + 5) * 15);
}

TEST_F(FindAndResult, ThePickModeHandsTheChosenRowsToTheBill)
{
    // A row left from an earlier hand-over, with item 9. It is missing from the list at the end,
    // so a hand-over replaces the user's rows and does not add to them.
    exec(u"INSERT INTO tblItemInput (fuserid, fitemid, fEntryId) VALUES (1, 9, 1)"_s);
    Component<ITimeStock> stock = createObject<ITimeStock>(u"DovrakTimeStock.clsTimeStock"_s);
    ASSERT_TRUE(stock);
    bool pushVisible = false;
    bool printHidden = false;
    // Clears itself when the window is destroyed, so the test can ask after the call whether the
    // window still exists without touching freed memory.
    QPointer<frmTimeStockResult> pickWindow;
    whenOpen<frmTimeStockResult>([&](frmTimeStockResult *result) {
        pickWindow = result;
        EXPECT_EQ(result->call().mode, CallMode::Pick);
        pushVisible = result->findChild<QAction *>(u"MenuEditDown"_s)->isVisible();
        printHidden = !result->toolbar()->findChild<QAction *>(u"Print"_s)->isVisible();
        // Rows 0, 2 and 3 of item and warehouse, and the total row, which is never handed over.
        QItemSelectionModel *selection = result->grid()->selectionModel();
        const Report::ResultModel *model = result->grid()->resultModel();
        // Row 1 is left out on purpose, to show that the selection counts and not the whole grid.
        // Row 4 is the total and brings no entry.
        for (int row : {0, 2, 3, 4})
            selection->select(model->index(row, 1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        result->findChild<QAction *>(u"MenuEditDown"_s)->trigger();
    });
    // The return value is false even though rows were handed over; the outcome is read from
    // fItemId, which is -1 after a hand-over and 0 when the window was closed without one.
    EXPECT_FALSE(stock->timeStock2(u" and fqty1 > 0"_s, 0));
    EXPECT_TRUE(pushVisible);
    EXPECT_TRUE(printHidden);
    EXPECT_EQ(stock->fItemId(), QVariant(-1));
    // Grid order: 01.002 主仓库, 01.01.001 主仓库, 01.01.001 工地仓, 02.001 工地仓.
    EXPECT_EQ(inputRows(), (QStringList{u"1002/0/0/0/1"_s, u"1001/0/0/0/2"_s, u"1003/0/0/0/3"_s}));
    EXPECT_EQ(loadedResultWindow(), nullptr);
    EXPECT_EQ(loadedFindDialog(), nullptr);
    EXPECT_TRUE(pickWindow.isNull()) << "the pick's own windows go with the call";

    // Closed without 下推: 0, and the rows stay as they were.
    whenOpen<frmTimeStockResult>([](frmTimeStockResult *result) { result->reject(); });
    stock->timeStock2(QString(), 0);
    EXPECT_EQ(stock->fItemId(), QVariant(0));
    EXPECT_EQ(inputRows().size(), 3);
}

TEST_F(FindAndResult, ACallersConditionIsReadNotRun)
{
    Component<ITimeStock> stock = createObject<ITimeStock>(u"DovrakTimeStock.clsTimeStock"_s);
    ASSERT_TRUE(stock);
    QStringList shown;
    whenOpen<frmTimeStockResult>([&](frmTimeStockResult *result) {
        shown = codes(result->grid());
        result->reject();
    });
    // The doubled quote is SQL's way to write one quote inside a text, so the condition looks for
    // O'Neil 管件. A reader that ended the text at the first quote would not find 02.001.
    stock->timeStock2(u" and fItemName = 'O''Neil 管件'"_s, 0);
    EXPECT_EQ(shown, (QStringList{u"02.001"_s, u"合计"_s}));

    // A statement smuggled into the condition is refused; no window opens and nothing is dropped.
    stock->timeStock2(u" and 1=1; DROP TABLE tblItemInput"_s, 0);
    EXPECT_EQ(stock->fItemId(), QVariant(0));
    ASSERT_EQ(messages().messages().size(), 1);
    EXPECT_TRUE(messages().lastText().startsWith(MsgConditionNotUnderstood));
    EXPECT_EQ(messages().messages().first().icon, MessageIcon::None);
    EXPECT_EQ(loadedFindDialog(), nullptr);
    // A count gives a value even for an empty table, so a valid result shows that the table still
    // exists.
    EXPECT_TRUE(value(u"SELECT count(*) FROM tblItemInput"_s).isValid());
}

TEST_F(FindAndResult, AFailedHandOverKeepsTheWindowOpenAndHandsNothing)
{
    // The trigger makes SQLite abort each insert into the hand-over table with this text, which
    // must then turn up in the message shown to the user.
    exec(u"CREATE TRIGGER refuse BEFORE INSERT ON tblItemInput BEGIN SELECT RAISE(ABORT, '磁盘已满'); END"_s);
    Component<ITimeStock> stock = createObject<ITimeStock>(u"DovrakTimeStock.clsTimeStock"_s);
    ASSERT_TRUE(stock);
    bool stillOpen = false;
    whenOpen<frmTimeStockResult>([&](frmTimeStockResult *result) {
        result->grid()->selectRow(0);
        result->MenuEditDown_Click();
        // Read inside the handler, before reject: the failed hand-over must leave the window open
        // for another try. The reject afterwards lets timeStock2 return.
        stillOpen = result->isVisible();
        result->reject();
    });
    stock->timeStock2(QString(), 0);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(messages().lastText().contains(u"磁盘已满"_s));
    EXPECT_EQ(stock->fItemId(), QVariant(0));
}

TEST_F(FindAndResult, TimeStockShowsTheDialogAndLeavesTheResultWindowOpen)
{
    Component<ITimeStock> stock = createObject<ITimeStock>(u"DovrakTimeStock.clsTimeStock"_s);
    ASSERT_TRUE(stock);
    // OK is pressed inside the modal dialog, which ends it. timeStock then returns while the
    // result window stays open, unlike timeStock2, which holds its caller until the window is
    // closed.
    whenOpen<frmTimeStockFind>([](frmTimeStockFind *find) { find->cmdXPOK_Click(); });
    EXPECT_FALSE(stock->timeStock());
    frmTimeStockResult *result = loadedResultWindow();
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->isVisible());
    EXPECT_EQ(result->call().mode, CallMode::Browse);
    EXPECT_FALSE(result->findChild<QAction *>(u"MenuEditDown"_s)->isVisible());
    // Assigning an empty component releases the instance. The window does not depend on it and has
    // to be closed separately at the end.
    stock = Component<ITimeStock>();
    EXPECT_TRUE(result->isVisible()) << "releasing the instance leaves the window";
    result->reject();
}

} // namespace
