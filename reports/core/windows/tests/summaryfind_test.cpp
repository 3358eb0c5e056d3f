// The summary query-window frame, driven through its controls with a report of its own that records
// the criteria it is run with.

#include "reports/core/windows/summaryfind.h"

#include "common/db/connection.h"
#include "common/platform/clock.h"
#include "common/report/windows/frmreportresult.h"
#include "common/report/windows/resultgrid.h"
#include "common/ui/coderangeedit.h"
#include "reports/core/querypieces.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/datetyping.h"
#include "testsupport/modal.h"
#include "testsupport/testenvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

namespace R = Dovrak::Reports;
using Dovrak::CodeRangeEdit;

// A receipt-like report on the frame: two ranges, a grouping check box that picks the kind, and rows
// (or a failure) chosen by the test.
class FrameProbeFind : public R::SummaryFind
{
public:
    // The base constructor has already built the grid, so addOption can be called here; it also
    // gives the check box its parent and thereby its owner. The box starts checked, which means
    // kind 102.
    FrameProbeFind(R::SummaryFindSetup setup, Dovrak::Report::Context context)
        : R::SummaryFind(std::move(setup), std::move(context))
    {
        m_Check1 = new QCheckBox(QStringLiteral("按工程汇总"));
        m_Check1->setObjectName(QStringLiteral("Check1"));
        m_Check1->setChecked(true);
        addOption(m_Check1);
    }

    // One entry for each call of compute, failed ones included, so its size tells how often the
    // frame got as far as computing.
    QList<R::SummaryQuery> runs;
    // When not empty, compute fails with this text.
    QString failWith;
    QCheckBox *m_Check1 = nullptr;

protected:
    int reportKind() const override { return m_Check1->isChecked() ? 102 : 110; }
    // The criteria are recorded before the checks, so a failing run counts too. The isOpen test
    // makes a run fail if the frame hands over a connection it has not opened.
    Dovrak::Result<Dovrak::Report::Table> compute(const QSqlDatabase &db, const R::SummaryQuery &query) override
    {
        runs.append(query);
        if (!db.isOpen())
            return Dovrak::Result<Dovrak::Report::Table>::failure(QStringLiteral("连接未打开"));
        if (!failWith.isEmpty())
            return Dovrak::Result<Dovrak::Report::Table>::failure(failWith);
        Dovrak::Report::Column key;
        // Column 0 is the hidden key, so the visible name is column 1, which the tests read with
        // cellText(0, 1).
        key.hidden = true;
        Dovrak::Report::Column name;
        name.titles = {QStringLiteral("名称")};
        Dovrak::Report::Table table({key, name});
        const int row = table.appendRow(Dovrak::Report::RowKind::Data, {.code = QStringLiteral("01")});
        table.setText(row, 0, QStringLiteral("01"));
        // The run's number is part of the text: the first run gives 钢材 1 and the second 钢材 2,
        // which tells refilled rows from old ones.
        table.setText(row, 1, QStringLiteral("钢材 %1").arg(runs.size()));
        return table;
    }
};

// The ranges carry no firstIndex because the frame numbers them itself. The second tip caption
// begins with two blanks, which set it off from the first range's text on the same line.
R::SummaryFindSetup frameProbeSetup()
{
    R::SummaryFindSetup setup;
    setup.objectName = QStringLiteral("frmFind3");
    setup.title = QStringLiteral("入库汇总表");
    setup.ranges = {{.caption = R::itemCodeCaption(QStringLiteral("货品")),
                     .classId = R::CodeClass::Items,
                     .joinText = QStringLiteral("至:"),
                     .captionName = QStringLiteral("Label5")},
                    {.caption = QStringLiteral("供应商代码:"), .classId = 2, .joinText = QStringLiteral("至:")}};
    setup.tipCaptions = {QStringLiteral("货品代码:"), QStringLiteral("  供应商代码:")};
    setup.resultWindow = QStringLiteral("frmResult3");
    return setup;
}

// Gives each test a connection, a context that points to it, and a fixed clock; the window under
// test is made by openFind.
class SummaryFindFrame : public Dovrak::Testing::AccountSetTest
{
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        // Must be set before a window is made, because the constructor reads the clock for its
        // default dates.
        Dovrak::Clock::setNow(QDateTime(QDate(2024, 3, 20), QTime(9, 0)));
        m_context.connection = &m_connection;
        m_context.connectionString = m_path;
        Dovrak::Testing::messages().clear();
    }

    // The windows go before the connection is closed, since the context they hold points to it.
    // The result window is ended first, while the query window it refers to still exists.
    void TearDown() override
    {
        if (m_find) {
            if (m_find->resultWindow())
                m_find->resultWindow()->done(0);
            delete m_find;
        }
        // Carries out the deletions that done() and the windows have posted, so none is left for
        // the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_connection.close();
        Dovrak::Clock::reset();
        AccountSetTest::TearDown();
    }

    // Uses show() rather than exec(), so the call returns and the test can drive the controls. The
    // window gets a copy of m_context, so a later change to the context needs a new window. m_find
    // is overwritten, so an earlier window has to be gone already.
    FrameProbeFind *openFind(R::SummaryFindSetup setup = frameProbeSetup())
    {
        m_find = new FrameProbeFind(std::move(setup), m_context);
        m_find->show();
        return m_find;
    }

    template<typename T> T *child(const QString &name) const { return Dovrak::Testing::control<T>(m_find, name); }

    Dovrak::Db::Connection m_connection{QStringLiteral("summary-frame-test")};
    Dovrak::Report::Context m_context;
    // Guarded because the window can delete itself on cancel or when its result window closes; the
    // tests check for null to see that.
    QPointer<FrameProbeFind> m_find;
};

// The expected dates follow from the clock set in SetUp: the first of March 2024 up to the 20th.
TEST_F(SummaryFindFrame, OpensWithTheMonthSoFarEmptyBoxesAndAllBills)
{
    openFind();
    EXPECT_EQ(m_find->objectName(), QStringLiteral("frmFind3"));
    EXPECT_EQ(m_find->windowTitle(), QStringLiteral("入库汇总表"));
    ASSERT_NE(child<QTabWidget>(QStringLiteral("SSTab1")), nullptr);
    EXPECT_EQ(child<QTabWidget>(QStringLiteral("SSTab1"))->tabText(0), QStringLiteral("条件"));
    EXPECT_EQ(m_find->DTPicker1()->date(), QDate(2024, 3, 1));
    EXPECT_EQ(m_find->DTPicker2()->date(), QDate(2024, 3, 20));
    EXPECT_EQ(child<QLabel>(QStringLiteral("Label5"))->text(), QStringLiteral("货品代码："));
    // Two ranges with two boxes each make the indexes 0 to 3.
    for (int i = 0; i < 4; ++i) {
        const QString index = QString::number(i);
        auto *box = child<QLineEdit>(QStringLiteral("txt(") + index + u')');
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->text().isEmpty());
        EXPECT_NE(child<QToolButton>(QStringLiteral("ImgSeek(") + index + u')'), nullptr);
    }
    EXPECT_EQ(m_find->range(0)->classId(), 3);
    EXPECT_EQ(m_find->range(1)->classId(), 2);
    QComboBox *status = child<QComboBox>(QStringLiteral("PC(1)"));
    ASSERT_EQ(status->count(), 2);
    EXPECT_EQ(status->itemText(0), QStringLiteral("审核"));
    // Position and stored value differ: entry 0 holds 1 and entry 1 holds 10. The query takes the
    // stored value.
    EXPECT_EQ(status->itemData(0).toInt(), 1);
    EXPECT_EQ(status->itemText(1), QStringLiteral("全部"));
    EXPECT_EQ(status->itemData(1).toInt(), 10);
    EXPECT_EQ(status->currentIndex(), 1);
    EXPECT_EQ(child<QPushButton>(QStringLiteral("cmdXPOK"))->text(), QStringLiteral("确定(&Q)"));
    EXPECT_EQ(child<QPushButton>(QStringLiteral("cmdXPClose"))->text(), QStringLiteral("取消(&E)"));
    EXPECT_TRUE(child<QCheckBox>(QStringLiteral("Check1"))->isVisibleTo(m_find));
}

TEST_F(SummaryFindFrame, DatesOfTheSetupReplaceTheDefaults)
{
    R::SummaryFindSetup setup = frameProbeSetup();
    setup.from = QDate(2024, 2, 1);
    setup.to = QDate(2024, 2, 29);
    openFind(setup);
    EXPECT_EQ(m_find->DTPicker1()->date(), QDate(2024, 2, 1));
    EXPECT_EQ(m_find->DTPicker2()->date(), QDate(2024, 2, 29));
}

// The start date is first one day after the end date, then equal to it, which covers both sides of
// the comparison.
TEST_F(SummaryFindFrame, AStartAfterTheEndStopsBeforeAnyQueryAndEqualDatesRun)
{
    openFind();
    m_find->DTPicker1()->setDate(QDate(2024, 3, 21));
    m_find->DTPicker2()->setDate(QDate(2024, 3, 20));
    m_find->cmdXPOK_Click();
    EXPECT_EQ(Dovrak::Testing::messages().texts(), QStringList{QStringLiteral("起始日期应小于或等于截止日期!")});
    EXPECT_EQ(Dovrak::Testing::messages().messages().last().icon, Dovrak::MessageIcon::Warning);
    EXPECT_TRUE(m_find->runs.isEmpty());
    EXPECT_TRUE(m_find->isVisible());
    // A refused run has made no result window.
    EXPECT_EQ(m_find->resultWindow(), nullptr);

    // Cleared so that the check after the second OK sees just that run's messages.
    Dovrak::Testing::messages().clear();
    m_find->DTPicker1()->setDate(QDate(2024, 3, 20));
    m_find->cmdXPOK_Click();
    EXPECT_TRUE(Dovrak::Testing::messages().messages().isEmpty()) << qPrintable(Dovrak::Testing::messages().lastText());
    ASSERT_EQ(m_find->runs.size(), 1);
    EXPECT_EQ(m_find->runs[0].dates.from, QDate(2024, 3, 20));
    EXPECT_EQ(m_find->runs[0].dates.to, QDate(2024, 3, 20));
}

// 起始日期 and 截止日期 typed whole after a click, a double-click or Tab are the dates the query runs
// with; a text that is no date is refused in words and runs nothing.
TEST_F(SummaryFindFrame, DatesTypedWholeAreTheDatesQueried)
{
    using Dovrak::Testing::DateEntry;
    openFind();
    Dovrak::Testing::activate(m_find);
    // Each way of entering the box must replace the whole text, not insert into the date already
    // there.
    for (const DateEntry entry : {DateEntry::Click, DateEntry::DoubleClick, DateEntry::Key}) {
        SCOPED_TRACE(Dovrak::Testing::dateEntryName(entry));
        Dovrak::Testing::typeIntoDateBox(m_find->DTPicker1(), entry, QStringLiteral("2024-02-05"));
        // Month and day without leading zeros are accepted as well.
        Dovrak::Testing::typeIntoDateBox(m_find->DTPicker2(), entry, QStringLiteral("2024-3-9"));
        Dovrak::Testing::messages().clear();
        QTest::mouseClick(child<QPushButton>(QStringLiteral("cmdXPOK")), Qt::LeftButton);
        EXPECT_TRUE(Dovrak::Testing::messages().texts().isEmpty()) << qPrintable(Dovrak::Testing::messages().lastText());
        ASSERT_FALSE(m_find->runs.isEmpty());
        EXPECT_EQ(m_find->runs.last().dates.from, QDate(2024, 2, 5));
        EXPECT_EQ(m_find->runs.last().dates.to, QDate(2024, 3, 9));
        // Puts back another start date, so the next pass cannot succeed with the value typed in
        // this one. After the last pass it is also the date that the refused text must leave
        // unchanged.
        m_find->DTPicker1()->setDate(QDate(2024, 3, 1));
        // A successful OK has hidden the query window, and the next pass has to type into it.
        m_find->show();
        Dovrak::Testing::activate(m_find);
    }
    const qsizetype runs = m_find->runs.size();
    // February 2024 has 29 days, so this looks like a date but is none.
    Dovrak::Testing::typeIntoDateBox(m_find->DTPicker1(), DateEntry::Click, QStringLiteral("2024-2-30"));
    Dovrak::Testing::messages().clear();
    QTest::keyClick(m_find->DTPicker1(), Qt::Key_Return);
    EXPECT_EQ(Dovrak::Testing::messages().texts(), QStringList{QStringLiteral("日期格式不正确!")});
    // Compared with the count taken before, since the loop has already added runs.
    EXPECT_EQ(m_find->runs.size(), runs);
    EXPECT_EQ(m_find->DTPicker1()->date(), QDate(2024, 3, 1));
}

TEST_F(SummaryFindFrame, OkRunsTheCriteriaAndFillsAndShowsTheResultWindow)
{
    openFind();
    m_find->DTPicker1()->setDate(QDate(2024, 3, 2));
    // Typed with blanks and with no start, this becomes a range with just an upper bound B.
    m_find->range(0)->box(CodeRangeEdit::To)->setText(QStringLiteral(" B "));
    m_find->range(1)->box(CodeRangeEdit::From)->setText(QStringLiteral("A01"));
    m_find->range(1)->box(CodeRangeEdit::To)->setText(QStringLiteral("A09"));
    // Entry 0 is 审核 with the value 1, which checkedOnly() below confirms.
    child<QComboBox>(QStringLiteral("PC(1)"))->setCurrentIndex(0);
    // Unchecked, the probe reports kind 110.
    m_find->m_Check1->setChecked(false);

    m_find->cmdXPOK_Click();

    ASSERT_EQ(m_find->runs.size(), 1);
    const R::SummaryQuery &query = m_find->runs[0];
    EXPECT_EQ(query.dates.from, QDate(2024, 3, 2));
    EXPECT_EQ(query.dates.to, QDate(2024, 3, 20));
    ASSERT_EQ(query.ranges.size(), 2);
    EXPECT_TRUE(query.range(0).lower().isEmpty());
    EXPECT_EQ(query.range(0).upper(), QStringLiteral("B"));
    EXPECT_EQ(query.range(1).lower(), QStringLiteral("A01"));
    EXPECT_EQ(query.range(1).upper(), QStringLiteral("A09"));
    EXPECT_TRUE(query.checkedOnly());

    Dovrak::Report::frmReportResult *result = m_find->resultWindow();
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->isVisible());
    EXPECT_FALSE(m_find->isVisible());
    EXPECT_EQ(result->queryWindow(), m_find.data());
    const Dovrak::Report::Run &run = result->run();
    EXPECT_EQ(run.kind, 110);
    // The criteria texts count from 1: start date, end date, then one text for each range in the
    // order of the setup.
    EXPECT_EQ(run.criteriaText(1), QStringLiteral("2024-03-02"));
    EXPECT_EQ(run.criteriaText(2), QStringLiteral("2024-03-20"));
    EXPECT_EQ(run.criteriaText(3), QStringLiteral(" 小于等于B"));
    EXPECT_EQ(run.criteriaText(4), QStringLiteral("A01--A09"));
    EXPECT_EQ(run.from, QDate(2024, 3, 2));
    EXPECT_EQ(run.to, QDate(2024, 3, 20));
    // tipRangesOnFirstLine is 0 in this setup, so the line breaks right after the dates. The blank
    // after the first caption comes from the range text itself, the two before the second caption
    // from the setup.
    const QString tip = QStringLiteral("起始日期：2024-03-02 截止日期：2024-03-20\r\n货品代码: 小于等于B  供应商代码:A01--A09");
    EXPECT_EQ(run.tip, tip);
    EXPECT_EQ(result->tipLabel()->text(), tip);
    ASSERT_EQ(result->grid()->table().rowCount(), 1);
    EXPECT_EQ(result->grid()->table().cellText(0, 1), QStringLiteral("钢材 1"));
    EXPECT_TRUE(Dovrak::Testing::messages().messages().isEmpty()) << qPrintable(Dovrak::Testing::messages().lastText());

    // 过滤 shows the query window again with its criteria; a second OK refills the same window.
    result->Toolbar1_ButtonClick(QStringLiteral("Filter"));
    EXPECT_TRUE(m_find->isVisible());
    EXPECT_EQ(m_find->range(1)->box(CodeRangeEdit::From)->text(), QStringLiteral("A01"));
    m_find->m_Check1->setChecked(true);
    m_find->cmdXPOK_Click();
    // The same pointer as before: the open window was refilled and no second one made.
    EXPECT_EQ(m_find->resultWindow(), result);
    EXPECT_EQ(result->run().kind, 102);
    // Still one row, now with the second run's text, so the old rows were replaced and not added
    // to.
    ASSERT_EQ(result->grid()->table().rowCount(), 1);
    EXPECT_EQ(result->grid()->table().cellText(0, 1), QStringLiteral("钢材 2"));
}

// Covers both ways a run can fail: in compute, and earlier for lack of a connection.
TEST_F(SummaryFindFrame, AFailedQuerySaysWhyAndBringsTheQueryWindowBackWithItsCriteria)
{
    openFind();
    m_find->range(0)->box(CodeRangeEdit::From)->setText(QStringLiteral("01"));
    m_find->failWith = QStringLiteral("查询失败");
    m_find->cmdXPOK_Click();
    EXPECT_EQ(Dovrak::Testing::messages().texts(), QStringList{QStringLiteral("查询失败")});
    EXPECT_TRUE(m_find->isVisible());
    EXPECT_EQ(m_find->range(0)->box(CodeRangeEdit::From)->text(), QStringLiteral("01"));
    // find() makes the result window only after the rows have been computed, so a failed first run
    // leaves none.
    EXPECT_EQ(m_find->resultWindow(), nullptr);

    // Without the library's connection nothing is computed, and the window comes back as well.
    Dovrak::Testing::messages().clear();
    m_find->failWith.clear();
    // The open window holds its own copy of the context, so it is deleted and a new one made with
    // the null connection.
    m_context.connection = nullptr;
    m_find->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    openFind();
    m_find->cmdXPOK_Click();
    // The probe records every call, so an empty list shows that compute was not reached, unlike
    // the failure above.
    EXPECT_TRUE(m_find->runs.isEmpty());
    EXPECT_EQ(Dovrak::Testing::messages().texts(), QStringList{QStringLiteral("数据库连接失败!")});
    EXPECT_TRUE(m_find->isVisible());
    EXPECT_EQ(m_find->resultWindow(), nullptr);
}

// Follows the query window through cancel without a result, cancel with an open result, and the
// end of the result window.
TEST_F(SummaryFindFrame, CancelClosesTheWindowWithoutAResultAndHidesItWhileTheResultIsOpen)
{
    openFind();
    m_find->cmdXPClose_Click();
    EXPECT_FALSE(m_find->isVisible());
    // The window is hidden at once but deleted only when the deferred deletions are carried out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_find.isNull());

    openFind();
    m_find->cmdXPOK_Click();
    QPointer<Dovrak::Report::frmReportResult> result = m_find->resultWindow();
    ASSERT_TRUE(result && result->isVisible());
    // OK has hidden the query window; the filter button shows it again, so that cancel has
    // something to hide.
    result->Toolbar1_ButtonClick(QStringLiteral("Filter"));
    m_find->cmdXPClose_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // With the result window still open the same cancel leaves the query window alive, even after
    // the deferred deletions.
    ASSERT_FALSE(m_find.isNull());
    EXPECT_FALSE(m_find->isVisible());

    // Closing the result window closes the query window for good.
    result->done(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_find.isNull());
    EXPECT_TRUE(result.isNull());
}

// Counts the calls of make to tell a window that came back from one made anew, and uses the text
// of a box to show that the criteria survive hiding but not closing.
TEST_F(SummaryFindFrame, OneWindowPerNameIsShownModallyAndMadeAgainOnlyAfterItClosed)
{
    int made = 0;
    // A name used by this test alone, since the registry is shared by the whole process.
    const QString name = QStringLiteral("frmFindFrameProbe");
    const auto make = [&] {
        ++made;
        R::SummaryFindSetup setup = frameProbeSetup();
        setup.objectName = name;
        return new FrameProbeFind(setup, m_context);
    };
    QPointer<R::SummaryFind> first;
    // Typed into a box, then the window hides itself as OK would: the next call shows the same one.
    Dovrak::Testing::whenOpen<R::SummaryFind>([&](R::SummaryFind *find) {
        first = find;
        find->range(0)->box(CodeRangeEdit::From)->setText(QStringLiteral("07"));
        find->hide();
    });
    // Blocks in exec() until the callback hides the window, which is why the callback is set up
    // before this call.
    R::showSummaryFind(name, make);
    EXPECT_EQ(made, 1);
    // Hidden but not deleted, so the registry still finds it.
    EXPECT_EQ(R::currentSummaryFind(name), first.data());

    QString seen;
    Dovrak::Testing::whenOpen<R::SummaryFind>([&](R::SummaryFind *find) {
        seen = find->range(0)->box(CodeRangeEdit::From)->text();
        find->cmdXPClose_Click();
    });
    R::showSummaryFind(name, make);
    // The hidden window came back, with the 07 typed before, and make was not called again.
    EXPECT_EQ(made, 1);
    EXPECT_EQ(seen, QStringLiteral("07"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Once the window is deleted its registry entry reads as null, which lets the next call make a
    // new one.
    EXPECT_EQ(R::currentSummaryFind(name), nullptr);

    // Closed: the next call makes a new window with the defaults.
    Dovrak::Testing::whenOpen<R::SummaryFind>([&](R::SummaryFind *find) {
        seen = find->range(0)->box(CodeRangeEdit::From)->text();
        find->cmdXPClose_Click();
    });
    R::showSummaryFind(name, make);
    EXPECT_EQ(made, 2);
    EXPECT_TRUE(seen.isEmpty());
    // These windows are not held in m_find, so TearDown does not delete them; the cancel in the
    // callback and this line do.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
