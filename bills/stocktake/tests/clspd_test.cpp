/*
 * Exercises the stocktake class through IPD: its bill kind and name, its caller tokens, the entry
 * and query windows it opens and the ids its selections hand back. The windows are modal, so a
 * test first registers with Testing::whenOpen what to do in the window and then makes the call
 * that opens it; what the handler captured is checked once the call has returned. State lives in
 * three places: the properties of an instance, the bill name in the component for bill type 5, and
 * the mode and last lists in selectionMemory, which instances share. Creating an instance resets
 * the mode, so tests set it after create().
 */
#include "bills/core/billcomponent.h"
#include "bills/stocktake/clspd.h"
#include "bills/windows/frmmainbill.h"
#include "bills/windows/frmmainbillfind.h"
#include "bills/windows/frmmainbillresult.h"
#include "common/db/dates.h"
#include "common/platform/callertokens.h"
#include "common/platform/componentregistry.h"
#include "common/platform/interfaces/ipd.h"
#include "common/session/session.h"
#include "schema/billviews.h"
#include "testsupport/billclasstesting.h"
#include "testsupport/modal.h"
#include "testsupport/testenvironment.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

class StocktakeClass : public Testing::BillClassTest<IPD>
{
protected:
    // The identity names the class that create() asks for, so the tests go through the component's
    // factory instead of constructing clsPD directly.
    StocktakeClass() : BillClassTest(u"DovrakPD.clsPD"_s) { }
    // Looked up by bill type and returned by reference, so a check made after another create()
    // sees what that creation has read.
    Bills::BillComponent &component() { return Bills::BillComponent::of(Stocktake::StocktakeBill); }
};

TEST_F(StocktakeClass, IsCreatedByClassIdentityWithTheStocktakeKind)
{
    // Creation comes before the look at the component, because creating the class is what fills in
    // the bill name.
    const Component<IPD> pd = create();
    ASSERT_TRUE(pd);
    const Bills::BillKind &kind = component().kind();
    EXPECT_EQ(kind.type, 5);
    EXPECT_EQ(component().billName(), u"盘点单"_s);
    EXPECT_EQ(kind.viewName, u"vPD"_s);
    EXPECT_EQ(kind.rightCode(Bills::RightEntry), u"C01"_s);
    EXPECT_EQ(kind.rightCode(Bills::RightCheck), u"C02"_s);
    EXPECT_EQ(kind.rightCode(Bills::RightPrint), u"C03"_s);
    EXPECT_EQ(kind.rightCode(Bills::RightQuery), u"C20"_s);
    EXPECT_EQ(kind.classIdentity, u"DovrakPD.clsPD"_s);
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
}

TEST_F(StocktakeClass, TakesTheBillNameOfTheAccountSet)
{
    // The name has to change before create(): it is read at creation, not when a window opens.
    exec(u"UPDATE tblMaxBillNo SET fNewBillName = '库存盘点' WHERE ftypeid = 5"_s);
    // The instance is a temporary, gone at the end of the statement; the name is still there
    // afterwards because it belongs to the component state.
    ASSERT_TRUE(create());
    EXPECT_EQ(component().billName(), u"库存盘点"_s);

    // A row without a name leaves the kind's own: every window has a title.
    exec(u"UPDATE tblMaxBillNo SET fNewBillName = NULL WHERE ftypeid = 5"_s);
    ASSERT_TRUE(create());
    EXPECT_EQ(component().billName(), u"盘点单"_s);
    // With the row itself gone the result is the same as with an empty name: the kind's own name
    // stands in.
    exec(u"DELETE FROM tblMaxBillNo WHERE ftypeid = 5"_s);
    ASSERT_TRUE(create());
    EXPECT_EQ(component().billName(), u"盘点单"_s);
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
}

TEST_F(StocktakeClass, KeepsItsPropertiesPerInstance)
{
    // Both instances are alive before anything is set, so a value kept in common would show up in
    // the second.
    const Component<IPD> first = create();
    const Component<IPD> second = create();
    ASSERT_TRUE(first && second);
    first->setBillName(u"盘点"_s);
    first->setStrAppPath(u"/opt/dovrak"_s);
    first->setUserRight(u",C01,"_s);
    first->setReturnString(u"12,15"_s);
    first->setReturnString1(u"3,1"_s);
    EXPECT_EQ(first->billName(), u"盘点"_s);
    EXPECT_EQ(first->strAppPath(), u"/opt/dovrak"_s);
    EXPECT_EQ(first->UserRight(), u",C01,"_s);
    EXPECT_EQ(first->ReturnString(), u"12,15"_s);
    EXPECT_EQ(first->ReturnString1(), u"3,1"_s);
    // Nothing was set on the second instance, so each of its properties must still be empty.
    for (const QString &value :
         {second->billName(), second->strAppPath(), second->UserRight(), second->ReturnString(), second->ReturnString1()})
        EXPECT_TRUE(value.isEmpty());
    EXPECT_EQ(component().billName(), u"盘点单"_s) << "billName is the instance's, not the windows' title";
}

TEST_F(StocktakeClass, TakesTheReceiptComponentsCallerTokens)
{
    // Stocktake findInfo and findInfo1 share one token, so neither refuses the other's. A refusal
    // can be tested only with newInfo's token, which the last line shows to be different.
    EXPECT_EQ(CallerToken::Stocktake_newInfo, CallerToken::Receipt_newInfo);
    EXPECT_EQ(CallerToken::Stocktake_findInfo, CallerToken::Receipt_findInfo);
    EXPECT_EQ(CallerToken::Stocktake_findInfo1, CallerToken::Receipt_findInfo);
    EXPECT_NE(CallerToken::Stocktake_newInfo, CallerToken::Stocktake_findInfo);
}

TEST_F(StocktakeClass, AWrongCallerTokenDoesNothing)
{
    const Component<IPD> pd = create();
    ASSERT_TRUE(pd);
    EXPECT_EQ(Stocktake::selectionMemory().mode, Bills::ListMode::Normal);
    // These methods return false on success too, so the return value does not tell a refusal
    // apart. The unchanged mode and the empty message list do, and no window handler is registered
    // because none should open.
    EXPECT_FALSE(pd->newInfo(CallerToken::Stocktake_findInfo));
    EXPECT_FALSE(pd->newInfo(u"In.clsCGIn.NewInfo/c2e5"));
    EXPECT_FALSE(pd->findInfo(CallerToken::Stocktake_newInfo));
    // The telling call of the four: an accepted findInfo1 would switch the mode to PushDown.
    EXPECT_FALSE(pd->findInfo1(CallerToken::Stocktake_newInfo, QString()));
    EXPECT_EQ(Stocktake::selectionMemory().mode, Bills::ListMode::Normal) << "a refused findInfo1 changes no state";
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
}

TEST_F(StocktakeClass, NewInfoShowsTheEntryWindowForANewStocktakeUntilItIsClosed)
{
    const Component<IPD> pd = create();
    ASSERT_TRUE(pd);
    // Set after create(), which would reset it; the Normal found at the end can then come only
    // from newInfo.
    Stocktake::selectionMemory().mode = Bills::ListMode::PushDown;
    QString caption;
    QString redButton;
    // Starts as Modify so that New can come only from the window's context.
    Bills::BillMode mode = Bills::BillMode::Modify;
    Testing::whenOpen<Bills::frmMainBill>([&](Bills::frmMainBill *window) {
        caption = window->windowTitle();
        mode = window->context().mode;
        EXPECT_EQ(window->context().billType, 5);
        redButton = window->findChild<QAction *>(u"Red"_s)->text();
        EXPECT_EQ(window->findChild<QAction *>(u"Blue"_s)->text(), u"采购"_s);
        // Closes the modal window; until then newInfo does not return and the checks below it do
        // not run.
        window->reject();
    });
    EXPECT_FALSE(pd->newInfo(CallerToken::Stocktake_newInfo));
    EXPECT_EQ(caption, u"新增盘点单"_s);
    EXPECT_EQ(mode, Bills::BillMode::New);
    EXPECT_EQ(redButton, u"退货"_s);
    EXPECT_EQ(Stocktake::selectionMemory().mode, Bills::ListMode::Normal) << "a new bill leaves selection mode";
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
}

TEST_F(StocktakeClass, FindInfoOpensTheStocktakeQueryWindow)
{
    const Component<IPD> pd = create();
    ASSERT_TRUE(pd);
    QString caption;
    Testing::whenOpen<Bills::frmMainBillFind>([&](Bills::frmMainBillFind *window) {
        caption = window->windowTitle();
        EXPECT_EQ(window->context().billType, 5);
        EXPECT_EQ(window->context().mode, Bills::ListMode::Normal);
        // Closing the query window without OK ends findInfo with no list opened.
        window->cmdXPClose_Click();
    });
    EXPECT_FALSE(pd->findInfo(CallerToken::Stocktake_findInfo));
    EXPECT_EQ(caption, u"盘点单查询"_s);
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
}

// 工程名称 looks in the project column of the stocktake view: a stocktake layout without a project
// field gives its view none, and the box is not offered; once the layout has one, the box finds the
// stocktakes of the project typed.
TEST_F(StocktakeClass, TheProjectBoxIsOfferedOnlyWhenStocktakesHaveAProject)
{
    exec(u"INSERT INTO tblGC (fitemid, fnumber, fname) VALUES (500, 'G01', '滨江花园')"_s);
    // Two stocktakes that differ in their project: 12 belongs to project 500, 13 carries 0. Both
    // are dated today, since the test leaves the dates of the query window as they open.
    exec(u"INSERT INTO icstockbill (finterid, fbillno, ftrantype, fdate, fstockid1, fProjectId, fstatus, fcancellation) "
         "VALUES (12, 'PD012', 5, ?, 200, 500, 0, 0), (13, 'PD013', 5, ?, 200, 0, 0, 0)"_s,
         {Db::isoDate(QDate::currentDate()), Db::isoDate(QDate::currentDate())});
    exec(u"INSERT INTO icstockbillentry (finterid, fentryid, forderid, fitemid, fqty) "
         "VALUES (12, 1, 1, 0, -1), (13, 1, 1, 0, 2)"_s);
    const Component<IPD> pd = create();
    ASSERT_TRUE(pd);

    // As the account set comes: no project field, so no project box; the other boxes close up.
    bool looked = false;
    // Declared outside the handlers, as the list is closed by the time its ids are compared.
    QList<qint64> found;
    Testing::whenOpen<Bills::frmMainBillFind>([&](Bills::frmMainBillFind *window) {
        EXPECT_FALSE(window->isBoxOffered(0));
        EXPECT_TRUE(window->findChild<QLineEdit *>(u"txt(0)"_s)->isHidden());
        EXPECT_TRUE(window->findChild<QLabel *>(u"lblTxt(0)"_s)->isHidden());
        EXPECT_TRUE(window->findChild<QWidget *>(u"ImgSeek(0)"_s)->isHidden());
        // The boxes keep their numbers when box 0 is left out, so the warehouse name is still box
        // 1.
        for (int box = 1; box <= 5; ++box)
            EXPECT_TRUE(window->isBoxOffered(box)) << box;
        EXPECT_EQ(window->findChild<QLabel *>(u"lblTxt(1)"_s)->text(), u"仓库名称："_s);
        EXPECT_FALSE(window->findChild<QLineEdit *>(u"txt(1)"_s)->isHidden());
        // Registered before OK is clicked, because that click opens the list and returns only
        // after the list has closed.
        Testing::whenOpen<Bills::frmMainBillResult>([&](Bills::frmMainBillResult *list) {
            found = list->billIds();
            list->MenuFileExit_Click();
        });
        window->cmdXPOK_Click();
        // Reached only when the handler ran to its end. Without this flag, a query window that
        // never opened would leave the checks inside the handler silently unmade.
        looked = true;
    });
    pd->findInfo(CallerToken::Stocktake_findInfo);
    ASSERT_TRUE(looked);
    EXPECT_TRUE(Testing::messages().messages().isEmpty()) << qPrintable(Testing::messages().lastText());
    // With no project box to narrow the search, both stocktakes are listed whatever their project.
    EXPECT_EQ(found, (QList<qint64>{12, 13}));

    // A project field in the layout, the view rebuilt from it: the box is offered and works.
    exec(u"INSERT INTO tblBillInfo (ftypeid, findex, fcaption, fFieldName, fFieldType, fitemclassid, fCanNull, fleft, ftop, "
         u"fwidth, "
         "ftabindex, fisvisible, fsystemtype, fisinsert) "
         "VALUES (5, 4, '工程:', 'fProjectId', 1, 8, 1, 240, 1140, 2400, 4, 1, 1, 1)"_s);
    // The new layout row alone does not give the view its project column; the view must be rebuilt
    // before the query window is opened again.
    ASSERT_TRUE(Schema::rebuildBillView(m_db, 5).ok());
    // Flag and ids are cleared so that the second pass cannot succeed on what the first one left.
    looked = false;
    found.clear();
    Testing::whenOpen<Bills::frmMainBillFind>([&](Bills::frmMainBillFind *window) {
        EXPECT_TRUE(window->isBoxOffered(0));
        EXPECT_FALSE(window->findChild<QLineEdit *>(u"txt(0)"_s)->isHidden());
        EXPECT_EQ(window->findChild<QLabel *>(u"lblTxt(0)"_s)->text(), u"工程名称："_s);
        // Part of the name is enough: 滨江 finds the project 滨江花园.
        window->findChild<QLineEdit *>(u"txt(0)"_s)->setText(u"滨江"_s);
        Testing::whenOpen<Bills::frmMainBillResult>([&](Bills::frmMainBillResult *list) {
            found = list->billIds();
            list->MenuFileExit_Click();
        });
        window->cmdXPOK_Click();
        looked = true;
    });
    // The instance is the one created before the layout changed, so the boxes on offer are settled
    // when the window opens and not when the class is created.
    pd->findInfo(CallerToken::Stocktake_findInfo);
    ASSERT_TRUE(looked);
    EXPECT_TRUE(Testing::messages().messages().isEmpty()) << qPrintable(Testing::messages().lastText());
    // Stocktake 13 has project 0, so it drops out and 12 remains.
    EXPECT_EQ(found, QList<qint64>{12});
}

TEST_F(StocktakeClass, TheSelectionsHandBackTheChosenLinesAndStayInSelectionMode)
{
    // One checked stocktake of two lines to choose from.
    exec(u"INSERT INTO icstockbill (finterid, fbillno, ftrantype, fdate, fstockid1, fstatus, fcancellation) "
         "VALUES (12, 'PD001', 5, ?, 200, 1, 0)"_s,
         {Db::isoDate(QDate::currentDate())});
    // The entry ids 3 and 4 differ from the order numbers 1 and 2, so the expected "3,4" proves
    // that entry ids come back and not positions.
    exec(u"INSERT INTO icstockbillentry (finterid, fentryid, forderid, fitemid, fqty) "
         "VALUES (12, 3, 1, 0, -1), (12, 4, 2, 0, 2)"_s);
    const Component<IPD> first = create();
    const Component<IPD> second = create();
    ASSERT_TRUE(first && second);
    const auto chooseAll = [](Bills::frmMainBillFind *window) {
        EXPECT_FALSE(window->findChild<QComboBox *>(u"PC(2)"_s)->isEnabled()) << "a selection lists checked bills only";
        Testing::pushDownEveryLine(window, 2);
    };
    // Registered anew for each call that opens a window; the same handler serves findInfo1 here
    // and findInfo2 further down.
    Testing::whenOpen<Bills::frmMainBillFind>(chooseAll);
    EXPECT_FALSE(second->findInfo1(CallerToken::Stocktake_findInfo1, u" and fstatus=1"_s));
    EXPECT_EQ(second->ReturnString(), u"12,12"_s);
    EXPECT_EQ(second->ReturnString1(), u"3,4"_s);
    EXPECT_TRUE(first->ReturnString().isEmpty()) << "the lists are the instance's own";
    EXPECT_EQ(Stocktake::selectionMemory().mode, Bills::ListMode::PushDown);

    // findInfo2 answers through the properties only; a caller's condition is never run.
    Testing::whenOpen<Bills::frmMainBillFind>(chooseAll);
    // The stray quote would break a query that took the text in. The selection still yields the
    // same two lines.
    EXPECT_TRUE(first->findInfo2(u"x' OR '1'='1"_s).isEmpty());
    EXPECT_EQ(first->ReturnString(), u"12,12"_s);
    EXPECT_EQ(first->ReturnString1(), u"3,4"_s);
    EXPECT_EQ(Stocktake::selectionMemory().mode, Bills::ListMode::PushDown) << "findInfo2 selects for 下推 as findInfo1 does";

    // Closed without choosing: the lists the component held before.
    Testing::whenOpen<Bills::frmMainBillFind>([](Bills::frmMainBillFind *window) { window->cmdXPClose_Click(); });
    // Emptied first, so that the "12,12" found afterwards must come from the component's memory
    // and not from what the property still held.
    first->setReturnString(QString());
    EXPECT_FALSE(first->findInfo1(CallerToken::Stocktake_findInfo1, QString()));
    EXPECT_EQ(first->ReturnString(), u"12,12"_s);

    Testing::whenOpen<Bills::frmMainBillFind>([](Bills::frmMainBillFind *window) {
        EXPECT_EQ(window->context().mode, Bills::ListMode::PushDown) << "findInfo after findInfo1 still selects";
        window->cmdXPClose_Click();
    });
    first->findInfo(CallerToken::Stocktake_findInfo);
    EXPECT_EQ(Stocktake::selectionMemory().mode, Bills::ListMode::PushDown);
    // Set outright, so that the check on creation does not hang on the mode the calls before it
    // have left.
    Stocktake::selectionMemory().mode = Bills::ListMode::PushDown;
    ASSERT_TRUE(create());
    EXPECT_EQ(Stocktake::selectionMemory().mode, Bills::ListMode::Normal) << "creating the class leaves selection mode";
}

TEST_F(StocktakeClass, DownFromOrderTakesNoTokenOpensANewStocktakeAndKeepsItsIds)
{
    const Component<IPD> pd = create();
    ASSERT_TRUE(pd);
    // As in the newInfo test, selection mode is forced on after creation to show that opening a
    // new bill turns it off.
    Stocktake::selectionMemory().mode = Bills::ListMode::PushDown;
    Bills::BillMode mode = Bills::BillMode::Modify;
    Testing::whenOpen<Bills::frmMainBill>([&](Bills::frmMainBill *window) {
        mode = window->context().mode;
        window->reject();
    });
    EXPECT_FALSE(pd->downFromOrder(u"7,9"_s));
    EXPECT_EQ(mode, Bills::BillMode::New);
    EXPECT_EQ(Stocktake::selectionMemory().mode, Bills::ListMode::Normal);
    // orderIds belongs to clsPD and is not part of IPD, so the test has to reach the object behind
    // the interface to read it.
    const auto *object = qobject_cast<Stocktake::clsPD *>(pd.object());
    ASSERT_TRUE(object);
    EXPECT_EQ(object->orderIds(), u"7,9"_s);
}

} // namespace
