// The period work's commands as the user meets them from the main window: questions, rights,
// messages, what moves after a success and what stays after a failure.

#include "main/windows/period/frmuncheckbill.h"
#include "main/windows/period/periodcommands.h"
#include "main/windows/period/periodwindows.h"

#include "common/db/query.h"
#include "common/db/systeminfo.h"
#include "common/platform/clock.h"
#include "common/platform/settingsstore.h"
#include "common/session/sessionsettings.h"
#include "common/ui/filedialogs.h"
#include "common/ui/listgrid.h"
#include "main/core/accountsets/backuprestore.h"
#include "main/core/accountsets/tests/testfiles.h"
#include "main/core/login.h"
#include "main/core/programdb.h"
#include "main/windows/frmmain.h"
#include "main/windows/programwindows.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/modal.h"
#include "testsupport/storedtext.h"
#include "testsupport/testenvironment.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSqlDatabase>
#include <QTest>
#include <QTimer>

using namespace Dovrak;
using namespace Dovrak::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// Each test starts from the same four bills, with March 2024 as the current period and the clock
// set to May 2024. Commands are run through the main window's actions, and mostly the whole list
// of messages is compared, so a question too many fails a test just as a missing one does.
class PeriodCommandsTest : public AccountSetTest
{
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        // The fixture's own stock rows are removed first, because the expected sums and bill lists
        // below are worked out from the rows inserted here and nothing else.
        exec(u"DELETE FROM icstockbillentry"_s);
        exec(u"DELETE FROM icstockbill"_s);
        exec(u"DELETE FROM tblStockbal"_s);
        exec(u"DELETE FROM tblTimeStock"_s);
        // Rows 4 and 5 make March 2024 the current period. Rows 1 and 2 set the start period,
        // February 2024, and a reverse close that would go back beyond it is refused.
        for (const auto &[row, value] : {std::pair{1, u"2024"_s}, std::pair{2, u"2"_s}, std::pair{4, u"2024"_s},
                                         std::pair{5, u"3"_s}, std::pair{14, u"1"_s}})
            setSystemInfo(m_path, row, value);
        // Received in February and March, one issue in March; a bill of May still to check.
        bill(1, 1, u"2024-02-10"_s, 1, 10, 100);
        // The expected figures come from these quantities. March alone moves 5 - 4 = 1, which is
        // what a close of March must carry over. The bills of all months together give 10 + 5 - 4
        // + 1 = 12, which is what a rebuild of the current stock must give.
        bill(2, 1, u"2024-03-05"_s, 1, 5, 60);
        bill(3, 3, u"2024-03-06"_s, 1, 4, 40);
        bill(4, 1, u"2024-05-06"_s, 0, 1, 1, u"RK-5"_s);
        logIn(u"管理员"_s);
        installPeriodWindows();
        // The clock stands two months after the current period. That tells apart what follows the
        // calendar (the unaudited list finds the bill of May) from what follows the period (the
        // close works on March).
        Clock::setNow(QDateTime(QDate(2024, 5, 20), QTime(9, 0)));
        // Messages recorded during the preparation are dropped, since the tests compare the list
        // from its first entry.
        messages().clear();
    }
    void TearDown() override
    {
        // A test may end with the list window still open, and the window is found through a global
        // accessor. Deleting it here keeps the next test from meeting it, and it happens before
        // the connection is closed.
        if (frmUnCheckBill *window = PeriodCommands::openUnCheckBillWindow())
            delete window;
        // The viewer and the chooser installed by a test are lambdas that hold references to its
        // local variables. They must be taken out again, or a later call would reach variables
        // that no longer exist.
        PeriodCommands::setBillViewer({});
        FileDialogs::setChooser({});
        Clock::reset();
        ProgramWindows::clear();
        closeDB();
        AccountSetTest::TearDown();
    }
    // Writes a bill with a single line, for item 7 in stock place 10. The quantity is stored
    // positive whatever the type; the direction comes from the type, where 1 adds to the stock and
    // 3 takes from it. Without a number the bill gets one from its id, so id 3 becomes "B3".
    void bill(int id, int type, const QString &date, int status, double qty, double amount, const QString &no = {})
    {
        exec(u"INSERT INTO icstockbill (finterid, fbillno, ftrantype, fdate, fstatus, fstockid1) VALUES (?, ?, ?, ?, ?, 10)"_s,
             {id, no.isEmpty() ? u"B%1"_s.arg(id) : no, type, date, status});
        exec(u"INSERT INTO icstockbillentry (finterid, fentryid, fitemid, funitid, fqty, famount) VALUES (?, 1, 7, 1, ?, ?)"_s,
             {id, qty, amount});
    }
    // Logs the user in with an empty password and makes the result the current session. A failed
    // ASSERT leaves this helper only, before the empty result is used; the function that called it
    // carries on.
    void logIn(const QString &user)
    {
        const Result<Session> login = Login::checkLogin(m_path, user, QString(), Session());
        ASSERT_TRUE(login.ok()) << qPrintable(login.error());
        Login::startSession(*login);
    }
    QString text(const QString &sql) const { return value(sql).toString(); }
    // The period as the settings store has it, read separately from the session so that a command
    // which updates one and forgets the other is noticed.
    QString settingsPeriod() const
    {
        return SettingsStore::get(SessionSettings::App, SessionSettings::SectionSetup, u"gCurrentYear"_s) + u'/'
            + SettingsStore::get(SessionSettings::App, SessionSettings::SectionSetup, u"gCurrentPeriod"_s);
    }
    // The session's period, the settings' period and the status panel, as one text.
    QString periodShown(const frmMain &main) const
    {
        // The first two calls fill %1 and %2. The last one fills %3 and %4 in one go, so a percent
        // sign in the settings text would not be taken for a place. After a close of March the
        // result is "2024/4 2024/4 2024年第4期".
        return u"%1/%2 %3 %4"_s.arg(session().gCurrentYear)
            .arg(session().gCurrentPeriod)
            .arg(settingsPeriod(), main.statusPanel(3));
    }
    // One group per balance row, in the order year/period/type/quantity, with a space between
    // rows; a table without rows gives an empty string. "2024/3/2/1.0" is the closing row (type 2)
    // of March with quantity 1, and type 1 marks the opening row of a period.
    QString balances() const
    {
        return rowsText(m_db, u"SELECT fyear, fperiod, ftypeid, fqty FROM tblStockbal ORDER BY fyear, fperiod, ftypeid"_s, {},
                        {u"/"_s, u" "_s});
    }
};

// Runs the same command three times: declined, failing in the database, and successful. The stock
// row of 999 cannot come from the bills, so its presence or absence shows whether the table was
// rebuilt.
TEST_F(PeriodCommandsTest, AdjustTimeStockRebuildsAfterTheQuestionAndKeepsTheOldStockOnFailure)
{
    frmMain main;
    exec(u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES (7, 10, 999, 999)"_s);
    // The answer has to be queued before the action is triggered, because the question is put and
    // answered inside trigger().
    messages().answerNext(MessageAnswer::No);
    main.action(ProgramWindows::AdjustTimeStock)->trigger();
    EXPECT_EQ(messages().texts(), QStringList{PeriodCommands::MsgAskAdjust});
    EXPECT_EQ(rowsText(m_db, u"SELECT fqty FROM tblTimeStock"_s), u"999.0"_s);

    // The trigger makes the database refuse every new stock row. The old row can then survive only
    // if the command undoes whatever it did to the table before the insert failed.
    exec(u"CREATE TRIGGER refuse BEFORE INSERT ON tblTimeStock BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"_s);
    messages().clear();
    messages().answerNext(MessageAnswer::Yes);
    main.action(ProgramWindows::AdjustTimeStock)->trigger();
    // ASSERT rather than EXPECT, since the next lines read the second message and must not run
    // when there is none.
    ASSERT_EQ(messages().messages().size(), 2);
    EXPECT_TRUE(messages().messages().at(1).text.contains(u"refused by the test"_s));
    EXPECT_EQ(messages().messages().at(1).icon, MessageIcon::Error);
    EXPECT_EQ(rowsText(m_db, u"SELECT fqty FROM tblTimeStock"_s), u"999.0"_s);

    exec(u"DROP TRIGGER refuse"_s);
    messages().clear();
    messages().answerNext(MessageAnswer::Yes);
    main.action(ProgramWindows::AdjustTimeStock)->trigger();
    EXPECT_EQ(messages().texts(), (QStringList{PeriodCommands::MsgAskAdjust, PeriodCommands::MsgAdjusted}));
    // 10 + 5 - 4 + 1 (the unchecked bill counts): 12 at 10, amount 100 + 60 - 40 + 1.
    EXPECT_EQ(rowsText(m_db, u"SELECT fitemid, fstockid, fqty, famount FROM tblTimeStock"_s), u"7|10|12.0|121.0"_s);
}

// Follows the period through a declined close, a failed close, a successful one and three reverse
// closes. Each stage builds on the state the one before it left: March, then April, March again,
// February, and at last a refusal in February.
TEST_F(PeriodCommandsTest, CloseAndReverseCloseMoveTheSessionOnlyAfterTheCommit)
{
    frmMain main;
    // Session, settings and status panel are taken together before anything runs, so that one
    // comparison after the failure covers all three.
    const QString before = periodShown(main);

    messages().answerNext(MessageAnswer::No);
    main.action(ProgramWindows::CloseStock)->trigger();
    EXPECT_EQ(messages().texts(), QStringList{PeriodCommands::MsgAskClose});
    EXPECT_EQ(balances(), QString());

    // A failure inside the transaction: nothing moves.
    exec(u"CREATE TRIGGER refuse BEFORE INSERT ON tblSystemInfo WHEN NEW.ftypeid = 5 "
         "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"_s);
    messages().clear();
    messages().answerNext(MessageAnswer::Yes);
    main.action(ProgramWindows::CloseStock)->trigger();
    ASSERT_EQ(messages().messages().size(), 2);
    EXPECT_TRUE(messages().messages().at(1).text.contains(u"refused by the test"_s));
    // The refused write is the one of the new period itself. Session, settings and panel must
    // still show March, which fails if any of them is moved on before the database has accepted
    // the change.
    EXPECT_EQ(periodShown(main), before);
    // Balance rows written in the same transaction must be gone with it. Rows left behind would
    // belong to a close that did not take place.
    EXPECT_EQ(balances(), QString());
    EXPECT_EQ(text(u"SELECT fvalue FROM tblSystemInfo WHERE ftypeid = 5"_s), u"3"_s);
    exec(u"DROP TRIGGER refuse"_s);

    messages().clear();
    messages().answerNext(MessageAnswer::Yes);
    main.action(ProgramWindows::CloseStock)->trigger();
    EXPECT_EQ(messages().texts(), (QStringList{PeriodCommands::MsgAskClose, PeriodCommands::MsgClosed}));
    EXPECT_EQ(periodShown(main), u"2024/4 2024/4 2024年第4期"_s);
    // The close writes March's closing row and April's opening row with the same quantity, 5 - 4 =
    // 1. February's receipt of 10 is not in it, because no opening balance for March was stored,
    // and the unchecked bill of May lies outside the month.
    EXPECT_EQ(balances(), u"2024/3/2/1.0 2024/4/1/1.0"_s);

    messages().clear();
    messages().answerNext(MessageAnswer::Yes);
    main.action(ProgramWindows::UnCloseStock)->trigger();
    EXPECT_EQ(messages().texts(), (QStringList{PeriodCommands::MsgAskUnClose, PeriodCommands::MsgUnClosed}));
    EXPECT_EQ(periodShown(main), u"2024/3 2024/3 2024年第3期"_s);
    // The reverse close takes away both rows the close had written, the closing row of March and
    // the opening row of April.
    EXPECT_EQ(balances(), QString());

    // Back in the start period the reverse close is refused.
    messages().clear();
    messages().answerNext(MessageAnswer::Yes);
    main.action(ProgramWindows::UnCloseStock)->trigger();
    // This second reverse close still succeeds although there are no balance rows left to remove;
    // it moves the period from March to February. The refusal comes with the third attempt, when
    // the start period is reached.
    EXPECT_EQ(messages().texts(), (QStringList{PeriodCommands::MsgAskUnClose, PeriodCommands::MsgUnClosed}));
    messages().clear();
    messages().answerNext(MessageAnswer::Yes);
    main.action(ProgramWindows::UnCloseStock)->trigger();
    EXPECT_EQ(messages().texts(), (QStringList{PeriodCommands::MsgAskUnClose, Period::MsgStartPeriod}));
    EXPECT_EQ(periodShown(main), u"2024/2 2024/2 2024年第2期"_s);
}

// Covers the two conditions that stop the commands before the user is asked anything. In neither
// case may the confirmation question appear or the stored period change.
TEST_F(PeriodCommandsTest, CloseNeedsTheEndOfInitialisationAndTheRight)
{
    addUser(m_path, u"李四"_s, QString(), {u"W05"_s});
    // A second login replaces the administrator's session from SetUp, so the command checks the
    // rights of this user, who holds W05 alone.
    logIn(u"李四"_s);
    frmMain main;
    main.action(ProgramWindows::CloseStock)->trigger();
    EXPECT_EQ(messages().texts(), QStringList{MsgNoRight});

    // Set in the session directly, with the user still lacking the right to close. The message
    // about the initialisation therefore shows that this check comes before the one for the right.
    session().gIsInit = 0;
    messages().clear();
    main.action(ProgramWindows::CloseStock)->trigger();
    main.action(ProgramWindows::UnCloseStock)->trigger();
    EXPECT_EQ(messages().texts(),
              (QStringList{PeriodCommands::MsgNotInitialisedClose, PeriodCommands::MsgNotInitialisedUnClose}));
    EXPECT_EQ(text(u"SELECT fvalue FROM tblSystemInfo WHERE ftypeid = 5"_s), u"3"_s);
}

// The viewer is replaced by a recorder, so the test sees which bill ids the window asks for
// without a bill window being opened.
TEST_F(PeriodCommandsTest, TheUnauditedListOpensTheCurrentBillAndIsFilledAgainOnTheNextRun)
{
    frmMain main;
    QList<qint64> opened;
    PeriodCommands::setBillViewer([&opened](QWidget *, qint64 billId) { opened.append(billId); });
    main.action(ProgramWindows::UnCheckBill)->trigger();
    frmUnCheckBill *window = PeriodCommands::openUnCheckBillWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), u"本月未审核的单据"_s);
    EXPECT_TRUE(window->isMaximized() || window->windowState().testFlag(Qt::WindowMaximized));
    auto *grid = window->findChild<ListGrid *>(u"vsf1"_s);
    ASSERT_NE(grid, nullptr);
    // Of the four bills only number 4 qualifies: it is dated in May, the month of the clock, and
    // has status 0. The other three have status 1 and lie in earlier months.
    ASSERT_EQ(grid->listModel()->rowCount(), 1);
    EXPECT_EQ(grid->listModel()->text(0, 4), u"RK-5"_s);
    EXPECT_EQ(grid->listModel()->headerData(3, Qt::Horizontal).toString(), u"单据类型"_s);
    // The first three columns hold data the user does not see. The visible ones start at index 3
    // with the bill type, followed by the bill number at index 4.
    for (int column = 0; column < 3; ++column)
        EXPECT_TRUE(grid->isColumnHidden(column)) << column;

    window->findChild<QAction *>(u"MenuSeekBill"_s)->trigger();
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    // The id appears twice because the bill was asked for in two ways, once by the menu entry and
    // once by the Return key in the grid. Both must lead to bill 4.
    EXPECT_EQ(opened, (QList<qint64>{4, 4}));

    // Run again: the same window, listed again, not twice.
    main.action(ProgramWindows::UnCheckBill)->trigger();
    // The same pointer shows that the open window was used again, and the row count of 1 that the
    // old rows were cleared before the list was filled.
    EXPECT_EQ(PeriodCommands::openUnCheckBillWindow(), window);
    EXPECT_EQ(grid->listModel()->rowCount(), 1);

    // A month without unaudited bills: opening does nothing.
    Clock::setNow(QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
    main.action(ProgramWindows::UnCheckBill)->trigger();
    // Moving the clock to June is enough to empty the list on the next run, since bill 4 belongs
    // to May. The window stays open without rows.
    EXPECT_EQ(grid->listModel()->rowCount(), 0);
    window->findChild<QAction *>(u"MenuSeekBill"_s)->trigger();
    // Still the two calls from before: without a current row the menu entry must not call the
    // viewer, neither with an old id nor with an empty one.
    EXPECT_EQ(opened.size(), 2);

    window->findChild<QAction *>(u"Exit"_s)->trigger();
    flushDeletes();
    EXPECT_EQ(PeriodCommands::openUnCheckBillWindow(), nullptr);
}

// No viewer is installed here, so this test goes through the program's default one, which the test
// before it had replaced.
TEST_F(PeriodCommandsTest, TheUnauditedListOpensTheBillInTheViewer)
{
    frmMain main;
    main.action(ProgramWindows::UnCheckBill)->trigger();
    frmUnCheckBill *window = PeriodCommands::openUnCheckBillWindow();
    ASSERT_NE(window, nullptr);
    QString opened;
    // Has to be set up before the action is triggered. The bill window is modal, so trigger() does
    // not return until something closes it, and this callback does so after noting the window's
    // name.
    whenOpen<QDialog>([&opened](QDialog *viewer) {
        opened = viewer->objectName();
        viewer->reject();
    });
    window->findChild<QAction *>(u"MenuSeekBill"_s)->trigger();
    EXPECT_EQ(opened, u"frmMainBill1"_s);
}

TEST_F(PeriodCommandsTest, TheUnauditedListNeedsTheRight)
{
    addUser(m_path, u"李四"_s, QString(), {u"W04"_s});
    logIn(u"李四"_s);
    frmMain main;
    main.action(ProgramWindows::UnCheckBill)->trigger();
    EXPECT_EQ(messages().texts(), QStringList{MsgNoRight});
    // The right is checked before the window is created; a refusal must not leave an empty list
    // window behind.
    EXPECT_EQ(PeriodCommands::openUnCheckBillWindow(), nullptr);
}

// Goes through the ways out of the command in the order the user meets them: the question, the
// file dialog, the choice of the open set and the question about replacing a file. The full run
// comes last because it deletes bills.
TEST_F(PeriodCommandsTest, CarryForwardCopiesTheSetThenDeletesWhatLiesBeforeThePeriod)
{
    frmMain main;
    const QString panel = main.statusPanel(1);
    const QString target = QFileInfo(m_path).absolutePath() + u"/2024backup.kxb"_s;
    QList<FileDialogs::Request> requests;
    QString answer;
    // The chooser captures by reference, so each later assignment to answer changes what the next
    // dialog returns. While answer is empty it stands for a cancelled dialog.
    FileDialogs::setChooser([&](const FileDialogs::Request &request) {
        requests.append(request);
        return answer;
    });
    // No, then a cancelled dialog: nothing happens.
    messages().answerNext(MessageAnswer::No);
    main.action(ProgramWindows::ExportData)->trigger();
    messages().answerNext(MessageAnswer::Yes);
    main.action(ProgramWindows::ExportData)->trigger();
    EXPECT_EQ(messages().texts(), (QStringList{PeriodCommands::MsgAskCarryForward, PeriodCommands::MsgAskCarryForward}));
    // One request for two runs: the run answered with No must end before the file dialog is
    // reached.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].title, u"账套结转"_s);
    EXPECT_EQ(requests[0].fileName, u"2024backup.kxb"_s);
    EXPECT_FALSE(QFile::exists(target));

    // The open account set itself is refused.
    answer = m_path;
    messages().clear();
    messages().answerNext(MessageAnswer::Yes);
    main.action(ProgramWindows::ExportData)->trigger();
    EXPECT_EQ(messages().texts(), (QStringList{PeriodCommands::MsgAskCarryForward, PeriodCommands::MsgOpenSetChosen}));

    // An existing file not replaced stays as it was.
    answer = target;
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    messages().clear();
    messages().answerNext(MessageAnswer::Yes);
    messages().answerNext(MessageAnswer::No);
    main.action(ProgramWindows::ExportData)->trigger();
    EXPECT_EQ(messages().texts(), (QStringList{PeriodCommands::MsgAskCarryForward, FileDialogs::MsgReplaceFile}));
    // Three bytes are the length of "old", so the file was neither emptied nor overwritten when
    // the user kept it.
    EXPECT_EQ(QFileInfo(target).size(), 3);

    // Close February first, so that its bill is summed in the opening rows of March.
    exec(u"UPDATE tblSystemInfo SET fvalue = '2' WHERE ftypeid = 5"_s);
    // Both rows carry bill 1, quantity 10 and amount 100: once as the closing balance of February
    // and once as the opening balance of March. With the opening row in place the bill can be
    // deleted without changing the stock.
    exec(u"INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fstockid, fitemid, funitid, fqty, famount, famounttax) "
         "VALUES (2024, 2, 2, 10, 7, 1, 10, 100, 0), (2024, 3, 1, 10, 7, 1, 10, 100, 0)"_s);
    exec(u"UPDATE tblSystemInfo SET fvalue = '3' WHERE ftypeid = 5"_s);
    messages().clear();
    messages().answerNext(MessageAnswer::Yes);
    messages().answerNext(MessageAnswer::Yes);
    main.action(ProgramWindows::ExportData)->trigger();
    EXPECT_EQ(messages().texts(),
              (QStringList{PeriodCommands::MsgAskCarryForward, FileDialogs::MsgReplaceFile, PeriodCommands::MsgCarriedForward}));
    // Bill 1 of 10 February lies before the current period and is gone. The bills of March and May
    // stay, the unchecked one included.
    EXPECT_EQ(text(u"SELECT group_concat(finterid) FROM (SELECT finterid FROM icstockbill ORDER BY finterid)"_s), u"2,3,4"_s);
    // February's closing row goes with its bill, while March's opening row stays because the stock
    // is now calculated from it.
    EXPECT_EQ(balances(), u"2024/3/1/10.0"_s);
    // The command shows its own text in this panel while it works and has to put the former text
    // back at the end.
    EXPECT_EQ(main.statusPanel(1), panel);
    // The copy holds the set as it was.
    EXPECT_EQ(queryText(target, u"SELECT group_concat(finterid) FROM (SELECT finterid FROM icstockbill ORDER BY finterid)"_s),
              u"1,2,3,4"_s);
    EXPECT_EQ(queryText(target, u"SELECT count(*) FROM tblSystemInfo WHERE ftypeid = 46"_s), u"0"_s);
}

// The command deletes from the open set, so another program using the set must stop it before the
// copy, and the set must be found unchanged.
TEST_F(PeriodCommandsTest, CarryForwardIsRefusedWhileAnotherProgramHasTheSetOpen)
{
    exec(u"INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fstockid, fitemid, funitid, fqty, famount, famounttax) "
         "VALUES (2024, 2, 2, 10, 7, 1, 10, 100, 0), (2024, 3, 1, 10, 7, 1, 10, 100, 0)"_s);
    frmMain main;
    const QString target = QFileInfo(m_path).absolutePath() + u"/2024backup.kxb"_s;
    FileDialogs::setChooser([&](const FileDialogs::Request &) { return target; });
    const QString bills = u"SELECT group_concat(finterid) FROM (SELECT finterid FROM icstockbill ORDER BY finterid)"_s;

    OtherProcess other;
    // The other process has to report "ready" before the command is triggered. Otherwise the
    // command might run before the set is held, and the test would pass or fail by chance.
    ASSERT_EQ(startSetHolder(other, {u"hold"_s, m_path}), u"ready"_s);
    messages().answerNext(MessageAnswer::Yes);
    main.action(ProgramWindows::ExportData)->trigger();
    EXPECT_EQ(messages().texts(), (QStringList{PeriodCommands::MsgAskCarryForward, AccountSets::MsgInUseBackup}));
    EXPECT_EQ(messages().messages().last().icon, MessageIcon::Warning);
    EXPECT_FALSE(QFile::exists(target)) << "no copy is made";
    EXPECT_EQ(text(bills), u"1,2,3,4"_s);
    EXPECT_EQ(balances(), u"2024/2/2/10.0 2024/3/1/10.0"_s);
    EXPECT_EQ(text(u"SELECT count(*) FROM tblSystemInfo WHERE ftypeid IN (46, 47)"_s), u"0"_s);

    // Once the other program has let go, the same command goes ahead.
    ASSERT_EQ(other.finish(), 0);
    messages().clear();
    // One answer is enough this time: the refused run left no file at the target, so there is no
    // question about replacing it.
    messages().answerNext(MessageAnswer::Yes);
    main.action(ProgramWindows::ExportData)->trigger();
    EXPECT_EQ(messages().texts(), (QStringList{PeriodCommands::MsgAskCarryForward, PeriodCommands::MsgCarriedForward}));
    EXPECT_EQ(text(bills), u"2,3,4"_s);
    EXPECT_EQ(queryText(target, bills), u"1,2,3,4"_s);
}

TEST_F(PeriodCommandsTest, CarryForwardKeepsTheHourglassAndTheStatusTextPaintedWhileItDeletes)
{
    // February's bill closed into March, and enough old lines that the deletes span several rounds of
    // painting (a repaint asked for in one round is drawn in the next): pairs of a receipt and an issue
    // of February that cancel out, so that the stock stays as it is.
    exec(u"INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fstockid, fitemid, funitid, fqty, famount, famounttax) "
         "VALUES (2024, 2, 2, 10, 7, 1, 10, 100, 0), (2024, 3, 1, 10, 7, 1, 10, 100, 0)"_s);
    // A single transaction around the 6,000 bills and 60,000 lines. Without it SQLite would commit
    // each insert by itself, which would make the preparation very slow.
    exec(u"BEGIN"_s);
    for (int id = 100; id < 6100; ++id) {
        // Even ids become receipts (type 1) and odd ids issues (type 3), 3,000 of each. With ten
        // lines of quantity 1 per bill, every pair adds 10 and takes 10 away.
        exec(u"INSERT INTO icstockbill (finterid, fbillno, ftrantype, fdate, fstatus, fstockid1) "
             "VALUES (?, ?, ?, '2024-02-20', 1, 10)"_s,
             {id, u"P%1"_s.arg(id), id % 2 == 0 ? 1 : 3});
        for (int entry = 1; entry <= 10; ++entry)
            exec(u"INSERT INTO icstockbillentry (finterid, fentryid, fitemid, funitid, fqty, famount) "
                 "VALUES (?, ?, 7, 1, 1, 10)"_s,
                 {id, entry});
    }
    exec(u"COMMIT"_s);

    frmMain main;
    // The window must be visible, since Qt sends no paint events to a hidden one and the second
    // counter would stay at 0.
    main.show();
    const QString target = QFileInfo(m_path).absolutePath() + u"/painted.kxb"_s;
    FileDialogs::setChooser([&](const FileDialogs::Request &) { return target; });
    // Looks in now and then: whether events are handled while the copy exists and the deletes run,
    // with the hourglass up and the status text shown.
    int seenDuringTheWork = 0;
    int repaintsDuringTheWork = 0;
    QTimer look;
    look.setInterval(2);
    QObject::connect(&look, &QTimer::timeout, &main, [&] {
        // The existing target marks the time from the copy onwards. The cursor is tested for null
        // before its shape is read, because there is no override cursor outside the work.
        const bool working = QFile::exists(target) && QApplication::overrideCursor()
            && QApplication::overrideCursor()->shape() == Qt::WaitCursor
            && main.statusPanel(1) == PeriodCommands::MsgCarryingForward;
        if (working) {
            ++seenDuringTheWork;
            // Asks for a repaint without painting at once. It is drawn only when the command lets
            // events through again, so a counted paint proves a further round of event handling.
            main.update();
        }
    });
    struct PaintCounter : QObject
    {
        int *count = nullptr;
        const QString *target = nullptr;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && QFile::exists(*target) && QApplication::overrideCursor())
                ++*count;
            // False passes the event on, so the window is still painted while the filter counts.
            return false;
        }
    } painted;
    painted.count = &repaintsDuringTheWork;
    painted.target = &target;
    main.installEventFilter(&painted);
    look.start();
    messages().answerNext(MessageAnswer::Yes);
    main.action(ProgramWindows::ExportData)->trigger();
    look.stop();
    main.removeEventFilter(&painted);

    EXPECT_EQ(messages().texts(), (QStringList{PeriodCommands::MsgAskCarryForward, PeriodCommands::MsgCarriedForward}));
    EXPECT_EQ(text(u"SELECT count(*) FROM icstockbill WHERE fdate < '2024-03-01'"_s), u"0"_s);
    EXPECT_GT(seenDuringTheWork, 0) << "nothing was handled while the old bills were deleted";
    EXPECT_GT(repaintsDuringTheWork, 0) << "the main window was not painted during the work";
    // Null means that every override cursor set during the work was taken back; one left over
    // would keep the hourglass on the whole program.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
