/*
 * Tests the program from start to end: the check for a running copy, login and repeated login, the
 * frame and settings that result, and the stock warning list shown after login. A test prepares an
 * account set, registers what the coming windows should do, and then calls startProgram, which
 * returns once login and warning list are done. The warning tests write items and stock by SQL and
 * compare the list's rows as text. The run mode and the frame outlive a test body, so the fixture
 * resets the one before each test and closes the other after it.
 */
#include "main/core/programdb.h"
#include "main/core/stockwarningmodel.h"
#include "main/windows/frmlogin.h"
#include "main/windows/frmmain.h"
#include "main/windows/frmnotice.h"
#include "main/windows/mdimain.h"
#include "main/windows/mdlmain.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/cellfit.h"
#include "testsupport/modal.h"

#include "common/platform/profile.h"
#include "common/platform/settingsstore.h"
#include "common/platform/singleinstance.h"
#include "common/session/session.h"

#include "testsupport/testenvironment.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <initializer_list>

using namespace Dovrak;
using namespace Dovrak::Testing;
using namespace Qt::StringLiterals;

namespace {

QString stored(const QString &section, const QString &key)
{
    return SettingsStore::get(u"Dovrak"_s, section, key, u"<none>"_s);
}

// Logs in through the login window as soon as it shows.
void loginToSetWhenShown(const QString &path, const QString &user, const QString &password = QString())
{
    // Captured by copy, since the login opens only after this function has returned.
    whenOpen<frmLogin>([=](frmLogin *login) {
        login->findChild<QLineEdit *>(u"txt(0)"_s)->setText(path);
        login->findChild<QLineEdit *>(u"txt(1)"_s)->setText(user);
        login->findChild<QLineEdit *>(u"txt(2)"_s)->setText(password);
        QTest::mouseClick(login->findChild<QPushButton *>(u"cmdXPOK"_s), Qt::LeftButton);
    });
}

void cancelWhenShown()
{
    whenOpen<frmLogin>(
        [](frmLogin *login) { QTest::mouseClick(login->findChild<QPushButton *>(u"cmdXPClose"_s), Qt::LeftButton); });
}

class Startup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The end of the program is only counted, so a test can check whether and how often it was
        // asked for.
        Program::setProgramEnd([this] { ++m_ended; });
        // Global state: an earlier test can leave 1 after a login or 2 after a cancelled second
        // one.
        Program::gRunMode() = 0;
    }
    void TearDown() override
    {
        // Close first, then flush, so that deletions queued by the closing are carried out before
        // the next test.
        mdiMain::closeFrame();
        flushDeletes();
    }

    bool startProgram()
    {
        // The instance lives only for this call, so a test can start the program several times on
        // the same lock file.
        SingleInstance instance(m_lockFolder.filePath(u"lock"_s));
        return Program::Main(instance);
    }

    QTemporaryDir m_lockFolder;
    int m_ended = 0;
};

// The rows the warning list shows, each the texts of `columns` between blanks; then its OK.
QStringList shownWarningsThenOK(frmNotice *notice, std::initializer_list<int> columns)
{
    // The rows are read before the OK click, because that click ends the window.
    const QAbstractItemModel *model = notice->findChild<QTableView *>(u"fps1"_s)->model();
    QStringList listed;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (const int column : columns)
            cells.append(model->index(row, column).data().toString());
        // An empty cell keeps its separator, so its place stays visible: the cells Z11, -2.00,
        // empty, 10.00, 2.00, empty give two blanks after -2.00 and one at the end.
        listed.append(cells.join(u' '));
    }
    QTest::mouseClick(notice->findChild<QPushButton *>(u"cmdOK"_s), Qt::LeftButton);
    return listed;
}

// An account set whose stock-level warning list is empty.
QString accountSetWithoutWarnings()
{
    const QString path = makeAccountSet();
    clearStockLevels(path);
    return path;
}

} // namespace

TEST_F(Startup, SecondCopyIsToldAndEndsWithoutWriting)
{
    // Both instances use the same lock file. The first holds it, so the second must be turned
    // away.
    SingleInstance running(m_lockFolder.filePath(u"lock"_s));
    ASSERT_TRUE(running.tryAcquire());
    SingleInstance second(m_lockFolder.filePath(u"lock"_s));
    EXPECT_FALSE(Program::Main(second));
    EXPECT_EQ(messages().lastText(), u"系统已经运行!"_s);
    EXPECT_EQ(messages().messages().last().icon, MessageIcon::Warning);
    // Main writes this title even when the login is cancelled, as the next test shows, so its
    // absence proves that the second copy stopped earlier.
    EXPECT_EQ(stored(u"SystemSetup"_s, u"msgTitle"_s), u"<none>"_s);
}

TEST_F(Startup, CancelledFirstLoginEndsTheProgram)
{
    cancelWhenShown();
    EXPECT_FALSE(startProgram());
    EXPECT_EQ(stored(u"SystemSetup"_s, u"msgTitle"_s), u"Velno工程仓库管理软件"_s);
    EXPECT_EQ(mdiMain::frame(), nullptr);
}

TEST_F(Startup, LoginOpensTheFrameWithTheMainWindow)
{
    const QString path = accountSetWithoutWarnings();
    loginToSetWhenShown(path, u"管理员"_s);
    ASSERT_TRUE(startProgram());
    EXPECT_EQ(Program::gRunMode(), 1);
    mdiMain *frame = mdiMain::frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->windowTitle().startsWith(u"Velno软件"_s)) << frame->windowTitle().toStdString();
    frmMain *main = frame->mainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->statusPanel(1), u"演示账套"_s);
    EXPECT_EQ(main->statusPanel(2), u"账套文件："_s + path);
    EXPECT_EQ(main->statusPanel(3), u"操作员：管理员"_s);
    EXPECT_EQ(stored(u"SystemLogin"_s, u"IsAdmin"_s), u"1"_s);
    EXPECT_EQ(stored(u"SystemSetup"_s, u"gCurrentPeriod"_s), u"12"_s);
    // Follows from the set used here, which has no stock outside its levels.
    EXPECT_EQ(main->noticeCount(), 0);
}

TEST_F(Startup, WarningListIsShownWhenItHasRowsAndTheSwitchAllowsIt)
{
    // The demonstration account set has items outside their levels.
    const QString path = makeAccountSet();
    // Both counters are filled inside the window's handler. If the window did not open they would
    // stay 0 and the checks after startProgram would fail.
    int shown = 0;
    int rows = 0;
    loginToSetWhenShown(path, u"管理员"_s);
    whenOpen<frmNotice>([&](frmNotice *notice) {
        ++shown;
        EXPECT_EQ(notice->windowTitle(), u"库存预警"_s);
        rows = notice->rowCount();
        auto *check = notice->findChild<QCheckBox *>(u"Check1"_s);
        EXPECT_TRUE(check->isChecked());
        // Unticking the box before OK is what stores the switch as 0, checked below.
        check->setChecked(false);
        QTest::mouseClick(notice->findChild<QPushButton *>(u"cmdOK"_s), Qt::LeftButton);
    });
    ASSERT_TRUE(startProgram());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(GetIniS(u"Dovrak"_s, u"IsNoticeAA"_s, u"-"_s), u"0"_s);
    EXPECT_GT(rows, 0);
    EXPECT_EQ(mdiMain::frame()->mainWindow()->noticeCount(), rows);
}

// A current-stock row that differs from a level only by a double's own error (0.1 + 0.2 held as
// 0.30000000000000004, against a maximum of 0.3) is not in the list shown after login; one 0.4
// over its maximum is.
TEST_F(Startup, WarningListLeavesOutStockAtALevelButForADoublesError)
{
    const QString path = accountSetWithoutWarnings();
    run(path,
        u"INSERT INTO icitem (fitemid, fnumber, fname, fmodel, funit, fMinQty, fMaxQty) VALUES "
        "(9001, 'Z01', '预警甲', '', '个', 0, 0.3), (9002, 'Z02', '预警乙', '', '个', 0.8, 5), "
        "(9003, 'Z03', '预警丙', '', '个', 0, 10)"_s);
    // The first sum lies just above its maximum of 0.3, the second comes to 0.7999999999999999,
    // just below its minimum of 0.8, and the third is about 10.4 against a maximum of 10. Only the
    // third is a real difference, shown as 0.40.
    run(path,
        u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES (9001, 1, ?, 0), (9002, 1, ?, 0), (9003, 1, ?, 0)"_s,
        {0.1 + 0.2, 0.1 + 0.7, 10.1 + 0.3});
    QStringList listed;
    loginToSetWhenShown(path, u"管理员"_s);
    whenOpen<frmNotice>([&](frmNotice *notice) {
        listed = shownWarningsThenOK(notice, {StockWarningModel::Number, StockWarningModel::Excess});
    });
    ASSERT_TRUE(startProgram());
    EXPECT_EQ(listed, QStringList{u"Z03 0.40"_s});
    EXPECT_EQ(mdiMain::frame()->mainWindow()->noticeCount(), 1);
}

// A level of 0 shows empty in the list, as in the stock-level comparison, current stock and the item
// list, and so does a level not set; the other level and the stock show their figures.
TEST_F(Startup, WarningListShowsALevelOfZeroEmpty)
{
    const QString path = accountSetWithoutWarnings();
    // Z11 has stock -2 and so lacks 2.00 against its minimum of 0, although that level shows
    // empty. Z12 has no minimum and is 2.00 over its maximum of 1. Z13 has stock 1, which is under
    // its minimum of 5 and also over its maximum of 0; the expected row gives the excess of 1.00
    // and leaves the shortage empty.
    run(path,
        u"INSERT INTO icitem (fitemid, fnumber, fname, fmodel, funit, fMinQty, fMaxQty) VALUES "
        "(9011, 'Z11', '预警庚', '', '个', 0, 10), (9012, 'Z12', '预警辛', '', '个', NULL, 1), "
        "(9013, 'Z13', '预警壬', '', '个', 5, 0)"_s);
    run(path,
        u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) "
        "VALUES (9011, 1, -2, 0), (9012, 1, 3, 0), (9013, 1, 1, 0)"_s);
    QStringList listed;
    loginToSetWhenShown(path, u"管理员"_s);
    whenOpen<frmNotice>([&](frmNotice *notice) {
        listed = shownWarningsThenOK(notice,
                                     {StockWarningModel::Number, StockWarningModel::Quantity, StockWarningModel::MinQty,
                                      StockWarningModel::MaxQty, StockWarningModel::Shortage, StockWarningModel::Excess});
    });
    ASSERT_TRUE(startProgram());
    EXPECT_EQ(listed, (QStringList{u"Z11 -2.00  10.00 2.00 "_s, u"Z12 3.00  1.00  2.00"_s, u"Z13 1.00 5.00   1.00"_s}));
}

// The list after login judges the rows at the set's quantity decimals, on the figures it shows: at
// four decimals a row written by 10,000 receipts of 1,234.5678 shows 12,345,678.0000 beside levels of
// 12,345,678 and is not listed; one of 10.006 is 0.0060 over a maximum of 10.
TEST_F(Startup, WarningListJudgesRowsAtTheSetsQuantityDecimals)
{
    const QString path = accountSetWithoutWarnings();
    // Set before the program starts, since the list is built during startProgram.
    setSystemInfo(path, 8, u"4"_s);
    double received = 0;
    for (int n = 0; n < 10000; ++n)
        received += 1234.5678; // as the posting adds each receipt to the row
    // The repeated adding must leave a rounding error. If the sum were exact, the test would pass
    // without proving anything about the rounding.
    ASSERT_NE(received, 12345678.0);
    run(path,
        u"INSERT INTO icitem (fitemid, fnumber, fname, fmodel, funit, fMinQty, fMaxQty) VALUES "
        "(9004, 'Z04', '预警丁', '', '个', 12345678, 12345678), (9005, 'Z05', '预警戊', '', '个', 0, 10)"_s);
    // At two decimals 10.006 would read 10.01 and the excess 0.01; the expected 0.0060 shows that
    // four are used.
    run(path, u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES (9004, 1, ?, 0), (9005, 1, ?, 0)"_s,
        {received, 10.006});
    QStringList listed;
    loginToSetWhenShown(path, u"管理员"_s);
    whenOpen<frmNotice>([&](frmNotice *notice) {
        listed = shownWarningsThenOK(notice, {StockWarningModel::Number, StockWarningModel::Quantity, StockWarningModel::Excess});
    });
    ASSERT_TRUE(startProgram());
    EXPECT_EQ(listed, QStringList{u"Z05 10.0060 0.0060"_s});
}

// A stock of fourteen digits over its maximum, and one as far below zero short of its minimum, both with
// a long name and model: the list shows every code and figure whole within its window, nothing to scroll
// sideways, at two and at four quantity decimals.
TEST_F(Startup, WarningListFitsAStockOfFourteenDigitsInItsWindow)
{
    // Both figures have fourteen digits, split as twelve and two or as ten and four.
    const struct
    {
        const char *decimals;
        double stock;
        QString shown;
    } cases[] = {
        {"2", 999999999999.99, u"999,999,999,999.99"_s},
        {"4", 9999999999.9999, u"9,999,999,999.9999"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.decimals);
        const QString path = accountSetWithoutWarnings();
        setSystemInfo(path, 8, QString::fromLatin1(c.decimals));
        run(path,
            u"INSERT INTO icitem (fitemid, fnumber, fname, fmodel, funit, fMinQty, fMaxQty) VALUES "
            "(9006, 'Z06', '热轧带肋钢筋（抗震）HRB400E 定尺', 'Φ25mm×12m 盘螺转直条', '吨', 0, 1), "
            "(9007, 'Z07', '普通硅酸盐水泥 P.O 42.5 散装', '散装罐车 每车约30吨', '吨', 500, NULL)"_s);
        // Z06 gets the positive stock and exceeds its maximum of 1. Z07 gets the negative one and
        // falls short of 500, so its shortage is even longer than the stock: 500 +
        // 999,999,999,999.99 = 1,000,000,000,499.99.
        run(path, u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES (9006, 1, ?, 0), (9007, 1, ?, 0)"_s,
            {c.stock, -c.stock});
        // The layout checks run inside the handler. Without this flag the test would pass if the
        // list did not open at all.
        bool shown = false;
        loginToSetWhenShown(path, u"管理员"_s);
        whenOpen<frmNotice>([&](frmNotice *notice) {
            shown = true;
            auto *list = notice->findChild<QTableView *>(u"fps1"_s);
            const QAbstractItemModel *model = list->model();
            EXPECT_EQ(model->index(0, StockWarningModel::Quantity).data().toString(), c.shown);
            int columns = 0;
            for (int column = 0; column < model->columnCount(); ++column)
                columns += list->columnWidth(column);
            // Adds up the column widths and compares them with the visible area; the scroll bar's
            // maximum of 0 confirms the same from the view's side.
            EXPECT_LE(columns, list->viewport()->width());
            EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0) << "nothing to scroll sideways";
            EXPECT_LE(list->geometry().right(), notice->width());
            for (int row = 0; row < model->rowCount(); ++row) {
                // Name and model are not among the columns checked for being whole.
                for (const int column :
                     {StockWarningModel::Number, StockWarningModel::Unit, StockWarningModel::Quantity, StockWarningModel::MinQty,
                      StockWarningModel::MaxQty, StockWarningModel::Shortage, StockWarningModel::Excess})
                    expectCellWhole(*list, row, column);
            }
            QTest::mouseClick(notice->findChild<QPushButton *>(u"cmdOK"_s), Qt::LeftButton);
        });
        ASSERT_TRUE(startProgram());
        EXPECT_TRUE(shown);
        // The next round starts the program again, so the frame must be gone now and not only in
        // TearDown.
        mdiMain::closeFrame();
        flushDeletes();
    }
}

TEST_F(Startup, EmptyWarningSwitchGetsItsDefaultBack)
{
    SetIniS(u"Dovrak"_s, u"IsNoticeAA"_s, QString());
    loginToSetWhenShown(accountSetWithoutWarnings(), u"管理员"_s);
    ASSERT_TRUE(startProgram());
    EXPECT_EQ(GetIniS(u"Dovrak"_s, u"IsNoticeAA"_s, u"-"_s), u"1"_s);
}

TEST_F(Startup, WarningListStaysHiddenWhenSwitchedOffOrEmpty)
{
    // Each round leaves just one reason to hide the list: rows with the switch at 0, then the
    // switch at 1 without rows.
    for (const bool rows : {true, false}) {
        SCOPED_TRACE(rows ? "switched off" : "no rows");
        SetIniS(u"Dovrak"_s, u"IsNoticeAA"_s, rows ? u"0"_s : u"1"_s);
        const QString path = rows ? makeAccountSet() : accountSetWithoutWarnings();
        loginToSetWhenShown(path, u"管理员"_s);
        // Limited to frmNotice so that it leaves the login alone. A list that did come up would be
        // closed and counted instead of blocking the test.
        ModalCloser closer(u"frmNotice"_s);
        ASSERT_TRUE(startProgram());
        EXPECT_EQ(closer.closed(), 0);
        // The main window counts the warnings even when the switch keeps the list hidden.
        EXPECT_EQ(mdiMain::frame()->mainWindow()->noticeCount() > 0, rows);
        mdiMain::closeFrame();
        flushDeletes();
    }
}

TEST_F(Startup, CancelledOrRefusedReloginKeepsTheRunningSession)
{
    const QString path = accountSetWithoutWarnings();
    const QString other = makeAccountSet(u"另一个.kx"_s);
    loginToSetWhenShown(path, u"管理员"_s);
    ASSERT_TRUE(startProgram());
    mdiMain *frame = mdiMain::frame();
    // A copy, so that the later comparison is not of the session with itself.
    const Session before = session();

    cancelWhenShown();
    Program::reLogin({});
    // A refused attempt on another account set, then cancel.
    whenOpen<frmLogin>([=](frmLogin *login) {
        login->findChild<QLineEdit *>(u"txt(0)"_s)->setText(other);
        login->findChild<QLineEdit *>(u"txt(1)"_s)->setText(u"无此人"_s);
        // The refused login leaves the window open, so the next click can still cancel it.
        QTest::mouseClick(login->findChild<QPushButton *>(u"cmdXPOK"_s), Qt::LeftButton);
        QTest::mouseClick(login->findChild<QPushButton *>(u"cmdXPClose"_s), Qt::LeftButton);
    });
    Program::reLogin({});

    EXPECT_EQ(messages().lastText(), u"无此人用户名不存在！"_s);
    EXPECT_EQ(mdiMain::frame(), frame);
    EXPECT_EQ(Program::gRunMode(), 2);
    EXPECT_EQ(session().accountSetFile, before.accountSetFile);
    EXPECT_EQ(session().loginUserName, before.loginUserName);
    // The attempt named the other set, yet the stored connection must still be the first one.
    EXPECT_EQ(stored(u"DBOperation"_s, u"DBConnectionString"_s), path);
    EXPECT_EQ(m_ended, 0);
}

TEST_F(Startup, ReloginAsAnotherUserReplacesFrameAndRights)
{
    const QString path = accountSetWithoutWarnings();
    addUser(path, u"李四"_s, u"pw"_s, {u"A01"_s});
    loginToSetWhenShown(path, u"管理员"_s);
    ASSERT_TRUE(startProgram());
    // A QPointer turns null once the frame is deleted, which is how the replacement is checked
    // below.
    QPointer<mdiMain> first = mdiMain::frame();

    // The main window's 更换操作员 offers no new account set.
    bool newStockOffered = true;
    // The flag starts as true, so the test also fails if this login does not open. Only user and
    // password are typed; the account set stays the one in use.
    whenOpen<frmLogin>([&](frmLogin *login) {
        newStockOffered = !login->findChild<QPushButton *>(u"cmdNewStock"_s)->isHidden();
        login->findChild<QLineEdit *>(u"txt(1)"_s)->setText(u"李四"_s);
        login->findChild<QLineEdit *>(u"txt(2)"_s)->setText(u"pw"_s);
        QTest::mouseClick(login->findChild<QPushButton *>(u"cmdXPOK"_s), Qt::LeftButton);
    });
    first->mainWindow()->action(u"MenuLogout"_s)->trigger();
    // The old frame is deleted only here, so the null check has to come after it.
    flushDeletes();

    EXPECT_FALSE(newStockOffered);
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(mdiMain::frame(), nullptr);
    EXPECT_EQ(mdiMain::frame()->mainWindow()->statusPanel(3), u"操作员：李四"_s);
    EXPECT_EQ(session().rights, u",A01,"_s);
    EXPECT_EQ(SettingsStore::get(u"Dovrax"_s, u"SystemSetup"_s, u"Right"_s), u",A01,"_s);
    EXPECT_EQ(stored(u"SystemLogin"_s, u"IsAdmin"_s), u"0"_s);
    EXPECT_EQ(Program::gRunMode(), 1);
    // Changing the user replaces the frame but must not count as an end of the program.
    EXPECT_EQ(m_ended, 0);
}

TEST_F(Startup, ClosingTheFrameOrExitEndsTheProgram)
{
    loginToSetWhenShown(accountSetWithoutWarnings(), u"管理员"_s);
    ASSERT_TRUE(startProgram());
    mdiMain::frame()->findChild<QAction *>(u"MenuFileExit"_s)->trigger();
    // Exactly 1, so an exit that reported the end twice would fail as well.
    EXPECT_EQ(m_ended, 1);
    EXPECT_EQ(mdiMain::frame(), nullptr);
}

// Needs no fixture: there is no login or frame, only a connection string naming a file that was
// not created.
TEST(ProgramConnection, MissingAccountSetShowsTheMessageAndLeavesNoConnection)
{
    session().connectionString = programFolder() + u"/不存在.kx"_s;
    bool ran = false;
    // withProgramDB must fail before it calls the function, and showIfFailed turns that status
    // into the message and returns false.
    EXPECT_FALSE(showIfFailed(withProgramDB([&](const QSqlDatabase &) {
        ran = true;
        return Status();
    })));
    EXPECT_FALSE(ran);
    EXPECT_EQ(messages().lastText(), u"数据库文件不存在或读取错误!"_s);
    EXPECT_EQ(messages().messages().last().icon, MessageIcon::Error);
    EXPECT_FALSE(gDBConnection().isOpen());
    closeDB();
}
