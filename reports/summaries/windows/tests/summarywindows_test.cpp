// The receipt and product sales query windows and the sales result windows, driven through their
// controls on a small account set.

#include "reports/summaries/summarydefinitions.h"
#include "reports/summaries/tests/summaryfixture.h"
#include "reports/summaries/windows/summarywindows.h"
#include "reports/summaries/windows/tests/summarywindowset.h"

#include "common/db/connection.h"
#include "common/platform/clock.h"
#include "common/print/report.h"
#include "common/report/windows/detaillist.h"
#include "common/report/windows/resultgrid.h"
#include "common/ui/coderangeedit.h"
#include "testsupport/modal.h"
#include "testsupport/testenvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

namespace S = Dovrak::Summaries;
using Dovrak::CodeRangeEdit;

// Adds one receipt and two sales of the same item to different customers, and replaces the
// drill-down computation with a recorder so that tests can prove nothing was opened.
class SummaryWindowsTest : public S::Testing::SummaryWindowSet
{
protected:
    SummaryWindowsTest() : SummaryWindowSet(QStringLiteral("summary-windows-test")) { }

    void SetUp() override
    {
        SummaryWindowSet::SetUp();
        // The sales are 2 pieces to customer 61 and 1 piece to customer 60: one row of 3 when
        // grouped by product, two rows when grouped by customer.
        addBills({
            {.type = 1, .date = QStringLiteral("2024-03-02"), .stock = 200, .supplier = 50, .project = 81, .lines = {{1, 3, 10}}},
            {.type = 4, .date = QStringLiteral("2024-03-03"), .stock = 200, .customer = 61, .lines = {{1, 2, 6, 10}}},
            {.type = 4, .date = QStringLiteral("2024-03-04"), .stock = 200, .customer = 60, .lines = {{1, 1, 3, 4}}},
        });
        // Installed outside the fixture, and it captures this, so it must not outlive the test;
        // TearDown takes it out again. The empty table it returns is a successful result, so a
        // drill-down would be recorded without raising an error.
        Dovrak::Report::installDetailCompute([this](const QSqlDatabase &, const Dovrak::Report::DetailQuery &query) {
            m_drilled.append(query.code);
            return Dovrak::Result<Dovrak::Report::Table>(Dovrak::Report::Table());
        });
    }

    void TearDown() override
    {
        // Removed before the base class tears down, while the fixture that the recorder points to
        // still exists.
        Dovrak::Report::installDetailCompute({});
        SummaryWindowSet::TearDown();
    }

    // The records the result window prints: each row's fields f1 … f`fields`.
    static QList<QStringList> printedFields(Dovrak::Report::frmReportResult *result, int fields)
    {
        std::unique_ptr<Dovrak::Print::Report> report = result->newReport();
        const QString pdf = Dovrak::Testing::programFolder() + QStringLiteral("/summary.pdf");
        // Exports first and then reads the records of that same report. The PDF goes to a fixed
        // name, so a later call in the same program folder writes to the same file; its contents
        // are not examined.
        const Dovrak::Status done = report->exportPdf(pdf);
        EXPECT_TRUE(done.ok()) << qPrintable(done.error());
        QList<QStringList> rows;
        for (int r = 0; r < report->records().count(); ++r) {
            QStringList cells;
            // Fields are numbered from f1 over the shown columns, so the same number can stand for
            // another column once the kind changes.
            for (int k = 1; k <= fields; ++k)
                cells.append(report->records().value(r, QStringLiteral("f") + QString::number(k)).toString());
            rows.append(cells);
        }
        return rows;
    }

    // The codes that a drill-down asked details for; it stays empty as long as none was computed.
    QStringList m_drilled;
};

// Runs ticked and then unticked in one window, checking that the kind, the row count and the
// hidden column change together.
TEST_F(SummaryWindowsTest, ReceiptQueryWindowHasFourRangesAndGroupsByProjectUnlessUnticked)
{
    S::frmFind3 *find = keep(new S::frmFind3(m_context));
    EXPECT_EQ(find->objectName(), QStringLiteral("frmFind3"));
    EXPECT_EQ(find->windowTitle(), QStringLiteral("入库汇总表"));
    EXPECT_EQ(find->DTPicker1()->date(), QDate(2024, 3, 1));
    EXPECT_EQ(find->DTPicker2()->date(), QDate(2024, 3, 20));
    EXPECT_EQ(Dovrak::Testing::control<QLabel>(find, QStringLiteral("Label5"))->text(), QStringLiteral("货品代码："));
    // The code classes in range order: items, suppliers, warehouses, projects. The tip and the
    // criteria numbers below depend on this order.
    const int classes[] = {3, 2, 4, 8};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(find->range(i)->classId(), classes[i]) << i;
    // Two boxes for each of four ranges, numbered from 0, make txt(7) the last one; finding it
    // shows that the fourth range is complete.
    EXPECT_NE(Dovrak::Testing::control<QLineEdit>(find, QStringLiteral("txt(7)")), nullptr);
    EXPECT_EQ(find->Check1()->text(), QStringLiteral("按工程汇总"));
    EXPECT_TRUE(find->Check1()->isChecked());
    EXPECT_EQ(find->statusList()->currentText(), QStringLiteral("全部"));

    find->range(1)->box(CodeRangeEdit::From)->setText(QStringLiteral("S01"));
    find->cmdXPOK_Click();
    Dovrak::Report::frmReportResult *result = find->resultWindow();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->definition().name, QStringLiteral("frmResult3"));
    EXPECT_EQ(result->run().kind, 102);
    // The item range stands on the line of the dates with no blank before it, because the setup
    // puts one range on the first line and its caption has no leading blank.
    EXPECT_EQ(result->tipLabel()->text(),
              QStringLiteral("起始日期：2024-03-01 截止日期：2024-03-20货品代码: 全部\r\n"
                             "供应商代码: 大于等于S01 仓库代码： 全部 工程代码： 全部"));
    // The dates take 1 and 2 and the items 3, so 4 is the supplier range and 6 the project range.
    // The text carries its own leading blank.
    EXPECT_EQ(result->run().criteriaText(4), QStringLiteral(" 大于等于S01"));
    EXPECT_EQ(result->run().criteriaText(6), QStringLiteral(" 全部"));
    // 二号工程, its subtotal and the total.
    EXPECT_EQ(result->grid()->source().rowCount(), 3);

    find->Check1()->setChecked(false);
    find->cmdXPOK_Click();
    EXPECT_EQ(result->run().kind, 110);
    // Without project groups there are no subtotals: one item row and the total.
    EXPECT_EQ(result->grid()->source().rowCount(), 2);
    // The project column is hidden for kind 110, which is why its template has one field fewer.
    EXPECT_TRUE(result->grid()->isColumnHidden(4));
}

// Checks the date calculation on its own and then once through the window that uses it.
TEST_F(SummaryWindowsTest, ProductSalesOpensOnTheCurrentPeriodsMonthOrElseThisMonth)
{
    struct PeriodCase
    {
        int year;
        int period;
        QDate from;
        QDate to;
    };
    // Covers a 30-day month, a leap February and December, where the step to the next month
    // crosses into a new year. Period 13 has a usable year but no such month, so it falls back as
    // 0/0 does.
    const PeriodCase cases[] = {
        {2013, 4, QDate(2013, 4, 1), QDate(2013, 4, 30)},
        {2024, 2, QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {2024, 12, QDate(2024, 12, 1), QDate(2024, 12, 31)},
        // No current period: this calendar month.
        {0, 0, QDate(2024, 3, 1), QDate(2024, 3, 31)},
        {2024, 13, QDate(2024, 3, 1), QDate(2024, 3, 31)},
    };
    for (const PeriodCase &c : cases) {
        // Today is passed in as a fixed date, so these cases do not depend on the clock.
        const auto [from, to] = S::currentPeriodMonth(c.year, c.period, QDate(2024, 3, 20));
        EXPECT_EQ(from, c.from) << c.year << '/' << c.period;
        EXPECT_EQ(to, c.to) << c.year << '/' << c.period;
    }
    S::frmFind9 *find = keep(new S::frmFind9(m_context, 2024, 2));
    EXPECT_EQ(find->DTPicker1()->date(), QDate(2024, 2, 1));
    EXPECT_EQ(find->DTPicker2()->date(), QDate(2024, 2, 29));
}

// Follows one query window from its first run through a second grouping to its closing, with the
// same result window throughout.
TEST_F(SummaryWindowsTest, ProductSalesFillsItsOwnResultWindowWhichPrintsItsShownColumnsAndDrillsNowhere)
{
    S::frmFind9 *find = keep(new S::frmFind9(m_context, 2024, 3));
    EXPECT_EQ(find->windowTitle(), QStringLiteral("产品销售汇总表"));
    EXPECT_EQ(find->range(0)->classId(), 3);
    EXPECT_EQ(find->range(1)->classId(), 1);
    EXPECT_EQ(Dovrak::Testing::control<QLabel>(find, QStringLiteral("Label7"))->text(), QStringLiteral("客户代码:"));
    EXPECT_EQ(find->Check1()->text(), QStringLiteral("按客户汇总"));
    EXPECT_FALSE(find->Check1()->isChecked());

    find->cmdXPOK_Click();
    Dovrak::Report::frmReportResult *result = find->resultWindow();
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->isVisible());
    EXPECT_EQ(result->definition().name, QStringLiteral("frmResult9"));
    EXPECT_EQ(result->windowTitle(), QStringLiteral("产品销售汇总表"));
    EXPECT_EQ(result->run().kind, 111);
    // The period is the whole of March, so the range ends on the 31st although the fixture's today
    // is the 20th.
    EXPECT_EQ(result->tipLabel()->text(),
              QStringLiteral("起始日期：2024-03-01 截止日期：2024-03-31\r\n物料代码: 全部  客户代码: 全部"));
    // Kind 111: the customer column is hidden and left out of the print; f4 is the quantity.
    EXPECT_EQ(printedFields(result, 4), S::Testing::textRows({{"0101", "螺纹钢", "HRB400", "3"}, {"合计", "", "", "3"}}));

    // The drill-down opens nothing, on a product row or elsewhere.
    result->grid()->setCurrentIndex(result->grid()->model()->index(0, 1));
    result->MenuRelationReport_Click();
    EXPECT_TRUE(m_drilled.isEmpty());

    // Brings the query window back with its settings kept, so ticking the box is the one change
    // before the second run.
    result->Toolbar1_ButtonClick(QStringLiteral("Filter"));
    EXPECT_TRUE(find->isVisible());
    find->Check1()->setChecked(true);
    find->cmdXPOK_Click();
    // The second run must refill the existing result window, not open another beside it.
    EXPECT_EQ(find->resultWindow(), result);
    EXPECT_EQ(result->run().kind, 108);
    EXPECT_FALSE(result->grid()->isColumnHidden(4));
    // The customer is now f4 and the quantity moves to f5. The product is not repeated on its
    // second row, and 甲公司 comes first although the sale to 乙公司 is dated a day earlier. The total
    // stays 1 + 2 = 3.
    EXPECT_EQ(printedFields(result, 5),
              S::Testing::textRows(
                  {{"0101", "螺纹钢", "HRB400", "甲公司", "1"}, {"", "", "", "乙公司", "2"}, {"合计", "", "", "", "3"}}));

    // Closing the result window closes the query window for good.
    QPointer<S::frmFind9> watched = find;
    result->done(0);
    // Deferred deletions wait for an event loop, which the test does not run, so they are
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
}

// Compares the two sales definitions, then fills frmResult7 directly, without a query window or
// database rows.
TEST_F(SummaryWindowsTest, TheSalesResultMembersKeepTheirOwnWidthsShareTheFrozenKeyAndDrillNowhere)
{
    const Dovrak::Report::Definition &nine = S::productSalesResultDefinition();
    EXPECT_EQ(nine.name, QStringLiteral("frmResult9"));
    EXPECT_EQ(nine.kinds, (QList<int>{108, 111}));
    EXPECT_EQ(nine.widthKey, QStringLiteral("RfrmResult9"));
    // The same key as frmResult7 below, so the two windows share the number of frozen columns
    // while their width keys stay separate.
    EXPECT_EQ(nine.lockColsKey, QStringLiteral("ReportA711"));
    EXPECT_EQ(nine.queryWindow, QStringLiteral("frmFind9"));
    EXPECT_EQ(nine.drillDown, Dovrak::Report::DrillDown::None);
    EXPECT_TRUE(nine.exportCellsAsText);

    const Dovrak::Report::Definition &seven = S::customerSalesResultDefinition();
    EXPECT_EQ(seven.name, QStringLiteral("frmResult7"));
    EXPECT_EQ(seven.title, QStringLiteral("客户产品销售汇总表"));
    EXPECT_EQ(seven.kinds, QList<int>{106});
    EXPECT_EQ(seven.widthKey, QStringLiteral("RfrmResult7"));
    EXPECT_EQ(seven.lockColsKey, QStringLiteral("ReportA711"));
    EXPECT_EQ(seven.queryWindow, QStringLiteral("frmFind7"));
    EXPECT_EQ(seven.drillDown, Dovrak::Report::DrillDown::None);

    // frmResult7 filled as frmFind7 fills it: a customer's product row, its subtotal and the total,
    // all printed; its drill-down opens nothing on any row.
    std::unique_ptr<Dovrak::Report::frmReportResult> result(S::newCustomerSalesResult(m_context));
    // Eleven columns, the first being the hidden flevel; that is why 客户, column 1 of the table,
    // prints as f1.
    QList<Dovrak::Report::Column> columns;
    for (const char *title :
         {"flevel", "客户", "产品代码", "产品名称", "规格型号", "数量", "单价", "金额", "销售单价", "销售金额", "毛利润"})
        columns.append(Dovrak::Report::Column{{QString::fromUtf8(title)}});
    Dovrak::Report::Table table(columns);
    // The data row gets a code, so an empty drill-down record later is due to the definition and
    // not to a missing code.
    int row = table.appendRow(Dovrak::Report::RowKind::Data, {.code = QStringLiteral("0101")});
    table.setText(row, 0, QStringLiteral("0101"));
    table.setText(row, 1, QStringLiteral("甲公司"));
    table.setText(row, 2, QStringLiteral("0101"));
    row = table.appendRow(Dovrak::Report::RowKind::Subtotal);
    table.setText(row, 1, QStringLiteral("甲公司(小计)"));
    row = table.appendRow(Dovrak::Report::RowKind::Total);
    table.setText(row, 1, QStringLiteral("合计"));
    Dovrak::Report::Run run;
    run.kind = 106;
    // The table is moved into the window and must not be used afterwards.
    result->fill(std::move(table), run);
    result->show();
    EXPECT_EQ(result->windowTitle(), QStringLiteral("客户产品销售汇总表"));
    EXPECT_EQ(printedFields(result.get(), 2), S::Testing::textRows({{"甲公司", "0101"}, {"甲公司(小计)", ""}, {"合计", ""}}));
    // Tries the data, subtotal and total rows in turn, since a drill-down could treat the row
    // kinds differently.
    for (int r = 0; r < 3; ++r) {
        result->grid()->setCurrentIndex(result->grid()->model()->index(r, 1));
        result->MenuRelationReport_Click();
    }
    EXPECT_TRUE(m_drilled.isEmpty());
    result->done(0);
}

} // namespace
