// A report window of a set without print templates prints what it shows: each criteria text after
// the label the window's tip gives it, the heading of each column group before its columns' own
// titles, and its rows' texts whole. Every window runs its own query on the demonstration business and
// is printed to a PDF, whose text is read back in the order it was drawn (a title set over two lines
// reads on from one line to the next).

#include "reports/windows/tests/reportwindowruns.h"

#include "testsupport/testenvironment.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

class DefaultPrintTest : public ReportPrintTest
{
protected:
    void SetUp() override
    {
        ReportPrintTest::SetUp();
        // No kind has a template of its own: every window prints with the default layout.
        exec(u"DELETE FROM tblReportPrint"_s);
        // A word of the set's own for its items, so that a label the window makes from it shows.
        m_context.itemAllName = u"材料"_s;
        m_drillDown.setContext(m_context);
    }
};

struct DefaultPrintCase
{
    const char *window;
    // Runs the window's own query over the printed period and gives the result window it filled.
    ReportWindowRun run;
    // What the printed header shows: each criteria text after its label, as the tip labels it.
    QStringList criteria;
    // Grouped column headings: the group's heading, then the column's own title.
    QStringList headings{};
    // Rows that print every text whole, the texts of their cells read from left to right.
    QStringList rows{};
};

const QList<DefaultPrintCase> DefaultPrintCases{
    {"存量比较表, its own criteria bar", runStockLevels, {u"材料代码:全部"_s}},
    {"存量比较表, by batch from 物料存量比较表", runStockLevelsByBatch, {u"货品代码:全部"_s}},
    {"收发存汇总表",
     runStockSummary,
     {u"材料代码:全部"_s, u"日期：2026-10-01至2026-12-31"_s},
     {u"期初结存数量"_s, u"本期收入单价"_s, u"本期发出金额"_s, u"期末结存数量"_s},
     // Warehouse, item code, name, model and unit: the twelve columns of figures leave the texts room.
     {u"总仓库01.001螺纹钢HRB400Φ12吨"_s, u"滨江花园工地仓库02.001普通硅酸盐水泥P.O42.5袋装吨"_s,
      u"总仓库04.001蒸压加气混凝土砌块600×240×200B06立方米"_s}},
    {"收发存日报表", dailyReportRun(false, false), {u"日期:2026-12-31"_s, u"物料代码:全部"_s, u"仓库代码:全部"_s}},
    {"收发存时间段报表",
     dailyReportRun(true, false),
     {u"起始日期：2026-10-01"_s, u"截止日期：2026-12-31"_s, u"物料代码:全部"_s, u"仓库代码:全部"_s}},
    {"收发明细表",
     runDetailList,
     {u"起始日期:2026-10-01"_s, u"截止日期:2026-12-31"_s, u"材料代码:全部"_s, u"仓库代码：全部"_s, u"工程代码：全部"_s},
     {u"入库单位"_s, u"入库数量"_s, u"出库单价"_s, u"出库金额"_s}},
    {"收发明细表, from a row of 收发存汇总表",
     runDetailListFromSummary,
     {u"起始日期:2026-10-01"_s, u"截止日期:2026-12-31"_s, u"材料代码:01.001"_s, u"仓库代码：全部"_s, u"工程代码：全部"_s},
     {u"入库单位"_s, u"出库单位"_s, u"出库数量"_s}},
    {"收发单据汇总表",
     runBillSummary,
     {u"起始日期：2026-10-01"_s, u"截止日期：2026-12-31"_s, u"材料代码：全部"_s},
     {u"入库数量"_s, u"入库金额"_s, u"出库单价"_s}},
    {"库存台账", runLedger, {u"起始日期:2026-10-01"_s, u"截止日期:2026-12-31"_s}, {u"收入数量"_s, u"发出单价"_s, u"结余金额"_s}},
    {"供应商采购汇总表",
     runSupplierPurchase,
     {u"起始日期：2026-10-01"_s, u"截止日期：2026-12-31"_s, u"材料代码:全部"_s, u"供应商代码:全部"_s}},
    {"入库汇总表",
     receiptSummaryRun(true),
     {u"起始日期：2026-10-01"_s, u"截止日期：2026-12-31"_s, u"材料代码:全部"_s, u"供应商代码:全部"_s, u"仓库代码：全部"_s,
      u"工程代码：全部"_s}},
    {"领料汇总表",
     materialIssueRun(0),
     {u"起始日期：2026-10-01"_s, u"截止日期：2026-12-31"_s, u"材料代码:全部"_s, u"部门代码:全部"_s}},
    {"客户产品销售汇总表",
     runCustomerSales,
     {u"起始日期：2026-10-01"_s, u"截止日期：2026-12-31"_s, u"物料代码:全部"_s, u"客户代码:全部"_s}},
    {"产品销售汇总表",
     productSalesRun(false),
     {u"起始日期：2026-10-01"_s, u"截止日期：2026-12-31"_s, u"物料代码:全部"_s, u"客户代码:全部"_s}},
};

TEST_F(DefaultPrintTest, EachWindowPrintsItsLabelledCriteriaGroupedHeadingsAndWholeTexts)
{
    for (const DefaultPrintCase &c : DefaultPrintCases) {
        SCOPED_TRACE(c.window);
        Report::frmReportResult *window = c.run(m_context);
        ASSERT_NE(window, nullptr) << "the window's query did not fill it";
        std::optional<QString> text = printedText(window, window->objectName());
        if (!text)
            GTEST_SKIP() << "pdftotext is not installed, or the PDF could not be written";
        text->remove(QRegularExpression(u"\\s"_s));
        for (const QString &shown : c.criteria)
            EXPECT_TRUE(text->contains(shown)) << qPrintable(shown) << "\n" << qPrintable(*text);
        for (const QString &heading : c.headings)
            EXPECT_TRUE(text->contains(heading)) << qPrintable(heading) << "\n" << qPrintable(*text);
        for (const QString &row : c.rows)
            EXPECT_TRUE(text->contains(row)) << qPrintable(row) << "\n" << qPrintable(*text);
        // The window shows every text of the demonstration business whole, and so does the print.
        EXPECT_FALSE(text->contains(u'…')) << qPrintable(*text);
        window->done(0);
        flushDeletes();
    }
}

} // namespace
