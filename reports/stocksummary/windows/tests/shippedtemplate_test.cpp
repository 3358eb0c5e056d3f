// The print template of the summary (kind 68) that the demonstration account set ships.

#include "common/print/report.h"
#include "common/print/templateformat.h"
#include "common/report/windows/tests/printedcells.h"
#include "reports/stocksummary/stocksummary.h"
#include "testsupport/accountsetfixture.h"

#include <gtest/gtest.h>

namespace {

class StockSummaryShippedTemplate : public Dovrak::Testing::AccountSetTest
{
protected:
    StockSummaryShippedTemplate() : AccountSetTest(Dovrak::Testing::AccountSetSource::Demonstration) { }
};

TEST_F(StockSummaryShippedTemplate, KindSixtyEightPrintsSeventeenFieldsWithItsHeaderControls)
{
    const QByteArray bytes = value(u"SELECT fcontent FROM tblReportPrint WHERE finterid = 68"_qs).toByteArray();
    ASSERT_FALSE(bytes.isEmpty()) << "the demonstration set has no template of kind 68";
    const Dovrak::Result<Dovrak::Print::Template> parsed = Dovrak::Print::parseTemplate(bytes);
    ASSERT_TRUE(parsed.ok()) << qPrintable(parsed.error());
    EXPECT_EQ(parsed->title, u"收发存汇总表"_qs);
    Dovrak::Print::Report report;
    report.setTemplate(*parsed);
    EXPECT_EQ(report.detailColumnCount(), 17);
    for (int k = 1; k <= 17; ++k)
        EXPECT_GE(report.layout().fieldIndex(u"f"_qs + QString::number(k)), 0) << k;
    EXPECT_TRUE(report.appendControlText(Dovrak::Print::BandKind::ReportHeader, 2, u" 全部"_qs).ok());
    EXPECT_EQ(report.controlText(Dovrak::Print::BandKind::ReportHeader, 2).value(),
              u"货品代码:  全部"_qs); // a blank, then the range text with its own
    EXPECT_TRUE(report.setControlText(Dovrak::Print::BandKind::ReportHeader, 3, u"日期：2024-03-01至2024-03-31"_qs).ok());
    EXPECT_TRUE(report.appendControlText(Dovrak::Print::BandKind::ReportFooter, 2, u"管理员"_qs).ok());
}

// The summary leaves a figure of nothing empty (no receipts, no issues, no price without quantity): its
// print through the shipped template shows those cells empty too, not as "0" or "0.00", and shows every
// figure the window shows, the subtotal rows' and the warehouses' as well.
TEST_F(StockSummaryShippedTemplate, PrintsEmptyWhereTheWindowShowsNothing)
{
    const QByteArray bytes = value(u"SELECT fcontent FROM tblReportPrint WHERE finterid = 68"_qs).toByteArray();
    const Dovrak::Result<Dovrak::Print::Template> parsed = Dovrak::Print::parseTemplate(bytes);
    ASSERT_TRUE(parsed.ok()) << qPrintable(parsed.error());
    const Dovrak::Report::Definition *definition = Dovrak::Report::definition(u"ItemInOutDateResult"_qs);
    ASSERT_TRUE(definition);
    for (const bool byWarehouse : {true, false}) {
        SCOPED_TRACE(byWarehouse ? "by warehouse" : "by item");
        Dovrak::StockSummary::SummaryCriteria criteria;
        criteria.from = QDate(2000, 1, 1);
        criteria.to = QDate(2099, 12, 31);
        criteria.byWarehouse = byWarehouse;
        const auto rows = Dovrak::StockSummary::inOutSumRows(m_db, criteria, {});
        ASSERT_TRUE(rows.ok()) << qPrintable(rows.error());
        ASSERT_GT(rows->rowCount(), 1);
        EXPECT_GT(Dovrak::Report::Testing::expectPrintedAsShown(*definition, *rows, *parsed), 0)
            << "the summary has cells that the window leaves empty";
    }
}

} // namespace
