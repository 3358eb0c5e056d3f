// The bill list window: the list as it is shown, the state changes through the engine with their
// rights, questions and messages, the refills that keep the criteria and the positions, the entry
// window, the selection, the export, the locked columns and the column widths.

#include "bills/windows/frmmainbill.h"
#include "bills/windows/frmtip.h"
#include "bills/windows/tests/billwindowsfixture.h"
#include "common/io/spreadsheetreader.h"
#include "common/platform/profile.h"
#include "common/stock/tests/stockcheck.h"
#include "common/ui/filedialogs.h"
#include "common/ui/sheet.h"
#include "schema/billviews.h"
#include "testsupport/cellfit.h"
#include "testsupport/exportwidths.h"
#include "testsupport/headerdrag.h"
#include "testsupport/replacequestion.h"
#include "testsupport/sheettyping.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QToolBar>

#include <functional>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;
using Bills::BillListGrid;
using Bills::frmMainBill;
using Bills::frmMainBillFind;
using Bills::frmMainBillResult;

namespace {

// Common ground of the list tests. The base fixture supplies the bills A (two lines), B and C (one
// line each), the engine and the test database. This class adds helpers that turn ids into
// readable names. The quantities behind the expected figures are A1 10, A2 2, B1 5 and C1 1, which
// make 18.
class ListWindow : public Testing::BillWindowsTest
{
protected:
    void TearDown() override
    {
        // The chooser is static and outlives a test, while the lambdas installed below capture
        // local variables by reference. Left in place, it would reach into a finished test's stack
        // at the next file dialog.
        FileDialogs::setChooser({});
        Testing::BillWindowsTest::TearDown();
    }
    // Reads the number from the bill's row, so a test that expects a deleted bill's number in a
    // message has to fetch it before the delete.
    QString billNo(qint64 id) { return value(u"SELECT fbillno FROM icstockbill WHERE finterid = ?"_s, {id}).toString(); }
    // Rows named by bill and line ("A1"), the totals row as "合计".
    QStringList rowNames(const BillListGrid *grid) const
    {
        // Model columns 0 and 1 hold the bill id and the line id. Both are hidden in the grid but
        // can still be read through the model, so a row is named by its identity and not by the
        // texts it shows.
        QStringList names;
        const ListGridModel *model = grid->listModel();
        for (int row = 0; row < model->rowCount(); ++row) {
            // The row style is asked first, because the totals row stands for no bill and has no
            // ids to build a name from.
            if (grid->rowStyle(row).totals)
                names.append(u"合计"_s);
            else
                names.append(billName(model->value(row, 0).toInt()) + model->value(row, 1).toString());
        }
        return names;
    }
};

// Fixes the layout that the other tests rely on when they address rows by number: 0 is A1, 1 is
// A2, 2 is B1, 3 is C1 and 4 is the totals.
TEST_F(ListWindow, ShowsOneRowPerLineInBillBlocksWithTotals)
{
    OpenList open = openList();
    BillListGrid *grid = open.grid();
    // C has the earliest date, 2024-02-28, and still comes last, so the blocks are not in date
    // order.
    EXPECT_EQ(rowNames(grid), (QStringList{u"A1"_s, u"A2"_s, u"B1"_s, u"C1"_s, u"合计"_s}));
    EXPECT_EQ(open.list->lineRows(), 4);
    // The three hidden columns are the bill id, the line id and the bill number. The date in
    // column 3 is therefore the first one the user sees.
    for (int column = 0; column < 3; ++column)
        EXPECT_TRUE(grid->isColumnHidden(column)) << column;
    EXPECT_FALSE(grid->isColumnHidden(3));
    const int date = columnOf(grid, u"单据日期"_s);
    const int item = columnOf(grid, u"货品代码"_s);
    const int qty = columnOf(grid, u"数量"_s);
    EXPECT_EQ(date, 3);
    // A2 repeats its bill's date, so that cell is blank. The totals caption sits in this column
    // because it is the first visible one.
    EXPECT_EQ(columnTexts(grid, date), (QStringList{u"2024-03-05"_s, QString(), u"2024-03-20"_s, u"2024-02-28"_s, u"合计"_s}));
    // The totals row is cut off here; the item code stands on both lines of A, unlike the date.
    EXPECT_EQ(columnTexts(grid, item).mid(0, 4), (QStringList{u"01.007"_s, u"01.008"_s, u"01.008"_s, u"01.007"_s}));
    // 10 + 2 + 5 + 1 over the four lines.
    EXPECT_EQ(grid->listModel()->text(4, qty), u"18"_s);
    EXPECT_EQ(grid->listModel()->data(grid->listModel()->index(0, qty), Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignVCenter);

    EXPECT_TRUE(grid->hasTopLine(0));
    EXPECT_FALSE(grid->hasTopLine(1)) << "a bill's further lines belong to its block";
    EXPECT_TRUE(grid->hasTopLine(2));
    EXPECT_TRUE(grid->hasTopLine(4));
    EXPECT_EQ(grid->rowBackground(0), BillListGrid::lineColor());
    EXPECT_EQ(grid->rowBackground(4), BillListGrid::totalsColor());
    EXPECT_EQ(grid->currentRow(), 3) << "the last line is the current row";

    // A has two lines but gives one id: the ids are per bill, in the order of the blocks.
    EXPECT_EQ(open.list->billIds(), (QList<qint64>{m_a, m_b, m_c}));
    EXPECT_EQ(control<QLineEdit>(open.list.get(), u"txt"_s)->text(), u"%1,%2,%3"_s.arg(m_a).arg(m_b).arg(m_c));
    const QString count = control<QLabel>(open.list.get(), u"lblTitle"_s)->text();
    // Three bills against four lines, because A counts once as a bill and twice as a line. The
    // time taken varies, so the text is compared up to "0." and from its end, which also expects
    // the filling to take less than a second.
    EXPECT_TRUE(count.startsWith(u"共计:3张单据,4条信息(取数时间0."_s)) << qPrintable(count);
    EXPECT_TRUE(count.endsWith(u"秒)"_s));
    EXPECT_EQ(control<QLabel>(open.list.get(), u"Label1"_s)->text(), component().billName());
}

TEST_F(ListWindow, NothingFoundShowsTheHeaderOnly)
{
    // The list opens on bills that are not cancelled, so cancelling the transfers empties it
    // without deleting data.
    exec(u"UPDATE icstockbill SET fcancellation = 1 WHERE ftrantype = 9"_s);
    OpenList open = openList();
    // No totals row either: a list without lines has no rows at all, so there is no row that a
    // command could take as current.
    EXPECT_EQ(open.grid()->listModel()->rowCount(), 0);
    EXPECT_GT(open.grid()->listModel()->columnCount(), 3);
    EXPECT_TRUE(control<QLineEdit>(open.list.get(), u"txt"_s)->text().isEmpty());
    EXPECT_TRUE(control<QLabel>(open.list.get(), u"lblTitle"_s)->text().startsWith(u"共计:0张单据,0条信息(取数时间"_s));
    // Nothing to act on: the commands say nothing.
    open.list->MenuEditCheck_Click();
    open.list->MenuEditDelete_Click();
    open.list->MenuEditUpdate_Click();
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
}

// Covers the selection rules of the state changes: several rows of one bill count as one bill, and
// a refusal changes none of the chosen bills.
TEST_F(ListWindow, CheckingSelectedLinesChecksEachBillOnceAndRefills)
{
    OpenList open = openList();
    // The second argument is the current row and the braces hold further selected rows. Rows 0, 1
    // and 2 are A1, A2 and B1, which come down to the bills A and B.
    select(open.grid(), 2, {0, 1});
    open.list->MenuEditCheck_Click();
    // One message for the whole command, not one per bill.
    EXPECT_EQ(Testing::messages().texts(), QStringList{u"审核成功!"_s});
    EXPECT_EQ(Testing::messages().messages().first().icon, MessageIcon::Information);
    EXPECT_EQ(fstatus(m_a), 1);
    EXPECT_EQ(fstatus(m_b), 1);
    EXPECT_EQ(fstatus(m_c), 0);
    EXPECT_EQ(value(u"SELECT fchecker FROM icstockbill WHERE finterid = ?"_s, {m_a}).toInt(), 1);
    EXPECT_EQ(open.list->chosenBills(), (QList<qint64>{m_a, m_b})) << "each bill once, in row order";
    EXPECT_TRUE(open.list->selection().isEmpty()) << "a normal list hands nothing back";
    BillListGrid *grid = open.grid();
    // Row 1 is A's second line. The colour comes with the rows when the list is filled, so the new
    // colour shows that the list was read again after the check.
    EXPECT_EQ(grid->rowBackground(1), BillListGrid::checkedColor()) << "the list was filled again";
    EXPECT_EQ(grid->rowBackground(3), BillListGrid::lineColor());
    EXPECT_EQ(grid->currentRow(), 2) << "the current row is kept";

    // Unchecking a selection that holds an unchecked bill is refused whole, naming it.
    Testing::messages().clear();
    // A marker text: a refill writes the count of bills and lines into this label, so the marker
    // still standing after the refused command proves that the list was not filled again.
    control<QLabel>(open.list.get(), u"lblTitle"_s)->setText(u"not filled again"_s);
    // A is checked and C is not. A could be unchecked on its own, so its status staying 1 below
    // shows that the refusal covers the whole selection.
    select(grid, 0, {3});
    open.list->MenuEditUnCheck_Click();
    EXPECT_EQ(Testing::messages().texts(), QStringList{u"编号为:"_s + billNo(m_c) + u"的单据未审核!操作不成功"_s});
    EXPECT_EQ(Testing::messages().messages().first().icon, MessageIcon::Warning);
    EXPECT_EQ(fstatus(m_a), 1);
    EXPECT_EQ(control<QLabel>(open.list.get(), u"lblTitle"_s)->text(), u"not filled again"_s);
    // Rows 0, 1 and 2 again, now without C, so both bills are in the state the command needs.
    select(grid, 0, {1, 2});
    open.list->MenuEditUnCheck_Click();
    EXPECT_EQ(Testing::messages().lastText(), u"反审核成功!"_s);
    EXPECT_EQ(fstatus(m_a), 0);
    EXPECT_EQ(fstatus(m_b), 0);
}

TEST_F(ListWindow, TheTotalsRowCurrentStillChecksTheSelectedBills)
{
    OpenList open = openList();
    // Row 4 is the totals row and is current, while the line of C is selected beside it. Checking
    // goes by the selected bill rows, unlike delete, which does nothing when the totals row is the
    // current one and no bill is selected.
    select(open.grid(), 4, {3});
    open.list->MenuEditCheck_Click();
    EXPECT_EQ(Testing::messages().texts(), QStringList{u"审核成功!"_s});
    EXPECT_EQ(fstatus(m_c), 1);
    EXPECT_EQ(fstatus(m_a), 0) << "the totals row is never taken";
}

// Follows B through cancel and restore, with the stock and the list's criteria as witnesses. Each
// direction is refused or accepted by the bill's own state.
TEST_F(ListWindow, CancellingAndRestoringGoThroughTheEngine)
{
    OpenList open = openList();
    select(open.grid(), 2, {});
    // B is not cancelled yet, so restoring it is refused and the message names its number.
    open.list->MenuEditUnCancel_Click();
    EXPECT_EQ(Testing::messages().lastText(), u"编号为:"_s + billNo(m_b) + u"的单据未作废!操作不成功"_s);
    open.list->MenuEditCancel_Click();
    EXPECT_EQ(Testing::messages().lastText(), u"作废成功!"_s);
    EXPECT_EQ(fcancellation(m_b), 1);
    // The site held 7 of item 8, 5 of them from B. Cancelling takes the 5 back and leaves 2;
    // restoring further down brings the 7 back.
    EXPECT_EQ(stock(8, Testing::SiteWarehouse).first, 2.0) << "the cancelled transfer left the site's stock";
    EXPECT_EQ(rowNames(open.grid()), (QStringList{u"A1"_s, u"A2"_s, u"C1"_s, u"合计"_s})) << "正常 lists it no more";

    // 全部 in the cancelled list shows it again to restore it.
    open.find->findChild<QComboBox *>(u"PC(3)"_s)->setCurrentIndex(2);
    open.list->Refresh_Click();
    // An assertion that stops the test, because the next step addresses B by row 2 and would act
    // on another bill if B were not listed there.
    ASSERT_EQ(rowNames(open.grid()).at(2), u"B1"_s);
    select(open.grid(), 2, {});
    open.list->MenuEditUnCancel_Click();
    EXPECT_EQ(Testing::messages().lastText(), u"反作废成功!"_s);
    EXPECT_EQ(fcancellation(m_b), 0);
    EXPECT_EQ(stock(8, Testing::SiteWarehouse).first, 7.0);
}

// Where negative stock is refused, a cancel that takes the receiving warehouse below zero (the site
// issued most of what the transfer brought) shows the negative-stock list without 继续 and changes
// nothing; the list was the message.
TEST_F(ListWindow, ACancelThatTakesStockBelowZeroIsRefusedWithTheList)
{
    // The setting is made in the session first and the component is then initialised again, before
    // the issue is saved and the list opened, so that both steps work under the new rule.
    session().gYXFKC = 1;
    component().initialise();
    Bills::BillDraft issue;
    issue.billType = 3;
    issue.date = QDate(2024, 3, 6);
    issue.headerFields = {{u"fstockid1"_s, Testing::SiteWarehouse}};
    issue.lineColumns = {u"fitemid"_s, u"fqty"_s, u"famount"_s};
    // Issues 6 of item 8 from the site, which holds 7, so 1 is left. Cancelling B would then take
    // back 5 and end at 1 - 5 = -4.
    issue.lines.append({0, {8, 6.0, 60.0}});
    Bills::SaveOptions options;
    options.operatorId = 1;
    ASSERT_TRUE(m_engine->insertBill(issue, options).ok());
    ASSERT_EQ(stock(8, Testing::SiteWarehouse).first, 1.0);

    OpenList open = openList();
    select(open.grid(), 2, {});
    // The start values are the opposite of what is expected below. If the dialog did not open,
    // rows would stay 0 and continueShown true, and the test would fail instead of passing
    // unnoticed.
    int rows = 0;
    QString after;
    bool continueShown = true;
    // Registered before the command, because the command opens the dialog itself and returns after
    // it has closed. The handler has to read what it needs and close the dialog from within.
    Testing::whenOpen<Bills::frmTip>([&](Bills::frmTip *tip) {
        rows = tip->grid()->listModel()->rowCount();
        after = tip->grid()->listModel()->text(0, 5);
        // isHidden tells whether the button itself was hidden, while isVisible would also depend
        // on the windows around it.
        continueShown = !tip->findChild<QPushButton *>(u"cmdContinue"_s)->isHidden();
        tip->cmdClose_Click();
    });
    // Clears what was recorded so far, so the empty message list below speaks for the cancel
    // alone.
    Testing::messages().clear();
    open.list->MenuEditCancel_Click();
    EXPECT_EQ(rows, 1);
    EXPECT_TRUE(after.startsWith(u"-4"_s)) << qPrintable(after);
    EXPECT_FALSE(continueShown);
    EXPECT_TRUE(Testing::messages().messages().isEmpty()) << "the list was the message";
    EXPECT_EQ(fcancellation(m_b), 0);
    // Still the 1 left after the issue: neither the bill's state nor the stock was changed by the
    // refused cancel.
    EXPECT_EQ(stock(8, Testing::SiteWarehouse).first, 1.0);
}

// Another program deletes one of the selected bills, C, between the selection and the command
// (through the test's own connection, not the list's): the command changes the rest, B, and says
// which bill was no longer there.
struct GoneCase
{
    // Used as the last part of the test's name, where googletest accepts letters, digits and
    // underscores but no spaces.
    const char *name;
    // A pointer to the window's own command, so one test body can run the five commands.
    void (frmMainBillResult::*command)();
    // Null where the fixture's bills, unchecked and not cancelled, already suit the command.
    void (*prepare)(Bills::BillEngine &engine, const QList<qint64> &bills); // the state the command starts from
    QString success;
    // Checked and not cancelled is 10, cancelled and not checked is 1, neither is 0. Folding both
    // flags into one number also catches a command that changes the wrong one.
    int expectedState; // B afterwards: fstatus * 10 + fcancellation, or -1 when deleted
};

// googletest finds this through the argument's type when it reports a parameter. Without it, it
// would print the bytes of the struct.
void PrintTo(const GoneCase &c, std::ostream *out)
{
    *out << c.name;
}

// Runs the same story for each command: B and C are selected, C disappears, and the command has to
// finish on B.
class ListGoneMeanwhile : public ListWindow, public ::testing::WithParamInterface<GoneCase>
{
protected:
    // As another program deletes a bill in any state.
    void deleteElsewhere(qint64 id)
    {
        // The uncheck and un-cancel cases start with C checked or cancelled. That state is undone
        // first, so that the engine accepts the delete. The assertions leave this helper but not
        // the test that called it, which is why the caller wraps the call.
        if (fstatus(id) == 1)
            ASSERT_TRUE(m_engine->unCheckBill({id}).ok());
        if (fcancellation(id) == 1)
            ASSERT_TRUE(m_engine->unCancelBill({id}).ok());
        ASSERT_TRUE(m_engine->deleteBill({id}).ok());
    }
};

TEST_P(ListGoneMeanwhile, TheRestIsChangedAndTheMessageNamesTheBillThatWasGone)
{
    const GoneCase &c = GetParam();
    // Before the list opens, so that the list is filled with the bills already in the state the
    // command expects.
    if (c.prepare)
        c.prepare(*m_engine, {m_b, m_c});
    OpenList open = openList();
    // 全部 of the cancelled list, so that cancelled bills are listed too.
    open.find->findChild<QComboBox *>(u"PC(3)"_s)->setCurrentIndex(2);
    open.list->Refresh_Click();
    // Row numbers are used next, so the cancelled bills must be confirmed as listed. Under the
    // normal criterion, the un-cancel case would show neither B nor C.
    ASSERT_EQ(rowNames(open.grid()), (QStringList{u"A1"_s, u"A2"_s, u"B1"_s, u"C1"_s, u"合计"_s}));
    // Row 2 is B, which stays, and row 3 is C, which is about to go. The list is not refreshed
    // afterwards, so it still holds C's id when the command runs.
    select(open.grid(), 2, {3});
    // Taken while C's row still exists, since the number is read from the database and is needed
    // for the expected message.
    const QString goneNo = billNo(m_c);
    // A failed assertion inside the helper would otherwise return from the helper alone, and the
    // command would run with C still there.
    ASSERT_NO_FATAL_FAILURE(deleteElsewhere(m_c));

    // Meant for the delete case, which asks before it acts. The message is therefore looked up as
    // the last one, not as the sole one.
    Testing::messages().answerNext(MessageAnswer::Yes);
    (open.list.get()->*c.command)();
    // Success for B and the notice about C come in one text on two lines.
    const QString said = c.success + u"\n编号为:"_s + goneNo + u"的单据已经不存在!"_s;
    // Stops the test here when nothing was said, because last() below must not be called on an
    // empty list.
    ASSERT_FALSE(Testing::messages().messages().isEmpty());
    EXPECT_EQ(Testing::messages().lastText(), said);
    // A warning although B was changed: the success text comes with the information icon when the
    // whole selection was done.
    EXPECT_EQ(Testing::messages().messages().last().icon, MessageIcon::Warning);
    // A deleted bill has no status left to read, so the delete case counts rows instead.
    if (c.expectedState < 0)
        EXPECT_EQ(value(u"SELECT count(*) FROM icstockbill WHERE finterid = ?"_s, {m_b}).toInt(), 0);
    else
        EXPECT_EQ(fstatus(m_b) * 10 + fcancellation(m_b), c.expectedState);
    EXPECT_TRUE(Testing::stockIsARebuild(m_db));
    EXPECT_FALSE(rowNames(open.grid()).contains(u"C1"_s)) << "the list was filled again";
}

// For Check, B ends as 1 * 10 + 0 = 10. UnCheck starts with both bills checked and UnCancel with
// both cancelled, and each ends at 0. The closing lambda names the tests after the case, so a
// failure reads as UnCheck and not as an index.
INSTANTIATE_TEST_SUITE_P(
    Commands, ListGoneMeanwhile,
    ::testing::Values(
        GoneCase{"Check", &frmMainBillResult::MenuEditCheck_Click, nullptr, u"审核成功!"_s, 10},
        GoneCase{"UnCheck", &frmMainBillResult::MenuEditUnCheck_Click,
                 [](Bills::BillEngine &engine, const QList<qint64> &bills) { ASSERT_TRUE(engine.checkBill(bills, 1).ok()); },
                 u"反审核成功!"_s, 0},
        GoneCase{"Delete", &frmMainBillResult::MenuEditDelete_Click, nullptr, u"删除成功!"_s, -1},
        GoneCase{"Cancel", &frmMainBillResult::MenuEditCancel_Click, nullptr, u"作废成功!"_s, 1},
        GoneCase{"UnCancel", &frmMainBillResult::MenuEditUnCancel_Click,
                 [](Bills::BillEngine &engine, const QList<qint64> &bills) { ASSERT_TRUE(engine.cancelBill(bills).ok()); },
                 u"反作废成功!"_s, 0}),
    [](const ::testing::TestParamInfo<GoneCase> &info) { return std::string(info.param.name); });

TEST_F(ListWindow, DeleteAsksFirstAndLeavesTheTotalsRowAlone)
{
    OpenList open = openList();
    BillListGrid *grid = open.grid();
    // The totals row is made current without selecting a bill row. The command ends before its
    // question, so even the confirmation does not appear.
    grid->setCurrentRow(4);
    open.list->MenuEditDelete_Click();
    EXPECT_TRUE(Testing::messages().messages().isEmpty()) << "the totals row is current: nothing happens";

    select(grid, 2, {});
    // The refusal path: the question is the one message, and B's row is still in the table
    // afterwards.
    Testing::messages().answerNext(MessageAnswer::No);
    open.list->MenuEditDelete_Click();
    EXPECT_EQ(Testing::messages().texts(), QStringList{u"确定要删除所选定的单据吗?"_s});
    EXPECT_EQ(Testing::messages().messages().first().icon, MessageIcon::Question);
    EXPECT_EQ(value(u"SELECT count(*) FROM icstockbill WHERE finterid = ?"_s, {m_b}).toInt(), 1);

    Testing::messages().clear();
    Testing::messages().answerNext(MessageAnswer::Yes);
    // C is current and B is selected with it. One confirmation covers both bills.
    select(grid, 3, {2});
    open.list->MenuEditDelete_Click();
    EXPECT_EQ(Testing::messages().texts(), (QStringList{u"确定要删除所选定的单据吗?"_s, u"删除成功!"_s}));
    EXPECT_EQ(value(u"SELECT count(*) FROM icstockbill WHERE finterid IN (?, ?)"_s, {m_b, m_c}).toInt(), 0);
    // The totals row moves up to row 2, so the current row cannot stay at 3.
    EXPECT_EQ(rowNames(grid), (QStringList{u"A1"_s, u"A2"_s, u"合计"_s}));
    EXPECT_EQ(grid->currentRow(), 1) << "row 3 is gone, so the current row is the last line again";
}

struct RightCase
{
    const char *name;
    // Codes between commas, with a comma at both ends. A code is matched whole, so D011 does not
    // grant D01, and without regard to case, so d02 grants D02.
    QString rights;
    void (frmMainBillResult::*command)();
    bool allowed;
};

// Pairs a rights string with a command; the change in the data, or its absence, decides whether
// the right was honoured.
class ListRights : public ListWindow, public ::testing::WithParamInterface<RightCase>
{ };

// Covers both outcomes with one body: a snapshot before and after tells whether the command went
// through.
TEST_P(ListRights, EachCommandChecksItsRight)
{
    // The bills are checked first for the uncheck commands to have something to do.
    if (GetParam().command == &frmMainBillResult::MenuEditUnCheck_Click) {
        // Done through the engine, which takes the operator as an argument, and before the session
        // is narrowed to the case's rights.
        ASSERT_TRUE(m_engine->checkBill({m_b}, 1).ok());
    }
    // Puts the session under the rights string, and initialises the component again after the
    // change. The other tests run the same commands without setting rights.
    session().userType = 0;
    session().rights = GetParam().rights;
    component().initialise();
    OpenList open = openList();
    select(open.grid(), 2, {});
    // Taken once the list is open, so a difference afterwards comes from the command and not from
    // opening the window.
    const QString before = snapshot();
    // Used when a delete is allowed. In a refused delete, the no-right text is the single message,
    // so the right is looked at before the question is asked.
    Testing::messages().answerNext(MessageAnswer::Yes);
    (open.list.get()->*GetParam().command)();
    if (GetParam().allowed) {
        EXPECT_NE(snapshot(), before);
        EXPECT_FALSE(Testing::messages().contains(MsgNoRight));
    } else {
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(Testing::messages().texts(), QStringList{MsgNoRight});
    }
}

// UnCancelNeedsD01 runs on a bill that is not cancelled and still expects the no-right text alone,
// so the right comes before the bill's state. DeleteNeedsD01 holds D02 and D011, neither of which
// is D01.
INSTANTIATE_TEST_SUITE_P(
    Commands, ListRights,
    ::testing::Values(RightCase{"CheckNeedsD02", u",D01,"_s, &frmMainBillResult::MenuEditCheck_Click, false},
                      RightCase{"CheckWithD02", u",d02,"_s, &frmMainBillResult::MenuEditCheck_Click, true},
                      RightCase{"UnCheckNeedsD02", u",D01,"_s, &frmMainBillResult::MenuEditUnCheck_Click, false},
                      RightCase{"UnCheckWithD02", u",D02,"_s, &frmMainBillResult::MenuEditUnCheck_Click, true},
                      RightCase{"DeleteNeedsD01", u",D02,D011,"_s, &frmMainBillResult::MenuEditDelete_Click, false},
                      RightCase{"DeleteWithD01", u",D01,"_s, &frmMainBillResult::MenuEditDelete_Click, true},
                      RightCase{"CancelNeedsD01", u",D02,"_s, &frmMainBillResult::MenuEditCancel_Click, false},
                      RightCase{"CancelWithD01", u",D01,"_s, &frmMainBillResult::MenuEditCancel_Click, true},
                      RightCase{"UnCancelNeedsD01", u",D02,"_s, &frmMainBillResult::MenuEditUnCancel_Click, false}),
    [](const ::testing::TestParamInfo<RightCase> &info) { return std::string(info.param.name); });

TEST_F(ListWindow, RefreshKeepsTheCurrentAndTheFirstVisibleRow)
{
    // Enough bills to scroll.
    for (int i = 0; i < 40; ++i)
        saveTransfer(QDate(2024, 3, 6), Testing::SiteWarehouse, Testing::MainWarehouse, {{7, 1, 10, QString(), QString()}});
    OpenList open = openList();
    open.list->resize(900, 300);
    // Lets the new size take effect before scrolling; the scroll range follows from the height of
    // the view.
    QApplication::processEvents();
    BillListGrid *grid = open.grid();
    grid->setCurrentRow(12);
    // Scrolled after the current row is set, since making a row current can itself move the view.
    // The bar counts rows here, so 10 puts row 10 on top, which the assertion confirms before the
    // refresh.
    grid->verticalScrollBar()->setValue(10);
    ASSERT_EQ(grid->rowAt(0), 10);
    // The same bills are listed before and after, so both positions can be kept by row number.
    open.list->Refresh_Click();
    EXPECT_EQ(grid->currentRow(), 12);
    EXPECT_EQ(grid->rowAt(0), 10);
}

TEST_F(ListWindow, NewAndModifiedBillsOpenTheEntryWindowAndShowAfterwards)
{
    OpenList open = openList();
    QList<Bills::BillContext> opened;
    // Filled inside the opener with the id of the bill that is saved there, as if the user had
    // saved it in the entry window.
    int saved = 0;
    // Takes the place of the real entry window. The list passes itself as the parent and waits for
    // the opener to return before it fills its rows again.
    open.list->setEntryOpener([&](Bills::BillContext &context, QWidget *parent) {
        EXPECT_EQ(parent, open.list.get());
        // Stored as a copy, because the context is passed by reference and the checks below run
        // after the opener has returned.
        opened.append(context);
        if (context.mode == Bills::BillMode::New)
            saved = saveTransfer(QDate(2024, 3, 21), Testing::SiteWarehouse, Testing::MainWarehouse,
                                 {{7, 2, 20, QString(), QString()}});
    });

    open.list->MenuEditAdd_Click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].billType, Testing::Transfer);
    EXPECT_EQ(opened[0].mode, Bills::BillMode::New);
    EXPECT_TRUE(opened[0].fromList);
    EXPECT_EQ(open.list->billIds().last(), saved) << "the new bill shows when the entry window closes";

    // Row 2 is B. The refill after the new bill put its row behind C, so the earlier rows keep
    // their numbers.
    select(open.grid(), 2, {});
    open.list->MenuEditUpdate_Click();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[1].mode, Bills::BillMode::Modify);
    EXPECT_EQ(opened[1].billId, m_b);
    // The whole list goes with the bill, the new one included, which lets the entry window step
    // through the neighbours. B is second, so its index is 1.
    EXPECT_EQ(opened[1].listIds, (QList<qint64>{m_a, m_b, m_c, saved}));
    EXPECT_TRUE(opened[1].fromList);
    EXPECT_EQ(opened[1].listIndex(), 1);

    // The totals row opens nothing.
    open.grid()->setCurrentRow(open.grid()->listModel()->rowCount() - 1);
    open.list->MenuEditUpdate_Click();
    EXPECT_EQ(opened.size(), 2);
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
}

// The two ways into a bill differ: the menu command stops at the missing right, while the double
// click opens the bill.
TEST_F(ListWindow, ADoubleClickOpensTheBillWithoutTheRightAndTheMenuAsksForIt)
{
    session().userType = 0;
    // D02 covers checking but not entering or changing bills, so both menu commands are refused,
    // with one message each.
    session().rights = u",D02,"_s;
    component().initialise();
    OpenList open = openList();
    int opened = 0;
    open.list->setEntryOpener([&](Bills::BillContext &context, QWidget *) {
        EXPECT_EQ(context.billId, m_a);
        ++opened;
    });
    // Row 1 is A's second line. The opener expects A's id, so a bill opens from whichever of its
    // lines is current.
    select(open.grid(), 1, {});
    open.list->MenuEditUpdate_Click();
    open.list->MenuEditAdd_Click();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(Testing::messages().texts(), (QStringList{MsgNoRight, MsgNoRight}));
    // Emits the grid's signal directly in place of a mouse double click. The number passed is the
    // row.
    Q_EMIT open.grid()->rowActivated(1);
    EXPECT_EQ(opened, 1) << "saving the bill checks the right";
}

TEST_F(ListWindow, ASelectionHandsBackTheChosenLinesAligned)
{
    // The push-down mode turns the list into a picker: the rows are shown as in a normal list, but
    // the commands hand lines back instead of changing bills.
    OpenList open = openList(Bills::ListMode::PushDown);
    EXPECT_TRUE(open.list->selection().isEmpty()) << "a selection starts with nothing chosen";

    // Only 关闭 and the selection menu are offered.
    const QList<QAction *> buttons = control<QToolBar>(open.list.get(), u"Toolbar1"_s)->actions();
    // The last two toolbar actions are visible and those before them are hidden; the index is
    // printed when one differs.
    for (int i = 0; i < buttons.size(); ++i)
        EXPECT_EQ(buttons[i]->isVisible(), i >= buttons.size() - 2) << i;
    EXPECT_FALSE(control<QMenu>(open.list.get(), u"MenuEdit"_s)->menuAction()->isVisible());
    EXPECT_TRUE(control<QMenu>(open.list.get(), u"MenuEdit1"_s)->menuAction()->isVisible());

    // Modify, a double click and the state changes do nothing in a selection.
    int opened = 0;
    open.list->setEntryOpener([&](Bills::BillContext &, QWidget *) { ++opened; });
    select(open.grid(), 0, {});
    open.list->MenuEditUpdate_Click();
    Q_EMIT open.grid()->rowActivated(0);
    // A is unchecked and could be checked, so its status staying 0 shows that the mode stops the
    // command and not the bill's state.
    open.list->MenuEditCheck_Click();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(fstatus(m_a), 0);

    // Only the totals row: nothing is chosen and the list stays.
    open.grid()->setCurrentRow(4);
    // With no line to hand back the window stays open, so the user can choose again.
    open.list->MenuEditDown_Click();
    EXPECT_TRUE(open.list->isVisible());
    EXPECT_TRUE(open.list->selection().isEmpty());

    // Rows 0, 1, 3 and 4. The totals row 4 drops out, and A1, A2 and C1 remain.
    select(open.grid(), 0, {1, 3, 4});
    open.list->MenuEditDown_Click();
    EXPECT_EQ(open.list->selection().billIds, (QList<qint64>{m_a, m_a, m_c})) << "one entry per line, in row order";
    // Read together with the bill ids by position: (A, 1), (A, 2), (C, 1). The bill id is repeated
    // for A so that both lists keep the same length.
    EXPECT_EQ(open.list->selection().entryIds, (QList<int>{1, 2, 1}));
    // The first argument fills both places of %1, which gives A's id twice and then C's.
    EXPECT_EQ(open.list->selection().billIdList(), u"%1,%1,%2"_s.arg(m_a).arg(m_c));
    EXPECT_EQ(open.list->selection().entryIdList(), u"1,2,1"_s);
    EXPECT_FALSE(open.list->isVisible());
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
}

// Unlike push-down, this mode works per bill: lines of the same bill fold into one id, and no line
// ids are returned.
TEST_F(ListWindow, AnAppendSelectionHandsBackEachChosenBillOnce)
{
    OpenList open = openList(Bills::ListMode::Append);
    // Both selection modes use the same menu and differ in which of its two entries is visible.
    EXPECT_TRUE(control<QMenu>(open.list.get(), u"MenuEdit1"_s)->menuAction()->isVisible());
    EXPECT_TRUE(control<QAction>(open.list.get(), u"MenuEditAppend"_s)->isVisible());
    EXPECT_EQ(control<QAction>(open.list.get(), u"MenuEditAppend"_s)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_FALSE(control<QAction>(open.list.get(), u"MenuEditDown"_s)->isVisible());

    // 下推 is not the command of this selection, and nothing selected chooses nothing.
    select(open.grid(), 0, {1, 3});
    open.list->MenuEditDown_Click();
    EXPECT_TRUE(open.list->isVisible());
    EXPECT_TRUE(open.list->selection().isEmpty());
    // Drops the rows chosen above. Otherwise they could still count beside the totals row, and the
    // command would have something to hand back.
    open.grid()->clearSelection();
    open.grid()->setCurrentRow(4);
    open.list->MenuEditAppend_Click();
    EXPECT_TRUE(open.list->isVisible()) << "the totals row alone chooses nothing";
    EXPECT_TRUE(open.list->selection().isEmpty());

    // Two lines of one bill and one of another: each bill once, in the order of its first line.
    select(open.grid(), 3, {3, 0, 1});
    open.list->MenuEditAppend_Click();
    // C's row was current and named first in the selection, and A still comes first: the order
    // follows the rows, not the way they were selected.
    EXPECT_EQ(open.list->selection().billIds, (QList<qint64>{m_a, m_c}));
    EXPECT_EQ(open.list->selection().billIdList(), u"%1,%2"_s.arg(m_a).arg(m_c));
    EXPECT_TRUE(open.list->selection().entryIds.isEmpty()) << "追加 hands back no lines";
    EXPECT_TRUE(open.list->selection().entryIdList().isEmpty());
    EXPECT_FALSE(open.list->isVisible());
}

TEST_F(ListWindow, ThePushDownListOffersNoAppend)
{
    // The mirror of the append test: hiding the entry is not enough, the command itself must also
    // do nothing when it is called in the wrong mode.
    OpenList open = openList(Bills::ListMode::PushDown);
    EXPECT_FALSE(control<QAction>(open.list.get(), u"MenuEditAppend"_s)->isVisible());
    EXPECT_TRUE(control<QAction>(open.list.get(), u"MenuEditDown"_s)->isVisible());
    select(open.grid(), 0, {1});
    open.list->MenuEditAppend_Click();
    EXPECT_TRUE(open.list->isVisible());
    EXPECT_TRUE(open.list->selection().isEmpty());
}

TEST_F(ListWindow, ANormalListHasNoSelectionCommand)
{
    // In the normal mode, the whole selection menu is hidden, and calling its command directly
    // neither closes the list nor fills a selection.
    OpenList open = openList();
    EXPECT_FALSE(control<QMenu>(open.list.get(), u"MenuEdit1"_s)->menuAction()->isVisible());
    select(open.grid(), 0, {1});
    open.list->MenuEditDown_Click();
    EXPECT_TRUE(open.list->isVisible());
    EXPECT_TRUE(open.list->selection().isEmpty());
}

// The query window answers its caller with what its list chose: the lines of a 下推, an empty
// selection when the list closed without a choice, nothing when no list was opened or in a normal
// query.
TEST_F(ListWindow, TheQueryWindowAnswersWithWhatItsListChose)
{
    // Prepares the two windows from the outside in: the query window's handler registers the
    // list's handler and then presses OK, which opens the list. The action is captured by value,
    // because the handlers run after this helper has returned and its parameter is gone.
    const auto onList = [](const std::function<void(frmMainBillResult *)> &act) {
        Testing::whenOpen<frmMainBillFind>([act](frmMainBillFind *query) {
            // The range has to start early enough to reach C, which is dated 2024-02-28.
            control<QDateEdit>(query, u"dtp(0)"_s)->setDate(QDate(2024, 2, 1));
            Testing::whenOpen<frmMainBillResult>([act](frmMainBillResult *list) { act(list); });
            click(query, u"cmdXPOK"_s);
        });
    };

    onList([this](frmMainBillResult *list) {
        ASSERT_EQ(rowNames(list->grid()), (QStringList{u"A1"_s, u"A2"_s, u"B1"_s, u"C1"_s, u"合计"_s}));
        select(list->grid(), 0, {1, 2});
        list->MenuEditDown_Click();
    });
    // Returns after both windows have closed, so the handlers above do their work inside this
    // call.
    const std::optional<Bills::Selection> pushed = Bills::showQueryWindow({Testing::Transfer, Bills::ListMode::PushDown});
    ASSERT_TRUE(pushed.has_value());
    EXPECT_EQ(pushed->billIds, (QList<qint64>{m_a, m_a, m_b}));
    EXPECT_EQ(pushed->entryIds, (QList<int>{1, 2, 1}));

    onList([](frmMainBillResult *list) {
        // Rows 0, 1 and 2 hold A twice and B once, which an append answers as A and B.
        select(list->grid(), 2, {0, 1});
        list->MenuEditAppend_Click();
    });
    const std::optional<Bills::Selection> appended = Bills::showQueryWindow({Testing::Transfer, Bills::ListMode::Append});
    ASSERT_TRUE(appended.has_value());
    EXPECT_EQ(appended->billIds, (QList<qint64>{m_a, m_b}));
    EXPECT_TRUE(appended->entryIds.isEmpty());

    // Closing without a choice has to differ from not opening a list. The first gives a value with
    // an empty selection, the second gives no value.
    onList([](frmMainBillResult *list) { list->MenuFileExit_Click(); });
    const std::optional<Bills::Selection> closed = Bills::showQueryWindow({Testing::Transfer, Bills::ListMode::PushDown});
    ASSERT_TRUE(closed.has_value()) << "a list was opened";
    EXPECT_TRUE(closed->isEmpty());

    Testing::whenOpen<frmMainBillFind>([](frmMainBillFind *query) { click(query, u"cmdXPClose"_s); });
    EXPECT_FALSE(Bills::showQueryWindow({Testing::Transfer, Bills::ListMode::PushDown}).has_value()) << "no list opened";

    // A line is selected and the push-down command is called, so the missing answer below comes
    // from the mode of the query and not from an empty selection.
    onList([](frmMainBillResult *list) {
        select(list->grid(), 0, {1});
        list->MenuEditDown_Click();
        EXPECT_TRUE(list->isVisible()) << "a normal list has no 下推";
        list->MenuFileExit_Click();
    });
    EXPECT_FALSE(Bills::showQueryWindow({Testing::Transfer}).has_value()) << "a normal query answers nothing";
}

// The export writes what the list shows, the bill id left out: a caption over every column (the
// line id and the bill number included), numbers as numbers (a quantity of 1,234.5 as 1234.5),
// codes, numbers of bills and dates as the text shown.
TEST_F(ListWindow, ExportWritesEveryRowButTheBillIdWithNumbersAsNumbers)
{
    // C's quantity of 1 becomes 1234.5. It has a thousands separator when shown, which tells an
    // exported number from an exported text.
    exec(u"UPDATE icstockbillentry SET fqty = 1234.5 WHERE finterid = ?"_s, {m_c});
    OpenList open = openList();
    // Given without an extension. The file is read back with .xlsx added, so the export completes
    // the name.
    const QString path = Testing::programFolder() + u"/调拨单列表"_s;
    QList<FileDialogs::Request> requests;
    FileDialogs::setChooser([&](const FileDialogs::Request &request) {
        requests.append(request);
        // The request is recorded before the test, so the first call sees a size of 1 and answers
        // with an empty path, as a cancelled dialog does. The second call gives the real path.
        return requests.size() == 1 ? QString() : path;
    });
    open.list->MenuExcel_Click();
    EXPECT_TRUE(Testing::messages().messages().isEmpty()) << "a cancelled dialog exports nothing and says nothing";
    open.list->MenuExcel_Click();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[1].kind, FileDialogs::Request::Save);
    EXPECT_EQ(requests[1].filter, u"Excel文件(*.xlsx)"_s);
    EXPECT_EQ(Testing::messages().texts(), QStringList{u"导出成功!"_s});

    const Result<QList<QVariantList>> rows = readSpreadsheet(path + u".xlsx"_s);
    ASSERT_TRUE(rows.ok()) << qPrintable(rows.error());
    ASSERT_EQ(rows->size(), 6) << "the header, four lines and the totals";
    const ListGridModel *model = open.grid()->listModel();
    // One column fewer than the grid's model, because the bill id in column 0 is not written. The
    // other hidden columns are.
    ASSERT_EQ(rows->at(0).size(), model->columnCount() - 1);
    for (int column = 0; column < rows->at(0).size(); ++column) {
        EXPECT_EQ(rows->at(0).at(column).typeId(), QMetaType::QString) << "column " << column;
        EXPECT_FALSE(rows->at(0).at(column).toString().isEmpty()) << "column " << column;
    }
    EXPECT_EQ(rows->at(0).at(0).toString(), u"分录号"_s);
    EXPECT_EQ(rows->at(0).at(1).toString(), u"单据编号"_s);
    EXPECT_EQ(rows->at(0).at(2).toString(), u"单据日期"_s);

    // Sheet columns lie one to the left of grid columns, since the bill id is left out. The date,
    // grid column 3, is sheet column 2.
    const int qty = columnOf(open.grid(), u"数量"_s) - 1;
    const int amount = columnOf(open.grid(), u"金额"_s) - 1;
    const int item = columnOf(open.grid(), u"货品代码"_s) - 1;
    EXPECT_EQ(rows->at(1).at(0), QVariant(1.0)) << "the line id is a number";
    EXPECT_EQ(rows->at(2).at(0), QVariant(2.0));
    EXPECT_EQ(rows->at(1).at(1), QVariant(billNo(m_a))) << "the bill number is text";
    EXPECT_EQ(rows->at(1).at(2), QVariant(u"2024-03-05"_s));
    EXPECT_EQ(rows->at(1).at(item), QVariant(u"01.007"_s)) << "a code stays text";
    EXPECT_EQ(rows->at(1).at(qty), QVariant(10.0));
    EXPECT_EQ(rows->at(1).at(amount), QVariant(100.0));
    EXPECT_EQ(rows->at(4).at(qty), QVariant(1234.5)) << "shown as 1,234.5, written as the number";
    EXPECT_EQ(rows->at(5).at(2), QVariant(u"合计"_s));
    // 10 + 2 + 5 + 1234.5. The amounts were not touched by the update, so their total stays 145.
    EXPECT_EQ(rows->at(5).at(qty), QVariant(1251.5));
    EXPECT_EQ(rows->at(5).at(amount), QVariant(145.0));
    EXPECT_FALSE(rows->at(5).at(0).isValid()) << "the totals have no line id";
    // The grid column behind each sheet column, in sheet order. It starts at 1 for the same
    // reason, and the hidden line id and bill number are included.
    QList<int> sheetColumns;
    for (int column = 1; column < model->columnCount(); ++column)
        sheetColumns.append(column);
    Testing::expectSheetColumnsAsWideAsTheGrid(path + u".xlsx"_s, *open.grid(), sheetColumns);
}

TEST_F(ListWindow, ExportAsksBeforeReplacingAFile)
{
    OpenList open = openList();
    Testing::expectAsksBeforeReplacing(
        Testing::programFolder() + u"/调拨单列表.xlsx"_s, [&] { open.list->MenuExcel_Click(); }, u"导出成功!"_s);
}

// A line date saved blank (stored as the set's blank date, or NULL in a column added later) is listed
// and exported empty, in a column the list set-up gives no format; a date saved shows in both.
TEST_F(ListWindow, ABlankLineDateIsListedAndExportedEmpty)
{
    // Adding the column leaves NULL in the existing rows. C is not updated below, so it stands for
    // the NULL case.
    exec(u"ALTER TABLE icstockbillentry ADD COLUMN fdue TEXT"_s);
    exec(u"INSERT INTO tblBillInfoEntry (ftypeid, fCol, fcaption, fFieldName, fType, fIsInsert, fIsVisible, fWidth) "
         "VALUES (9, 10, '到期日', 'fdue', 6, 1, 1, 1200)"_s);
    // After the column exists and is registered for the bill type, so that the rebuilt view
    // carries it and the list can select it.
    ASSERT_TRUE(Schema::rebuildBillView(m_db, 9).ok());
    exec(u"INSERT INTO tblFindInfoEntry (ftypeid, fEntryId, fFieldName, fTitleName, fAlign, fDataFormat, fIsShow, "
         "fIsSum, fIsMerge, fIsDefault, fWidth) VALUES (9, 40, 'fdue', '到期日', 1, '', 1, 0, 0, 1, NULL)"_s);
    // Three cases in one list: both lines of A hold the stored blank date, B holds a real date and
    // C holds NULL.
    exec(u"UPDATE icstockbillentry SET fdue = '1900-01-01' WHERE finterid = ?"_s, {m_a});
    exec(u"UPDATE icstockbillentry SET fdue = '2024-04-01' WHERE finterid = ?"_s, {m_b});

    OpenList open = openList();
    const int due = columnOf(open.grid(), u"到期日"_s);
    ASSERT_EQ(rowNames(open.grid()), (QStringList{u"A1"_s, u"A2"_s, u"B1"_s, u"C1"_s, u"合计"_s}));
    EXPECT_EQ(columnTexts(open.grid(), due), (QStringList{QString(), QString(), u"2024-04-01"_s, QString(), QString()}));

    const QString path = Testing::programFolder() + u"/调拨单列表.xlsx"_s;
    FileDialogs::setChooser([&](const FileDialogs::Request &) { return path; });
    open.list->MenuExcel_Click();
    const Result<QList<QVariantList>> rows = readSpreadsheet(path);
    ASSERT_TRUE(rows.ok()) << qPrintable(rows.error());
    ASSERT_EQ(rows->size(), 6);
    // Sheet row 0 is the header, so sheet row 3 is B1. value() gives an empty variant when a row
    // has fewer cells, so a blank cell passes whether or not the reader returns it.
    for (int row = 1; row <= 4; ++row)
        EXPECT_EQ(rows->at(row).value(due - 1).toString(), row == 3 ? u"2024-04-01"_s : QString()) << "row " << row;
}

struct ListLockCase
{
    const char *name;
    // Typed into the input box as it stands, spaces included.
    QString answer;
    int frozen; // frozen columns afterwards; the start is 5 (3 stored)
    // The text stored after the list has closed. A refused answer leaves the earlier 3.
    QString kept;
};

class LockedColumns : public ListWindow, public ::testing::WithParamInterface<ListLockCase>
{ };

TEST_P(LockedColumns, AreProposedCheckedAndKept)
{
    // Stored before the list opens, because the list takes its starting number of locked columns
    // from there. The 3 becomes 5 frozen columns, as the two id columns on the left are counted in
    // addition.
    SetIniS(u"LockCols"_s, u"A2"_s, u"3"_s);
    OpenList open = openList();
    ASSERT_EQ(open.grid()->frozenColumns(), 5) << "three list columns and the two id columns";
    QString proposed;
    // The handler is registered ahead of the command, which opens the input box and waits for it.
    // The box proposes the user's number, 3, and not the 5 that are frozen.
    Testing::whenOpen<QInputDialog>([&](QInputDialog *box) {
        proposed = box->textValue();
        EXPECT_EQ(box->labelText(), u"请输入锁定列数(整型)"_s);
        box->setTextValue(GetParam().answer);
        box->accept();
    });
    open.list->MenuLockCols_Click();
    EXPECT_EQ(proposed, u"3"_s);
    EXPECT_EQ(open.grid()->frozenColumns(), GetParam().frozen);
    // The list is closed before the setting is read, so the check sees what the next opening will
    // find.
    open.list->MenuFileExit_Click();
    EXPECT_EQ(GetIniS(u"LockCols"_s, u"A2"_s, QString()), GetParam().kept);
}

// An answer n that is taken freezes n + 2 columns: 0 gives 2 and " 2 " gives 4. 2.5 is rounded to
// the even 2 and also gives 4. The answers -1, 19, abc and empty are refused and leave 5 frozen
// and 3 stored.
INSTANTIATE_TEST_SUITE_P(Answers, LockedColumns,
                         ::testing::Values(ListLockCase{"Zero", u"0"_s, 2, u"0"_s}, ListLockCase{"Two", u" 2 "_s, 4, u"2"_s},
                                           ListLockCase{"HalfGoesToEven", u"2.5"_s, 4, u"2"_s},
                                           ListLockCase{"Negative", u"-1"_s, 5, u"3"_s},
                                           ListLockCase{"TooMany", u"19"_s, 5, u"3"_s}, ListLockCase{"Text", u"abc"_s, 5, u"3"_s},
                                           ListLockCase{"Empty", u""_s, 5, u"3"_s}),
                         [](const ::testing::TestParamInfo<ListLockCase> &info) { return std::string(info.param.name); });

TEST_F(ListWindow, StoredLockedColumnsApplyOnlyWhenTheyFit)
{
    // A stored 0 freezes nothing, not even the id columns, unlike 0 typed into the box, which
    // leaves 2 frozen. 18 is the largest number that fits and gives 18 + 2 = 20; 19 and abc are
    // ignored.
    for (const auto &[stored, frozen] :
         {std::pair{u"0"_s, 0}, std::pair{u"abc"_s, 0}, std::pair{u"19"_s, 0}, std::pair{u"18"_s, 20}}) {
        SetIniS(u"LockCols"_s, u"A2"_s, stored);
        OpenList open = openList();
        EXPECT_EQ(open.grid()->frozenColumns(), frozen) << stored.toStdString();
        open.list->MenuFileExit_Click();
        // Closing the list does not replace a value it could not use with 0.
        EXPECT_EQ(GetIniS(u"LockCols"_s, u"A2"_s, QString()), stored) << "written back as it was";
    }
}

TEST_F(ListWindow, ColumnWidthsAreKeptUnderTheKindsKey)
{
    // Counts the stored widths by kind: type 0 is the preset taken from the window, type 1 holds
    // the user's widths.
    const QString count = u"SELECT count(*) FROM t_QV_tableInfo WHERE ftablename = 'frmMainBillResult9CC' AND ftype = ?"_s;
    OpenList first = openList();
    const int columns = first.grid()->listModel()->columnCount();
    EXPECT_EQ(value(count, {0}).toInt(), columns) << "the first opening keeps the window's widths as the preset";
    EXPECT_EQ(value(count, {1}).toInt(), 0);
    const int presetWidth = first.grid()->columnWidth(5);
    // Drags the edge through the header, because a width has to come from the user to count as the
    // user's. Setting it from code would not test that distinction.
    Testing::dragColumnEdge(*first.grid()->horizontalHeader(), 5, presetWidth + 40);
    first.list->Refresh_Click();
    EXPECT_EQ(first.grid()->columnWidth(5), presetWidth + 40) << "a refill keeps the user's widths";
    first.list->MenuFileExit_Click();
    // Closing writes one row per column, dragged or not. The undragged ones have a negative width,
    // which is how the next query finds column 5 alone.
    EXPECT_EQ(value(count, {1}).toInt(), columns);
    EXPECT_EQ(value(u"SELECT group_concat(fsequence) FROM t_QV_tableInfo WHERE ftablename = 'frmMainBillResult9CC' "
                    "AND ftype = 1 AND fwidth >= 0"_s)
                  .toString(),
              u"5"_s)
        << "only the width the user dragged is the user's";

    OpenList second = openList();
    EXPECT_EQ(second.grid()->columnWidth(5), presetWidth + 40);
    // Goes back to the preset of the first opening, which is why the preset must not be
    // overwritten by the widened column.
    second.list->MenuRestoreColWidth_Click();
    EXPECT_EQ(second.grid()->columnWidth(5), presetWidth);
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
}

// The list opened and closed, then opened again on wider figures: every column the user did not drag is
// fitted to them.
TEST_F(ListWindow, TheNextOpeningFitsTheColumnsNobodyDraggedToItsFigures)
{
    OpenList first = openList();
    first.list->MenuFileExit_Click();
    // Changed after the first list has closed, so the widths kept from it were made for much
    // smaller figures.
    exec(u"UPDATE icstockbillentry SET fqty = 9876543210.25 WHERE finterid = ?"_s, {m_c});

    OpenList again = openList();
    Testing::expectEveryCellWhole(*again.grid());
    // Row 3 is C1. The drawn text is compared, not the model's, because a number that does not fit
    // its column is drawn as hashes.
    EXPECT_EQ(Testing::drawnText(*again.grid(), 3, columnOf(again.grid(), u"数量"_s)), u"9,876,543,210.25"_s);
}

// The list set-up stores a column it adds without a width, as bill lists keep none there: the list fits
// it to its texts, and the width the user dragged before stays on its column.
TEST_F(ListWindow, AColumnTheSetUpAddsIsFittedToItsTexts)
{
    OpenList first = openList();
    const int item = columnOf(first.grid(), u"货品代码"_s);
    // A width set by the user before the new column exists, to see that it still belongs to the
    // item code afterwards.
    Testing::dragColumnEdge(*first.grid()->horizontalHeader(), item, 150);
    first.list->MenuFileExit_Click();
    // No view is rebuilt here, unlike in the test with the blank dates: the bill view already
    // supplies this field, and the list set-up alone decides to show it.
    exec(u"INSERT INTO tblFindInfoEntry (ftypeid, fEntryId, fFieldName, fTitleName, fAlign, fDataFormat, fIsShow, "
         "fIsSum, fIsMerge, fIsDefault, fWidth) VALUES (9, 40, 'fstockid2Name', '调出仓库名称', 1, '', 1, 0, 0, 1, NULL)"_s);
    // The name stands in two tables under the same id. Both receive the long text, so the result
    // does not depend on which of them the view reads.
    for (const QString &table : {u"tblItem"_s, u"tblStock"_s})
        exec(u"UPDATE %1 SET fname = '第三项目部钢结构加工厂原材料仓库' WHERE fitemid = 200"_s.arg(table));

    OpenList again = openList();
    BillListGrid *grid = again.grid();
    const int added = columnOf(grid, u"调出仓库名称"_s);
    // The entry number 40 puts the column last, so the columns before it keep their positions and
    // the stored widths still match.
    ASSERT_EQ(added, grid->listModel()->columnCount() - 1);
    EXPECT_EQ(grid->listModel()->text(0, added), u"第三项目部钢结构加工厂原材料仓库"_s);
    EXPECT_EQ(grid->columnWidth(item), 150);
    Testing::expectEveryCellWhole(*grid);
}

// Figures far wider than the list opened with: a quantity of 123,456,789.25, so that the totals row,
// drawn bold, holds the widest figure.
TEST_F(ListWindow, ARefillFitsTheGridsOwnWidthsToWiderFiguresAndKeepsTheWidthsTheUserSet)
{
    OpenList open = openList();
    BillListGrid *grid = open.grid();
    Testing::expectEveryCellWhole(*grid);
    const int item = columnOf(grid, u"货品代码"_s);
    // The dragged column and the quantity column are different ones, so one refill can show both
    // rules: widen what the grid set itself, leave what the user set.
    Testing::dragColumnEdge(*grid->horizontalHeader(), item, 150);

    exec(u"UPDATE icstockbillentry SET fqty = 123456789.25 WHERE finterid = ?"_s, {m_c});
    open.list->Refresh_Click();
    // 123,456,789.25 for C plus the 17 of the other three lines. The totals row holds the widest
    // text.
    EXPECT_EQ(grid->listModel()->text(4, columnOf(grid, u"数量"_s)), u"123,456,806.25"_s);
    Testing::expectEveryCellWhole(*grid);
    EXPECT_EQ(grid->columnWidth(item), 150) << "a width the user set stays";
}

TEST_F(ListWindow, AWidthTheUserSavedStaysAndANumberTooWideForItShowsHashes)
{
    exec(u"UPDATE icstockbillentry SET fqty = 1234567.5 WHERE finterid = ?"_s, {m_c});
    // The widths the list closed with are the user's; the quantity's is then made 40 pixels.
    OpenList first = openList();
    const int qty = columnOf(first.grid(), u"数量"_s);
    // Closing writes the user's rows, which the update below needs: without them it would match no
    // row.
    first.list->MenuFileExit_Click();
    // Stored widths are 15 units to the pixel, so 40 * 15 = 600 is read back as 40 pixels. The
    // sequence number is the grid's column number.
    exec(u"UPDATE t_QV_tableInfo SET fwidth = ? WHERE ftablename = 'frmMainBillResult9CC' AND ftype = 1 AND fsequence = ?"_s,
         {40 * 15, qty});

    OpenList open = openList();
    BillListGrid *grid = open.grid();
    EXPECT_EQ(grid->columnWidth(qty), 40);
    // The total is 1,234,567.5 + 17 = 1,234,584.5, too wide for 40 pixels. The column is not
    // widened, because the saved width counts as the user's, and hashes are drawn so that no
    // shortened number can be misread.
    const QString total = Testing::drawnText(*grid, 4, qty);
    EXPECT_TRUE(Testing::onlyHashes(total)) << total.toStdString();
    EXPECT_EQ(Testing::drawnText(*grid, 0, qty), u"10"_s) << "a number that fits shows itself";

    open.list->Refresh_Click();
    EXPECT_EQ(grid->columnWidth(qty), 40) << "a refill keeps the saved width";
}

// The whole way through the windows: the query, its list, the filter and a refresh.
TEST_F(ListWindow, FilterShowsTheQueryAgainAndRefreshKeepsTheLastCriteria)
{
    // Set at the end of the innermost handler. Without it the test would pass if one of the
    // windows did not open, as the checks inside would simply not run.
    bool done = false;
    Testing::whenOpen<frmMainBillFind>([&](frmMainBillFind *query) {
        control<QDateEdit>(query, u"dtp(0)"_s)->setDate(QDate(2024, 2, 1));
        Testing::whenOpen<frmMainBillResult>([&, query](frmMainBillResult *list) {
            EXPECT_EQ(rowNames(list->grid()), (QStringList{u"A1"_s, u"A2"_s, u"B1"_s, u"C1"_s, u"合计"_s}));
            // Registered before the filter command, which shows the query window and returns when
            // the user is done with it.
            Testing::whenOpen<frmMainBillFind>([&](frmMainBillFind *again) {
                EXPECT_EQ(again, query) << "the same window, with its criteria";
                EXPECT_EQ(control<QDateEdit>(again, u"dtp(0)"_s)->date(), QDate(2024, 2, 1));
                // The goods filter leaves A2 and B1, the two lines of item 01.008. A1 belongs to
                // the same bill as A2 and still drops out, so the criterion works on lines.
                control<QLineEdit>(again, u"txt(3)"_s)->setText(u"水泥"_s);
                click(again, u"cmdXPOK"_s);
            });
            list->Filter_Click();
            EXPECT_TRUE(query->isHidden());
            EXPECT_TRUE(list->isVisible());
            EXPECT_EQ(rowNames(list->grid()), (QStringList{u"A2"_s, u"B1"_s, u"合计"_s}));

            // A criterion changed without OK does not count; the last OK's criteria do.
            control<QLineEdit>(query, u"txt(3)"_s)->clear();
            // The cleared field would bring back the other lines if the refresh read the query
            // window's fields directly.
            list->Refresh_Click();
            EXPECT_EQ(rowNames(list->grid()), (QStringList{u"A2"_s, u"B1"_s, u"合计"_s}));

            // The filter's close only hides the query window again.
            Testing::whenOpen<frmMainBillFind>([&](frmMainBillFind *again) { click(again, u"cmdXPClose"_s); });
            list->Filter_Click();
            EXPECT_TRUE(list->isVisible());
            done = true;
            // Closes the list, which lets the query window and the call that started it come to an
            // end.
            list->MenuFileExit_Click();
        });
        click(query, u"cmdXPOK"_s);
    });
    Bills::showQueryWindow({Testing::Transfer});
    EXPECT_TRUE(done);
}

// As a store keeper works: this month's unchecked transfers with more than one unit, two of them
// checked from the list, the list refreshed and exported, the file read back.
TEST_F(ListWindow, AStoreKeepersWayThroughTheTransferList)
{
    // A fourth bill with a quantity of 3. It has no letter of its own, so its row is named "?1"
    // below.
    const int d = saveTransfer(QDate(2024, 3, 10), Testing::SiteWarehouse, Testing::MainWarehouse,
                               {{7, 3, 30, QString(), QString()}});
    const QString path = Testing::programFolder() + u"/本月未审核调拨单.xlsx"_s;
    FileDialogs::setChooser([&](const FileDialogs::Request &) { return path; });
    bool done = false;
    Testing::whenOpen<frmMainBillFind>([&](frmMainBillFind *query) {
        control<QComboBox>(query, u"PC(1)"_s)->setCurrentIndex(1);
        control<QComboBox>(query, u"PC(2)"_s)->setCurrentIndex(1);
        control<QCheckBox>(query, u"Check1"_s)->setChecked(true);
        // One row of the free criteria: the field goes into column 2, the comparison into column 5
        // and the value into column 7.
        SheetModel *grid = query->findChild<Sheet *>(u"fps1"_s)->sheetModel();
        grid->setData(grid->index(0, 2), u"数量"_s);
        grid->setData(grid->index(0, 5), u"大于"_s);
        grid->setData(grid->index(0, 7), u"1"_s);
        Testing::whenOpen<frmMainBillResult>([&](frmMainBillResult *list) {
            // C1 has a quantity of exactly 1, which is not greater than 1, so C is missing. A1 10,
            // A2 2, B1 5 and the new bill's 3 remain.
            ASSERT_EQ(rowNames(list->grid()), (QStringList{u"A1"_s, u"A2"_s, u"B1"_s, u"?1"_s, u"合计"_s}));
            ASSERT_EQ(list->billIds(), (QList<qint64>{m_a, m_b, d}));
            // B is current and a single line of A is selected. The check covers A as a whole, so
            // both of its lines leave the list of unchecked bills.
            select(list->grid(), 2, {0});
            list->MenuEditCheck_Click();
            EXPECT_EQ(Testing::messages().lastText(), u"审核成功!"_s);
            EXPECT_EQ(rowNames(list->grid()), (QStringList{u"?1"_s, u"合计"_s})) << "checked bills are no longer unchecked";
            list->Refresh_Click();
            EXPECT_EQ(list->billIds(), QList<qint64>{d});
            list->MenuExcel_Click();
            EXPECT_EQ(Testing::messages().lastText(), u"导出成功!"_s);
            done = true;
            list->MenuFileExit_Click();
        });
        click(query, u"cmdXPOK"_s);
    });
    Bills::showQueryWindow({Testing::Transfer});
    ASSERT_TRUE(done);
    EXPECT_EQ(fstatus(m_a), 1);
    EXPECT_EQ(fstatus(m_b), 1);
    const Result<QList<QVariantList>> rows = readSpreadsheet(path);
    ASSERT_TRUE(rows.ok()) << qPrintable(rows.error());
    // The header, the one line of the remaining bill and the totals: the export follows the list
    // as last filled.
    ASSERT_EQ(rows->size(), 3);
    EXPECT_EQ(rows->at(1).at(2).toString(), u"2024-03-10"_s);
    EXPECT_EQ(rows->at(2).at(2).toString(), u"合计"_s);
    EXPECT_EQ(GetIniS(u"DovrakStock"_s, u"A3"_s, QString()), u"1"_s) << "本月 is kept for the next query";
}

// A set whose bill ids have passed 2^32: the transfers F (4,294,967,338, that is 2^32 + 42) and G
// (2^32 + 43) listed beside A, B and C, and the receipt 42 that F's lower 32 bits name. Every
// command acts on the bill of its row, whole.
class FarIdList : public ListWindow
{
protected:
    // The cast comes before the shift, because shifting a 32-bit int by 32 is undefined.
    // 4,294,967,296 + 42 = 4,294,967,338.
    static constexpr qint64 Far = (qint64(1) << 32) + 42;

    void SetUp() override
    {
        // The base set-up saves A, B and C first, so they keep their ordinary small ids and stand
        // before F and G in the list.
        ListWindow::SetUp();
        setNextBillId(42);
        m_receipt = save(Testing::billDraft(Testing::Receipt, Testing::SiteWarehouse, 0, {{8, 10, 50}}));
        // Moves the numbering on once more. F takes this id and G the one after it, and the
        // assertions below confirm all three ids before a test relies on them.
        setNextBillId(Far);
        m_f = saveTransfer(QDate(2024, 3, 8), Testing::SiteWarehouse, Testing::MainWarehouse, {{7, 2, 20, {}, {}}});
        m_g = saveTransfer(QDate(2024, 3, 9), Testing::SiteWarehouse, Testing::MainWarehouse, {{8, 3, 15, {}, {}}});
        ASSERT_EQ(m_receipt, 42);
        ASSERT_EQ(m_f, Far);
        ASSERT_EQ(m_g, Far + 1);
    }
    // The receipt 42 with its line, as one text.
    QString receipt42()
    {
        // Status, cancellation and the lines as item:quantity, joined by bars. The tests compare
        // this text before and after a command, so a change to the receipt shows in one
        // comparison.
        return value(u"SELECT fstatus || '|' || fcancellation || '|' || (SELECT group_concat(fitemid || ':' || fqty) "
                     "FROM icstockbillentry WHERE finterid = 42) FROM icstockbill WHERE finterid = 42"_s)
            .toString();
    }
    static QString shownBillNo(frmMainBill *window) { return control<QLineEdit>(window, u"txtBillNo"_s)->text(); }

    qint64 m_receipt = 0;
    qint64 m_f = 0;
    qint64 m_g = 0;
};

TEST_F(FarIdList, ChecksDeletesAndOpensTheBillOfTheRow)
{
    const QString receipt = receipt42();
    OpenList open = openList();
    ASSERT_EQ(open.list->billIds(), (QList<qint64>{m_a, m_b, m_c, m_f, m_g}));
    // The ids are written out in full. Cut to 32 bits, F and G would read 42 and 43.
    EXPECT_EQ(control<QLineEdit>(open.list.get(), u"txt"_s)->text(),
              u"%1,%2,%3,4294967338,4294967339"_s.arg(m_a).arg(m_b).arg(m_c));

    // 审核 on F's row (row 4: A1, A2, B1, C1, F1, G1).
    select(open.grid(), 4, {});
    open.list->MenuEditCheck_Click();
    EXPECT_EQ(Testing::messages().texts(), QStringList{u"审核成功!"_s});
    EXPECT_EQ(open.list->chosenBills(), QList<qint64>{m_f});
    EXPECT_EQ(fstatus(m_f), 1);
    // The decisive check: an id shortened to its lower 32 bits would have sent the command to the
    // receipt.
    EXPECT_EQ(receipt42(), receipt);
    EXPECT_TRUE(Testing::stockIsARebuild(m_db));

    // 修改 on G's row opens G, in the list it came from.
    QList<Bills::BillContext> opened;
    // Records the context and opens no window; the test that follows uses the real entry window.
    open.list->setEntryOpener([&](Bills::BillContext &context, QWidget *) { opened.append(context); });
    select(open.grid(), 5, {});
    open.list->MenuEditUpdate_Click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].billId, m_g);
    EXPECT_EQ(opened[0].listIds, (QList<qint64>{m_a, m_b, m_c, m_f, m_g}));
    EXPECT_EQ(opened[0].listIndex(), 4);

    // 删除 on G's row deletes G, its line and its stock, and nothing of the receipt.
    Testing::messages().clear();
    Testing::messages().answerNext(MessageAnswer::Yes);
    select(open.grid(), 5, {});
    open.list->MenuEditDelete_Click();
    EXPECT_EQ(Testing::messages().lastText(), u"删除成功!"_s);
    EXPECT_EQ(value(u"SELECT count(*) FROM icstockbill WHERE finterid = ?"_s, {m_g}).toInt(), 0);
    // The lines are looked up by the full id as well, since they are stored apart from the bill.
    EXPECT_EQ(value(u"SELECT count(*) FROM icstockbillentry WHERE finterid = ?"_s, {m_g}).toInt(), 0);
    EXPECT_EQ(receipt42(), receipt);
    EXPECT_TRUE(Testing::stockIsARebuild(m_db));
    EXPECT_EQ(open.list->billIds(), (QList<qint64>{m_a, m_b, m_c, m_f}));
}

// The entry window opened from the list steps through the list's bills (后一个, 后退, 末页, 首页) and
// saves a change of the bill it shows.
TEST_F(FarIdList, TheEntryWindowStepsThroughTheListAndSavesTheBillItShows)
{
    const QString receipt = receipt42();
    OpenList open = openList();
    bool done = false;
    // No entry opener is set here, so the command opens the real window. The handler must be
    // waiting before the command is called further down.
    Testing::whenOpen<frmMainBill>([&](frmMainBill *window) {
        // Triggers a toolbar action by its object name and compares both the id held by the window
        // and the number it displays. The result lets the caller stop at the first wrong bill.
        const auto step = [&](const char16_t *key, qint64 expected) {
            window->findChild<QAction *>(QString::fromUtf16(key))->trigger();
            EXPECT_EQ(window->context().billId, expected) << QString::fromUtf16(key).toStdString();
            EXPECT_EQ(shownBillNo(window), billNo(expected)) << QString::fromUtf16(key).toStdString();
            return window->context().billId == expected;
        };
        EXPECT_EQ(shownBillNo(window), billNo(m_c));
        // Starting at C, index 2 of five: forward to F and G, back to F, to the end G, to the
        // start A, to the end G, and back to F. The chain stops at the first step that fails.
        const bool stepped = step(u"Next", m_f) && step(u"Next", m_g) && step(u"Back", m_f) && step(u"End", m_g)
            && step(u"First", m_a) && step(u"End", m_g) && step(u"Back", m_f);
        // Closes the window so that the waiting command can return. done stays false, and the test
        // fails after the call instead of editing the wrong bill.
        if (!stepped) {
            window->reject();
            return;
        }

        // F's quantity 2 becomes 5, saved on F.
        QApplication::setActiveWindow(window);
        // The typed keys go to the active window, so the typing waits until this one is active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        Sheet *lines = window->findChild<Sheet *>(u"fps1"_s);
        // Column 5 of the entry sheet is the quantity. An empty list of messages means that the
        // figure was accepted without complaint, and the sheet then shows it with two decimals.
        EXPECT_EQ(Testing::typeIntoCell(*lines, 0, 5, u"5"_s).messages, QStringList());
        EXPECT_EQ(lines->sheetModel()->text(0, 5), u"5.00"_s);
        // Leaves the save's own message as the single one to compare.
        Testing::messages().clear();
        window->findChild<QAction *>(u"Save"_s)->trigger();
        EXPECT_EQ(Testing::messages().texts(), QStringList{u"数据修改成功！"_s});
        EXPECT_EQ(window->context().billId, m_f);
        done = true;
        // Closes the window after the save; the quantity is already stored, as the query after the
        // command confirms.
        window->reject();
    });
    // Row 3 is C1, so the window starts in the middle of the list, with bills on both sides to
    // step to.
    select(open.grid(), 3, {});
    open.list->MenuEditUpdate_Click();
    ASSERT_TRUE(done);
    // Read from the database by F's full id, after the window has closed, so it shows what was
    // stored and not what the window displayed.
    EXPECT_EQ(value(u"SELECT fqty FROM icstockbillentry WHERE finterid = ?"_s, {m_f}).toDouble(), 5);
    EXPECT_EQ(receipt42(), receipt);
    EXPECT_TRUE(Testing::stockIsARebuild(m_db));
}

} // namespace
