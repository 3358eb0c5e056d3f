// The daily and date-range reports' query and result windows, driven through their controls on a
// small account set: defaults, OK and refill, the menus, the drill-down and closing.

#include "reports/stocksummary/windows/inoutdailyfind.h"

#include "common/db/connection.h"
#include "common/platform/clock.h"
#include "common/report/windows/detaillist.h"
#include "common/report/windows/resultgrid.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/testenvironment.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

namespace SS = Dovrak::StockSummary;

// Records what a drill-down hands the detail list.
class DailyRecordingList : public Dovrak::Report::DetailListFiller
{
public:
    // Rows and tip are appended together, so equal positions in the two lists belong to the same
    // drill-down.
    void showDrillDown(Dovrak::Report::Table rows, const QString &tip) override
    {
        shown.append(std::move(rows));
        tips.append(tip);
    }
    QList<Dovrak::Report::Table> shown;
    QStringList tips;
};

// Seeds two items, two warehouses, one opening balance and two bills, all at a fixed date. The
// query windows are held in QPointers so that a test can see when they have been destroyed.
class InOutDailyWindowTest : public Dovrak::Testing::AccountSetTest
{
protected:
    // The base set-up comes first because the inserts and m_path need its account set. The clock
    // is fixed before a window is made, since the date controls take their default from it.
    void SetUp() override
    {
        AccountSetTest::SetUp();
        Dovrak::Clock::setNow(QDateTime(QDate(2024, 12, 5), QTime(9, 0)));
        m_context.connection = &m_connection;
        m_context.connectionString = m_path;
        m_context.loginUserName = u"管理员"_qs;
        // Code 01 is the beginning of 012 on purpose: a drill-down that matched by prefix would
        // bring in the other item's lines.
        exec(u"INSERT INTO icitem (fitemid, fnumber, fname, funit) VALUES (1, '01', '甲', '个'), (2, '012', '乙', '个')"_qs);
        exec(u"INSERT INTO tblStock (fitemid, fnumber, fname) VALUES (200, '001', '主仓'), (201, '002', '分仓')"_qs);
        // The balance of 10 is for period 1, and no bill moves item 01 before 5 December, so it is
        // still the opening quantity on that day.
        exec(u"INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fitemid, fstockid, fqty) VALUES (2024, 1, 0, 1, 200, 10)"_qs);
        // 5 December: a transfer of 4 of item 01 from 001 to 002, and a receipt of 3 of item 012.
        exec(u"INSERT INTO icstockbill (finterid, fbillno, ftrantype, fdate, fstockid1, fstockid2) VALUES "
             "(1, 'DB001', 9, '2024-12-05', 201, 200), (2, 'RK001', 1, '2024-12-05', 200, 0)"_qs);
        // The first number ties an entry to its bill: bill 1 moves 4 of item 1 into warehouse 201
        // out of 200, and bill 2 brings 3 of item 2 into 200.
        exec(u"INSERT INTO icstockbillentry (finterid, fentryid, fitemid, fqty) VALUES (1, 1, 1, 4), (2, 1, 2, 3)"_qs);
        Dovrak::Report::installDetailListFiller(&m_list);
    }

    // The windows go first, while the connection and the recording list they may use still exist.
    // Closing a result can already dispose of its query window, and deleting through a null
    // QPointer does nothing.
    void TearDown() override
    {
        for (const QPointer<SS::InOutDailyFind> &find : {m_daily, m_range}) {
            if (find) {
                if (find->resultWindow())
                    find->resultWindow()->done(0);
                delete find;
            }
        }
        // Deletions asked for with deleteLater wait for an event loop, which a test does not run,
        // so they are delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The installed filler is a member of this fixture and must be taken out before it is
        // destroyed.
        Dovrak::Report::installDetailListFiller(nullptr);
        m_connection.close();
        Dovrak::Clock::reset();
        AccountSetTest::TearDown();
    }

    // Shows the window with show(), not exec(), so that the test goes on. The pointer for that
    // report is overwritten, so an earlier window of the same kind should be gone by then.
    SS::InOutDailyFind *open(SS::DailyReport report)
    {
        QPointer<SS::InOutDailyFind> &find = report == SS::DailyReport::Daily ? m_daily : m_range;
        find = new SS::InOutDailyFind(report, m_context);
        find->show();
        return find;
    }

    // Presses the real button, so the signal connection is tested along with the handler.
    static void ok(QWidget *find) { find->findChild<QPushButton *>(u"cmdXPOK"_qs)->click(); }
    static QCheckBox *check(QWidget *find, int n) { return find->findChild<QCheckBox *>(u"Check%1"_qs.arg(n)); }

    Dovrak::Db::Connection m_connection{u"daily-window-test"_qs};
    Dovrak::Report::Context m_context;
    DailyRecordingList m_list;
    QPointer<SS::InOutDailyFind> m_daily;
    QPointer<SS::InOutDailyFind> m_range;
};

TEST_F(InOutDailyWindowTest, BothWindowsOpenWithTodayAndNothingTicked)
{
    SS::InOutDailyFind *daily = open(SS::DailyReport::Daily);
    SS::InOutDailyFind *range = open(SS::DailyReport::DateRange);
    EXPECT_EQ(daily->objectName(), u"frmInOutDailyReportFind"_qs);
    EXPECT_EQ(daily->windowTitle(), u"收发存日报表"_qs);
    EXPECT_EQ(range->objectName(), u"frmInOUtDateReportFind"_qs);
    EXPECT_EQ(range->windowTitle(), u"收发存时间段报表"_qs);
    EXPECT_EQ(daily->findChild<QDateEdit *>(u"DTPicker1"_qs)->date(), QDate(2024, 12, 5));
    EXPECT_EQ(daily->findChild<QDateEdit *>(u"DTPicker2"_qs), nullptr);
    EXPECT_EQ(range->findChild<QDateEdit *>(u"DTPicker1"_qs)->date(), QDate(2024, 12, 5));
    EXPECT_EQ(range->findChild<QDateEdit *>(u"DTPicker2"_qs)->date(), QDate(2024, 12, 5));
    const QStringList captions{u"按仓库汇总"_qs, u"包含仓库调拨单"_qs, u"包含库存盘点单据"_qs, u"当日未发生不显示"_qs,
                               u"结余为零不显示"_qs};
    for (SS::InOutDailyFind *find : {daily, range}) {
        for (int n = 1; n <= 5; ++n) {
            ASSERT_NE(check(find, n), nullptr) << n;
            EXPECT_EQ(check(find, n)->text(), captions[n - 1]);
            EXPECT_FALSE(check(find, n)->isChecked());
        }
    }
    // Te(0)–Te(1) items, Te(3)–Te(2) warehouses.
    daily->findChild<QLineEdit *>(u"Te(0)"_qs)->setText(u"01"_qs);
    // The spaces around the code check that criteria() gives it trimmed.
    daily->findChild<QLineEdit *>(u"Te(3)"_qs)->setText(u" 002 "_qs);
    const SS::DailyCriteria criteria = daily->criteria();
    EXPECT_EQ(criteria.items.lower(), u"01"_qs);
    EXPECT_TRUE(criteria.items.upper().isEmpty());
    EXPECT_EQ(criteria.warehouses.lower(), u"002"_qs);
    EXPECT_TRUE(criteria.warehouses.upper().isEmpty());
    EXPECT_NE(daily->findChild<QWidget *>(u"ImgSeek(2)"_qs), nullptr);
}

// The first run is by warehouse with transfers, the second per item without them, both in the same
// result window.
TEST_F(InOutDailyWindowTest, OkShowsTheResultWindowAndASecondOkRefillsIt)
{
    SS::InOutDailyFind *find = open(SS::DailyReport::Daily);
    check(find, 1)->setChecked(true);
    check(find, 2)->setChecked(true);
    ok(find);
    SS::InOutDailyResult *result = find->resultWindow();
    ASSERT_NE(result, nullptr);
    EXPECT_FALSE(find->isVisible());
    EXPECT_TRUE(result->isVisible());
    EXPECT_EQ(result->objectName(), u"frmInOutDailyReportResult"_qs);
    // Ticking Check1 chooses kind 67 with 13 columns; clearing it below gives kind 66 with 12.
    EXPECT_EQ(result->run().kind, 67);
    EXPECT_EQ(result->tipLabel()->text(), u"日期: 2024-12-05\r\n物料代码: 全部  仓库代码: 全部"_qs);
    const Dovrak::Report::TableSource &rows = result->grid()->source();
    // The rows are kept as the report's records, not copied into a table.
    EXPECT_NE(dynamic_cast<const SS::DailyRows *>(&rows), nullptr);
    EXPECT_EQ(rows.columnCount(), 13);
    // 01 at 001 (10, 0, 4, 6), 01 at 002 (0, 4, 0, 4), 012 at 001 (0, 3, 0, 3), the total.
    ASSERT_EQ(rows.rowCount(), 4);
    EXPECT_EQ(rows.cellText(0, 2), u"主仓"_qs);
    // Column 8 is the quantity out and column 7 the quantity in, so the transfer of 4 shows here
    // for 主仓 and in the next row for 分仓.
    EXPECT_EQ(rows.cellText(0, 8), u"4"_qs);
    EXPECT_EQ(rows.cellText(1, 2), u"分仓"_qs);
    EXPECT_EQ(rows.cellText(1, 7), u"4"_qs);
    EXPECT_EQ(rows.cellText(3, 1), u"合计"_qs);
    // The closing quantities of the three rows added up: 6 + 4 + 3 = 13.
    EXPECT_EQ(rows.cellText(3, 9), u"13"_qs);

    // The query window again, another day and per item: the same result window, refilled.
    find->show();
    find->findChild<QDateEdit *>(u"DTPicker1"_qs)->setDate(QDate(2024, 12, 6));
    check(find, 1)->setChecked(false);
    // Check4 leaves out items without movement on the day, so the 6th gives no rows at all, not
    // even a total.
    check(find, 4)->setChecked(true);
    ok(find);
    EXPECT_EQ(find->resultWindow(), result);
    EXPECT_EQ(result->run().kind, 66);
    EXPECT_EQ(result->grid()->source().columnCount(), 12);
    EXPECT_EQ(result->grid()->source().rowCount(), 0); // nothing moved on the 6th
}

// The window takes its context by value, so the path to a missing account set has to be set before
// it is opened.
TEST_F(InOutDailyWindowTest, AFailedRunSaysWhyAndTheQueryWindowStays)
{
    m_context.connectionString = Dovrak::Testing::programFolder() + u"/没有这个账套.kx"_qs;
    SS::InOutDailyFind *find = open(SS::DailyReport::Daily);
    ok(find);
    EXPECT_FALSE(Dovrak::Testing::messages().messages().isEmpty());
    EXPECT_TRUE(find->isVisible());
    EXPECT_EQ(find->resultWindow(), nullptr);
}

// Goes through three cases: cancel without a result destroys the query window, cancel with an open
// result hides it, and closing the result destroys both.
TEST_F(InOutDailyWindowTest, CancelHidesWhileTheResultIsOpenAndClosingTheResultClosesBoth)
{
    SS::InOutDailyFind *empty = open(SS::DailyReport::DateRange);
    empty->findChild<QPushButton *>(u"cmdXPClose"_qs)->click();
    // The window is deleted through a posted event; without delivering it the pointer would still
    // be set at the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_range.isNull());

    SS::InOutDailyFind *find = open(SS::DailyReport::DateRange);
    ok(find);
    // A QPointer, because the result window is expected to be destroyed while the test still holds
    // it.
    QPointer<SS::InOutDailyResult> result = find->resultWindow();
    ASSERT_FALSE(result.isNull());
    // OK has hidden the query window; it is shown again so that the cancel below has something to
    // hide.
    find->show();
    find->findChild<QPushButton *>(u"cmdXPClose"_qs)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(m_range.isNull());
    EXPECT_FALSE(m_range->isVisible());
    result->done(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_range.isNull());
    EXPECT_TRUE(result.isNull());
}

// The two result windows give different object names and shortcuts to similar commands, so each is
// looked up in its own window.
TEST_F(InOutDailyWindowTest, TheMenusDifferAsTheWindowsDo)
{
    SS::InOutDailyFind *daily = open(SS::DailyReport::Daily);
    SS::InOutDailyFind *range = open(SS::DailyReport::DateRange);
    ok(daily);
    ok(range);
    const auto action = [](QWidget *window, const QString &name) { return window->findChild<QAction *>(name); };
    // An empty key sequence is an expectation too: that command must have no shortcut in that
    // window.
    struct DailyMenuCase
    {
        QWidget *window;
        const char *name;
        const char *text;
        QKeySequence keys;
    };
    const QList<DailyMenuCase> cases{
        {daily->resultWindow(), "MenuExit", "关闭", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {daily->resultWindow(), "MenuLockCols", "设置锁定列", QKeySequence(Qt::CTRL | Qt::Key_L)},
        {daily->resultWindow(), "MenuRelationReport", "关联报表查看", QKeySequence(Qt::CTRL | Qt::Key_R)},
        {daily->resultWindow(), "MenuEditExcel", "导出到Excel", QKeySequence()},
        {range->resultWindow(), "MenuFileExit", "退出", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {range->resultWindow(), "MenuLockCols", "设置锁定列", QKeySequence()},
        {range->resultWindow(), "MenuRelationReportSeek", "关联报表查看", QKeySequence()},
        {range->resultWindow(), "MenuExcel", "导出到Excel", QKeySequence()},
    };
    for (const DailyMenuCase &c : cases) {
        QAction *found = action(c.window, QString::fromUtf8(c.name));
        ASSERT_NE(found, nullptr) << c.name;
        EXPECT_EQ(found->text(), QString::fromUtf8(c.text)) << c.name;
        EXPECT_EQ(found->shortcut(), c.keys) << c.name;
    }
    // The exit command must exist under one name per window, so the other window's name must not
    // be found.
    EXPECT_EQ(action(daily->resultWindow(), u"MenuFileExit"_qs), nullptr);
    EXPECT_EQ(action(range->resultWindow(), u"MenuExit"_qs), nullptr);
    // On this window the name belongs to a menu, on the daily one to an action; findChild also
    // goes by type, so the two lookups do not mix.
    EXPECT_EQ(range->resultWindow()->findChild<QMenu *>(u"MenuRelationReport"_qs)->title(), u"关联报表(&R)"_qs);
    EXPECT_EQ(daily->resultWindow()->findChild<QMenu *>(u"MenuReport"_qs)->title(), u"关联报表(&R)"_qs);
    EXPECT_EQ(range->resultWindow()->windowTitle(), u"收发存时间段报表"_qs);
}

// Without Check1 the two warehouses of item 01 fall into one row: 10 + 4 - 4 = 10.
TEST_F(InOutDailyWindowTest, TheDrillDownListsTheRowsItemOnlyAndNothingFromTheTotalRow)
{
    SS::InOutDailyFind *find = open(SS::DailyReport::Daily);
    check(find, 2)->setChecked(true);
    ok(find);
    SS::InOutDailyResult *result = find->resultWindow();
    ASSERT_NE(result, nullptr);
    Dovrak::Report::ResultGridView *grid = result->grid();
    // Per item: 01 (10, 4, 4, 10), 012 (0, 3, 0, 3), the total.
    ASSERT_EQ(grid->source().rowCount(), 3);

    // Row 2 is the total; it stands for no item, so the list must receive nothing.
    grid->setCurrentIndex(grid->model()->index(2, 1));
    result->MenuRelationReport_Click();
    EXPECT_TRUE(m_list.shown.isEmpty());

    grid->setCurrentIndex(grid->model()->index(0, 1));
    // Return on the grid must lead to the same drill-down as the menu command, here for item 01 in
    // row 0.
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_EQ(m_list.shown.size(), 1);
    const Dovrak::Report::Table &lines = m_list.shown.first();
    // Both halves of the transfer, item 012's receipt left out, then the total.
    ASSERT_EQ(lines.rowCount(), 3);
    // The receiving half comes first with its 4 in column 11; the issuing half follows with its 4
    // in column 15.
    EXPECT_EQ(lines.cellText(0, 4), u"分仓"_qs);
    EXPECT_EQ(lines.cellText(0, 11), u"4"_qs);
    EXPECT_EQ(lines.cellText(1, 4), u"主仓"_qs);
    EXPECT_EQ(lines.cellText(1, 15), u"4"_qs);
    EXPECT_EQ(lines.cellText(2, 1), u"合计"_qs);
    EXPECT_EQ(m_list.tips.first(), result->tipLabel()->text());
}

} // namespace
