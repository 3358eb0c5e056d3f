#include "main/core/login.h"
#include "main/core/programdb.h"
#include "main/windows/accountsetwindows.h"
#include "main/windows/frmmain.h"
#include "main/windows/frmuser.h"
#include "main/windows/mdimain.h"
#include "main/windows/mdlmain.h"
#include "main/windows/programwindows.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/busywaitcount.h"
#include "testsupport/modal.h"

#include "common/db/connection.h"
#include "common/platform/settingsstore.h"
#include "common/ui/linklabel.h"
#include "common/ui/listgrid.h"

#include "testsupport/modal.h"
#include "testsupport/testenvironment.h"
#include "testsupport/writelockholder.h"

#include <QAction>
#include <QDesktopServices>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::Testing;
using namespace Qt::StringLiterals;

namespace {

const QString NoRight = u"您无此权限！请与系统管理员联系"_s;
const QString NotInstalled = u"此功能模块尚未安装！"_s;

// Logs `user` in to `path` without the login window.
void logIn(const QString &path, const QString &user, const QString &password = QString())
{
    const Result<Session> outcome = Login::checkLogin(path, user, password, Session());
    ASSERT_TRUE(outcome.ok()) << outcome.error().toStdString();
    Login::startSession(*outcome);
}

// Catches the web pages and files the main window opens, so that no browser starts.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    UrlCatcher()
    {
        for (const char *scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~UrlCatcher() override
    {
        for (const char *scheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};

void trigger(frmMain &main, const QString &entry)
{
    QAction *action = main.action(entry);
    ASSERT_NE(action, nullptr) << entry.toStdString();
    messages().clear();
    action->trigger();
}

} // namespace

TEST(MainCommands, RightsDecideWhetherTheCommandRuns)
{
    const QString path = makeAccountSet();
    addUser(path, u"李四"_s, QString(), {u"A01"_s, u"W01"_s, u"k20"_s});
    addUser(path, u"王五"_s, QString(), {});
    addUser(path, u"赵六"_s, QString(), {u"Z20"_s, u"W02"_s});
    struct Case
    {
        QString user;
        QString entry;
        QString expected;
        bool opensWindow = false; // the command shows a modal window, closed here again
    };
    const Case cases[] = {
        {u"王五"_s, u"MenuStockIn"_s, NoRight},         // no grant at all
        {u"李四"_s, u"MenuStockIn"_s, QString(), true}, // A01 granted: the receipt entry window opens
        {u"李四"_s, u"MenuStockInFind"_s, NoRight},     // A20 not granted
        {u"李四"_s, u"MenuStockInfo"_s, NotInstalled},  // W01: the program window is not installed yet
        {u"李四"_s, u"MenuLossBillNoSetup"_s, NotInstalled},
        {u"李四"_s, u"MenuInitItemSeek"_s, QString()}, // k20: checked, nothing more
        {u"王五"_s, u"MenuInitItemSeek"_s, NoRight},
        {u"王五"_s, u"MenuTimeStock"_s, NoRight},
        {u"王五"_s, u"MenuStockBackup"_s, NotInstalled},     // no right needed
        {u"管理员"_s, u"MenuSelfReport"_s, QString(), true}, // administrators pass every check: the catalogue opens
        {u"管理员"_s, u"MenuStockRestore"_s, NotInstalled},
        {u"王五"_s, u"MenuBillModule"_s, NoRight}, // W02: print templates
        {u"赵六"_s, u"MenuBillModule"_s, NotInstalled},
        {u"赵六"_s, u"MenuOtherJCZL"_s, NoRight}, // the simple code lists open under Y20, not Z20
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString(c.user + u' ' + c.entry).toStdString());
        logIn(path, c.user);
        frmMain main;
        bool opened = false;
        if (c.opensWindow) {
            Testing::whenOpen<QDialog>([&opened](QDialog *window) {
                opened = true;
                window->reject();
            });
        }
        trigger(main, c.entry);
        EXPECT_EQ(opened, c.opensWindow);
        EXPECT_EQ(messages().texts(), c.expected.isEmpty() ? QStringList() : QStringList{c.expected});
    }
}

// The query of each bill kind (查询入库单 and the others) on a set that another program keeps to itself:
// it says the set is busy and opens no criteria window, after one wait for the set (the message comes
// when the first read gives up, no other read waits again); once the set is free it opens without a
// word or a wait.
TEST(MainCommands, TheBillQueriesOnASetAnotherProgramHoldsSayItIsBusyAndOpenNoWindow)
{
    Db::setBusyTimeout(150);
    const auto restore = qScopeGuard([] { Db::setBusyTimeout(Db::DefaultBusyTimeoutMilliseconds); });
    const QString path = makeAccountSet();
    for (const QString &entry : {u"MenuStockInFind"_s, u"MenuSCOutFind"_s, u"MenuPKFind"_s, u"MenuDBFind"_s}) {
        SCOPED_TRACE(entry.toStdString());
        logIn(path, u"管理员"_s);
        frmMain main;
        QList<int> waits;
        expectBusyNotOpened(path, [&] {
            const BusyWaitCount counted;
            const ModalCloser closer;
            main.action(entry)->trigger();
            waits.append(counted.waits());
            return closer.closed() > 0;
        });
        EXPECT_EQ(waits, (QList<int>{1, 0}));
    }
}

// 用户及权限管理 on a set that another program keeps to itself: it says the set is busy and opens no
// empty 用户管理 after the message; once the set is free the list opens without a word.
TEST(MainCommands, TheUserListOnASetAnotherProgramHoldsSaysItIsBusyAndOpensNoWindow)
{
    Db::setBusyTimeout(150);
    installAccountSetWindows();
    const auto restore = qScopeGuard([] {
        Db::setBusyTimeout(Db::DefaultBusyTimeoutMilliseconds);
        ProgramWindows::clear();
    });
    const QString path = makeAccountSet();
    logIn(path, u"管理员"_s);
    frmMain main;
    expectBusyNotOpened(path, [&] {
        const ModalCloser closer(u"frmUser"_s);
        main.action(u"MenuUserPrivillenge"_s)->trigger();
        return closer.closed() > 0;
    });
}

// 分配权限 in an open 用户管理 once another program keeps the set to itself: it says once that the set is
// busy and opens no empty 权限设置 after the message (whose 授权 would save nothing); once the set is
// free the rights window opens without a word.
TEST(MainCommands, TheRightsOfAUserOnASetAnotherProgramHoldsSayItIsBusyOnceAndOpenNoWindow)
{
    Db::setBusyTimeout(150);
    const auto restore = qScopeGuard([] { Db::setBusyTimeout(Db::DefaultBusyTimeoutMilliseconds); });
    const QString path = makeAccountSet();
    addUser(path, u"仓管员"_s, QString(), {});
    logIn(path, u"管理员"_s);
    frmUser users;
    ASSERT_TRUE(users.isLoaded());
    auto *grid = users.findChild<ListGrid *>(u"vsf1"_s);
    ASSERT_NE(grid, nullptr);
    for (int row = 0; row < grid->listModel()->rowCount(); ++row) {
        if (grid->listModel()->text(row, 1) == u"仓管员"_s)
            grid->setCurrentRow(row);
    }
    ASSERT_EQ(grid->listModel()->text(grid->currentRow(), 1), u"仓管员"_s);
    // The list read, its connection is let go: the other program takes the whole set only from a
    // process that has none open.
    closeDB();
    expectBusyNotOpened(path, [&] {
        const ModalCloser closer(u"frmPrivillenge"_s);
        users.findChild<QAction *>(u"MenuFP"_s)->trigger();
        return closer.closed() > 0;
    });
}

TEST(MainCommands, ProgramWindowsOpenThroughTheirInstalledOpener)
{
    logIn(makeAccountSet(), u"管理员"_s);
    frmMain main;
    QStringList opened;
    for (const QString &name : {ProgramWindows::StockInfo, ProgramWindows::User, ProgramWindows::DBZip}) {
        ProgramWindows::install(name, [&opened, &main, name](QWidget *caller) {
            EXPECT_EQ(caller, &main);
            opened.append(name);
        });
    }
    trigger(main, u"MenuStockInfo"_s);
    main.runCommand(u"lbl3(6)"_s); // not an entry: nothing
    trigger(main, u"MenuUserPrivillenge"_s);
    trigger(main, u"MenuDBZip"_s);
    ProgramWindows::clear();
    EXPECT_EQ(opened, (QStringList{u"frmStockInfo"_s, u"frmUser"_s, u"MenuDBZip"_s}));
    EXPECT_TRUE(messages().texts().isEmpty());
}

TEST(MainWindow, NormalUserLoadsRightsAndLosesTheCustomisationMenu)
{
    const QString path = makeAccountSet();
    addUser(path, u"李四"_s, QString(), {u"A01"_s, u"R02"_s});
    SettingsStore::save(u"Dovrax"_s, u"SystemSetup"_s, u"Right"_s, u",OLD,"_s);

    logIn(path, u"管理员"_s);
    {
        frmMain admin;
        EXPECT_TRUE(admin.findChild<QMenu *>(u"MenuHigher"_s)->menuAction()->isVisible());
        EXPECT_TRUE(session().rights.isEmpty());
        // An administrator's login leaves the stored list alone.
        EXPECT_EQ(SettingsStore::get(u"Dovrax"_s, u"SystemSetup"_s, u"Right"_s), u",OLD,"_s);
    }
    logIn(path, u"李四"_s);
    frmMain user;
    EXPECT_FALSE(user.findChild<QMenu *>(u"MenuHigher"_s)->menuAction()->isVisible());
    EXPECT_EQ(session().rights, u",A01,R02,"_s);
    EXPECT_EQ(SettingsStore::get(u"Dovrax"_s, u"SystemSetup"_s, u"Right"_s), u",A01,R02,"_s);
}

TEST(MainWindow, UserDefinedClassesGetTheirEntries)
{
    const QString path = makeAccountSet();
    run(path, u"INSERT INTO tblItemClass (fitemclassid, fItemName, fItemType) VALUES (31, '车辆', '0'), (12, '设备', '0')"_s);
    addUser(path, u"王五"_s, QString(), {});
    logIn(path, u"王五"_s);
    frmMain main;
    EXPECT_EQ(main.userClassIds(), u"1,4,8,12,31"_s);
    QAction *vehicles = main.action(u"MenuItem1(4)"_s);
    ASSERT_NE(vehicles, nullptr);
    EXPECT_EQ(vehicles->text(), u"车辆"_s);
    EXPECT_TRUE(vehicles->isVisible());
    // The entries sit after 部门 and before the separator and 其它资料.
    const QList<QAction *> entries = main.findChild<QMenu *>(u"MenuBasicInfo"_s)->actions();
    const qsizetype department = entries.indexOf(main.action(u"MenuDepartment"_s));
    EXPECT_EQ(entries.at(department + 1)->objectName(), u"MenuItem1(0)"_s);
    EXPECT_EQ(entries.at(department + 5), vehicles);
    trigger(main, u"MenuItem1(4)"_s);
    EXPECT_EQ(messages().texts(), QStringList{NoRight});
}

TEST(MainWindow, StartPageShowsTheItemWordAndHeadings)
{
    const QString path = makeAccountSet();
    setSystemInfo(path, 43, u"物料"_s);
    logIn(path, u"管理员"_s);
    frmMain main;
    EXPECT_EQ(main.findChild<QLabel *>(u"lbl3(0)"_s)->text(), u"物料"_s);
    EXPECT_EQ(main.action(u"MenuItem"_s)->text(), u"货品"_s);
    EXPECT_EQ(main.findChild<QLabel *>(u"Label1(2)"_s)->text(), u"报表中心"_s);
    EXPECT_FALSE(main.findChild<QMenu *>(u"MenuPD"_s)->menuAction()->isVisible());
    EXPECT_FALSE(main.action(u"MenuStockRestore"_s)->isVisible());
    // Opening balances are entered from the menu: a new account set has no other way to them.
    EXPECT_TRUE(main.action(u"MenuInitItem"_s)->isVisible());
}

// The period work, the daily and date-range reports and the two sales summaries are built, but no
// menu command reaches them: their entries are hidden, have no key, and no start-page link runs the
// period work.
TEST(MainWindow, NoMenuCommandReachesThePeriodWorkOrTheHiddenReports)
{
    logIn(makeAccountSet(), u"管理员"_s);
    QStringList ran;
    const QStringList periodWork{ProgramWindows::CloseStock, ProgramWindows::UnCloseStock, ProgramWindows::ExportData,
                                 ProgramWindows::UnCheckBill};
    for (const QString &name : periodWork)
        ProgramWindows::install(name, [&ran, name](QWidget *) { ran.append(name); });
    frmMain main;
    main.show();
    for (const QString &entry :
         periodWork + QStringList{u"MenuInOutDaily"_s, u"MenuInOutDateReport"_s, u"MenuReport7"_s, u"MenuReport9"_s}) {
        QAction *action = main.action(entry);
        ASSERT_NE(action, nullptr) << entry.toStdString();
        EXPECT_FALSE(action->isVisible()) << entry.toStdString();
        EXPECT_TRUE(action->shortcut().isEmpty()) << entry.toStdString();
    }
    ModalCloser closer;
    for (LinkLabel *link : main.findChildren<LinkLabel *>())
        QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_TRUE(ran.isEmpty()) << ran.join(u' ').toStdString();
    // Code still reaches them.
    main.action(ProgramWindows::CloseStock)->trigger();
    EXPECT_EQ(ran, QStringList{ProgramWindows::CloseStock});
    ProgramWindows::clear();
}

// Every entry and every link runs without a crash; each one that reaches a component or window not
// yet built says so.
TEST(MainWindow, EveryEntryAndLinkRuns)
{
    logIn(makeAccountSet(), u"管理员"_s);
    Program::setProgramEnd([] {});
    UrlCatcher urls;
    frmMain main;
    main.resize(1200, 800);
    main.show();
    ModalCloser closer;
    int runs = 0;
    for (QAction *action : main.findChildren<QAction *>()) {
        if (action->objectName().isEmpty() || action->menu() || action->objectName() == u"MenuLogout"_s
            || action->objectName() == u"MenuFileExit"_s)
            continue;
        action->trigger();
        ++runs;
    }
    const QList<LinkLabel *> links = main.findChildren<LinkLabel *>();
    for (LinkLabel *link : links)
        QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_GT(runs, 70);
    EXPECT_EQ(links.size(), 36);
    // The about box, and the list window that each basic-data command opens.
    EXPECT_GE(closer.closed(), 1);
    EXPECT_FALSE(messages().texts().isEmpty());
    for (const QString &text : messages().texts())
        EXPECT_EQ(text, NotInstalled);
    EXPECT_EQ(urls.opened.size(), 3); // the help file and the two banner links
}

// Every shortcut of the frame's menus presses its entry, for an administrator and for a user with
// every right alike, and none is bound twice.
TEST(MainWindow, EveryShortcutWorksForEveryKindOfUser)
{
    const QString path = makeAccountSet();
    const int user = addUser(path, u"李四"_s, QString(), {});
    run(path, u"INSERT INTO tblUserPrivillenge (fuserid, fPrivillengeid) SELECT ?, fitemid FROM tblSystemPrivillenge"_s, {user});
    static QStringList warnings;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &text) { warnings.append(text); });
    int ended = 0;
    Program::setProgramEnd([&ended] { ++ended; });
    UrlCatcher urls;
    for (const QString &name : {u"管理员"_s, u"李四"_s}) {
        logIn(path, name);
        warnings.clear();
        auto *frame = new mdiMain;
        frame->show();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame)) << name.toStdString();
        int walked = 0;
        for (QAction *action : frame->findChildren<QAction *>()) {
            const QList<QAction *> inMenuBar = frame->menuBar()->actions();
            if (action->shortcut().isEmpty() || !action->isVisible() || action->menu())
                continue;
            // Only entries of the menus on the menu bar count; a hidden menu's entries are out of reach.
            QMenu *menu = nullptr;
            for (QAction *top : inMenuBar) {
                if (top->isVisible() && top->menu() && top->menu()->actions().contains(action))
                    menu = top->menu();
            }
            if (!menu)
                continue;
            // The window an earlier key opened and the closer shut may have left the frame inactive.
            frame->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
            ModalCloser closer;
            QSignalSpy pressed(action, &QAction::triggered);
            QTest::keySequence(frame, action->shortcut());
            EXPECT_EQ(pressed.count(), 1) << name.toStdString() << " " << action->objectName().toStdString() << " "
                                          << action->shortcut().toString().toStdString();
            ++walked;
        }
        EXPECT_GE(walked, 4) << name.toStdString(); // 账套备份, 退出, 货品, 关于
        EXPECT_FALSE(warnings.join(u'\n').contains(u"Ambiguous"_s)) << warnings.join(u'\n').toStdString();
        delete frame;
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ(ended, 2) << "退出 (Ctrl+Q) ended the program once for each user";
}

#include "frmmain_test.moc"
