// The class designer as an administrator meets it: the designer window, a new class, new fields,
// the field set-up, and the new class in the basic-data windows afterwards.

#include "basicdata/core/classschema.h"
#include "basicdata/core/fielddefinitions.h"
#include "basicdata/core/mdlmain.h"
#include "basicdata/core/searchcondition.h"
#include "basicdata/core/tests/basicdatatest.h"
#include "basicdata/windows/frmbasicinfolist.h"
#include "basicdata/windows/frmhsxm.h"
#include "basicdata/windows/frmhsxmdetailnew.h"
#include "basicdata/windows/frmhsxmdetailsetup.h"
#include "basicdata/windows/frmhsxmnew.h"

#include "common/platform/callertokens.h"
#include "common/platform/componentregistry.h"
#include "common/platform/interfaces/ibasicinfo.h"
#include "common/platform/interfaces/ihsxmmanage.h"
#include "common/session/session.h"
#include "common/ui/listgrid.h"
#include "common/ui/sheet.h"
#include "testsupport/modal.h"
#include "testsupport/testenvironment.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace Dovrak::BasicData::Testing {

namespace {

using namespace Qt::StringLiterals;
using Dovrak::Testing::control;
using Dovrak::Testing::whenOpen;

// The tests drive the real windows and check the result through the fixture's own database. The
// windows opened from the designer are modal: whenOpen() has to be registered before the action is
// triggered, its function works the window while the trigger call is still waiting, and it has to
// close the window for that call to return. The `checked` and `opened` flags prove that the
// function ran at all, since its expectations would otherwise be skipped unnoticed.
class ClassDesignerWindows : public BasicDataTest
{
protected:
    void SetUp() override
    {
        BasicDataTest::SetUp();
        // The tests expect the proposed names to count from 1 (tblSelfA1, FSelfA1), so the counter
        // rows must not carry over from the data the set starts with.
        exec(u"DELETE FROM tblMaxBillNo WHERE ftypeid IN (100, 1001)"_s);
        // Several tests compare the full list of messages, so anything recorded during set-up has
        // to go first.
        messages().clear();
    }
    static MessageRecorder &messages() { return Dovrak::Testing::messages(); }
    CallContext call() const
    {
        CallContext context;
        context.connectionString = accountSetPath();
        return context;
    }
    static void trigger(QWidget *window, const QString &name) { control<QAction>(window, name)->trigger(); }
    // Lists only the first level below the first root. A tree without a root gives an empty list.
    static QStringList treeTexts(QTreeWidget *tree)
    {
        QStringList texts;
        QTreeWidgetItem *root = tree->topLevelItem(0);
        for (int i = 0; root && i < root->childCount(); ++i)
            texts.append(root->child(i)->text(0));
        return texts;
    }
    // Searches all levels for the exact text, such as "职员(9)", and takes the first match; null
    // when there is none.
    static QTreeWidgetItem *nodeOf(QTreeWidget *tree, const QString &text)
    {
        const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    // Making an item current from code does not emit itemClicked, so the signal is sent by hand.
    // Both are needed to stand for a click: the current item changes and the click handler runs.
    static void clickNode(QTreeWidget *tree, QTreeWidgetItem *node)
    {
        tree->setCurrentItem(node);
        Q_EMIT tree->itemClicked(node, 0);
    }
    // A cell without an item counts as an empty string, so the result has one entry per column and
    // positions stay in line with the titles.
    static QStringList gridRow(QTableWidget *grid, int row)
    {
        QStringList cells;
        for (int column = 0; column < grid->columnCount(); ++column)
            cells.append(grid->item(row, column) ? grid->item(row, column)->text() : QString());
        return cells;
    }
    // Types into a cell of a sheet as the user does (the grid's change event follows).
    static void typeInto(Sheet *sheet, int row, int column, const QVariant &value)
    {
        sheet->sheetModel()->setData(sheet->sheetModel()->index(row, column), value);
    }
    // A new class starts with three fields: 短代码, 代码 and 名称. The first field a test adds is
    // therefore in row 3 and the second in row 4.
    void makeVehicles() { ASSERT_TRUE(createClass(m_db, {u"31"_s, u"车辆"_s, u"tblCar"_s}).ok()); }
};

TEST_F(ClassDesignerWindows, OnlyAnAdministratorWithTheTokenOpensTheDesigner)
{
    Component<IHSXMManage> component = createObject<IHSXMManage>(u"DovrakJCZL.clsHSXMManage"_s);
    ASSERT_TRUE(component);
    component->setDBConnection(accountSetPath());
    // The rights string is only carried by the component here: with the same string set, the
    // designer is refused for user type 0 and opens for user type 1.
    component->setUserRight(u",Y01,"_s);
    EXPECT_EQ(component->UserRight(), u",Y01,"_s);
    EXPECT_EQ(component->DBConnection(), accountSetPath());

    {
        // The closer lives in its own block, so that it is gone before the designer is meant to
        // open further down. Its count of 0 shows that neither refused call opened a window.
        Dovrak::Testing::ModalCloser closer;
        EXPECT_FALSE(component->mainInterface(u"wrong"_s));
        session().userType = 0;
        EXPECT_FALSE(component->mainInterface(CallerToken::HSXMManage_mainInterface));
        // One message for two calls: the wrong token is turned down silently, and only the missing
        // administrator right is put into words.
        EXPECT_EQ(messages().texts(), QStringList{u"您无此权限！请与系统管理员联系"_s});
        EXPECT_EQ(closer.closed(), 0);
    }

    session().userType = 1;
    bool opened = false;
    whenOpen<frmHSXM>([&opened](frmHSXM *designer) {
        opened = true;
        EXPECT_EQ(designer->windowTitle(), u"核算项目管理"_s);
        designer->reject();
    });
    // The call returns false even when the designer opened, so the result does not tell the cases
    // apart; `opened` does.
    EXPECT_FALSE(component->mainInterface(CallerToken::HSXMManage_mainInterface));
    EXPECT_TRUE(opened);
}

TEST_F(ClassDesignerWindows, TheDesignerListsTreeClassesAndTheFieldsOfTheOneClicked)
{
    frmHSXM designer(call());
    ASSERT_TRUE(designer.getListInfo());
    auto *tree = control<QTreeWidget>(&designer, u"tv1"_s);
    auto *grid = control<QTableWidget>(&designer, u"vsf1"_s);
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), u"核算项目"_s);
    EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());
    // A node reads name(id), and the classes stand in the order of their ids.
    EXPECT_EQ(treeTexts(tree),
              (QStringList{u"客户(1)"_s, u"供应商(2)"_s, u"货品(3)"_s, u"仓库(4)"_s, u"部门(5)"_s, u"工程(8)"_s, u"职员(9)"_s}));
    QStringList titles;
    for (int column = 0; column < grid->columnCount(); ++column)
        titles.append(grid->horizontalHeaderItem(column)->text());
    // The first column has no title. It holds the class id, as the "9" at the start of the staff
    // rows below shows.
    EXPECT_EQ(titles,
              (QStringList{u""_s, u"名称"_s, u"字段名"_s, u"数据类型"_s, u"核算项目"_s, u"最大值"_s, u"最小值"_s, u"小数点位数"_s,
                           u"缺省值"_s, u"能否为空"_s, u"取自核算类别"_s}));

    clickNode(tree, nodeOf(tree, u"职员(9)"_s));
    // The expected number is read from the table, so the test does not depend on how many staff
    // fields the set is delivered with.
    const int staffFields = value(u"SELECT count(*) FROM tblTableInfo WHERE fitemclassid = 9"_s).toInt();
    ASSERT_EQ(grid->rowCount(), staffFields);
    EXPECT_EQ(gridRow(grid, 0).mid(0, 4), (QStringList{u"9"_s, u"短代码"_s, u"fShortNumber"_s, u"字符类型"_s}));
    const int dept = value(u"SELECT finterid FROM tblTableInfo WHERE fitemclassid = 9 AND fFieldName = 'fDeptId'"_s).toInt();
    // The grid lists fields by ascending finterid, so the row of 所属部门 equals the number of staff
    // fields with a smaller one. If four fields come before it, it is in row 4, counted from 0.
    const int deptRow = value(u"SELECT count(*) FROM tblTableInfo WHERE fitemclassid = 9 AND finterid < ?"_s, {dept}).toInt();
    // The grid shows words where the table stores codes: the type as 数字, the class the values come
    // from as 部门, and whether the field may be empty as 能.
    EXPECT_EQ(gridRow(grid, deptRow),
              (QStringList{u"9"_s, u"所属部门"_s, u"fDeptId"_s, u"数字"_s, u"部门"_s, u"0"_s, u"0"_s, u"0"_s, u""_s, u"能"_s,
                           u"核算项目"_s}));

    // The root lists class 0 (none); the field commands do nothing on it.
    clickNode(tree, tree->topLevelItem(0));
    EXPECT_EQ(grid->rowCount(), 0);
    // Closes and counts any window that opens, so a count of 0 after both triggers shows that the
    // commands did nothing.
    Dovrak::Testing::ModalCloser closer;
    trigger(&designer, u"MenuDetailNew"_s);
    trigger(&designer, u"MenuDetailSetup"_s);
    EXPECT_EQ(closer.closed(), 0);
    EXPECT_FALSE(control<QAction>(&designer, u"MenuHSXMUpdate"_s)->isVisible());
    // A right click on the grid pops up 明细管理.
    auto *detailMenu = control<QMenu>(&designer, u"MenuDetail"_s);
    // The signal is emitted directly instead of simulating a right click. The menu is visible once
    // the call is back, so it is popped up without waiting for a choice.
    Q_EMIT grid->customContextMenuRequested(QPoint(5, 5));
    EXPECT_TRUE(detailMenu->isVisible());
    // An open popup takes mouse and keyboard input, so it is closed before the test goes on.
    detailMenu->hide();
    EXPECT_EQ(control<QAction>(&designer, u"MenuHSXMNew"_s)->shortcut(), QKeySequence(u"Ctrl+H"_s));
    EXPECT_EQ(control<QAction>(&designer, u"MenuDetailNew"_s)->shortcut(), QKeySequence(u"Ctrl+A"_s));
    EXPECT_EQ(control<QAction>(&designer, u"MenuExit"_s)->shortcut(), QKeySequence(u"Ctrl+X"_s));
}

TEST_F(ClassDesignerWindows, ANewClassIsCheckedSavedAndShownInTheTree)
{
    frmHSXM designer(call());
    ASSERT_TRUE(designer.getListInfo());
    bool checked = false;
    whenOpen<frmHSXMNew>([this, &checked](frmHSXMNew *window) {
        checked = true;
        EXPECT_EQ(window->windowTitle(), u"核算项目"_s);
        auto *id = control<QLineEdit>(window, u"txtType"_s);
        auto *name = control<QLineEdit>(window, u"txt(0)"_s);
        auto *table = control<QLineEdit>(window, u"txt(1)"_s);
        // The proposed name takes the next number of a counter. This first opening gets 1; the
        // second opening below gets 2.
        EXPECT_EQ(table->text(), u"tblSelfA1"_s);
        // Keyboard focus is only reported for the active window, so the check of where Enter leads
        // needs the window activated first.
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        id->setFocus();
        QTest::keyClick(id, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), name) << "Enter moves on";

        id->setText(u"abc"_s);
        control<QPushButton>(window, u"cmdOK"_s)->click();
        EXPECT_EQ(messages().lastText(), u"类别请录入数字!"_s);
        // 8 already belongs to 工程, so the save is refused as a duplicate. Only the id is retyped
        // afterwards: the name has to survive the refusal.
        id->setText(u"8"_s);
        name->setText(u"车辆"_s);
        control<QPushButton>(window, u"cmdOK"_s)->click();
        EXPECT_EQ(messages().lastText(), u"输入选项有重名！请核对"_s);
        EXPECT_EQ(messages().messages().last().icon, MessageIcon::Error);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(name->text(), u"车辆"_s) << "the window keeps what was typed";
        id->setText(u"31"_s);
        // A successful save closes the window, which ends the modal call. The rest of this
        // function still runs and finds the class stored under the proposed table name, which was
        // left as it was.
        control<QPushButton>(window, u"cmdOK"_s)->click();
        EXPECT_EQ(messages().lastText(), u"数据保存成功！"_s);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(value(u"SELECT fItemTable FROM tblItemClass WHERE fitemclassid = 31"_s).toString(), u"tblSelfA1"_s);
    });
    trigger(&designer, u"New"_s);
    EXPECT_TRUE(checked);
    // The new class comes last because its id, 31, is higher than the ids of the others.
    EXPECT_EQ(treeTexts(control<QTreeWidget>(&designer, u"tv1"_s)).last(), u"车辆(31)"_s);

    // Esc closes without saving; the counter row made on opening stays.
    whenOpen<frmHSXMNew>([](frmHSXMNew *window) {
        EXPECT_EQ(control<QLineEdit>(window, u"txt(1)"_s)->text(), u"tblSelfA2"_s);
        QTest::keyClick(window, Qt::Key_Escape);
    });
    trigger(&designer, u"MenuHSXMNew"_s);
    // Seven classes stood in the tree at the start and one more class is in the table without
    // being listed there; with class 31 that makes nine. The window closed with Esc added none.
    EXPECT_EQ(value(u"SELECT count(*) FROM tblItemClass"_s).toInt(), 9);
}

TEST_F(ClassDesignerWindows, TheNewFieldGridKeepsCodesAndLocksInStepAndSavesField)
{
    makeVehicles();
    frmHSXM designer(call());
    ASSERT_TRUE(designer.getListInfo());
    auto *tree = control<QTreeWidget>(&designer, u"tv1"_s);
    // The new field goes to the class clicked in the tree, so this click decides that it is stored
    // under class 31.
    clickNode(tree, nodeOf(tree, u"车辆(31)"_s));
    bool checked = false;
    // `designer` is captured too, because its field grid is checked while this window is still
    // open on top of it.
    whenOpen<frmHSXMDetailNew>([this, &designer, &checked](frmHSXMDetailNew *window) {
        checked = true;
        EXPECT_EQ(window->windowTitle(), u"新增明细信息"_s);
        Sheet *sheet = control<Sheet>(window, u"fps1"_s);
        SheetModel *model = sheet->sheetModel();
        ASSERT_EQ(model->rowCount(), 9);
        EXPECT_TRUE(sheet->isColumnHidden(frmHSXMDetailNew::CodeColumn));
        QStringList captions;
        for (int row = 0; row < 9; ++row)
            captions.append(model->text(row, 0));
        EXPECT_EQ(captions,
                  (QStringList{u"名称"_s, u"字段名称"_s, u"数据类型"_s, u"小数点位数"_s, u"最大值"_s, u"最小值"_s, u"缺省值"_s,
                               u"能否为空"_s, u"核算项目或子项目"_s}));
        EXPECT_EQ(model->text(FieldNameRow, 1), u"FSelfA1"_s);
        EXPECT_EQ(model->text(ValueClassRow, 1), u"无"_s);
        // The hidden code column keeps the class and its kind as one "class,kind" pair. No class
        // is "-1,-1" and 职员 is "9,0", which is later saved as fValueItemID 9 and fItemType 0.
        EXPECT_EQ(model->text(ValueClassRow, 2), u"-1,-1"_s);
        // Rows 3 to 5 are the decimals, the maximum and the minimum. They are locked until the
        // type is a number.
        for (int row : {3, 4, 5})
            EXPECT_TRUE(model->isCellLocked(row, 1)) << row;

        // Choosing the type by its word must also set the code beside it and release the three
        // number rows, all through the grid's change event.
        typeInto(sheet, TypeRow, 1, u"数字"_s);
        EXPECT_EQ(model->text(TypeRow, 2), u"13"_s);
        for (int row : {3, 4, 5})
            EXPECT_FALSE(model->isCellLocked(row, 1)) << row;
        typeInto(sheet, CaptionRow, 1, u"载重"_s);
        control<QAction>(window, u"Save"_s)->trigger();
        EXPECT_EQ(messages().lastText(), u"小数点位数不能为空!"_s);
        // A refused save makes the row at fault the current one.
        EXPECT_EQ(sheet->currentRow(), int(DecimalsRow));

        // Picking a class sets the type back to text, code 1, whatever was chosen before. The
        // decimals are then no longer required, so the next save complains about the missing name
        // instead.
        typeInto(sheet, ValueClassRow, 1, u"职员"_s);
        EXPECT_EQ(model->text(ValueClassRow, 2), u"9,0"_s);
        EXPECT_EQ(model->text(TypeRow, 1), u"字符类型"_s);
        EXPECT_EQ(model->text(TypeRow, 2), u"1"_s);
        typeInto(sheet, CaptionRow, 1, QString());
        control<QAction>(window, u"Save"_s)->trigger();
        EXPECT_EQ(messages().lastText(), u"名称不能为空"_s);
        EXPECT_EQ(sheet->currentRow(), int(CaptionRow));

        typeInto(sheet, CaptionRow, 1, u"司机"_s);
        typeInto(sheet, NullRow, 1, u"不能"_s);
        control<QAction>(window, u"Save"_s)->trigger();
        EXPECT_EQ(messages().lastText(), u"数据保存成功!"_s);
        // The window stays open for the next field after a save: the name is emptied and the field
        // name moves on from FSelfA1 to FSelfA2.
        EXPECT_EQ(model->text(CaptionRow, 1), QString());
        EXPECT_EQ(model->text(FieldNameRow, 1), u"FSelfA2"_s);
        EXPECT_EQ(model->text(ValueClassRow, 1), u"职员"_s) << "rows 3 to 9 keep their values";
        // In the order of the query: the caption, type 1 for text, 1 for 不能 in the empty-allowed
        // row, class 9 for 职员, and kind 0.
        EXPECT_EQ(value(u"SELECT fname || '|' || fFieldType || '|' || fisNull || '|' || fValueItemID || '|' || fItemType "
                        "FROM tblTableInfo WHERE fitemclassid = 31 AND fFieldName = 'FSelfA1'"_s)
                      .toString(),
                  u"司机|1|1|9|0"_s);
        auto *grid = control<QTableWidget>(&designer, u"vsf1"_s);
        // Three fields from the start plus the new one make four, with 司机 in row 3.
        ASSERT_EQ(grid->rowCount(), 4) << "the designer lists the new field at once";
        EXPECT_EQ(grid->item(3, 4)->text(), u"职员"_s);

        // A name that is a column already is refused on its row; the grid keeps what was typed.
        typeInto(sheet, CaptionRow, 1, u"车牌号"_s);
        // No field was entered under this name. FSelfA1 takes its values from a class, and such a
        // field also brings a column with "Name" appended that holds the name of the chosen
        // record.
        typeInto(sheet, FieldNameRow, 1, u"FSelfA1Name"_s);
        control<QAction>(window, u"Save"_s)->trigger();
        EXPECT_EQ(messages().lastText(), u"字段名已经存在!"_s);
        EXPECT_EQ(sheet->currentRow(), int(FieldNameRow));
        EXPECT_EQ(model->text(CaptionRow, 1), u"车牌号"_s);
        window->reject();
    });
    trigger(&designer, u"MenuDetailNew"_s);
    EXPECT_TRUE(checked);
}

TEST_F(ClassDesignerWindows, TheFieldSetUpUnlocksCaptionsAndSavesCaptionsAndVisibility)
{
    makeVehicles();
    NewFieldInput plate;
    plate.caption = u"车牌号"_s;
    plate.fieldName = u"FPlate"_s;
    ASSERT_TRUE(addField(m_db, 31, plate).ok());
    // Copied from the first field, so only the caption, field name and type differ.
    NewFieldInput bought = plate;
    bought.caption = u"购车日期"_s;
    bought.fieldName = u"FBought"_s;
    bought.typeCode = DateTypeCode;
    ASSERT_TRUE(addField(m_db, 31, bought).ok());

    frmHSXM designer(call());
    ASSERT_TRUE(designer.getListInfo());
    auto *tree = control<QTreeWidget>(&designer, u"tv1"_s);
    clickNode(tree, nodeOf(tree, u"车辆(31)"_s));
    bool checked = false;
    whenOpen<frmHSXMDetailSetup>([this, &checked](frmHSXMDetailSetup *window) {
        checked = true;
        EXPECT_EQ(window->windowTitle(), u"基础资料明细设置"_s);
        Sheet *sheet = control<Sheet>(window, u"fps1"_s);
        SheetModel *model = sheet->sheetModel();
        // Three fields from the start and the two added above: 车牌号 is row 3 and 购车日期 row 4. Column
        // 0 is the caption, column 1 whether the field is shown.
        ASSERT_EQ(model->rowCount(), 5);
        EXPECT_EQ(model->text(3, 0), u"车牌号"_s);
        EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), u"是否显示"_s);
        for (int row = 0; row < 5; ++row)
            EXPECT_TRUE(model->isCellLocked(row, 0)) << row;
        // MenuUnLock works on the current cell, so the row has to be chosen first.
        sheet->setCurrentCell(3, 0);
        control<QAction>(window, u"MenuUnLock"_s)->trigger();
        EXPECT_FALSE(model->isCellLocked(3, 0));
        EXPECT_TRUE(model->isCellLocked(4, 0)) << "each caption is unlocked on its own";
        typeInto(sheet, 3, 0, u"牌照"_s);
        // Switching a field off does not need its caption unlocked: row 4 is still locked in
        // column 0.
        typeInto(sheet, 4, 1, false);
        control<QAction>(window, u"Save"_s)->trigger();
        EXPECT_EQ(messages().lastText(), u"数据保存成功!"_s);
        EXPECT_TRUE(window->isVisible());
        // Saving leaves the window open, so Exit is what ends the modal call.
        control<QAction>(window, u"Exit"_s)->trigger();
    });
    trigger(&designer, u"MenuDetailSetup"_s);
    EXPECT_TRUE(checked);
    // The inner query sorts by finterid before the texts are joined, which keeps the fields in the
    // order they were made. 牌照 is the renamed row 3, and the 0 after 购车日期 is the box cleared in
    // row 4.
    EXPECT_EQ(value(u"SELECT group_concat(fname || ':' || fisvisible, ',') FROM "
                    "(SELECT fname, fisvisible FROM tblTableInfo WHERE fitemclassid = 31 ORDER BY finterid)"_s)
                  .toString(),
              u"短代码:1,代码:1,名称:1,牌照:1,购车日期:0"_s);
    // The view vtblCar holds only the fields that are shown, so hiding FBought must have removed
    // its column there.
    EXPECT_EQ(value(u"SELECT count(*) FROM pragma_table_info('vtblCar') WHERE name = 'FBought'"_s).toInt(), 0);
}

TEST_F(ClassDesignerWindows, ANewClassIsListedEnteredPickedAndSearchedLikeABuiltInOne)
{
    makeVehicles();
    NewFieldInput plate;
    plate.caption = u"车牌号"_s;
    plate.fieldName = u"FPlate"_s;
    ASSERT_TRUE(addField(m_db, 31, plate).ok());
    NewFieldInput driver = plate;
    driver.caption = u"司机"_s;
    driver.fieldName = u"FDriver"_s;
    // Class 9 with kind "0" is the same choice as 职员 in the field window, whose code reads "9,0".
    driver.valueClassId = 9;
    driver.valueClassKind = u"0"_s;
    ASSERT_TRUE(addField(m_db, 31, driver).ok());
    // fisdetail = 1 leaves out categories, and the lowest id is taken so that the choice is fixed.
    // A set without staff would give 0, which the ASSERT stops on.
    const int driverId =
        value(u"SELECT fitemid FROM tblItem WHERE fitemclassid = 9 AND fisdetail = 1 ORDER BY fitemid"_s).toInt();
    ASSERT_GT(driverId, 0);
    const QString driverName = value(u"SELECT fname FROM tblItem WHERE fitemid = ?"_s, {driverId}).toString();

    const int trucks = addCategory(31, 0, u"01"_s, u"货车"_s);
    // A field that takes its values from a class is given the id of the chosen record as text, not
    // its name.
    const int first = addRecord(31, trucks, u"001"_s, u"东风"_s,
                                {{u"FPlate"_s, u"沪A12345"_s}, {u"FDriver"_s, QString::number(driverId)}});
    // Without a driver, so the search by driver name below can only find the first vehicle.
    addRecord(31, trucks, u"002"_s, u"解放"_s, {{u"FPlate"_s, u"沪B00001"_s}});

    const Result<std::optional<StoredRecord>> stored = readRecord(m_db, itemClass(31),
                                                                  readFieldDefinitions(m_db, itemClass(31)).value(), first);
    ASSERT_TRUE(stored.ok() && stored->has_value()) << stored.error().toStdString();
    // Index 4 is FDriver: indexes 0 to 2 are the fields each class starts with and 3 is FPlate.
    // Reading back gives the driver's name as the value and keeps the id apart in lookupIds.
    EXPECT_EQ((*stored)->values.value(4), driverName);
    EXPECT_EQ((*stored)->lookupIds.value(4), driverId);

    QStringList searchable;
    const QList<SearchField> searchFields = readSearchFields(m_db, 31).value();
    for (const SearchField &field : searchFields)
        searchable.append(field.fieldName);
    // The search offers the name column of a class field, so a user looks for the driver's name
    // and not for an id.
    EXPECT_TRUE(searchable.contains(u"FDriverName"_s));
    // The full number joins the category and the record's own number with a dot: 01 and 001 give
    // 01.001.
    EXPECT_EQ(value(u"SELECT fnumber FROM vtblCar WHERE FDriverName = ?"_s, {driverName}).toString(), u"01.001"_s);

    Component<IBasicInfo> picker = createObject<IBasicInfo>(u"DovrakJCZL.clsBasicInfo"_s);
    ASSERT_TRUE(picker);
    // Registered before mainInterface(), which waits until the list is closed. Return on the
    // current row picks it and closes the list.
    whenOpen<frmBasicInfoList>([](frmBasicInfoList *list) {
        EXPECT_EQ(list->windowTitle(), u"车辆"_s);
        ASSERT_EQ(list->grid()->listModel()->rowCount(), 1) << "the find value narrows the list";
        list->grid()->setCurrentRow(0);
        QTest::keyClick(list->grid(), Qt::Key_Return);
    });
    // Closes mdlMain's database first, so that the picker has to work from the path it is given.
    mdlMain::closeDB();
    picker->mainInterface(31, u"fNumber"_s, u"解放"_s, accountSetPath(), 1, CallerToken::BasicInfo_mainInterface);
    EXPECT_EQ(picker->fNumber(), u"01.002"_s);
    EXPECT_EQ(picker->fName(), u"解放"_s);
}

} // namespace

} // namespace Dovrak::BasicData::Testing
