// The summary's query window and wait window, driven through their controls on a small account set.

#include "reports/stocksummary/windows/frmstatus.h"
#include "reports/stocksummary/windows/iteminoutdatefind.h"

#include "bills/core/billengine.h"
#include "common/db/connection.h"
#include "common/platform/clock.h"
#include "common/report/windows/frmreportresult.h"
#include "common/report/windows/resultgrid.h"
#include "common/ui/coderangeedit.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/headerdrag.h"
#include "testsupport/testenvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

namespace SS = Dovrak::StockSummary;

// Each test starts from a fixed clock, one item, one warehouse and one bill saved through the bill
// engine. The tests then open the query window with openFind(), work its buttons and read the
// result window it hands out.
class ItemInOutDateFindTest : public Dovrak::Testing::AccountSetTest
{
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        // The default dates are reckoned from the clock, so it is pinned; with 31 March 2024 the
        // start date also has to cope with a shorter month in a leap year.
        Dovrak::Clock::setNow(QDateTime(QDate(2024, 3, 31), QTime(9, 0)));
        m_context.connection = &m_connection;
        m_context.connectionString = m_path;
        m_context.loginUserName = u"管理员"_qs;
        // Item 10 is a group (fisdetail 0) whose code 01 begins the item's code 0101. Both rows
        // have fparentid 0, so the subtotal row expected further down does not rest on a parent
        // link.
        exec(u"INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid, fparentid, fisdetail, fdepth) "
             "VALUES (1, '0101', '螺纹钢', 3, 0, 1, 2), (10, '01', '钢材', 3, 0, 0, 1)"_qs);
        exec(u"INSERT INTO icitem (fitemid, fnumber, fname, funit) VALUES (1, '0101', '螺纹钢', '吨')"_qs);
        exec(u"INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid, fisdetail) VALUES (200, '001', '主仓库', 4, 1)"_qs);
        exec(u"INSERT INTO tblStock (fitemid, fnumber, fname) VALUES (200, '001', '主仓库')"_qs);
        Dovrak::Bills::BillDraft draft;
        draft.billType = 1;
        draft.date = QDate(2024, 3, 10);
        draft.headerFields = {{u"fstockid1"_qs, 200}, {u"fstockid2"_qs, 0}};
        draft.lineColumns = {u"fitemid"_qs, u"fqty"_qs, u"fprice"_qs, u"famount"_qs};
        // The values follow the order of lineColumns: item 1, quantity 3, price 10 ÷ 3, amount 10.
        // The price has endless decimals on purpose, so that a stored figure and its displayed
        // text differ.
        draft.lines.append({0, {1, 3.0, 10.0 / 3, 10.0}});
        Dovrak::Bills::SaveOptions options;
        options.operatorId = 1;
        options.year = 2024;
        options.period = 3;
        Dovrak::Bills::BillEngine engine(m_db);
        // The callback answers true to a negative stock warning. A failed assertion here ends
        // SetUp, and the test body is then skipped while TearDown still runs.
        ASSERT_TRUE(engine.insertBill(draft, options, [](const Dovrak::Bills::NegativeStockWarning &) { return true; }).ok());
    }

    void TearDown() override
    {
        // The windows go before the connection is closed, since the context they were opened with
        // points to m_connection.
        clearFind();
        m_connection.close();
        Dovrak::Clock::reset();
        AccountSetTest::TearDown();
    }

    // The query window as clsReport opens it, without waiting for it.
    SS::ItemInOutDateFind *openFind()
    {
        // The window has no parent that would delete it; m_find follows it, and the returned
        // pointer is good only while the window exists.
        m_find = new SS::ItemInOutDateFind(m_context, QString());
        m_find->show();
        return m_find;
    }

    Dovrak::Db::Connection m_connection{u"stock-summary-window-test"_qs};
    Dovrak::Report::Context m_context;
    // Turns null by itself when the window is deleted, which is how the tests tell a closed window
    // from a hidden one.
    QPointer<SS::ItemInOutDateFind> m_find;

    // Tests may call this at their end although TearDown calls it again: the second call finds
    // m_find null and only delivers deferred deletions.
    void clearFind()
    {
        if (m_find) {
            if (m_find->resultWindow())
                m_find->resultWindow()->done(0);
            delete m_find;
        }
        // No event loop runs in these tests, so objects given to deleteLater() would stay alive
        // unless their deletion is delivered explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(ItemInOutDateFindTest, OpensWithTheDefaultsOfTheQuery)
{
    SS::ItemInOutDateFind *find = openFind();
    EXPECT_EQ(find->windowTitle(), u"收发存汇总表"_qs);
    // A calendar month back from 31 March is the last day of February.
    EXPECT_EQ(find->DTPicker1()->date(), QDate(2024, 2, 29));
    EXPECT_EQ(find->DTPicker2()->date(), QDate(2024, 3, 31));
    EXPECT_EQ(find->findChild<QLabel *>(u"Label5"_qs)->text(), u"货品代码："_qs);
    EXPECT_EQ(find->findChild<QComboBox *>(u"PC(1)"_qs)->currentText(), u"全部"_qs);
    EXPECT_EQ(find->findChild<QComboBox *>(u"PC(0)"_qs)->currentText(), u"明细+小计"_qs);
    EXPECT_EQ(find->findChild<QComboBox *>(u"PC(4)"_qs)->currentText(), u"10"_qs);
    EXPECT_FALSE(find->findChild<QCheckBox *>(u"Check2"_qs)->isChecked());
    EXPECT_FALSE(find->findChild<QCheckBox *>(u"Check4"_qs)->isChecked());
    EXPECT_TRUE(find->findChild<QCheckBox *>(u"Check5"_qs)->isChecked());
    EXPECT_TRUE(find->findChild<QCheckBox *>(u"Check6"_qs)->isChecked());
    EXPECT_TRUE(find->findChild<QCheckBox *>(u"Check1"_qs)->isChecked());
    // openFind() has already shown the window, so this means the box itself is kept out of sight,
    // not merely that its window is not up yet.
    EXPECT_FALSE(find->findChild<QCheckBox *>(u"Check1"_qs)->isVisible());
    for (int i = 0; i < 6; ++i)
        EXPECT_NE(find->findChild<QLineEdit *>(u"txt(%1)"_qs.arg(i)), nullptr) << i;
    // The criteria are read back from the untouched controls, which ties the texts 全部 and 明细+小计 to
    // their enum values.
    const SS::SummaryCriteria criteria = find->criteria();
    EXPECT_EQ(criteria.status, SS::BillStatus::All);
    EXPECT_EQ(criteria.display, SS::Display::DetailAndSubtotals);
    // Classes 3 and 4 are those SetUp gives the item and the warehouse in tblItem.
    EXPECT_EQ(find->range(0)->classId(), 3);
    EXPECT_EQ(find->range(1)->classId(), 4);
    EXPECT_EQ(find->range(2)->classId(), 8);
    clearFind();
}

// Covers both sides of the limit: 1 April to 31 March is refused and leaves the window open
// without a result, while 10 March to 10 March runs.
TEST_F(ItemInOutDateFindTest, AStartAfterTheEndIsRefusedAndEqualDatesPass)
{
    SS::ItemInOutDateFind *find = openFind();
    find->DTPicker1()->setDate(QDate(2024, 4, 1));
    find->DTPicker2()->setDate(QDate(2024, 3, 31));
    find->findChild<QPushButton *>(u"cmdXPOK"_qs)->click();
    EXPECT_EQ(Dovrak::Testing::messages().lastText(), u"起始日期应小于或等于截止日期!"_qs);
    EXPECT_TRUE(find->isVisible());
    EXPECT_EQ(find->resultWindow(), nullptr);

    // Recorded messages stay until cleared; without this the refusal above would be taken for a
    // message of the second run.
    Dovrak::Testing::messages().clear();
    find->DTPicker1()->setDate(QDate(2024, 3, 10));
    find->DTPicker2()->setDate(QDate(2024, 3, 10));
    find->findChild<QPushButton *>(u"cmdXPOK"_qs)->click();
    EXPECT_TRUE(Dovrak::Testing::messages().messages().isEmpty()) << qPrintable(Dovrak::Testing::messages().lastText());
    ASSERT_NE(find->resultWindow(), nullptr);
    clearFind();
}

TEST_F(ItemInOutDateFindTest, OkFillsTheResultWindowWithTheRunAndCancelOnlyHidesWhileItIsOpen)
{
    SS::ItemInOutDateFind *find = openFind();
    // Only the lower end is filled in, so the criteria read as "大于等于01", and 0101 falls within
    // them because it sorts after 01.
    find->range(0)->box(Dovrak::CodeRangeEdit::From)->setText(u"01"_qs);
    find->findChild<QPushButton *>(u"cmdXPOK"_qs)->click();
    ASSERT_TRUE(Dovrak::Testing::messages().messages().isEmpty()) << qPrintable(Dovrak::Testing::messages().lastText());
    Dovrak::Report::frmReportResult *result = find->resultWindow();
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->isVisible());
    EXPECT_FALSE(find->isVisible());
    EXPECT_EQ(result->run().kind, 68);
    EXPECT_EQ(result->run().criteriaText(1), u" 大于等于01"_qs);
    EXPECT_EQ(result->run().criteriaText(2), u"日期：2024-02-29至2024-03-31"_qs);
    EXPECT_TRUE(result->run().byWarehouse);
    // The range text brings its own leading blank, and two blanks part it from the dates. The
    // first colon is half-width here, unlike the one in Label5.
    EXPECT_EQ(result->run().tip, u"货品代码: 大于等于01  日期：2024-02-29至2024-03-31"_qs);
    // This reference is for the first run only. A further OK makes the rows anew, so the later
    // checks ask the grid for its source again.
    const Dovrak::Report::TableSource &table = result->grid()->source();
    // The rows are kept as the summary's records, not copied into a table.
    EXPECT_NE(dynamic_cast<const SS::SummaryRows *>(&table), nullptr);
    ASSERT_EQ(table.rowCount(), 3); // 钢材(小计), 0101, 合计
    EXPECT_EQ(table.cellText(0, 3), u"钢材(小计)"_qs);
    EXPECT_EQ(table.cellText(1, 2), u"0101"_qs);
    // displayText() gives the formatted figure: 10 ÷ 3 = 3.333… shows as 3.33.
    EXPECT_EQ(table.displayText(1, 12), u"3.33"_qs);

    // 过滤 shows the query window again with its criteria; 取消 then only hides it.
    result->Toolbar1_ButtonClick(u"Filter"_qs);
    EXPECT_TRUE(find->isVisible());
    EXPECT_EQ(find->range(0)->box(Dovrak::CodeRangeEdit::From)->text(), u"01"_qs);
    find->findChild<QPushButton *>(u"cmdXPClose"_qs)->click();
    // Delivers any deletion 取消 might have asked for, so that the check of m_find would notice a
    // window that was closed rather than hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(m_find.isNull());
    EXPECT_FALSE(find->isVisible());

    // OK again refills the same result window (the rows made anew, the widths the user set kept).
    Dovrak::Testing::dragColumnEdge(*result->grid()->horizontalHeader(), 3, 177);
    // Taken after the drag, so the comparison below covers the dragged column and the untouched
    // ones alike.
    const QList<int> widths = result->grid()->columnWidthsTwipsAll();
    find->show();
    find->findChild<QComboBox *>(u"PC(0)"_qs)->setCurrentIndex(2); // 只显示小计
    find->findChild<QPushButton *>(u"cmdXPOK"_qs)->click();
    EXPECT_EQ(find->resultWindow(), result);
    // Showing subtotals only hides the detail row but does not remove it: row 1 keeps its index
    // and still reads 0101.
    EXPECT_TRUE(result->grid()->source().rowHidden(1));
    EXPECT_EQ(result->grid()->source().cellText(1, 2), u"0101"_qs);
    EXPECT_EQ(result->grid()->columnWidth(3), 177);
    EXPECT_EQ(result->grid()->columnWidthsTwipsAll(), widths);

    // Closing the result window closes the query window for good.
    result->done(0);
    // From here on `find` must not be used; only m_find can tell that the window is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_find.isNull());
}

// The counterpart of the hiding above: with no result window to return from, 取消 deletes the query
// window.
TEST_F(ItemInOutDateFindTest, CancelWithoutAResultWindowClosesTheWindow)
{
    SS::ItemInOutDateFind *find = openFind();
    find->findChild<QPushButton *>(u"cmdXPClose"_qs)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_find.isNull());
}

TEST_F(ItemInOutDateFindTest, AFailedRunSaysWhyAndBringsTheQueryWindowBack)
{
    // Set before openFind(), which builds the window from m_context. The changed string alone
    // makes the run fail.
    m_context.connectionString = Dovrak::Testing::programFolder() + u"/没有这个账套.kx"_qs;
    SS::ItemInOutDateFind *find = openFind();
    find->findChild<QPushButton *>(u"cmdXPOK"_qs)->click();
    // Only that something was reported is checked; the wording is left open.
    EXPECT_FALSE(Dovrak::Testing::messages().messages().isEmpty());
    EXPECT_TRUE(find->isVisible());
    EXPECT_EQ(find->resultWindow(), nullptr);
    EXPECT_FALSE(find->isRunning());
    clearFind();
}

TEST(StockSummaryWaitWindow, IsBorderlessFourHundredByEightyWithItsTextAndABarWithoutAnimation)
{
    // No file exists at this path, so the window falls back to the progress bar.
    SS::frmstatus status(u"/no/such/book.avi"_qs);
    EXPECT_EQ(status.size(), QSize(400, 80));
    EXPECT_TRUE(status.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(status.findChild<QLineEdit *>(u"Text1"_qs)->text(), u"正在进行操作,请稍候..."_qs);
    EXPECT_FALSE(status.playsAnimation());
    ASSERT_NE(status.findChild<QProgressBar *>(), nullptr);
    // With a maximum of 0, equal to its minimum, QProgressBar shows a busy indicator instead of a
    // percentage.
    EXPECT_EQ(status.findChild<QProgressBar *>()->maximum(), 0); // indeterminate
    status.setText(u"正在生成报表..."_qs);
    EXPECT_EQ(status.text(), u"正在生成报表..."_qs);
}

TEST(StockSummaryWaitWindow, PlaysAnAnimatedImageOfTheSameNameBesideTheFileItIsGiven)
{
    // A 1 × 1 GIF: what Qt can play in place of the program's video file.
    static const unsigned char gif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0xff, 0xff,
                                        0xff, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00,
                                        0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};
    const QString folder = Dovrak::Testing::programFolder();
    // Only book.gif is written, while the window is given book.avi, so the animation can be found
    // only by swapping the extension.
    QFile file(folder + u"/book.gif"_qs);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char *>(gif), sizeof gif);
    // Closing flushes the buffered bytes to disk before the window reads the file.
    file.close();
    SS::frmstatus status(folder + u"/book.avi"_qs);
    EXPECT_TRUE(status.playsAnimation());
    EXPECT_EQ(status.findChild<QProgressBar *>(), nullptr);
}

} // namespace
