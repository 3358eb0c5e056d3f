/*
 * Calls the transfer class as another component would, by class identity and caller token, and
 * checks the windows it opens and the lists it hands back. The windows are modal, so each test
 * registers a handler that inspects and closes the window before it makes the call; without one
 * the call would not return. The class methods answer false on success too, so the proof lies in
 * what the handler captured. Selection mode and the last lists sit in one memory shared by the
 * instances, which makes the order of creating and calling matter.
 */
#include "bills/core/billcomponent.h"
#include "bills/transfer/clsscout.h"
#include "bills/windows/frmmainbillfind.h"
#include "common/db/dates.h"
#include "common/platform/callertokens.h"
#include "common/platform/componentregistry.h"
#include "common/platform/interfaces/iscout.h"
#include "common/session/session.h"
#include "testsupport/billclasstesting.h"
#include "testsupport/modal.h"
#include "testsupport/testenvironment.h"

#include <QApplication>
#include <QWidget>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

using Testing::closeEntryWindowWhenShown;

class TransferClass : public Testing::BillClassTest<ISCOut>
{
protected:
    TransferClass() : BillClassTest(u"DovrakDB.clsSCOut"_s) { }
};

TEST_F(TransferClass, IsCreatedByClassIdentityWithTheBillNameOfTheAccountSet)
{
    // Stored before create(), because the constructor is what reads the bill name into the
    // component state that the next check looks at.
    exec(u"UPDATE tblMaxBillNo SET fNewBillName = '仓库调拨' WHERE ftypeid = 9"_s);
    const Component<ISCOut> scout = create();
    ASSERT_TRUE(scout);
    EXPECT_EQ(Bills::BillComponent::of(9).billName(), u"仓库调拨"_s);
    Testing::expectPropertiesReadBack(*scout.get(), u",D01,"_s);
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
}

TEST_F(TransferClass, AWrongCallerTokenDoesNothing)
{
    const Component<ISCOut> scout = create();
    ASSERT_TRUE(scout);
    // The second and third calls pass tokens that are valid for a different method, so each method
    // has to compare against its own token and not against the set. No window handler is
    // registered here: an accepted token would open a modal window.
    EXPECT_FALSE(scout->newInfo(u"DB.clsSCOut.newinfo/41c8"));
    EXPECT_FALSE(scout->findInfo(CallerToken::Transfer_newInfo));
    EXPECT_FALSE(scout->findInfo1(CallerToken::Transfer_findInfo, QString()));
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
}

TEST_F(TransferClass, NewInfoShowsTheEntryWindowForANewBillUntilItIsClosed)
{
    const Component<ISCOut> scout = create();
    ASSERT_TRUE(scout);
    QString caption;
    // Starts as Modify so that the final check for New passes only if the handler really read the
    // mode from the window.
    Bills::BillMode mode = Bills::BillMode::Modify;
    closeEntryWindowWhenShown(&caption, &mode);
    EXPECT_FALSE(scout->newInfo(CallerToken::Transfer_newInfo));
    EXPECT_EQ(caption, u"新增"_s + Bills::BillComponent::of(9).billName());
    EXPECT_EQ(mode, Bills::BillMode::New);
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
}

TEST_F(TransferClass, FindInfoOpensTheTransferQueryWindow)
{
    const Component<ISCOut> scout = create();
    ASSERT_TRUE(scout);
    QString caption;
    // The context is read while the window is open; the window belongs to the call and is not
    // touched after findInfo returns. Normal mode is expected because creating the class has just
    // left selection mode.
    Testing::whenOpen<Bills::frmMainBillFind>([&](Bills::frmMainBillFind *window) {
        caption = window->windowTitle();
        EXPECT_EQ(window->context().billType, 9);
        EXPECT_EQ(window->context().mode, Bills::ListMode::Normal);
        window->cmdXPClose_Click();
    });
    EXPECT_FALSE(scout->findInfo(CallerToken::Transfer_findInfo));
    EXPECT_EQ(caption, Bills::BillComponent::of(9).billName() + u"查询"_s);
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
}

TEST_F(TransferClass, FindInfo1HandsBackTheChosenLinesAndLeavesSelectionModeOn)
{
    // One transfer of two lines to choose from.
    exec(u"INSERT INTO icstockbill (finterid, fbillno, ftrantype, fdate, fstockid1, fstockid2) "
         "VALUES (12, 'DB001', 9, ?, 0, 0)"_s,
         {Db::isoDate(QDate::currentDate())});
    // The line ids 3 and 4 differ from the order numbers 1 and 2 on purpose: the expected "3,4"
    // can then come only from fentryid.
    exec(u"INSERT INTO icstockbillentry (finterid, fentryid, forderid, fitemid, fqty) "
         "VALUES (12, 3, 1, 0, 1), (12, 4, 2, 0, 2)"_s);
    // Both instances exist before the first selection, since creating one sets the shared mode
    // back to Normal and would spoil the later checks for PushDown.
    const Component<ISCOut> first = create();
    const Component<ISCOut> second = create();
    ASSERT_TRUE(first && second);
    const Bills::SelectionMemory &memory = Transfer::selectionMemory();
    Testing::whenOpen<Bills::frmMainBillFind>([](Bills::frmMainBillFind *window) { Testing::pushDownEveryLine(window, 2); });
    // findInfo1 ignores the condition, so it has no part in which lines come back.
    EXPECT_FALSE(second->findInfo1(CallerToken::Transfer_findInfo1, u" and fstatus=1"_s));
    EXPECT_EQ(second->ReturnString(), u"12,12"_s);
    EXPECT_EQ(second->ReturnString1(), u"3,4"_s);
    EXPECT_TRUE(first->ReturnString().isEmpty()) << "the lists are the instance's own";
    EXPECT_EQ(memory.mode, Bills::ListMode::PushDown);

    // Closed without choosing: the lists the component held before.
    Testing::whenOpen<Bills::frmMainBillFind>([](Bills::frmMainBillFind *window) { window->cmdXPClose_Click(); });
    // The first instance never chose anything itself. It gets "12,12" because select() answers the
    // shared lists, which still hold what the second instance chose.
    EXPECT_FALSE(first->findInfo1(CallerToken::Transfer_findInfo1, QString()));
    EXPECT_EQ(first->ReturnString(), u"12,12"_s);

    Testing::whenOpen<Bills::frmMainBillFind>([](Bills::frmMainBillFind *window) {
        EXPECT_EQ(window->context().mode, Bills::ListMode::PushDown)
            << "only creating the class and newInfo leave selection mode";
        window->cmdXPClose_Click();
    });
    first->findInfo(CallerToken::Transfer_findInfo);
    QString caption;
    Bills::BillMode mode = Bills::BillMode::Modify;
    closeEntryWindowWhenShown(&caption, &mode);
    // openNewBill sets the mode to Normal before it shows the window, so the memory has changed by
    // the time the call returns.
    first->newInfo(CallerToken::Transfer_newInfo);
    EXPECT_EQ(memory.mode, Bills::ListMode::Normal);
}

// Each window of the class opens as a dialog of the window that is active when the call comes (the
// main window, or a window of another component), so that it stays over it and is centred on it.
TEST_F(TransferClass, TheWindowsOpenOverTheActiveWindow)
{
    const Component<ISCOut> scout = create();
    ASSERT_TRUE(scout);
    QWidget caller;
    caller.resize(400, 300);
    caller.show();
    // Reports whether the activation took effect, so that the test stops there instead of
    // comparing parents against some other active window. It is repeated before each call because
    // closing a dialog can move the activation.
    const auto activateCaller = [&caller] {
        QApplication::setActiveWindow(&caller);
        return QApplication::activeWindow() == &caller;
    };
    // Stays null if the entry window never opens, which makes the comparison with the caller fail.
    QWidget *entryParent = nullptr;
    Testing::whenOpen<Bills::frmMainBill>([&entryParent](Bills::frmMainBill *window) {
        entryParent = window->parentWidget();
        window->reject();
    });
    ASSERT_TRUE(activateCaller());
    EXPECT_FALSE(scout->newInfo(CallerToken::Transfer_newInfo));
    EXPECT_EQ(entryParent, &caller);

    // Collects one parent per query window, so the final comparison checks both the parents and
    // that exactly two windows were opened.
    QList<QWidget *> queryParents;
    const auto closeQuery = [&queryParents](Bills::frmMainBillFind *window) {
        queryParents.append(window->parentWidget());
        window->cmdXPClose_Click();
    };
    Testing::whenOpen<Bills::frmMainBillFind>(closeQuery);
    ASSERT_TRUE(activateCaller());
    EXPECT_FALSE(scout->findInfo(CallerToken::Transfer_findInfo));
    Testing::whenOpen<Bills::frmMainBillFind>(closeQuery);
    ASSERT_TRUE(activateCaller());
    EXPECT_FALSE(scout->findInfo1(CallerToken::Transfer_findInfo1, QString()));
    EXPECT_EQ(queryParents, (QList<QWidget *>{&caller, &caller}));
}

TEST_F(TransferClass, TheIssueComponentTakesTheSameCallerTokens)
{
    // This is the issue component's class behind the same interface. It must accept the transfer
    // token and still open its own bill type, 3 and not 9.
    const Component<ISCOut> issue = createObject<ISCOut>(u"DovrakOut.clsSCOut"_s);
    ASSERT_TRUE(issue);
    int shownType = 0;
    Testing::whenOpen<Bills::frmMainBillFind>([&shownType](Bills::frmMainBillFind *window) {
        shownType = window->context().billType;
        window->cmdXPClose_Click();
    });
    EXPECT_FALSE(issue->findInfo1(CallerToken::Transfer_findInfo1, QString()));
    EXPECT_EQ(shownType, 3) << "the issue query window answers the transfer kind's token";
}

} // namespace
