// The commands of the entry window: save, the change prompt, new and copied bills, red and blue,
// check, the row commands, frozen columns, printing, and the walk over a list.

#include "bills/core/billcomponent.h"
#include "bills/core/billengine.h"
#include "bills/core/billmodel.h"
#include "bills/windows/frmtip.h"
#include "bills/windows/lookupwidgets.h"
#include "bills/windows/tests/entrywindowtesting.h"
#include "common/db/query.h"
#include "common/platform/profile.h"
#include "common/print/printpreviewwindow.h"
#include "common/session/session.h"
#include "common/stock/tests/stockcheck.h"
#include "common/ui/listgrid.h"
#include "common/ui/sheet.h"
#include "schema/billviews.h"
#include "testsupport/datetyping.h"
#include "testsupport/storedtext.h"
#include "testsupport/testenvironment.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::Bills;
using namespace Dovrak::Bills::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// The message texts are compared whole. Saved answers the first save of a bill and ChangeSaved the
// save of one already stored, so the text also tells which of the two ways the window took.
const QString Changed = u"单据已经改变，是否保存？"_s;
const QString Saved = u"数据保存成功！"_s;
const QString ChangeSaved = u"数据修改成功！"_s;

// Drives the entry window through its actions and typed keys, then compares three things: the
// messages shown, what the window displays, and what the database holds. Most tests need both
// sides, because a refused save has to leave the tables alone and also keep the typed work on
// screen.
class EntryCommands : public EntryWindowTest
{
protected:
    // Clearing first means that messageTexts() afterwards holds just what this save said, so a
    // test can compare the whole list and notice a second, unexpected message. A test that queues
    // text or sets focus must do so before the call, as the action runs at once.
    void save()
    {
        Dovrak::Testing::messages().clear();
        action(u"Save"_s)->trigger();
        QCoreApplication::processEvents();
    }
    // Counts bills of every kind, checked and cancelled ones included, so 0 after a refused save
    // means that not even a header row was written.
    int bills() { return value(u"SELECT count(*) FROM icstockbill"_s).toInt(); }
    // Gives a bill's lines as "entry:item:quantity:price:amount", joined by commas, for instance
    // "1:7:2.0:12.0:24.0" for 2 of item 7 at 12. The order is forderid, the place in the grid, and
    // not fentryid, so a row inserted between stored lines shows as 1, 3, 2.
    QString lines(int interId)
    {
        return Dovrak::Testing::rowsText(
            m_db, u"SELECT fentryid, fitemid, fqty, fprice, famount FROM icstockbillentry WHERE finterid = ? ORDER BY forderid"_s,
            {interId}, {u":"_s, u","_s});
    }
    // Reads the running stock figure of one item in one warehouse. The tests move whole
    // quantities, which a double holds exactly, so EXPECT_EQ on the result is sound; fractions
    // would need a tolerance.
    double stock(int item, int warehouse)
    {
        return value(u"SELECT fqty FROM tblTimeStock WHERE fitemid = ? AND fstockid = ?"_s, {item, warehouse}).toDouble();
    }
    // Opens stored bill `id` from a list of bills.
    void openStored(qint64 id, const QList<qint64> &list = {})
    {
        // Without a list the bill is a list of itself, which leaves the walk commands nowhere to
        // go. The context is held by the fixture and not by this method, because it is handed to
        // the window by reference and is still read long after the call returns.
        m_context = std::make_unique<BillContext>(9, BillMode::Modify, id, list.isEmpty() ? QList<qint64>{id} : list, true);
        open(*m_context);
    }
    // Reads the component's session values again (as creating its class does).
    void reinitialise() { publishSession(); }
};

// The second save has to replace the effect of the first and not add to it. Steel starts at 10 in
// the main warehouse: after 2 are sent it is 8, and after the line becomes 3 it is 7, where a
// second posting on top would give 5.
TEST_F(EntryCommands, ASavedBillShowsItsStoredNumberAndStaysOnScreenForChanges)
{
    openNew();
    fillTransfer(2, 12);
    EXPECT_EQ(total(7), u"24.00"_s);
    save();
    EXPECT_EQ(messageTexts(), QStringList{Saved});
    ASSERT_EQ(bills(), 1);
    const int id = value(u"SELECT finterid FROM icstockbill"_s).toInt();
    // The save writes the new id into the window's context; that is what makes the next save a
    // change of this bill instead of a second bill.
    EXPECT_EQ(m_window->context().billId, id);
    EXPECT_EQ(control<QLineEdit>(u"txtBillNo"_s)->text(), value(u"SELECT fbillno FROM icstockbill"_s).toString());
    // The sending warehouse of a transfer is stored in fstockid2 and the receiving one in
    // fstockid1, the reverse of the order of the header boxes td(1) and td(2). So 200>201 reads
    // from main to site.
    EXPECT_EQ(value(u"SELECT fstockid2 || '>' || fstockid1 || '|' || frob || '|' || fdate FROM icstockbill"_s).toString(),
              u"200>201|0|2024-03-15"_s);
    EXPECT_EQ(lines(id), u"1:7:2.0:12.0:24.0"_s);
    EXPECT_EQ(stock(Steel, MainWarehouse), 8);
    EXPECT_EQ(stock(Steel, SiteWarehouse), 2);
    EXPECT_EQ(m_window->windowTitle(), u"修改仓库调拨单"_s);
    EXPECT_FALSE(m_window->isChanged());
    // Red or blue can be chosen while a bill is new; once it is stored its kind is fixed and both
    // actions are off.
    EXPECT_FALSE(action(u"Red"_s)->isEnabled());
    EXPECT_FALSE(action(u"Blue"_s)->isEnabled());

    // A line changed and saved again changes the same bill.
    typeCell(0, 5, u"3"_s);
    EXPECT_TRUE(m_window->isChanged());
    save();
    EXPECT_EQ(messageTexts(), QStringList{ChangeSaved});
    EXPECT_EQ(bills(), 1);
    EXPECT_EQ(lines(id), u"1:7:3.0:12.0:36.0"_s);
    EXPECT_EQ(stock(Steel, MainWarehouse), 7);
}

// After the save the window already shows the next, empty bill, so the saved one has to be looked
// for in the database. The number is the prefix, year and month of the date and a serial: the bill
// just saved took 0001, so the window offers DB24030002.
TEST_F(EntryCommands, WithSaveThenNewTheWindowStartsTheNextBill)
{
    openNew();
    action(u"MenuNewAfterSave"_s)->trigger();
    fillTransfer();
    save();
    EXPECT_EQ(bills(), 1);
    EXPECT_EQ(m_window->windowTitle(), u"新增仓库调拨单"_s);
    EXPECT_EQ(control<QLineEdit>(u"txtBillNo"_s)->text(), u"DB24030002"_s);
    EXPECT_EQ(cellText(0, 1), QString());
    EXPECT_EQ(total(5), QString());
    EXPECT_FALSE(m_window->isChanged());
}

// The checks run in an order that the test pins: the empty quantity is reported first, and the
// sending warehouse is asked for only when the lines are complete. The message counts rows from 1,
// so grid row 0 is 第1行, while column 5 keeps its grid number.
TEST_F(EntryCommands, ARefusedSaveKeepsTheWindowItsModeAndItsChanges)
{
    openNew();
    typeCombo(2, u"002"_s);
    typeCell(0, 1, u"01.007"_s);
    save();
    EXPECT_EQ(messageTexts(), QStringList{u"第1行第5列不能为空！"_s});
    EXPECT_EQ(grid()->currentRow(), 0);
    EXPECT_EQ(grid()->currentColumn(), 5);
    typeCell(0, 5, u"1"_s);
    save();
    EXPECT_EQ(messageTexts(), QStringList{u"调出仓库不能为空"_s});
    EXPECT_EQ(Dovrak::Testing::messages().messages().last().icon, MessageIcon::Warning);
    // The focus goes to the field to be filled, here td(1), the sending warehouse.
    EXPECT_TRUE(control<HeaderCombo>(u"td(1)"_s)->hasFocus());
    EXPECT_EQ(bills(), 0);
    EXPECT_TRUE(m_window->isChanged()) << "closing still asks";
    EXPECT_EQ(m_window->windowTitle(), u"新增仓库调拨单"_s);
}

// The refusal must come before anything is posted: the stock is still 10 and no bill exists.
// Correcting the one field and saving again then has to work with the lines typed before, which
// shows that the refusal left the window in a usable state.
TEST_F(EntryCommands, ATransferIntoTheWarehouseItComesFromIsRefusedAndNothingIsSaved)
{
    openNew();
    fillTransfer();
    typeCombo(2, u"001"_s);
    ASSERT_EQ(control<HeaderCombo>(u"td(2)"_s)->currentText(), u"主仓库"_s);
    save();
    ASSERT_EQ(messageTexts(), QStringList{u"调出仓库和调入仓库不能相同！"_s});
    EXPECT_EQ(Dovrak::Testing::messages().messages().last().icon, MessageIcon::Warning);
    EXPECT_TRUE(control<HeaderCombo>(u"td(2)"_s)->hasFocus()) << "the receiving warehouse is to be corrected";
    EXPECT_EQ(bills(), 0);
    EXPECT_EQ(stock(Steel, MainWarehouse), 10);
    EXPECT_TRUE(m_window->isChanged());
    EXPECT_EQ(cellText(0, 1), u"01.007"_s) << "the lines stay";

    typeCombo(2, u"002"_s);
    save();
    EXPECT_EQ(messageTexts(), QStringList{Saved});
    EXPECT_EQ(bills(), 1);
    EXPECT_EQ(stock(Steel, SiteWarehouse), 2);

    // A stored transfer changed to one warehouse is refused as well, and keeps what it stored.
    typeCombo(1, u"002"_s);
    // The header now reads 002 to 002. The stored row is read back as 200>201 and the receiving
    // stock as 2, so the refused change has neither rewritten the header nor taken back the
    // earlier posting.
    save();
    EXPECT_EQ(messageTexts(), QStringList{u"调出仓库和调入仓库不能相同！"_s});
    EXPECT_EQ(value(u"SELECT fstockid2 || '>' || fstockid1 FROM icstockbill"_s).toString(), u"200>201"_s);
    EXPECT_EQ(stock(Steel, SiteWarehouse), 2);
}

// The receiving warehouse is typed last and not left with Tab. Triggering an action moves no
// focus, so the save itself has to make the box take its code; typing into the lines after it
// would hide a save that forgets to.
TEST_F(EntryCommands, AHeaderCodeTypedWithoutLeavingTheFieldIsCheckedBeforeTheSave)
{
    openNew();
    typeCell(0, 1, u"01.007"_s);
    typeCell(0, 5, u"1"_s);
    typeCombo(1, u"001"_s);
    auto *combo = control<HeaderCombo>(u"td(2)"_s);
    combo->setFocus();
    typeKeys(u"002"_s);
    save();
    EXPECT_EQ(messageTexts(), QStringList{Saved});
    EXPECT_EQ(value(u"SELECT fstockid1 FROM icstockbill"_s).toInt(), SiteWarehouse);
}

// The change prompt before 新增, 复制 and closing.
struct PromptCase
{
    // Becomes part of the test's name, so it has to be unique among the cases and made of letters,
    // digits and underscores.
    const char *name;
    // The name of the action to trigger, except for "Exit", which the test turns into "MenuExit"
    // and judges by the window's visibility.
    const char *command;
    MessageAnswer answer;
    bool windowGoesOn; // the command went on
    // 1 only where the answer is Yes, since the changed bill is then saved before the command goes
    // on.
    int billsAfter;
};

// Joins the fixture's helpers with the cases below; each case is one command with one answer.
class ChangePrompt : public EntryCommands, public ::testing::WithParamInterface<PromptCase>
{ };

// Fills a bill so that there is something to lose, queues the answer, and triggers the command.
// The answer has to be queued before the trigger because the question is asked while the command
// runs.
TEST_P(ChangePrompt, AsksOnlyAboutAChangedBill)
{
    const PromptCase &c = GetParam();
    openNew();
    fillTransfer();
    Dovrak::Testing::messages().clear();
    Dovrak::Testing::messages().answerNext(c.answer);
    const QString command = QString::fromLatin1(c.command);
    if (command == u"Exit"_s)
        action(u"MenuExit"_s)->trigger();
    else
        action(command)->trigger();
    QCoreApplication::processEvents();
    // An ASSERT, because first() below must not be called on an empty list. Only the first message
    // is compared: with Yes, the save may add its own after the question.
    ASSERT_FALSE(messageTexts().isEmpty());
    EXPECT_EQ(messageTexts().first(), Changed);
    EXPECT_EQ(Dovrak::Testing::messages().messages().first().buttons, MessageButtons::YesNoCancel);
    EXPECT_EQ(bills(), c.billsAfter);
    if (command == u"Exit"_s) {
        // For closing, going on means that the window is no longer visible; for the other commands
        // it stays open and its content is judged instead.
        EXPECT_EQ(!m_window->isVisible(), c.windowGoesOn);
    } else if (c.windowGoesOn) {
        // These expectations fit New. A copy that goes on keeps the lines and counts as changed,
        // so a Copy case answered with Yes or No would need its own branch; the one Copy case here
        // is Cancel.
        EXPECT_EQ(cellText(0, 1), QString());
        EXPECT_FALSE(m_window->isChanged());
    } else {
        EXPECT_EQ(cellText(0, 1), u"01.007"_s) << "nothing typed is lost";
        EXPECT_TRUE(m_window->isChanged());
    }
}

// Cancel leaves the bill on screen and 0 bills stored, No drops it with 0 stored, and Yes stores
// it and gives 1.
INSTANTIATE_TEST_SUITE_P(Cases, ChangePrompt,
                         ::testing::Values(PromptCase{"new_no", "New", MessageAnswer::No, true, 0},
                                           PromptCase{"new_cancel", "New", MessageAnswer::Cancel, false, 0},
                                           PromptCase{"new_yes", "New", MessageAnswer::Yes, true, 1},
                                           PromptCase{"copy_cancel", "Copy", MessageAnswer::Cancel, false, 0},
                                           PromptCase{"close_cancel", "Exit", MessageAnswer::Cancel, false, 0},
                                           PromptCase{"close_no", "Exit", MessageAnswer::No, true, 0},
                                           PromptCase{"close_yes", "Exit", MessageAnswer::Yes, true, 1}),
                         [](const ::testing::TestParamInfo<PromptCase> &info) { return std::string(info.param.name); });

// Takes two kinds of header field in turn, a text box and the date box. New answered with No puts
// an unchanged bill in between, so that the second isChanged() can come from the date alone.
TEST_F(EntryCommands, AnyEditMarksTheBillChangedHeaderFieldsAndDateIncluded)
{
    openNew();
    EXPECT_FALSE(m_window->isChanged());
    control<QLineEdit>(u"teB(1)"_s)->setFocus();
    typeKeys(u"x"_s);
    EXPECT_TRUE(m_window->isChanged());
    Dovrak::Testing::messages().answerNext(MessageAnswer::No);
    action(u"New"_s)->trigger();
    EXPECT_EQ(messageTexts(), QStringList{Changed});
    EXPECT_FALSE(m_window->isChanged());
    control<QDateEdit>(u"thdate"_s)->setFocus();
    // The Up key steps the part of the date the cursor is in, so the date changes without a digit
    // being typed.
    press(Qt::Key_Up);
    EXPECT_TRUE(m_window->isChanged());
    Dovrak::Testing::messages().clear();
    Dovrak::Testing::messages().answerNext(MessageAnswer::No);
    close();
    EXPECT_EQ(messageTexts(), QStringList{Changed});
}

// A date typed whole into the bill's date box, after a click or a double-click, is the bill's date
// and gives its number; a text that is no date is refused when the bill is saved, and nothing is stored.
TEST_F(EntryCommands, ADateTypedWholeIsTheBillsDate)
{
    openNew();
    fillTransfer();
    auto *date = control<QDateEdit>(u"thdate"_s);
    // February 2024 ends on the 29th, so this text has the right shape but names no day. It is
    // refused by the save, and the focus returns to the date box.
    Dovrak::Testing::typeIntoDateBox(date, Dovrak::Testing::DateEntry::Click, u"2024-02-30"_s);
    save();
    EXPECT_EQ(messageTexts(), QStringList{u"日期格式不正确!"_s});
    EXPECT_EQ(bills(), 0);
    EXPECT_EQ(QApplication::focusWidget(), date);

    Dovrak::Testing::typeIntoDateBox(date, Dovrak::Testing::DateEntry::DoubleClick, u"2024-04-02"_s);
    // The number follows the date as soon as it is taken, before any save: the first transfer of
    // April is DB24040001.
    EXPECT_EQ(control<QLineEdit>(u"txtBillNo"_s)->text(), u"DB24040001"_s);
    save();
    EXPECT_EQ(messageTexts(), QStringList{Saved});
    EXPECT_EQ(
        value(u"SELECT fbillno || '|' || fdate FROM icstockbill WHERE finterid = ?"_s, {m_window->context().billId}).toString(),
        u"DB24040001|2024-04-02"_s);
}

// Two rules for the number. On a new bill it is worked out anew from the date, so moving to April
// and back to March leaves a March number. On a stored bill just the year and month follow the
// date and the serial stays: serial 0001 saved in March becomes DB24050001 in May.
TEST_F(EntryCommands, TheDateRefillsTheNumberAndAStoredBillKeepsItsSerial)
{
    openNew();
    control<QDateEdit>(u"thdate"_s)->setDate(QDate(2024, 4, 2));
    EXPECT_EQ(control<QLineEdit>(u"txtBillNo"_s)->text(), u"DB24040001"_s);
    control<QDateEdit>(u"thdate"_s)->setDate(QDate(2024, 3, 15));
    fillTransfer();
    save();
    // Another transfer takes a serial of its own after this bill was saved, so that keeping the
    // old serial is a choice the window has to make.
    storedTransfer({{Cement, 1}});
    control<QDateEdit>(u"thdate"_s)->setDate(QDate(2024, 5, 6));
    EXPECT_EQ(control<QLineEdit>(u"txtBillNo"_s)->text(), u"DB24050001"_s) << "its own serial, not the next";
    save();
    EXPECT_EQ(
        value(u"SELECT fbillno || '|' || fdate FROM icstockbill WHERE finterid = ?"_s, {m_window->context().billId}).toString(),
        u"DB24050001|2024-05-06"_s);
}

// Follows the sign through screen and store. The window shows 2.00 in red, while the line is
// stored as -2 with the amount 2 × 10 = -20 and frob 1. The copy is a new bill that stays red but
// may be switched, and New goes back to blue.
TEST_F(EntryCommands, ARedBillIsStoredNegatedShownPositiveAndItsCopyStaysRed)
{
    // Puts 5 steel into the receiving warehouse first. The red transfer takes 2 back from there
    // and leaves 3; without this the warehouse would fall below zero and the save would stop at
    // the negative stock list.
    storedTransfer({{Steel, 5}});
    openNew();
    fillTransfer(2, 10);
    action(u"Red"_s)->trigger();
    EXPECT_TRUE(control<QLabel>(u"ImgRed"_s)->isVisible());
    EXPECT_TRUE(action(u"Red"_s)->isChecked());
    EXPECT_EQ(grid()->palette().color(QPalette::Text), QColor(255, 0, 0));
    save();
    const int id = m_window->context().billId;
    EXPECT_EQ(lines(id), u"1:7:-2.0:10.0:-20.0"_s);
    EXPECT_EQ(value(u"SELECT frob FROM icstockbill WHERE finterid = ?"_s, {id}).toInt(), 1);
    EXPECT_EQ(stock(Steel, SiteWarehouse), 3) << "a red transfer takes back from the receiving warehouse";
    EXPECT_EQ(cellText(0, 5), u"2.00"_s);

    action(u"Copy"_s)->trigger();
    EXPECT_TRUE(action(u"Red"_s)->isChecked());
    EXPECT_TRUE(action(u"Red"_s)->isEnabled());
    EXPECT_TRUE(control<QLabel>(u"ImgRed"_s)->isVisible());
    EXPECT_TRUE(m_window->isChanged()) << "a copy asks before it is dropped";
    // The bill stored at the start and the red one hold the first two serials of March, so the
    // copy is offered the third.
    EXPECT_EQ(control<QLineEdit>(u"txtBillNo"_s)->text(), u"DB24030003"_s);
    Dovrak::Testing::messages().answerNext(MessageAnswer::No);
    action(u"New"_s)->trigger();
    EXPECT_FALSE(control<QLabel>(u"ImgRed"_s)->isVisible()) << "a new bill is blue";
    EXPECT_TRUE(action(u"Blue"_s)->isChecked());
    EXPECT_EQ(grid()->palette().color(QPalette::Text), QColor(0, 0, 0));
}

// The reverse way of the red bill's save: the stored negative figures are turned positive on
// loading, and the total is made from the turned figures, 2.00 and not -2.00. Loading fills the
// same cells as typing does, yet must not mark the bill changed.
TEST_F(EntryCommands, AStoredRedBillLoadsPositiveInRedAndKeepsItsKind)
{
    const int id = storedTransfer({{Steel, 2}}, true);
    openStored(id);
    EXPECT_EQ(m_window->windowTitle(), u"修改仓库调拨单"_s);
    EXPECT_EQ(cellText(0, 5), u"2.00"_s);
    EXPECT_EQ(cellText(0, 7), u"20.00"_s);
    EXPECT_EQ(total(5), u"2.00"_s);
    EXPECT_TRUE(control<QLabel>(u"ImgRed"_s)->isVisible());
    EXPECT_TRUE(action(u"Red"_s)->isChecked());
    EXPECT_FALSE(action(u"Red"_s)->isEnabled());
    EXPECT_FALSE(action(u"Blue"_s)->isEnabled());
    // The row carries the entry id of its stored line as its cell id. A row without one is saved
    // as a new line, so losing the id on loading would lose the tie to the stored line.
    EXPECT_EQ(grid()->sheetModel()->cellId(0, 0), value(u"SELECT fentryid FROM icstockbillentry"_s).toString());
    EXPECT_EQ(control<HeaderCombo>(u"td(1)"_s)->currentText(), u"主仓库"_s);
    EXPECT_EQ(control<HeaderCombo>(u"td(3)"_s)->storedValue(), u"0&**&&**&"_s) << "a field saved without a record";
    EXPECT_FALSE(m_window->isChanged());
}

// A stocktake takes no 红字, its lines carrying their sign: 退货 says how a loss or a gain taken back
// is entered, and the bill stays blue and is saved as typed. A stocktake stored red opens red with its
// lines as stored, and its copy is a blue stocktake of those lines. Stock stays a rebuild throughout.
TEST_F(EntryCommands, AStocktakeTakesNoRedAndTheCopyOfAStoredRedOneIsBlue)
{
    // Enters the stock on hand as the balance of period 1 before the stocktake moves it. The 10
    // steel are then part of the balance, and the 11 and 12 checked further down come from the
    // bills.
    exec(u"INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fstockid, fitemid, fqty, famount) "
         "SELECT 2024, 1, 0, fstockid, fitemid, fqty, famount FROM tblTimeStock"_s);
    // The stored colour of a bill: 0 is blue, 1 is red.
    const auto frob = [this](qint64 id) { return value(u"SELECT frob FROM icstockbill WHERE finterid = ?"_s, {id}).toInt(); };
    // A kind other than the transfer is initialised by the test itself before its window opens; 5
    // is the stocktake.
    BillComponent::of(5).initialise();
    openNew(5);
    typeCombo(1, u"001"_s);
    typeCell(0, 1, u"01.007"_s);
    typeCell(0, 5, u"1"_s);
    Dovrak::Testing::messages().clear();
    // The command is refused with a message, and the checked states, the label and the text colour
    // all have to go back to blue, since a trigger may already have toggled the action.
    action(u"Red"_s)->trigger();
    EXPECT_EQ(messageTexts(), QStringList{u"盘点单不能录入红字：盘盈录正数，盘亏或冲回盘盈录负数！"_s});
    EXPECT_FALSE(control<QLabel>(u"ImgRed"_s)->isVisible());
    EXPECT_FALSE(action(u"Red"_s)->isChecked());
    EXPECT_TRUE(action(u"Blue"_s)->isChecked());
    EXPECT_EQ(grid()->palette().color(QPalette::Text), QColor(0, 0, 0));
    save();
    ASSERT_EQ(messageTexts(), QStringList{Saved});
    const qint64 stored = m_window->context().billId;
    EXPECT_EQ(frob(stored), 0);
    EXPECT_EQ(stock(Steel, MainWarehouse), 11) << "a gain of 1";
    EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(m_db));
    close();

    // The window gives no way to enter a red stocktake, so the stored one is made red in the
    // table. Its line keeps the quantity 1.
    exec(u"UPDATE icstockbill SET frob = 1 WHERE finterid = ?"_s, {stored});
    m_context = std::make_unique<BillContext>(5, BillMode::Modify, stored, QList<qint64>{stored}, true);
    open(*m_context);
    EXPECT_TRUE(control<QLabel>(u"ImgRed"_s)->isVisible());
    // Unlike a transfer, a red stocktake is not turned on loading: the stored 1 is shown as 1.00,
    // where the turn would show -1.00.
    EXPECT_EQ(cellText(0, 5), u"1.00"_s) << "as stored";
    action(u"Copy"_s)->trigger();
    EXPECT_FALSE(control<QLabel>(u"ImgRed"_s)->isVisible());
    EXPECT_TRUE(action(u"Blue"_s)->isChecked());
    EXPECT_EQ(cellText(0, 5), u"1.00"_s);
    save();
    ASSERT_EQ(messageTexts(), QStringList{Saved});
    const qint64 copied = m_window->context().billId;
    EXPECT_NE(copied, stored);
    EXPECT_EQ(frob(copied), 0);
    EXPECT_EQ(lines(int(copied)), u"1:7:1.0:10.0:10.0"_s);
    // 11 from the first stocktake plus the copied gain of 1. Had the red mark been carried over as
    // a sign, the copy would have brought the stock down to 10.
    EXPECT_EQ(stock(Steel, MainWarehouse), 12) << "the copy moves stock as the stored bill did";
    EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(m_db));
}

// Adds a column of system type 8 to the transfer's layout and passes a value through load and
// save. 0.17 is shown as 17.00, that is × 100, and has to be divided by 100 on the way back. Just
// the quantity is typed over, so the rate that is written is the one the window loaded.
TEST_F(EntryCommands, ARateIsShownAsPerCentAndStoredBackAsTheFraction)
{
    exec(u"INSERT INTO tblBillInfoEntry (ftypeid, fCol, fcaption, fFieldName, fType, fNumberDec, fIsRed, fSystemTypeId, "
         u"fIsInsert) "
         "VALUES (9, 10, '税率', 'famountTax', 2, 2, 0, 8, 1)"_s);
    // The view of the bill kind is built from the layout rows, so it has to be rebuilt after a
    // column is added and before the bill is opened.
    ASSERT_TRUE(Schema::rebuildBillView(m_db, 9).ok());
    const int id = storedTransfer({{Steel, 2}});
    exec(u"UPDATE icstockbillentry SET famountTax = 0.17"_s);
    openStored(id);
    EXPECT_EQ(cellText(0, 10), u"17.00"_s);
    typeCell(0, 5, u"3"_s);
    save();
    EXPECT_EQ(messageTexts(), QStringList{ChangeSaved});
    EXPECT_DOUBLE_EQ(value(u"SELECT famountTax FROM icstockbillentry"_s).toDouble(), 0.17)
        << "divided back, not multiplied again";
}

// A checked bill is shown but locked, with the date box as the one header field here that stays
// enabled. The copy is a new, unchecked bill: the lock, the checker's name and the entry ids of
// the lines are all gone, and saving it leaves two bills.
TEST_F(EntryCommands, ACheckedBillLoadsLockedAndACopyOfItIsEditable)
{
    const int id = storedTransfer({{Steel, 2}}, false, true);
    openStored(id);
    EXPECT_TRUE(control<QLabel>(u"ImgCheck"_s)->isVisible());
    EXPECT_FALSE(control<HeaderCombo>(u"td(1)"_s)->isEnabled());
    EXPECT_FALSE(control<QLineEdit>(u"teB(1)"_s)->isEnabled());
    EXPECT_TRUE(grid()->isReadOnly());
    EXPECT_TRUE(control<QDateEdit>(u"thdate"_s)->isEnabled());
    EXPECT_FALSE(action(u"InsertRow"_s)->isEnabled());
    EXPECT_EQ(control<QLineEdit>(u"txtChecker"_s)->text(), u"管理员"_s);
    // The row commands do nothing, without a question.
    action(u"MenuInsertRow"_s)->setEnabled(true);
    // Qt 6 ignores a trigger on an action that was disabled explicitly, so the action is enabled
    // by hand first. What is tested is the guard inside the command, which has to stop before the
    // question.
    action(u"MenuInsertRow"_s)->trigger();
    EXPECT_TRUE(messageTexts().isEmpty());

    action(u"Copy"_s)->trigger();
    EXPECT_FALSE(control<QLabel>(u"ImgCheck"_s)->isVisible());
    EXPECT_TRUE(control<HeaderCombo>(u"td(1)"_s)->isEnabled());
    EXPECT_FALSE(grid()->isReadOnly());
    EXPECT_EQ(control<QLineEdit>(u"txtChecker"_s)->text(), QString());
    EXPECT_EQ(grid()->sheetModel()->cellId(0, 0), QString()) << "its lines are new lines";
    save();
    EXPECT_EQ(bills(), 2);
    // Looks at the bill that is not the original: the copy is stored with status 0, so the check
    // is not handed on.
    EXPECT_EQ(value(u"SELECT fstatus FROM icstockbill WHERE finterid <> ?"_s, {id}).toInt(), 0);
}

// Cancelling does not lock the grid, so a change can be typed; the save is what refuses it. The
// refused change still counts, which is why Copy asks and gets a No before it goes on, and the
// copy is no longer cancelled.
TEST_F(EntryCommands, ACancelledBillSaysSoAndItsChangeIsRefused)
{
    const int id = storedTransfer({{Steel, 2}});
    exec(u"UPDATE icstockbill SET fcancellation = 1 WHERE finterid = ?"_s, {id});
    openStored(id);
    EXPECT_TRUE(control<QLabel>(u"ImgCancel"_s)->isVisible());
    EXPECT_FALSE(grid()->isReadOnly()) << "only a checked bill is locked";
    typeCell(0, 5, u"1"_s);
    save();
    EXPECT_EQ(messageTexts(), QStringList{u"该单据已经作废,不能修改,操作不成功！"_s});
    EXPECT_TRUE(m_window->isChanged());
    Dovrak::Testing::messages().answerNext(MessageAnswer::No);
    action(u"Copy"_s)->trigger();
    EXPECT_FALSE(control<QLabel>(u"ImgCancel"_s)->isVisible());
}

TEST_F(EntryCommands, CopyOptionsEmptyTheHeaderAndTheLines)
{
    const int id = storedTransfer({{Steel, 2}});
    openStored(id);
    // The two menu entries are options that are switched here and take effect at the next copy:
    // one empties the header, the other the lines. Even a copy emptied by both counts as changed.
    action(u"MenuBillHead"_s)->trigger();
    action(u"MenuBillEntry"_s)->trigger();
    action(u"Copy"_s)->trigger();
    EXPECT_EQ(control<HeaderCombo>(u"td(1)"_s)->currentText(), QString());
    EXPECT_EQ(cellText(0, 1), QString());
    EXPECT_EQ(total(5), QString());
    EXPECT_TRUE(m_window->isChanged());
}

// Three stages on one window: an unsaved bill is sent back to be saved, a saved one is refused to
// a user without the right, and then it is checked. The check locks the window at once, without a
// reload, and stores the status together with the id of the checker.
TEST_F(EntryCommands, CheckingNeedsASavedBillAndTheRight)
{
    openNew();
    action(u"Check"_s)->trigger();
    EXPECT_EQ(messageTexts(), QStringList{u"请先保存单据!"_s});
    fillTransfer();
    save();
    // With user type 0 the rights list decides, and ",D01," does not include checking. Below, type
    // 1 passes with the same list, so that type is not held to it.
    session().userType = 0;
    session().rights = u",D01,"_s;
    Dovrak::Testing::messages().clear();
    action(u"Check"_s)->trigger();
    EXPECT_EQ(messageTexts(), QStringList{u"您无此权限！请与系统管理员联系"_s});
    session().userType = 1;
    Dovrak::Testing::messages().clear();
    action(u"Check"_s)->trigger();
    EXPECT_EQ(messageTexts(), QStringList{u"审核成功!"_s});
    EXPECT_TRUE(control<QLabel>(u"ImgCheck"_s)->isVisible());
    EXPECT_TRUE(grid()->isReadOnly());
    EXPECT_FALSE(control<HeaderCombo>(u"td(2)"_s)->isEnabled());
    EXPECT_FALSE(action(u"DeleteRow"_s)->isEnabled());
    EXPECT_EQ(control<QLineEdit>(u"txtChecker"_s)->text(), u"管理员"_s);
    EXPECT_EQ(value(u"SELECT fstatus || '|' || fchecker FROM icstockbill"_s).toString(), u"1|1"_s);
}

// Steel is in row 0 and cement in row 1. The insertion pushes cement down to row 2 and the
// deletion brings it back, with a total of 2 + 1 = 3; copying the steel row makes it 2 + 2 + 1 =
// 5. A No to the question has to leave the rows as they are.
TEST_F(EntryCommands, RowsAreInsertedDeletedAndCopiedAfterTheQuestion)
{
    openNew();
    fillTransfer(2, 10);
    typeCell(1, 1, u"01.008"_s);
    typeCell(1, 5, u"1"_s);
    moveTo(1, 5);
    Dovrak::Testing::messages().clear();
    Dovrak::Testing::messages().answerNext(MessageAnswer::No);
    action(u"InsertRow"_s)->trigger();
    EXPECT_EQ(messageTexts(), QStringList{u"确定要插入吗?"_s});
    EXPECT_EQ(cellText(1, 1), u"01.008"_s);
    Dovrak::Testing::messages().answerNext(MessageAnswer::Yes);
    action(u"InsertRow"_s)->trigger();
    EXPECT_EQ(cellText(1, 1), QString());
    EXPECT_EQ(cellText(2, 1), u"01.008"_s);
    EXPECT_EQ(grid()->currentRow(), 1);
    // Asks the model for the record behind the cell. Shifting the visible text alone would leave
    // the wrong item id to be saved with the row.
    EXPECT_EQ(m_window->model().cell(2, 1).record.id, 8);
    Dovrak::Testing::messages().answerNext(MessageAnswer::Yes);
    action(u"DeleteRow"_s)->trigger();
    EXPECT_EQ(cellText(1, 1), u"01.008"_s);
    EXPECT_EQ(total(5), u"3.00"_s);

    moveTo(0, 5);
    action(u"MenuCopyRow"_s)->trigger();
    EXPECT_EQ(cellText(0, 1), u"01.007"_s);
    EXPECT_EQ(cellText(1, 1), u"01.007"_s);
    EXPECT_EQ(cellText(2, 1), u"01.008"_s);
    EXPECT_EQ(total(5), u"5.00"_s);
    save();
    EXPECT_EQ(lines(m_window->context().billId), u"1:7:2.0:10.0:20.0,2:7:2.0:10.0:20.0,3:8:1.0:4.0:4.0"_s);
}

// The copy takes the current row with no entry id, and the stored line moves down and keeps its id
// 2. On saving, the copy gets the next id, 3, while its place stays second, so the lines read 1,
// 3, 2. Had the id been copied as well, two rows would claim the same stored line.
TEST_F(EntryCommands, ACopiedRowOfAStoredBillIsSavedAsANewLine)
{
    const int id = storedTransfer({{Steel, 2}, {Cement, 1}});
    openStored(id);
    moveTo(1, 5);
    action(u"MenuCopyRow"_s)->trigger();
    EXPECT_EQ(grid()->sheetModel()->cellId(1, 0), QString());
    EXPECT_EQ(grid()->sheetModel()->cellId(2, 0), u"2"_s);
    save();
    EXPECT_EQ(lines(id), u"1:7:2.0:10.0:20.0,3:8:1.0:10.0:10.0,2:8:1.0:10.0:10.0"_s);
}

// 设置锁定列 with the input box.
struct LockCase
{
    const char *name;
    QString answer;
    // The count of frozen columns in the grid, which is one more than the number typed, as grid
    // column 0 is frozen with them: 3 gives 4. Typing 0 freezes none.
    int frozen;
};

// Each case answers the input box once, starting from a window that has 2 columns frozen.
class LockColumns : public EntryCommands, public ::testing::WithParamInterface<LockCase>
{ };

TEST_P(LockColumns, FreezesOnlyAWholeNumberInsideTheGrid)
{
    // The setting is kept per bill kind, 9 being the transfer. The stored 1 freezes 2 columns on
    // opening, and this is the value that a refused answer has to leave in place.
    SetIniS(u"BillMainLockCols"_s, u"Lock9"_s, u"1"_s);
    openNew();
    QString asked;
    QString proposed;
    // Set up before the trigger, because the box has to be answered while the command is still
    // running. The texts are copied out and compared afterwards.
    whenOpen<QInputDialog>([&](QInputDialog *box) {
        asked = box->labelText();
        proposed = box->textValue();
        box->setTextValue(GetParam().answer);
        box->accept();
    });
    action(u"MenuLockCols"_s)->trigger();
    EXPECT_EQ(asked, u"请输入锁定列数(整型)"_s);
    EXPECT_EQ(proposed, u"1"_s);
    EXPECT_EQ(grid()->frozenColumns(), GetParam().frozen);
    close();
    // Read after the window has closed. The setting holds the typed number, so it is the frozen
    // count less one: 4 frozen is stored as "3", and a refused answer leaves "1". No frozen column
    // is stored as "0", since less one would give -1.
    EXPECT_EQ(GetIniS(u"BillMainLockCols"_s, u"Lock9"_s, u"x"_s),
              GetParam().frozen == 0 ? u"0"_s : QString::number(GetParam().frozen - 1));
}

// The cases that expect 2 are refused answers: a number as large as the grid, text, a negative
// number and an empty box. "2.5" is taken as 2 and so freezes 3 columns.
INSTANTIATE_TEST_SUITE_P(Cases, LockColumns,
                         ::testing::Values(LockCase{"three", u"3"_s, 4}, LockCase{"zero_unfreezes", u"0"_s, 0},
                                           LockCase{"all_columns_change_nothing", u"14"_s, 2}, LockCase{"text", u"abc"_s, 2},
                                           LockCase{"negative", u"-1"_s, 2}, LockCase{"empty", QString(), 2},
                                           LockCase{"rounded", u"2.5"_s, 3}),
                         [](const ::testing::TestParamInfo<LockCase> &info) { return std::string(info.param.name); });

// The bill is still unsaved when the user without the right asks for the preview, so both reasons
// to refuse apply at that moment. Getting the message about the right shows which one is tested
// first.
TEST_F(EntryCommands, PrintingNeedsTheRightAndASavedBill)
{
    openNew();
    action(u"Print"_s)->trigger();
    EXPECT_EQ(messageTexts(), QStringList{u"请选保存单据!"_s});
    session().userType = 0;
    session().rights = u",D01,"_s;
    Dovrak::Testing::messages().clear();
    action(u"Preview"_s)->trigger();
    EXPECT_EQ(messageTexts(), QStringList{u"您无此权限！请与系统管理员联系"_s}) << "the right first";
    session().userType = 1;
    fillTransfer();
    save();
    Dovrak::Testing::messages().clear();
    // Starts as false, so a preview that never opens fails the test even though no message was
    // shown either.
    bool previewed = false;
    whenOpen<Print::PrintPreviewWindow>([&](Print::PrintPreviewWindow *preview) {
        previewed = true;
        preview->reject();
    });
    action(u"Preview"_s)->trigger();
    EXPECT_TRUE(previewed) << "a saved bill is previewed";
    EXPECT_TRUE(messageTexts().isEmpty()) << qPrintable(messageTexts().join(u'\n'));
}

// Starts in the middle of a list of three, where all four walk commands are enabled, and goes to
// each end, where two of them are switched off. Leaving a changed bill asks first: Cancel stays on
// the third bill with the typed 4, and No moves on and leaves the stored 3.
TEST_F(EntryCommands, TheWindowWalksTheListItCameFromAndAsksBeforeDroppingChanges)
{
    const int first = storedTransfer({{Steel, 1}});
    const int second = storedTransfer({{Steel, 2}, {Cement, 1}});
    const int third = storedTransfer({{Cement, 3}});
    openStored(second, {first, second, third});
    for (const char *key : {"First", "Back", "Next", "End"}) {
        EXPECT_TRUE(action(QString::fromLatin1(key))->isVisible()) << key;
        EXPECT_TRUE(action(QString::fromLatin1(key))->isEnabled()) << key;
    }
    EXPECT_EQ(cellText(1, 1), u"01.008"_s);
    action(u"Next"_s)->trigger();
    EXPECT_EQ(m_window->context().billId, third);
    EXPECT_EQ(cellText(0, 1), u"01.008"_s);
    // The bill before had two lines and this one has a single line. A row left standing would be
    // taken for a line of this bill at the next save, and the cell id left with it would name
    // another bill's line.
    EXPECT_EQ(cellText(1, 1), QString()) << "the rows below the lines are emptied";
    EXPECT_EQ(grid()->sheetModel()->cellId(1, 0), QString());
    EXPECT_FALSE(action(u"Next"_s)->isEnabled());
    EXPECT_FALSE(action(u"End"_s)->isEnabled());
    EXPECT_TRUE(action(u"Back"_s)->isEnabled());

    typeCell(0, 5, u"4"_s);
    Dovrak::Testing::messages().clear();
    Dovrak::Testing::messages().answerNext(MessageAnswer::Cancel);
    action(u"First"_s)->trigger();
    EXPECT_EQ(messageTexts(), QStringList{Changed});
    EXPECT_EQ(m_window->context().billId, third);
    EXPECT_EQ(cellText(0, 5), u"4.00"_s);
    Dovrak::Testing::messages().answerNext(MessageAnswer::No);
    action(u"First"_s)->trigger();
    EXPECT_EQ(m_window->context().billId, first);
    EXPECT_FALSE(action(u"First"_s)->isEnabled());
    EXPECT_FALSE(action(u"Back"_s)->isEnabled());
    EXPECT_EQ(value(u"SELECT fqty FROM icstockbillentry WHERE finterid = ?"_s, {third}).toDouble(), 3) << "No dropped the change";
}

// With one bill the first and the last are the same, so both ends of the walk are reached at once.
TEST_F(EntryCommands, AListOfOneBillDisablesTheWholeWalk)
{
    const int id = storedTransfer({{Steel, 1}});
    openStored(id);
    for (const char *key : {"First", "Back", "Next", "End"})
        EXPECT_FALSE(action(QString::fromLatin1(key))->isEnabled()) << key;
}

// The list names a bill that is deleted before the window reaches it. After the failed load the
// window must not be able to save, because what it still shows no longer belongs to a bill it has
// loaded: the toolbar is hidden, the menu's save is off, and closing asks nothing.
TEST_F(EntryCommands, ABillThatCannotBeLoadedLeavesNothingToSave)
{
    const int id = storedTransfer({{Steel, 1}});
    const int gone = storedTransfer({{Cement, 1}});
    exec(u"DELETE FROM icstockbillentry WHERE finterid = ?"_s, {gone});
    exec(u"DELETE FROM icstockbill WHERE finterid = ?"_s, {gone});
    openStored(id, {id, gone});
    typeCell(0, 5, u"5"_s);
    Dovrak::Testing::messages().answerNext(MessageAnswer::No);
    action(u"Next"_s)->trigger();
    EXPECT_TRUE(messageTexts().contains(u"数据读取错误!"_s));
    EXPECT_TRUE(control<QToolBar>(u"Toolbar1"_s)->isHidden());
    EXPECT_EQ(m_window->context().billId, id) << "the context names the bill still shown";
    EXPECT_FALSE(action(u"MenuSave"_s)->isEnabled());
    action(u"MenuSave"_s)->trigger();
    // The stored quantity is still 1: neither the typed 5, dropped with No, nor the save triggered
    // after the failure has reached it.
    EXPECT_EQ(value(u"SELECT fqty FROM icstockbillentry WHERE finterid = ?"_s, {id}).toDouble(), 1);
    Dovrak::Testing::messages().clear();
    close();
    EXPECT_TRUE(messageTexts().isEmpty()) << "nothing left to ask about";
    EXPECT_FALSE(m_window);

    // Opened on a bill that is gone: the empty window without its commands.
    m_context = std::make_unique<BillContext>(9, BillMode::Modify, gone);
    open(*m_context);
    EXPECT_TRUE(control<QToolBar>(u"Toolbar1"_s)->isHidden());
    EXPECT_EQ(cellText(0, 1), QString());
    // Typing still works in the empty window, and the total follows it. A failed load that left
    // the totals switched off would show nothing here.
    typeCell(0, 1, u"01.007"_s);
    typeCell(0, 5, u"2"_s);
    EXPECT_EQ(total(5), u"2.00"_s) << "the totals are not frozen";
}

// Sends 12 where 10 are in stock. Closing the list gives up the save with nothing written and
// without a message; continuing lets the same bill be saved and the stock go to -2. The list is
// asked again at the second save, since the first left no trace of an answer.
TEST_F(EntryCommands, ATransferThatWouldDriveTheSendingWarehouseNegativeAsksFirst)
{
    openNew();
    fillTransfer(12, 10);
    QStringList listed;
    bool continueShown = false;
    whenOpen<frmTip>([&](frmTip *tip) {
        EXPECT_EQ(tip->windowTitle(), u"负库存提示"_s);
        ListGridModel *rows = tip->grid()->listModel();
        for (int column = 0; column < 7; ++column)
            listed.append(rows->text(0, column));
        continueShown = !tip->findChild<QPushButton *>(u"cmdContinue"_s)->isHidden();
        tip->cmdClose_Click();
    });
    save();
    // After code, name, model and unit come the quantity of the bill, the stock it would leave,
    // and the stock on hand: 10 - 12 = -2.
    EXPECT_EQ(listed, (QStringList{u"01.007"_s, u"螺纹钢"_s, u"HRB400"_s, u"吨"_s, u"12.00"_s, u"-2.00"_s, u"10.00"_s}));
    EXPECT_TRUE(continueShown);
    EXPECT_TRUE(messageTexts().isEmpty()) << "the list was the message";
    EXPECT_EQ(bills(), 0);
    EXPECT_EQ(stock(Steel, MainWarehouse), 10);
    EXPECT_TRUE(m_window->isChanged());
    EXPECT_EQ(m_window->windowTitle(), u"新增仓库调拨单"_s);

    whenOpen<frmTip>([](frmTip *tip) { tip->cmdContinue_Click(); });
    save();
    EXPECT_EQ(messageTexts(), QStringList{Saved});
    EXPECT_EQ(stock(Steel, MainWarehouse), -2);
}

// If the save kept a transaction open while the list waits for an answer, the update made inside
// the handler would run into its lock. That lock could not be released meanwhile, as the save goes
// on only when the handler returns, so the wait is cut to 200 ms and the update would fail instead
// of hanging the test.
TEST_F(EntryCommands, WhileTheNegativeStockListIsOpenOtherWritersAreNotHeldUp)
{
    openNew();
    fillTransfer(12, 10);
    // Another writer on a connection of its own, waiting no longer than a moment for the lock.
    exec(u"PRAGMA busy_timeout = 200"_s);
    // Begins as a failure with its own text, so that a list that never opens is reported as such
    // and not taken for a successful write.
    Status written = Status::failure(u"the list was not shown"_s);
    whenOpen<frmTip>([&](frmTip *tip) {
        written = Db::execute(m_db, u"UPDATE icitem SET fmodel = 'P.O 52.5' WHERE fitemid = ?"_s, {Cement});
        tip->cmdContinue_Click();
    });
    save();
    EXPECT_TRUE(written.ok()) << qPrintable(written.error());
    EXPECT_EQ(messageTexts(), QStringList{Saved});
    EXPECT_EQ(stock(Steel, MainWarehouse), -2);
    EXPECT_EQ(value(u"SELECT fmodel FROM icitem WHERE fitemid = ?"_s, {Cement}).toString(), u"P.O 52.5"_s);
}

// Two copies of the same stored bill are changed in turn. The one saved second was loaded before
// the other's save, so it has to be refused; otherwise it would silently put 3 over the other
// user's 4.
TEST_F(EntryCommands, ABillSavedByAnotherUserSinceItWasOpenedIsNotOverwritten)
{
    const int id = storedTransfer({{Steel, 2}});
    openStored(id);
    typeCell(0, 5, u"3"_s);

    // Another user opens the same bill and saves 4 before this window saves.
    BillModel theirs(*readEntryLayout(m_db, 9));
    // A context of its own, apart from the one the window uses, so that the other user's save
    // leaves no mark on what the window knows about the bill.
    BillContext context(9, BillMode::Modify, id, {id}, true);
    ASSERT_TRUE(theirs.load(m_db, context).ok());
    theirs.setCell(0, 5, Bills::BillCell::number(4));
    // The amount is set along with the quantity, at the price of 10: 4 × 10 = 40.
    theirs.setCell(0, 7, Bills::BillCell::number(40));
    SaveOptions options;
    options.operatorId = 1;
    options.year = 2024;
    options.period = 3;
    BillEngine engine(m_db);
    const Result<SavedBill> saved = theirs.save(engine, context, options);
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());

    save();
    EXPECT_EQ(messageTexts(), QStringList{u"单据已经被其他用户修改，请重新打开！"_s});
    EXPECT_EQ(Dovrak::Testing::messages().messages().last().icon, MessageIcon::Warning);
    EXPECT_EQ(Dovrak::Testing::rowsText(m_db, u"SELECT fqty FROM icstockbillentry WHERE finterid = ?"_s, {id}), u"4.0"_s)
        << "the other user's save is kept";
    // 10 less the 4 of the other user's save; the refused 3 has not been posted.
    EXPECT_EQ(stock(Steel, MainWarehouse), 6);
    EXPECT_EQ(cellText(0, 5), u"3.00"_s) << "the typed work stays in the window";
    EXPECT_TRUE(m_window->isChanged());
    EXPECT_EQ(m_window->windowTitle(), u"修改仓库调拨单"_s);
}

// With gYXFKC set to 1 the list is shown for information only: its button to continue is hidden,
// and closing it leaves no bill stored.
TEST_F(EntryCommands, WhenNegativeStockIsRefusedThereIsNoWayToContinue)
{
    session().gYXFKC = 1;
    reinitialise();
    openNew();
    fillTransfer(12, 10);
    // Begins as true, the opposite of what is expected, so the test also fails if the list does
    // not open.
    bool continueShown = true;
    whenOpen<frmTip>([&](frmTip *tip) {
        continueShown = tip->findChild<QPushButton *>(u"cmdContinue"_s)->isVisible();
        tip->cmdClose_Click();
    });
    save();
    EXPECT_FALSE(continueShown);
    EXPECT_EQ(bills(), 0);
}

// A stored transfer cut after its receiving warehouse issued most of it: the change lowers that
// warehouse below zero, and where negative stock is refused the save is refused with the list
// naming it, and nothing is written.
TEST_F(EntryCommands, AChangeThatTakesTheReceivingWarehouseBelowZeroIsRefused)
{
    // The stock is brought into place in steps: the transfer moves all 10 steel to the site, and
    // the issue takes 8 of them, which leaves 2. Cutting the transfer to 5 would take 5 back from
    // the site and leave 2 - 5 = -3.
    session().gYXFKC = 1;
    reinitialise();
    const qint64 id = storedTransfer({{Steel, 10}});
    BillEngine engine(m_db);
    BillDraft issue;
    issue.billType = 3;
    issue.date = QDate(2024, 3, 6);
    issue.headerFields = {{u"fstockid1"_s, SiteWarehouse}};
    issue.lineColumns = {u"fitemid"_s, u"fqty"_s, u"famount"_s};
    // The values follow the order of lineColumns: item, quantity, amount. 8 is below the 10 on
    // hand, so the issue itself raises no question about negative stock.
    issue.lines.append({0, {Steel, 8.0, 80.0}});
    SaveOptions options;
    options.operatorId = 1;
    ASSERT_TRUE(engine.insertBill(issue, options).ok());
    const QString stored = lines(int(id));

    openStored(id);
    typeCell(0, 5, u"5"_s);
    QStringList listed;
    bool continueShown = true;
    whenOpen<frmTip>([&](frmTip *tip) {
        ListGridModel *rows = tip->grid()->listModel();
        for (int column = 0; column < 7; ++column)
            listed.append(rows->text(0, column));
        continueShown = !tip->findChild<QPushButton *>(u"cmdContinue"_s)->isHidden();
        tip->cmdClose_Click();
    });
    save();
    // The figures are those of the site warehouse: the new quantity 5, the -3 it would leave, and
    // the 2 on hand. The sending warehouse would gain from the change and is not what the save
    // stops at.
    EXPECT_EQ(listed, (QStringList{u"01.007"_s, u"螺纹钢"_s, u"HRB400"_s, u"吨"_s, u"5.00"_s, u"-3.00"_s, u"2.00"_s}));
    EXPECT_FALSE(continueShown);
    EXPECT_TRUE(messageTexts().isEmpty()) << "the list was the message";
    EXPECT_EQ(lines(int(id)), stored);
    EXPECT_EQ(stock(Steel, SiteWarehouse), 2);
    EXPECT_EQ(stock(Steel, MainWarehouse), 0);
    EXPECT_TRUE(m_window->isChanged()) << "the typed work stays in the window";
}

// Uses the characters that end a text in SQL or act as wildcards in a pattern: quotes, per cent
// and underscore. Header text and line text are stored by separate columns, so both are tried, and
// each has to come back character for character.
TEST_F(EntryCommands, TypedTextIsStoredAsTyped)
{
    openNew();
    fillTransfer();
    control<QLineEdit>(u"teB(1)"_s)->setFocus();
    typeKeys(u"it's 100%"_s);
    typeCell(0, 9, u"O'Neil_5% \"x\""_s);
    save();
    EXPECT_EQ(value(u"SELECT fexplanation FROM icstockbill"_s).toString(), u"it's 100%"_s);
    EXPECT_EQ(value(u"SELECT fmemory FROM icstockbillentry"_s).toString(), u"O'Neil_5% \"x\""_s);
}

// With gIsUpdateBillNo set to 1 the number box can be edited, and what it holds is what is stored.
// An emptied box is refused instead of being filled in again, and a typed number such as DB-7 need
// not follow the pattern of prefix, month and serial.
TEST_F(EntryCommands, TypedBillNumbersAreRequiredAndEditable)
{
    session().gIsUpdateBillNo = 1;
    reinitialise();
    openNew();
    auto *number = control<QLineEdit>(u"txtBillNo"_s);
    EXPECT_FALSE(number->isReadOnly());
    fillTransfer();
    number->selectAll();
    number->setFocus();
    press(Qt::Key_Delete);
    save();
    EXPECT_EQ(messageTexts(), QStringList{u"请输入单据编号!"_s});
    number->setFocus();
    typeKeys(u"DB-7"_s);
    save();
    EXPECT_EQ(messageTexts(), QStringList{Saved});
    EXPECT_EQ(value(u"SELECT fbillno FROM icstockbill"_s).toString(), u"DB-7"_s);
}

// A typed number that another bill has: a new receipt or stocktake is refused with the
// exclamation, a new issue or transfer with the critical icon; a stored bill of any kind changed to
// another bill's number is refused with the critical icon, and nothing is written.
struct ClashCase
{
    const char *name;
    int billType;
    // Applies to the new bill alone; a stored bill changed to a taken number gets the error icon
    // in all the cases.
    MessageIcon newBillIcon;
};

// Runs each bill kind through the same two clashes. It builds its bills through the engine rather
// than the window, so that the numbers to collide with do not depend on the part being tested.
class NumberClash : public EntryWindowTest, public ::testing::WithParamInterface<ClashCase>
{
protected:
    // A bill of the case's kind stored through the engine, numbered `billNo`: one line of steel.
    int storedBill(const QString &billNo)
    {
        BillEngine engine(m_db);
        BillDraft draft;
        draft.billType = GetParam().billType;
        draft.date = QDate(2024, 3, 5);
        draft.billNo = billNo;
        draft.headerFields = {{u"fstockid1"_s, MainWarehouse}};
        // A kind that also moves stock in a second warehouse needs both fields, with fstockid2 as
        // the sending one; the others keep their single warehouse in fstockid1.
        if (billKind(draft.billType).billType.signStock2 != 0)
            draft.headerFields = {{u"fstockid2"_s, MainWarehouse}, {u"fstockid1"_s, SiteWarehouse}};
        draft.lineColumns = {u"fitemid"_s, u"fqty"_s, u"fprice"_s, u"famount"_s};
        draft.lines.append({0, {Steel, 1.0, 10.0, 10.0}});
        SaveOptions options;
        options.operatorId = 1;
        options.year = 2024;
        options.period = 3;
        options.typedNumbers = true;
        // Answers a warning about negative stock with yes, so that preparing the bills does not
        // stop at it.
        const Result<SavedBill> saved = engine.insertBill(draft, options, [](const NegativeStockWarning &) { return true; });
        EXPECT_TRUE(saved.ok()) << qPrintable(saved.error());
        // GoogleTest's ASSERT macros cannot be used in a function that returns a value, so a
        // failure is recorded by the EXPECT above and 0 is returned for the id.
        return saved ? saved->interId : 0;
    }
    // One text of all the bills with their numbers and all the lines with item and quantity, in a
    // fixed order. Two equal snapshots mean that no bill or line was added or removed and no
    // number or quantity changed.
    QString snapshot()
    {
        const Dovrak::Testing::StoredTextJoin join{u":"_s, u","_s};
        return Dovrak::Testing::rowsText(m_db, u"SELECT finterid, fbillno FROM icstockbill ORDER BY finterid"_s, {}, join) + u'|'
            + Dovrak::Testing::rowsText(
                   m_db, u"SELECT finterid, fitemid, fqty FROM icstockbillentry ORDER BY finterid, fentryid"_s, {}, join);
    }
    // Empties the box before typing, since the window has already put a number into it and the
    // typed one would otherwise be mixed with it.
    void typeNumber(const QString &number)
    {
        auto *box = control<QLineEdit>(u"txtBillNo"_s);
        box->setFocus();
        box->selectAll();
        press(Qt::Key_Delete);
        typeKeys(number);
    }
    void save()
    {
        Dovrak::Testing::messages().clear();
        action(u"Save"_s)->trigger();
        QCoreApplication::processEvents();
    }
};

// First a stored bill is given the other's number, then a new bill is given a number already in
// use, and the snapshot has to stay the same through both. The session values are published before
// the kind is initialised and the window opened, so that the number box can be typed into.
TEST_P(NumberClash, IsRefusedWithTheIconOfItsCase)
{
    const int type = GetParam().billType;
    // Only the warehouses are required, so that the number is what the save stops at.
    exec(u"UPDATE tblBillInfo SET fCanNull = 1 WHERE fFieldName NOT IN ('fstockid1', 'fstockid2')"_s);
    session().gIsUpdateBillNo = 1;
    publishSession();
    BillComponent::of(type).initialise();
    // Its id is not needed, only that NO-1 is taken; the second bill is the one opened and
    // renumbered.
    storedBill(u"NO-1"_s);
    const int second = storedBill(u"NO-2"_s);
    const QString before = snapshot();

    m_context = std::make_unique<BillContext>(type, BillMode::Modify, second, QList<qint64>{second}, true);
    open(*m_context);
    typeNumber(u"NO-1"_s);
    save();
    const QList<Message> &changed = Dovrak::Testing::messages().messages();
    ASSERT_EQ(changed.size(), 1) << qPrintable(messageTexts().join(u'|'));
    EXPECT_EQ(changed.first().text, u"编号不能重复!"_s);
    EXPECT_EQ(changed.first().icon, MessageIcon::Error);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(control<QLineEdit>(u"txtBillNo"_s)->text(), u"NO-1"_s) << "the typed number stays to be corrected";
    // The refused number still counts as a change, so closing asks; No drops it, and the old
    // window is gone before the next one opens.
    Dovrak::Testing::messages().answerNext(MessageAnswer::No);
    m_window->reject();
    m_window.reset();

    openNew(type);
    typeCombo(1, u"001"_s);
    if (billKind(type).billType.signStock2 != 0)
        typeCombo(2, u"002"_s);
    typeCell(0, 1, u"01.007"_s);
    typeCell(0, 5, u"1"_s);
    typeCell(0, 6, u"10"_s);
    typeNumber(u"NO-2"_s);
    save();
    const QList<Message> &added = Dovrak::Testing::messages().messages();
    ASSERT_EQ(added.size(), 1) << qPrintable(messageTexts().join(u'|'));
    // The wording differs between the two ways: a new bill is told 单据编号, a changed one 编号. A
    // shared constant for both would be wrong.
    EXPECT_EQ(added.first().text, u"单据编号不能重复!"_s);
    EXPECT_EQ(added.first().icon, GetParam().newBillIcon);
    EXPECT_EQ(snapshot(), before);
}

// Receipt and stocktake expect the warning icon for a new bill, issue and transfer the error icon.
// The numbers are the bill types, as used for BillComponent::of.
INSTANTIATE_TEST_SUITE_P(Kinds, NumberClash,
                         ::testing::Values(ClashCase{"receipt", 1, MessageIcon::Warning},
                                           ClashCase{"issue", 3, MessageIcon::Error},
                                           ClashCase{"stocktake", 5, MessageIcon::Warning},
                                           ClashCase{"transfer", 9, MessageIcon::Error}),
                         [](const ::testing::TestParamInfo<ClashCase> &info) { return std::string(info.param.name); });

// A second window of another kind is opened beside the transfer being typed. Neither the typed
// lines nor the id given by the save may show up in it, which would happen if the windows shared a
// model or a context.
TEST_F(EntryCommands, SeveralKindsAreOpenAtOnceEachWithItsOwnBill)
{
    openNew();
    fillTransfer();
    BillComponent::of(3).initialise();
    // Declared before the window that is given it, so it is destroyed after that window at the end
    // of the test.
    BillContext issueContext(3);
    frmMainBill issue(issueContext);
    EXPECT_EQ(issue.windowTitle(), u"新增"_s + BillComponent::of(3).billName());
    EXPECT_EQ(issue.findChild<QLabel *>(u"ImgRed"_s)->text(), u"红字"_s);
    EXPECT_EQ(issue.model().cell(0, 1).text(), QString());
    EXPECT_EQ(m_window->model().cell(0, 1).text(), u"01.007"_s);
    save();
    // Still 0, as the issue has not been saved, while the transfer's own context has received its
    // id.
    EXPECT_EQ(issueContext.billId, 0);
    EXPECT_GT(m_window->context().billId, 0);
    Dovrak::Testing::messages().answerNext(MessageAnswer::No);
    issue.reject();
}

} // namespace
