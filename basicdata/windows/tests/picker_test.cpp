// clsBasicInfo as the other deliverables call it: created by class identity, mainInterface with
// the caller token, the pick read from its properties afterwards.

#include "basicdata/core/itemclass.h"
#include "basicdata/core/mdlmain.h"
#include "basicdata/core/tests/basicdatatest.h"
#include "basicdata/windows/frmbasicinfolist.h"
#include "basicdata/windows/selectionpanel.h"
#include "testsupport/modal.h"
#include "testsupport/sheettyping.h"

#include "common/platform/callertokens.h"
#include "common/platform/componentregistry.h"
#include "common/platform/interfaces/ibasicinfo.h"
#include "common/session/session.h"
#include "common/ui/listgrid.h"
#include "common/ui/sheet.h"
#include "testsupport/testenvironment.h"

#include "common/db/query.h"

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace Dovrak;
using namespace Dovrak::BasicData;
using namespace Dovrak::BasicData::Testing;
using Dovrak::Testing::control;
using Dovrak::Testing::whenOpen;
using namespace Qt::StringLiterals;

class Picker : public BasicDataTest
{
protected:
    void SetUp() override
    {
        BasicDataTest::SetUp();
        picker = createObject<IBasicInfo>(u"DovrakJCZL.clsBasicInfo"_s);
        ASSERT_TRUE(picker);
    }

    // mainInterface as a bill window calls it.
    void call(int classId, const QString &findValue, int isReturn, int itemCalled = 0)
    {
        // As in the program, the component opens its connection itself.
        mdlMain::closeDB();
        picker->mainInterface(classId, u"fNumber"_s, findValue, accountSetPath(), isReturn, CallerToken::BasicInfo_mainInterface,
                              itemCalled);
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

    // Enter on the row whose code is `number`.
    static void enterOn(frmBasicInfoList *window, const QString &number)
    {
        ListGrid *grid = window->grid();
        for (int row = 0; row < grid->listModel()->rowCount(); ++row) {
            if (grid->listModel()->value(row, codeColumn(grid->listModel())).toString() == number) {
                grid->setCurrentRow(row);
                QTest::keyClick(grid, Qt::Key_Return);
                return;
            }
        }
        ADD_FAILURE() << "no row " << number.toStdString();
    }

    Component<IBasicInfo> picker;
};

TEST_F(Picker, AWrongTokenDoesNothing)
{
    picker->setFNumber(u"kept"_s);
    EXPECT_FALSE(picker->mainInterface(4, u"fNumber"_s, QString(), accountSetPath(), 1, u"wrong"_s));
    EXPECT_EQ(picker->fNumber(), u"kept"_s);
    EXPECT_TRUE(Dovrak::Testing::messages().messages().isEmpty());
}

TEST_F(Picker, EveryFixedClassOpensWithItsTreeAndRecords)
{
    for (int classId : {3, 4, 8, 2, 9, 5}) {
        const int records = value(u"SELECT count(*) FROM tblItem WHERE fitemclassid = ? AND fisdetail = 1"_s, {classId}).toInt();
        const QString className = itemClass(classId).name;
        int listed = -1;
        QString root;
        whenOpen<frmBasicInfoList>([&](frmBasicInfoList *window) {
            listed = window->grid()->listModel()->rowCount();
            root = control<QTreeWidget>(window, u"tv1"_s)->topLevelItem(0)->text(0);
            EXPECT_EQ(window->windowTitle(), className);
            EXPECT_FALSE(control<QWidget>(window, u"Frame3"_s)->isVisible());
            window->reject();
        });
        call(classId, QString(), 0);
        EXPECT_EQ(listed, records) << classId;
        EXPECT_EQ(root, className);
        EXPECT_EQ(picker->fItemId(), QString());
    }
}

TEST_F(Picker, APickHandsBackIdCodeAndName)
{
    const int id = addRecord(4, 0, u"K9"_s, u"三号库 O'Neil"_s);
    whenOpen<frmBasicInfoList>([&](frmBasicInfoList *window) {
        // The caller's find value narrows the list.
        EXPECT_EQ(window->grid()->listModel()->rowCount(), 1);
        enterOn(window, u"K9"_s);
    });
    call(4, u" O'Neil "_s, 1);
    EXPECT_EQ(picker->fItemId(), QString::number(id));
    EXPECT_EQ(picker->fNumber(), u"K9"_s);
    EXPECT_EQ(picker->fName(), u"三号库 O'Neil"_s);
    EXPECT_EQ(picker->fitemClassId(), 4);
}

TEST_F(Picker, ClosingWithoutAChoiceEmptiesThePick)
{
    picker->setFItemId(u"5"_s);
    whenOpen<frmBasicInfoList>([](frmBasicInfoList *window) { window->reject(); });
    call(8, QString(), 1);
    EXPECT_EQ(picker->fItemId(), QString());
    EXPECT_EQ(picker->fNumber(), QString());
    EXPECT_EQ(picker->fName(), QString());
}

TEST_F(Picker, ARefusedCallHandsBackNoEarlierPick)
{
    addRecord(4, 0, u"K9"_s, u"三号库"_s);
    const auto pickK9 = [&] {
        whenOpen<frmBasicInfoList>([&](frmBasicInfoList *window) { enterOn(window, u"K9"_s); });
        call(4, QString(), 1);
        ASSERT_EQ(picker->fNumber(), u"K9"_s);
    };
    // A class without a row is refused; the earlier class does not stand in for it.
    pickK9();
    call(4242, QString(), 1);
    EXPECT_EQ(Dovrak::Testing::messages().lastText(), MsgNoItemClass);
    EXPECT_EQ(picker->fItemId(), QString());
    EXPECT_EQ(picker->fNumber(), QString());
    EXPECT_EQ(picker->fName(), QString());

    // A list that cannot be read.
    pickK9();
    exec(u"UPDATE tblItemClass SET fViewName = 'vNoSuchView' WHERE fitemclassid = 4"_s);
    const qsizetype shown = Dovrak::Testing::messages().messages().size();
    call(4, QString(), 1);
    EXPECT_GT(Dovrak::Testing::messages().messages().size(), shown);
    EXPECT_EQ(picker->fItemId(), QString());
    EXPECT_EQ(picker->fNumber(), QString());
    EXPECT_EQ(picker->fName(), QString());
}

TEST_F(Picker, ItemsGatheredForABillAreHandedOverInTblItemInput)
{
    const int cement = addRecord(3, 0, u"G01"_s, u"水泥 P.O42.5"_s);
    const int sand = addRecord(3, 0, u"G02"_s, u"中砂"_s);
    exec(u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty) VALUES (?, 1, 30)"_s, {cement});
    session().loginUserId = u"1"_s;
    whenOpen<frmBasicInfoList>([&](frmBasicInfoList *window) {
        auto *panel = control<ItemSelectionPanel>(window, u"Frame3"_s);
        EXPECT_TRUE(panel->isVisible());
        enterOn(window, u"G01"_s);
        enterOn(window, u"G02"_s);
        Dovrak::Testing::messages().answerNext(MessageAnswer::No);
        enterOn(window, u"G02"_s); // asked, and not added twice
        SheetModel *rows = panel->grid()->sheetModel();
        ASSERT_EQ(rows->rowCount(), 2);
        EXPECT_EQ(rows->number(0, ItemSelectionPanel::Stock), 30);
        EXPECT_EQ(rows->text(1, ItemSelectionPanel::Name), u"中砂"_s);
        rows->setData(rows->index(0, ItemSelectionPanel::Quantity), 12.5);
        control<QPushButton>(window, u"cmdAddItem"_s)->click();
    });
    call(3, QString(), 1, 1);
    EXPECT_EQ(Dovrak::Testing::messages().texts(), QStringList{u"该货品已经加入选定的货品中,是否继续加入?"_s});
    EXPECT_EQ(picker->fItemId(), u"-1"_s);
    EXPECT_EQ(picker->fNumber(), QString());
    Result<QSqlQuery> rows = Db::select(
        db(), u"SELECT fitemid, fqty, fEntryId FROM tblItemInput WHERE fuserid = 1 ORDER BY fEntryId"_s);
    QStringList handed;
    while (rows && rows.value().next())
        handed.append(u"%1/%2/%3"_s.arg(rows.value().value(0).toInt())
                          .arg(rows.value().value(1).toDouble())
                          .arg(rows.value().value(2).toInt()));
    EXPECT_EQ(handed, (QStringList{u"%1/12.5/1"_s.arg(cement), u"%1/0/2"_s.arg(sand)}));
}

// The stock of an item gathered shows at the set's quantity decimals, rounded as every figure shown
// (halves away from zero: 1,347.485, a double a little below it, is 1,347.49 and is held so), and with
// more where stock is held finer and the figure has them: where the 数量 columns keep four decimals,
// 0.0005 shows as 0.0005 rather than 0.00, 1,347.485 whole, and 12.5 still as 12.50.
TEST_F(Picker, AGatheredItemsStockShowsTheDecimalsItIsHeldWith)
{
    struct StockCase
    {
        int columnDecimals; // of the 数量 columns of the bills that move stock
        QList<double> rows; // the item's stock rows
        QString shown;
        double held;
    };
    const StockCase cases[] = {
        {2, {1000, 347.485}, u"1347.49"_s, 1347.49},
        {4, {1000, 347.485}, u"1347.485"_s, 1347.485},
        {4, {0.0005}, u"0.0005"_s, 0.0005},
        {4, {12.5}, u"12.50"_s, 12.5},
        {4, {1, -1}, u"0.00"_s, 0},
    };
    session().loginUserId = u"1"_s;
    session().intZeroNumber = 2;
    int n = 0;
    for (const StockCase &c : cases) {
        SCOPED_TRACE(qPrintable(c.shown));
        exec(u"UPDATE tblBillInfoEntry SET fNumberDec = ? WHERE fFieldName = 'fqty'"_s, {c.columnDecimals});
        const QString code = u"G3%1"_s.arg(++n);
        const int item = addRecord(3, 0, code, u"水泥 P.O52.5"_s);
        int stock = 0;
        for (const double qty : c.rows)
            exec(u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty) VALUES (?, ?, ?)"_s, {item, ++stock, qty});
        QString shown;
        double held = -1;
        whenOpen<frmBasicInfoList>([&](frmBasicInfoList *window) {
            enterOn(window, code);
            const SheetModel *rows = control<ItemSelectionPanel>(window, u"Frame3"_s)->grid()->sheetModel();
            shown = rows->text(0, ItemSelectionPanel::Stock);
            held = rows->number(0, ItemSelectionPanel::Stock);
            Dovrak::Testing::messages().answerNext(MessageAnswer::Yes); // leave without handing it over
            window->reject();
        });
        call(3, code, 1, 1);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(held, c.held);
    }
}

// The quantity typed for a gathered item is taken as a bill's line takes it: a figure below zero, or a
// slip of the comma, is refused naming why, decimals beyond those of the bill's quantity column (the
// set's where the caller names none) are refused naming how many it keeps, and what is handed over is
// the figure typed.
TEST_F(Picker, AGatheredQuantityIsTakenAsABillLineTakesIt)
{
    struct QuantityCase
    {
        int lineDecimals; // as the bill tells the picker: below 0 for none
        QList<Dovrak::Testing::TypedFigure> typed;
        double handed;
    };
    const QuantityCase cases[] = {
        {-1,
         {{0, ItemSelectionPanel::Quantity, u"-1,234"_s, u"数值超出范围：最小 0"_s},
          {0, ItemSelectionPanel::Quantity, u"-5"_s, u"数值超出范围：最小 0"_s},
          {0, ItemSelectionPanel::Quantity, u"0,75"_s, u"请录入数字!"_s},
          {0, ItemSelectionPanel::Quantity, u"0.0005"_s, u"小数位数超出范围：最多 2 位"_s},
          {0, ItemSelectionPanel::Quantity, u"1,234"_s, {}}},
         1234},
        {4,
         {{0, ItemSelectionPanel::Quantity, u"0.00005"_s, u"小数位数超出范围：最多 4 位"_s},
          {0, ItemSelectionPanel::Quantity, u"0.0005"_s, {}}},
         0.0005},
        {0, {{0, ItemSelectionPanel::Quantity, u"1.5"_s, u"请录入整数!"_s}, {0, ItemSelectionPanel::Quantity, u"3"_s, {}}}, 3},
    };
    const int cement = addRecord(3, 0, u"G21"_s, u"水泥 P.O32.5"_s);
    session().loginUserId = u"1"_s;
    for (const QuantityCase &c : cases) {
        SCOPED_TRACE(c.lineDecimals);
        QStringList wrong{u"not opened"_s};
        whenOpen<frmBasicInfoList>([&](frmBasicInfoList *window) {
            Dovrak::Testing::activate(window);
            enterOn(window, u"G21"_s);
            Sheet &rows = *control<ItemSelectionPanel>(window, u"Frame3"_s)->grid();
            wrong = Dovrak::Testing::typedFiguresGoneWrong(rows, c.typed);
            // A figure the cell refused leaves its editor open: given up, so that the window closes.
            if (rows.isEditing())
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            control<QPushButton>(window, u"cmdAddItem"_s)->click();
        });
        picker->setLineQtyDecimals(c.lineDecimals);
        call(3, QString(), 1, 1);
        EXPECT_EQ(wrong, QStringList());
        EXPECT_EQ(picker->fItemId(), u"-1"_s);
        EXPECT_EQ(value(u"SELECT fitemid FROM tblItemInput WHERE fuserid = 1"_s).toInt(), cement);
        EXPECT_EQ(value(u"SELECT fqty FROM tblItemInput WHERE fuserid = 1"_s).toDouble(), c.handed);
    }
}

TEST_F(Picker, AFailedHandOverKeepsTheWindowOpenAndReturnsNoHandOver)
{
    const int item = addRecord(3, 0, u"G11"_s, u"钢丝"_s);
    exec(u"CREATE TRIGGER refuse_all BEFORE INSERT ON tblItemInput BEGIN SELECT RAISE(ABORT, '磁盘已满'); END"_s);
    bool stillOpen = false;
    whenOpen<frmBasicInfoList>([&](frmBasicInfoList *window) {
        enterOn(window, u"G11"_s);
        control<QPushButton>(window, u"cmdAddItem"_s)->click();
        stillOpen = window->isVisible();
        // Closing with gathered items asks first; Yes closes.
        Dovrak::Testing::messages().answerNext(MessageAnswer::Yes);
        window->reject();
    });
    call(3, QString(), 1, 1);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(Dovrak::Testing::messages().texts().first().contains(u"磁盘已满"_s)
                || Dovrak::Testing::messages().messages().first().details.contains(u"磁盘已满"_s));
    EXPECT_EQ(picker->fItemId(), QString());
    Q_UNUSED(item);
}

TEST_F(Picker, ItemCalledWithAnotherClassPicksOneRecord)
{
    const int id = addRecord(5, 0, u"B7"_s, u"材料部"_s);
    whenOpen<frmBasicInfoList>([&](frmBasicInfoList *window) {
        EXPECT_FALSE(control<QWidget>(window, u"Frame3"_s)->isVisible());
        enterOn(window, u"B7"_s);
    });
    call(5, QString(), 1, 1);
    EXPECT_EQ(picker->fItemId(), QString::number(id));
}

TEST_F(Picker, EachCallStartsWithoutAnEarlierCallsCategoryAndCondition)
{
    const int category = addCategory(8, 0, u"C8"_s, u"八类"_s);
    // A first call clicks a category in the tree and leaves.
    whenOpen<frmBasicInfoList>([&](frmBasicInfoList *window) {
        auto *tree = control<QTreeWidget>(window, u"tv1"_s);
        const QList<QTreeWidgetItem *> found = tree->findItems(u"八类"_s, Qt::MatchRecursive | Qt::MatchStartsWith);
        ASSERT_EQ(found.size(), 1);
        Q_EMIT tree->itemClicked(found.first(), 0);
        EXPECT_EQ(window->context().currentParentId, category);
        EXPECT_FALSE(window->context().lastCondition.isEmpty());
        window->reject();
    });
    call(8, QString(), 0);
    // The next call, of the same class or of another, starts at the root without a condition.
    for (const int classId : {8, 4}) {
        int parentSeen = -1;
        bool conditionEmpty = false;
        whenOpen<frmBasicInfoList>([&](frmBasicInfoList *window) {
            parentSeen = window->context().currentParentId;
            conditionEmpty = window->context().lastCondition.isEmpty();
            window->reject();
        });
        call(classId, QString(), 0);
        EXPECT_EQ(parentSeen, 0) << classId;
        EXPECT_TRUE(conditionEmpty) << classId;
    }
}
