// The stock-level comparison window and its query window, driven through their controls on a small
// account set: items with levels and their stock rows.

#include "reports/levels/windows/noticewindows.h"

#include "common/db/connection.h"
#include "common/platform/messages.h"
#include "common/platform/profile.h"
#include "common/report/windows/resultgrid.h"
#include "common/report/windows/resultprint.h"
#include "common/ui/coderangeedit.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/testenvironment.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

namespace L = Dovrak::Levels;

// Base of the tests here: each one starts with three items and their stock, opens the comparison
// window through openResult, works its controls, and reads the grid back as text with shownRows
// and shownTitles. The window is held in m_result so that TearDown can close it before the
// connection it uses.
class NoticeWindowsTest : public Dovrak::Testing::AccountSetTest
{
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        // The context carries a pointer to the connection, not a copy, so m_connection must stay
        // open until every window holding the context is gone.
        m_context.connection = &m_connection;
        m_context.connectionString = m_path;
        m_context.loginUserName = u"管理员"_qs;
        // Both tables are emptied first, so that the rows a test expects come from the inserts
        // below and from nothing else.
        exec(u"DELETE FROM icitem"_qs);
        exec(u"DELETE FROM tblTimeStock"_qs);
        // 01 is short by 2, 02 within its levels, 03 over by 3; 01 has two batches.
        exec(u"INSERT INTO icitem (fitemid, fnumber, fname, fmodel, funit, fMinQty, fMaxQty) VALUES "
             "(1, '01', '螺纹钢', 'HRB400', '吨', 10, 50), (2, '02', '水泥', '', '袋', 5, 20), "
             "(3, '03', '盘条', '', '吨', 1, 4)"_qs);
        // Stock of 01 is 3 + 5 = 8 against a minimum of 10; 02 has 6, between 5 and 20; 03 has 7
        // against a maximum of 4. The NULL batches give 02 and 03 a single row each in a query per
        // batch.
        exec(u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount, fbatchno) VALUES "
             "(1, 1, 3, 0, 'B1'), (1, 1, 5, 0, 'B2'), (2, 1, 6, 0, NULL), (3, 1, 7, 0, NULL)"_qs);
        // Tests check the exact number of messages, so anything recorded before the test body must
        // go.
        Dovrak::Testing::messages().clear();
    }

    void TearDown() override
    {
        // Closing comes before deleting because done() also closes the query window. The QPointer
        // is null when the test opened no window or the window is already gone, and deleting null
        // does nothing.
        if (m_result)
            m_result->done(0);
        delete m_result;
        // No event loop runs here, so objects waiting on deleteLater are destroyed by hand, before
        // the connection is closed under them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_connection.close();
        AccountSetTest::TearDown();
    }

    L::frmNoticeResult *openResult()
    {
        m_result = new L::frmNoticeResult(m_context);
        m_result->show();
        return m_result;
    }

    // The shown cells of the grid, a row a line, "|" between the cells.
    QStringList shownRows() const
    {
        const Dovrak::Report::ResultGridView *grid = m_result->grid();
        const Dovrak::Report::TableSource &source = grid->source();
        QStringList rows;
        // The total row counts as a row of the source, so three listed items give four lines.
        for (int r = 0; r < source.rowCount(); ++r) {
            QStringList cells;
            // shownColumns yields column numbers of the source, so hidden columns are skipped
            // while the numbers still fit displayText.
            for (const int c : grid->shownColumns())
                cells.append(source.displayText(r, c));
            // Empty cells keep their place between the bars: "8||2" is a stock of 8, nothing over
            // and 2 short.
            rows.append(cells.join(u'|'));
        }
        return rows;
    }
    QStringList shownTitles() const
    {
        QStringList titles;
        for (const int c : m_result->grid()->shownColumns())
            titles.append(m_result->grid()->source().column(c).title(0));
        return titles;
    }

    Dovrak::Db::Connection m_connection{u"notice-window-test"_qs};
    Dovrak::Report::Context m_context;
    QPointer<L::frmNoticeResult> m_result;
};

TEST_F(NoticeWindowsTest, OpensWithItsCriteriaBarAndAnEmptyGridOfItsLayout)
{
    L::frmNoticeResult *result = openResult();
    EXPECT_EQ(result->windowTitle(), u"存货存量比较表"_qs);
    EXPECT_EQ(result->findChild<QLabel *>(u"Label1"_qs)->text(), u"货品代码："_qs);
    for (const QString &name : {u"Check2"_qs, u"Check3"_qs, u"Check4"_qs})
        EXPECT_TRUE(result->findChild<QCheckBox *>(name)->isChecked()) << qPrintable(name);
    EXPECT_EQ(result->findChild<QPushButton *>(u"cmdXPOK"_qs)->text(), u"查询(&F)"_qs);
    EXPECT_EQ(result->findChild<QPushButton *>(u"cmdXPClose"_qs)->text(), u"关闭(&C)"_qs);
    // The class id decides which kind of code the pickers of the range offer; the item range must
    // have 3.
    EXPECT_EQ(result->codeRange()->classId(), 3);
    QStringList buttons;
    for (QAction *action : result->toolbar()->actions()) {
        if (action->isVisible() && !action->isSeparator())
            buttons.append(action->text());
    }
    EXPECT_EQ(buttons, (QStringList{u"过滤"_qs, u"预览"_qs, u"打印"_qs, u"关闭"_qs}));
    // The source holds 11 columns but only nine are shown: column 0 and 批次 stay hidden.
    EXPECT_EQ(result->grid()->source().columnCount(), 11);
    EXPECT_EQ(result->grid()->source().rowCount(), 0);
    EXPECT_EQ(shownTitles(),
              (QStringList{u"货品代码"_qs, u"货品名称"_qs, u"规格型号"_qs, u"最低库存"_qs, u"最高库存"_qs, u"实存数量"_qs,
                           u"超出"_qs, u"缺少"_qs, u"计量单位"_qs}));
    EXPECT_EQ(result->run().kind, 64) << "before its first query the window prints kind 64";
}

TEST_F(NoticeWindowsTest, QueryListsTheTickedStatesOfTheRangeWithItsTip)
{
    L::frmNoticeResult *result = openResult();
    result->Check3()->setChecked(false);
    result->Check4()->setChecked(false);
    result->cmdXPOK_Click();
    // With only 缺少 ticked, 01 alone remains: 10 - 8 = 2 short. The window's own query also totals
    // the shortage.
    EXPECT_EQ(shownRows(), (QStringList{u"01|螺纹钢|HRB400|10|50|8||2|吨"_qs, u"合计|||||8||2|"_qs}));
    EXPECT_EQ(result->tipLabel()->text(), u"货品代码: 全部"_qs);
    EXPECT_EQ(result->run().kind, 64);
    // The criteria text comes without its label and keeps its leading space; the tip is 货品代码:
    // followed by this text.
    EXPECT_EQ(result->run().criteriaText(1), u" 全部"_qs);

    result->Check3()->setChecked(true);
    result->codeRange()->box(Dovrak::CodeRangeEdit::From)->setText(u"02"_qs);
    result->cmdXPOK_Click();
    // 01 is short but lies before 02, and 02 is in the range but normal with 正常 clear. That leaves
    // 03, over by 7 - 4 = 3.
    EXPECT_EQ(shownRows(), (QStringList{u"03|盘条||1|4|7|3||吨"_qs, u"合计|||||7|3||"_qs})) << "a second query replaces the rows";
    EXPECT_EQ(result->tipLabel()->text(), u"货品代码: 大于等于02"_qs);
    EXPECT_TRUE(Dovrak::Testing::messages().messages().isEmpty());
}

TEST_F(NoticeWindowsTest, AFailedQueryIsReportedAndKeepsTheRowsItHad)
{
    L::frmNoticeResult *result = openResult();
    result->cmdXPOK_Click();
    const QStringList before = shownRows();
    // Three items and the total. The test stops here if the first query brought nothing, since
    // unchanged rows would then prove nothing.
    ASSERT_EQ(before.size(), 4);
    exec(u"DROP TABLE tblTimeStock"_qs); // the stock the comparison reads
    EXPECT_FALSE(result->findInfo());
    ASSERT_EQ(Dovrak::Testing::messages().messages().size(), 1);
    EXPECT_EQ(Dovrak::Testing::messages().messages().first().icon, Dovrak::MessageIcon::Error);
    EXPECT_EQ(shownRows(), before);
}

TEST_F(NoticeWindowsTest, QueryWindowFillsTheComparisonPerBatchOrPerItemAndHides)
{
    L::frmNoticeResult *result = openResult();
    L::frmNoticeFind *find = result->findWindow(true);
    find->show();
    EXPECT_EQ(find->windowTitle(), u"物料存量比较表"_qs);
    // The box starts from the stored option, so this holds only while R03 is not stored as 1.
    EXPECT_FALSE(find->Check1()->isChecked());
    find->Check1()->setChecked(true);
    find->codeRange()->box(Dovrak::CodeRangeEdit::To)->setText(u"01"_qs);
    find->cmdXPOK_Click();
    EXPECT_FALSE(find->isVisible()) << "a query that worked hides the query window";
    EXPECT_EQ(result->run().kind, 65);
    EXPECT_EQ(result->tipLabel()->text(), u"货品代码: 小于等于01"_qs);
    EXPECT_EQ(shownTitles(),
              (QStringList{u"货品代码"_qs, u"货品名称"_qs, u"规格型号"_qs, u"批次"_qs, u"最低库存"_qs, u"最高库存"_qs,
                           u"实存数量"_qs, u"超出"_qs, u"缺少"_qs, u"计量单位"_qs}));
    // Each batch is measured against the item's full minimum: 10 - 3 = 7 and 10 - 5 = 5. Those
    // shortages overlap for one item, and the total row sums only the stock, 3 + 5 = 8.
    EXPECT_EQ(
        shownRows(),
        (QStringList{u"01|螺纹钢|HRB400|B1|10|50|3||7|吨"_qs, u"01|螺纹钢|HRB400|B2|10|50|5||5|吨"_qs, u"合计||||||8|||"_qs}));

    find->show();
    find->Check1()->setChecked(false);
    find->Check2()->setChecked(true);
    find->codeRange()->box(Dovrak::CodeRangeEdit::To)->clear();
    find->cmdXPOK_Click();
    EXPECT_EQ(result->run().kind, 64);
    EXPECT_EQ(result->grid()->source().columnCount(), 10);
    // Check2 drops 02, which is within its levels. The stock total is 8 + 7 = 15; excess and
    // shortage stay without a total in this window's queries.
    EXPECT_EQ(shownRows(), (QStringList{u"01|螺纹钢|HRB400|10|50|8||2|吨"_qs, u"03|盘条||1|4|7|3||吨"_qs, u"合计|||||15|||"_qs}));

    // The window's own query lays out its 11 columns again.
    result->cmdXPOK_Click();
    EXPECT_EQ(result->grid()->source().columnCount(), 11);
    EXPECT_EQ(shownRows().size(), 4);
}

// Stock summed from several warehouses that differs from a level only by a double's own error is at
// the level in the window's own query and in the query window's, per item and per batch: 0.1 + 0.2
// + 0.3 at a maximum of 0.6, 0.1 + 0.7 at a minimum of 0.8; 10.1 + 0.3 against a maximum of 10 is
// 0.4 over.
TEST_F(NoticeWindowsTest, StockAtALevelButForADoublesErrorIsNormalInEveryQuery)
{
    exec(u"DELETE FROM icitem"_qs);
    exec(u"DELETE FROM tblTimeStock"_qs);
    exec(u"INSERT INTO icitem (fitemid, fnumber, fname, fmodel, funit, fMinQty, fMaxQty) VALUES "
         "(1, '01', '螺纹钢', '', '吨', 0, 0.6), (2, '02', '水泥', '', '袋', 0.8, 5), (3, '03', '盘条', '', '吨', 0, 10)"_qs);
    exec(u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES "
         "(1, 1, 0.1, 0), (2, 1, 0.1, 0), (3, 1, 10.1, 0), (1, 2, 0.2, 0), (2, 2, 0.7, 0), (3, 2, 0.3, 0), (1, 3, 0.3, 0)"_qs);
    // The window takes its context by value, so this must be set before openResult; a later change
    // would not reach it.
    m_context.intZeroNumber = 1;
    L::frmNoticeResult *result = openResult();
    // Sets all three boxes on every call, so no result depends on the states the previous call
    // left ticked.
    const auto windowRows = [&](bool shortage, bool excess, bool normal) {
        result->Check2()->setChecked(shortage);
        result->Check3()->setChecked(excess);
        result->Check4()->setChecked(normal);
        result->cmdXPOK_Click();
        return shownRows();
    };
    // Added as doubles, 0.1 + 0.2 + 0.3 comes out just above 0.6 and 0.1 + 0.7 just below 0.8, so
    // a bare comparison would list 01 as over and 02 as short. The stock total is 0.6 + 0.8 + 10.4
    // = 11.8.
    EXPECT_EQ(windowRows(true, true, true),
              (QStringList{u"01|螺纹钢|||0.6|0.6|||吨"_qs, u"02|水泥||0.8|5|0.8|||袋"_qs, u"03|盘条|||10|10.4|0.4||吨"_qs,
                           u"合计|||||11.8|0.4||"_qs}));
    EXPECT_EQ(windowRows(false, true, false), (QStringList{u"03|盘条|||10|10.4|0.4||吨"_qs, u"合计|||||10.4|0.4||"_qs}));
    EXPECT_EQ(windowRows(true, false, false), QStringList{}) << "nothing short, no total";
    EXPECT_EQ(windowRows(false, false, true),
              (QStringList{u"01|螺纹钢|||0.6|0.6|||吨"_qs, u"02|水泥||0.8|5|0.8|||袋"_qs, u"合计|||||1.4|||"_qs}));

    L::frmNoticeFind *find = result->findWindow(true);
    // Leaves out normal items, so 01 or 02 would appear below if rounding error counted as a
    // difference.
    find->Check2()->setChecked(true);
    for (const bool perBatch : {false, true}) {
        find->show();
        find->Check1()->setChecked(perBatch);
        find->cmdXPOK_Click();
        // The per-batch row has one more empty cell, for the missing batch. Both warehouses' stock
        // of 03 still falls into one row, 10.1 + 0.3 = 10.4.
        EXPECT_EQ(shownRows(),
                  perBatch ? (QStringList{u"03|盘条||||10|10.4|0.4||吨"_qs, u"合计||||||10.4|||"_qs})
                           : (QStringList{u"03|盘条|||10|10.4|0.4||吨"_qs, u"合计|||||10.4|||"_qs}))
            << (perBatch ? "per batch" : "per item");
    }
    EXPECT_TRUE(Dovrak::Testing::messages().messages().isEmpty());
}

// Print fields f1, f2, … take the shown columns in order: nine after the window's own query (批次
// hidden), ten after a query per batch.
TEST_F(NoticeWindowsTest, PrintsTheShownColumnsAsFieldsWithTheKindOfTheLastQuery)
{
    L::frmNoticeResult *result = openResult();
    result->cmdXPOK_Click();
    // Column 4 is 批次, absent here and present after the query per batch below. Column 0 is not
    // printed in either case.
    EXPECT_EQ(Dovrak::Report::printedColumns(result->definition(), result->snapshot()), (QList<int>{1, 2, 3, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(result->definition().lockColsKey, u"ReportA6"_qs);
    EXPECT_EQ(result->definition().widthKey, u"frmNoticeResult"_qs);
    L::frmNoticeFind *find = result->findWindow(true);
    find->Check1()->setChecked(true);
    find->cmdXPOK_Click();
    EXPECT_EQ(Dovrak::Report::printedColumns(result->definition(), result->snapshot()),
              (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(result->run().kind, 65);
    EXPECT_EQ(result->run().criteriaText(1), u" 全部"_qs);
}

TEST_F(NoticeWindowsTest, QueryWindowKeepsItsOptionsAndClosesWithTheComparisonWindow)
{
    // The options are stored before findWindow creates the query window, which takes its boxes
    // from them.
    Dovrak::SetIniS(u"ReportA02"_qs, u"R03"_qs, u"1"_qs);
    Dovrak::SetIniS(u"ReportA02"_qs, u"R04"_qs, u"x"_qs);
    L::frmNoticeResult *result = openResult();
    // A QPointer because closing the comparison window destroys this one; a plain pointer would
    // dangle at the check after done().
    QPointer<L::frmNoticeFind> find = result->findWindow(true);
    EXPECT_TRUE(find->Check1()->isChecked());
    EXPECT_FALSE(find->Check2()->isChecked()) << "a stored value other than 1 leaves the box clear";
    find->Check1()->setChecked(false);
    find->Check2()->setChecked(true);
    // Cancel while the comparison window is shown only hides the query window.
    find->show();
    find->cmdXPClose_Click();
    EXPECT_FALSE(find->isVisible());
    ASSERT_FALSE(find.isNull());
    // Nothing processes events between this call and the check, so the query window has to be
    // destroyed within done() itself, not by a deferred delete.
    result->done(0);
    EXPECT_TRUE(find.isNull()) << "closing the comparison window closes its query window";
    // The default "?" tells a missing key from a stored one: a clear box must be written as "0",
    // not left out.
    EXPECT_EQ(Dovrak::GetIniS(u"ReportA02"_qs, u"R03"_qs, u"?"_qs), u"0"_qs);
    EXPECT_EQ(Dovrak::GetIniS(u"ReportA02"_qs, u"R04"_qs, u"?"_qs), u"1"_qs);
}

} // namespace
