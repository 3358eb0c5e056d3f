// The list window itself: its tree, its search row and its saved conditions, its column widths, and a
// large list.

#include "basicdata/core/mdlmain.h"
#include "basicdata/core/recordmaintenance.h"
#include "basicdata/core/searchcondition.h"
#include "basicdata/core/tests/basicdatatest.h"
#include "basicdata/windows/frmbasicinfo.h"
#include "basicdata/windows/frmbasicinfolist.h"
#include "basicdata/windows/searchrow.h"
#include "testsupport/datetyping.h"
#include "testsupport/modal.h"
#include "testsupport/sheettyping.h"

#include "common/platform/profile.h"
#include "common/session/session.h"
#include "common/ui/cellwidths.h"
#include "common/ui/listgrid.h"
#include "common/ui/sheet.h"
#include "common/ui/twips.h"
#include "testsupport/cellfit.h"
#include "testsupport/headerdrag.h"
#include "testsupport/testenvironment.h"

#include <QAction>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace Dovrak;
using namespace Dovrak::BasicData;
using namespace Dovrak::BasicData::Testing;
using Dovrak::Testing::control;
using Dovrak::Testing::whenOpen;
using namespace Qt::StringLiterals;

class ListWindow : public BasicDataTest
{
protected:
    // The list window of the class as a call of clsBasicInfo opens it.
    std::unique_ptr<frmBasicInfoList> open(int classId, const QString &findValue = QString(), bool picking = true)
    {
        ListContext context{{accountSetPath()}, itemClass(classId)};
        context.findValue = findValue;
        context.picking = picking;
        auto window = std::make_unique<frmBasicInfoList>(context);
        EXPECT_TRUE(window->load());
        window->show();
        return window;
    }

    // The column of the title, shown or hidden; -1 when the list has none.
    static int columnTitled(const ListGridModel *model, const QString &title)
    {
        for (int column = 0; column < model->columnCount(); ++column) {
            if (model->column(column).title == title)
                return column;
        }
        return -1;
    }

    static QStringList codes(frmBasicInfoList *window)
    {
        const ListGridModel *model = window->grid()->listModel();
        const int code = columnTitled(model, u"代码"_s);
        QStringList listed;
        for (int row = 0; row < model->rowCount(); ++row)
            listed.append(model->value(row, code).toString());
        return listed;
    }

    // The row of the record with the code.
    static int rowOfCode(frmBasicInfoList *window, const QString &code) { return int(codes(window).indexOf(code)); }

    static void clickNode(frmBasicInfoList *window, const QString &text)
    {
        auto *tree = control<QTreeWidget>(window, u"tv1"_s);
        const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchRecursive | Qt::MatchStartsWith);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        tree->scrollToItem(found.first());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found.first()).center());
    }

    // Chooses in a drop-down cell of the search row as the user would.
    static void choose(Sheet *row, int column, const QString &entry)
    {
        row->sheetModel()->setData(row->sheetModel()->index(0, column), entry);
    }
};

TEST_F(ListWindow, AClickOnACategoryListsItsSubtree)
{
    const int q1 = addCategory(8, 0, u"Q1"_s, u"一公司"_s);
    const int q101 = addCategory(8, q1, u"01"_s, u"一队"_s);
    const int q12 = addCategory(8, 0, u"Q12"_s, u"十二公司"_s);
    addRecord(8, q1, u"001"_s, u"办公楼"_s);
    addRecord(8, q101, u"001"_s, u"宿舍楼"_s);
    addRecord(8, q12, u"001"_s, u"厂房"_s);
    auto window = open(8);
    const int all = window->grid()->listModel()->rowCount();
    clickNode(window.get(), u"一公司"_s);
    EXPECT_EQ(codes(window.get()), (QStringList{u"Q1.001"_s, u"Q1.01.001"_s}));
    EXPECT_EQ(window->context().currentParentId, q1);
    clickNode(window.get(), u"一队"_s);
    EXPECT_EQ(codes(window.get()), QStringList{u"Q1.01.001"_s});
    clickNode(window.get(), itemClass(8).name);
    EXPECT_EQ(window->grid()->listModel()->rowCount(), all);
}

TEST_F(ListWindow, TheSearchRowFindsAndIsSavedPerClass)
{
    addRecord(3, 0, u"H1"_s, u"螺纹钢"_s);
    addRecord(3, 0, u"H2"_s, u"圆钢"_s);
    addRecord(3, 0, u"H3"_s, u"水泥"_s);
    {
        auto window = open(3);
        auto *fps2 = control<Sheet>(window.get(), u"fps2"_s);
        choose(fps2, SearchRowEditor::ColTitle, u"名称"_s);
        choose(fps2, SearchRowEditor::ColComparison, u"包含"_s);
        fps2->sheetModel()->setData(fps2->sheetModel()->index(0, SearchRowEditor::ColValue), u"钢"_s);
        control<QPushButton>(window.get(), u"cmdFind"_s)->click();
        const QStringList found = codes(window.get());
        EXPECT_TRUE(found.contains(u"H1"_s) && found.contains(u"H2"_s));
        EXPECT_FALSE(found.contains(u"H3"_s));
        EXPECT_EQ(fps2->sheetModel()->text(0, SearchRowEditor::ColOperator), u"Like"_s);
        window->reject();
    }
    EXPECT_EQ(GetIniS(u"Dovrax"_s, u"JCZL3"_s, QString()), u"名称,&fName,&2,&包含,&Like,&钢,&0,&0,&0"_s);

    // Opened again with a find value from the caller: the saved row comes back with that value.
    auto window = open(3, u"水泥"_s);
    auto *fps2 = control<Sheet>(window.get(), u"fps2"_s);
    EXPECT_EQ(fps2->sheetModel()->text(0, SearchRowEditor::ColComparison), u"包含"_s);
    EXPECT_EQ(fps2->sheetModel()->text(0, SearchRowEditor::ColValue), u"水泥"_s);
    EXPECT_TRUE(codes(window.get()).contains(u"H3"_s));
    EXPECT_FALSE(codes(window.get()).contains(u"H1"_s));
    control<QPushButton>(window.get(), u"cmdClear"_s)->click();
    EXPECT_EQ(fps2->sheetModel()->text(0, SearchRowEditor::ColTitle), QString());
    control<QPushButton>(window.get(), u"cmdFind"_s)->click();
    EXPECT_GT(codes(window.get()).size(), 3);
}

TEST_F(ListWindow, AnEmptyNumberComparesWithZero)
{
    addRecord(3, 0, u"J1"_s, u"有价"_s, {{u"fInPrice"_s, u"5"_s}});
    addRecord(3, 0, u"J2"_s, u"无价"_s);
    auto window = open(3);
    auto *fps2 = control<Sheet>(window.get(), u"fps2"_s);
    choose(fps2, SearchRowEditor::ColTitle, u"采购价"_s);
    choose(fps2, SearchRowEditor::ColComparison, u"大于"_s);
    fps2->sheetModel()->setData(fps2->sheetModel()->index(0, SearchRowEditor::ColValue), QVariant());
    control<QPushButton>(window.get(), u"cmdFind"_s)->click();
    EXPECT_TRUE(codes(window.get()).contains(u"J1"_s));
    EXPECT_FALSE(codes(window.get()).contains(u"J2"_s));
    EXPECT_TRUE(Dovrak::Testing::messages().messages().isEmpty());
}

// 开工日期 等于 with no date, the value cell emptied or given the set's blank date (which the cell
// shows as none), lists the projects without a start date; 不等于 lists those with one.
TEST_F(ListWindow, EqualToNoDateFindsTheRecordsWithoutADate)
{
    addRecord(8, 0, u"G01"_s, u"待定工程"_s);
    addRecord(8, 0, u"G02"_s, u"办公楼"_s, {{u"fStartDate"_s, u"2026-03-01"_s}});
    const int old = addRecord(8, 0, u"G03"_s, u"旧工程"_s);
    exec(u"UPDATE tblGC SET fStartDate = NULL WHERE fitemid = ?"_s, {old});
    const auto ours = [](frmBasicInfoList *window) {
        QStringList listed;
        for (const QString &code : codes(window)) {
            if (code.startsWith(u'G'))
                listed.append(code);
        }
        listed.sort();
        return listed;
    };
    for (const QString &typed : {QString(), u"1900-01-01"_s}) {
        SCOPED_TRACE(typed.toStdString());
        auto window = open(8);
        Dovrak::Testing::activate(window.get());
        auto *fps2 = control<Sheet>(window.get(), u"fps2"_s);
        choose(fps2, SearchRowEditor::ColTitle, u"开工日期"_s);
        choose(fps2, SearchRowEditor::ColComparison, u"等于"_s);
        // The field chosen proposes today; Delete empties the cell.
        if (typed.isEmpty()) {
            ASSERT_TRUE(fps2->setCurrentCell(0, SearchRowEditor::ColValue));
            fps2->setFocus();
            QTest::keyClick(fps2, Qt::Key_Delete);
        } else {
            Dovrak::Testing::typeIntoDateCell(*fps2, 0, SearchRowEditor::ColValue, Dovrak::Testing::DateEntry::Key, typed);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(fps2->sheetModel()->text(0, SearchRowEditor::ColValue), QString());
        Dovrak::Testing::messages().clear();
        control<QPushButton>(window.get(), u"cmdFind"_s)->click();
        EXPECT_EQ(Dovrak::Testing::messages().texts(), QStringList());
        EXPECT_EQ(ours(window.get()), (QStringList{u"G01"_s, u"G03"_s}));

        choose(fps2, SearchRowEditor::ColComparison, u"不等于"_s);
        control<QPushButton>(window.get(), u"cmdFind"_s)->click();
        EXPECT_EQ(Dovrak::Testing::messages().texts(), QStringList());
        EXPECT_EQ(ours(window.get()), QStringList{u"G02"_s});
        window->reject();
    }
}

// A figure typed into the search row's value cell is the figure the search compares with, however
// small, and is kept as typed with the saved row, never as "1e-05".
TEST_F(ListWindow, ATypedFigureIsTheFigureSearchedFor)
{
    addRecord(3, 0, u"K1"_s, u"垫圈一"_s, {{u"fInPrice"_s, u"0.00001"_s}});
    addRecord(3, 0, u"K2"_s, u"垫圈二"_s, {{u"fInPrice"_s, u"0.00002"_s}});
    addRecord(3, 0, u"K3"_s, u"垫圈三"_s, {{u"fInPrice"_s, u"1234.5"_s}});
    addRecord(3, 0, u"K4"_s, u"垫圈四"_s, {{u"fInPrice"_s, u"1234.6"_s}});
    const struct
    {
        QString typed;
        QStringList found; // of K1 to K4
        QString saved;     // the value as the saved row holds it
    } cases[] = {
        {u"0.00001"_s, {u"K2"_s, u"K3"_s, u"K4"_s}, u"0.00001"_s},
        {u"0.000015"_s, {u"K2"_s, u"K3"_s, u"K4"_s}, u"0.000015"_s},
        {u"0.000001"_s, {u"K1"_s, u"K2"_s, u"K3"_s, u"K4"_s}, u"0.000001"_s},
        {u"1,234.5"_s, {u"K4"_s}, u"1234.5"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        auto window = open(3);
        Dovrak::Testing::activate(window.get());
        auto *fps2 = control<Sheet>(window.get(), u"fps2"_s);
        choose(fps2, SearchRowEditor::ColTitle, u"采购价"_s);
        choose(fps2, SearchRowEditor::ColComparison, u"大于"_s);
        EXPECT_TRUE(Dovrak::Testing::typeIntoCell(*fps2, 0, SearchRowEditor::ColValue, c.typed).messages.isEmpty());
        Dovrak::Testing::messages().clear();
        control<QPushButton>(window.get(), u"cmdFind"_s)->click();
        EXPECT_TRUE(Dovrak::Testing::messages().texts().isEmpty()) << qPrintable(Dovrak::Testing::messages().texts().join(u'|'));
        QStringList found;
        for (const QString &code : codes(window.get())) {
            if (code.startsWith(u'K'))
                found.append(code);
        }
        found.sort();
        EXPECT_EQ(found, c.found);
        window->reject();
        EXPECT_EQ(GetIniS(u"Dovrax"_s, u"JCZL3"_s, QString()).section(u",&"_s, 5, 5), c.saved);
    }
}

TEST_F(ListWindow, MaintenanceOpensTheRecordAndChecksTheRight)
{
    const int id = addRecord(9, 0, u"E1"_s, u"张三"_s);
    auto window = open(9, u"张三"_s, false);
    window->grid()->setCurrentRow(0);
    QString caption;
    int opened = 0;
    whenOpen<frmBasicInfo>([&](frmBasicInfo *entry) {
        caption = entry->windowTitle();
        opened = entry->context().recordId;
        entry->reject();
    });
    QTest::keyClick(window->grid(), Qt::Key_Return);
    EXPECT_EQ(caption, itemClass(9).name + u"修改"_s);
    EXPECT_EQ(opened, id);

    session().userType = 0;
    session().loginUserId = u"55"_s;
    QTest::keyClick(window->grid(), Qt::Key_Return);
    EXPECT_EQ(Dovrak::Testing::messages().lastText(), MsgNoRight);
}

TEST_F(ListWindow, AnAdministratorPassesTheRightsCheckWithoutTheDatabase)
{
    const CallContext elsewhere{u"/no/such/account set.kx"_s};
    EXPECT_TRUE(checkUserRight(elsewhere, RightCode::NewRecord));
    EXPECT_TRUE(Dovrak::Testing::messages().messages().isEmpty());

    session().userType = 0;
    EXPECT_FALSE(checkUserRight(elsewhere, RightCode::NewRecord));
    EXPECT_EQ(Dovrak::Testing::messages().lastText(), Db::MsgCannotOpen);
    EXPECT_EQ(Dovrak::Testing::messages().messages().last().icon, MessageIcon::Error);
}

TEST_F(ListWindow, TwoWindowsOfDifferentClassesOpenAtOnceKeepTheirOwnState)
{
    const int company = addCategory(8, 0, u"Q7"_s, u"七公司"_s);
    addRecord(8, company, u"001"_s, u"仓库楼"_s);
    const int store = addRecord(4, 0, u"K9"_s, u"九号仓库"_s);
    auto projects = open(8, QString(), false);
    auto stores = open(4);
    const int allStores = stores->grid()->listModel()->rowCount();
    ASSERT_GT(allStores, 1);

    // A category in one window narrows that window only.
    clickNode(projects.get(), u"七公司"_s);
    EXPECT_EQ(codes(projects.get()), QStringList{u"Q7.001"_s});
    EXPECT_EQ(stores->grid()->listModel()->rowCount(), allStores);

    // A search in the other leaves the first as it was.
    auto *fps2 = control<Sheet>(stores.get(), u"fps2"_s);
    choose(fps2, SearchRowEditor::ColTitle, u"名称"_s);
    choose(fps2, SearchRowEditor::ColComparison, u"包含"_s);
    fps2->sheetModel()->setData(fps2->sheetModel()->index(0, SearchRowEditor::ColValue), u"九号"_s);
    control<QPushButton>(stores.get(), u"cmdFind"_s)->click();
    EXPECT_EQ(codes(stores.get()), QStringList{u"K9"_s});
    EXPECT_EQ(codes(projects.get()), QStringList{u"Q7.001"_s});
    EXPECT_EQ(projects->context().currentParentId, company);
    EXPECT_EQ(stores->context().currentParentId, 0);
    EXPECT_NE(projects->context().lastCondition, stores->context().lastCondition);

    // A new record from the first window is of its class and starts in its category.
    QString caption;
    int startsIn = -1;
    whenOpen<frmBasicInfo>([&](frmBasicInfo *entry) {
        caption = entry->windowTitle();
        startsIn = entry->context().list->currentParentId;
        entry->reject();
    });
    control<QAction>(projects.get(), u"MenuEditNew"_s)->trigger();
    EXPECT_EQ(caption, itemClass(8).name + u"新增"_s);
    EXPECT_EQ(startsIn, company);

    // The pick in the second window is its own; the first window hands back nothing.
    stores->grid()->setCurrentRow(0);
    QTest::keyClick(stores->grid(), Qt::Key_Return);
    EXPECT_EQ(stores->pick().itemId, QString::number(store));
    EXPECT_EQ(stores->pick().number, u"K9"_s);
    EXPECT_FALSE(stores->isVisible());
    EXPECT_TRUE(projects->isVisible());
    EXPECT_TRUE(projects->pick().itemId.isEmpty());
}

// A column of the item list with the width its set-up gives it, in twips (the demonstration set's).
struct DesignedColumn
{
    QString title;
    int twips;
};

// An item name wider than the 4000 twips of 名称, not wider than a column counts a text of words.
const QString LongItemName = u"热轧高频焊接薄壁H型钢钢结构厂房檩条专用型材(镀锌)"_s;

// The item list opened, closed, and opened again after an item came in with a long name, a price of
// billions, a large highest stock and a long standard; 执行标准 was added to the list set-up without a
// width. Each opening shows every text and figure whole; a column whose texts fit keeps its designed
// width, the column without one starts from 2000 twips, and a column whose texts need more is widened.
TEST_F(ListWindow, EachOpeningFitsTheColumnsToWhatTheyShowFromTheirDesignedWidths)
{
    exec(u"INSERT INTO tblFindInfoEntry (ftypeid, fEntryId, fFieldName, fTitleName, fAlign, fDataFormat, fIsShow, "
         "fIsSum, fIsMerge, fIsDefault, fWidth) VALUES (6003, 11, 'fC', '执行标准', 1, '', 1, 0, 0, 1, NULL)"_s);
    const QList<DesignedColumn> fitting{{u"代码"_s, 2000}, {u"计量单位"_s, 1000}, {u"销售价"_s, 1200}, {u"品牌"_s, 1400}};
    const QList<DesignedColumn> widened{{u"名称"_s, 4000}, {u"采购价"_s, 1200}, {u"最高库存"_s, 1200}, {u"执行标准"_s, 2000}};
    const auto expectDesigned = [&](const ListGrid &grid, const QList<DesignedColumn> &columns) {
        for (const DesignedColumn &column : columns) {
            EXPECT_EQ(grid.columnWidth(columnTitled(grid.listModel(), column.title)), twipsToPixels(column.twips))
                << column.title.toStdString();
        }
    };
    {
        auto first = open(3);
        Dovrak::Testing::expectEveryCellWhole(*first->grid());
        expectDesigned(*first->grid(), fitting);
        expectDesigned(*first->grid(), widened);
    }

    const QString standard = u"GB/T 33814 焊接H型钢 附录A 尺寸、外形、重量及允许偏差"_s;
    addRecord(3, 100, u"009"_s, LongItemName,
              {{u"fInPrice"_s, u"1234567890.12"_s}, {u"fMaxQty"_s, u"98765432.5"_s}, {u"fC"_s, standard}});
    auto again = open(3);
    const ListGrid &grid = *again->grid();
    const int row = rowOfCode(again.get(), u"01.009"_s);
    ASSERT_GE(row, 0);
    EXPECT_EQ(Dovrak::Testing::drawnText(grid, row, columnTitled(grid.listModel(), u"采购价"_s)), u"1,234,567,890.12"_s);
    EXPECT_EQ(Dovrak::Testing::drawnText(grid, row, columnTitled(grid.listModel(), u"最高库存"_s)), u"98,765,432.5"_s);
    for (const DesignedColumn &column : widened) {
        const int at = columnTitled(grid.listModel(), column.title);
        ASSERT_GT(Dovrak::Testing::cellTextWidth(grid, row, at), twipsToPixels(column.twips))
            << "the new item's text needs more room";
        ASSERT_LT(Dovrak::Testing::cellTextWidth(grid, row, at), MaxWordsWidth);
    }
    Dovrak::Testing::expectEveryCellWhole(grid);
    expectDesigned(grid, fitting);
}

// The user drags the edge of 代码. A category clicked then keeps that width, and gives 名称, widened for a
// long name in the whole list, its designed width again for the category's short names; the whole list
// again widens 名称 and still keeps the dragged width.
TEST_F(ListWindow, ARefillKeepsTheWidthTheUserDraggedAndFitsTheOthersToTheRowsShownNow)
{
    addRecord(3, 107, u"009"_s, LongItemName);
    auto window = open(3, QString(), false);
    ListGrid *grid = window->grid();
    const int code = columnTitled(grid->listModel(), u"代码"_s);
    const int name = columnTitled(grid->listModel(), u"名称"_s);
    const int wideName = grid->columnWidth(name);
    ASSERT_GT(wideName, twipsToPixels(4000));
    Dovrak::Testing::dragColumnEdge(*grid->horizontalHeader(), code, 40);
    ASSERT_EQ(grid->columnWidth(code), 40);

    clickNode(window.get(), u"钢材"_s);
    ASSERT_EQ(codes(window.get()).size(), 6);
    EXPECT_EQ(grid->columnWidth(code), 40);
    EXPECT_EQ(grid->columnWidth(name), twipsToPixels(4000));

    clickNode(window.get(), itemClass(3).name);
    ASSERT_GE(rowOfCode(window.get(), u"08.009"_s), 0);
    EXPECT_EQ(grid->columnWidth(code), 40);
    EXPECT_EQ(grid->columnWidth(name), wideName);
}

TEST_F(ListWindow, FiftyThousandItemsAreAllListed)
{
    const int first = value(u"SELECT coalesce(max(fitemid), 0) + 1 FROM tblItem"_s).toInt();
    exec(u"WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 49999) "
         "INSERT INTO tblItem (fitemid, fshortnumber, fnumber, fname, fitemclassid, fparentid, fisdetail, fdepth, fNBNumber) "
         "SELECT ? + i, printf('%05d', i), printf('Z%05d', i), '货品' || i, 3, 0, 1, 1, '.' || (? + i) || '.' FROM n"_s,
         {first, first});
    exec(u"INSERT INTO icitem (fitemid, fnumber, fname, fmodel, funit) "
         "SELECT fitemid, fnumber, fname, '规格', '件' FROM tblItem WHERE fitemid >= ?"_s,
         {first});
    auto window = open(3);
    EXPECT_GE(window->grid()->listModel()->rowCount(), 50000);
}
