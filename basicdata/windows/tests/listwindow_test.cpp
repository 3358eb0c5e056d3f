// The list window itself: its tree, its search row and its saved conditions, and a large list.

#include "basicdata/core/mdlmain.h"
#include "basicdata/core/recordmaintenance.h"
#include "basicdata/core/searchcondition.h"
#include "basicdata/core/tests/basicdatatest.h"
#include "basicdata/windows/frmbasicinfo.h"
#include "basicdata/windows/frmbasicinfolist.h"
#include "basicdata/windows/searchrow.h"
#include "testsupport/modal.h"

#include "common/platform/profile.h"
#include "common/session/session.h"
#include "common/ui/listgrid.h"
#include "common/ui/sheet.h"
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

    // The column that holds the record's code (its title is 代码, shown or hidden).
    static int codeColumn(const ListGridModel *model)
    {
        for (int column = 0; column < model->columnCount(); ++column) {
            if (model->column(column).title == u"代码"_s)
                return column;
        }
        return -1;
    }

    static QStringList codes(frmBasicInfoList *window)
    {
        const ListGridModel *model = window->grid()->listModel();
        QStringList listed;
        for (int row = 0; row < model->rowCount(); ++row)
            listed.append(model->value(row, codeColumn(model)).toString());
        return listed;
    }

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
