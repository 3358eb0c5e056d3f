// Each report window prints, with the template the demonstration set ships for its kind (the default
// layout where it ships none), what the window shows: every row it shows, each cell's text as the
// grid shows it (the figures in the grid's formats, whose decimals are the set's settings), each
// criteria text its tip shows after the tip's label, and no page without a row, such as a page that
// holds only the footers. The windows run under the set's own decimals and under others, which a
// template written once for every set cannot know. The PDF's text is read back in the order it was
// drawn, a page at a time.

#include "reports/windows/tests/reportwindowruns.h"

#include "common/db/query.h"
#include "common/report/definition.h"
#include "common/report/windows/resultprint.h"
#include "testsupport/testenvironment.h"

#include <QLabel>
#include <QRegularExpression>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

struct ShippedPrintCase
{
    const char *window;
    ReportWindowRun run;
    int kind; // the kind the run sets, whose template it prints with
    // A drill-down's list shows the tip of the window it came from, not its own criteria.
    bool tipShowsCriteria = true;
};

const QList<ShippedPrintCase> ShippedPrintCases{
    {"存量比较表", runStockLevels, 64},
    {"存量比较表, by batch", runStockLevelsByBatch, 65},
    {"收发存汇总表", runStockSummary, 68},
    {"收发存日报表", dailyReportRun(false, false), 66},
    {"收发存日报表, by warehouse", dailyReportRun(false, true), 67},
    {"收发存时间段报表", dailyReportRun(true, false), 70},
    {"收发存时间段报表, by warehouse", dailyReportRun(true, true), 71},
    {"收发明细表", runDetailList, 63},
    {"收发明细表, from a row of 收发存汇总表", runDetailListFromSummary, 63, false},
    {"收发单据汇总表", runBillSummary, 62},
    {"库存台账", runLedger, 74},
    {"供应商采购汇总表", runSupplierPurchase, 100},
    {"入库汇总表, by project", receiptSummaryRun(true), 102},
    {"入库汇总表, by item", receiptSummaryRun(false), 110},
    {"领料汇总表, by project", materialIssueRun(0), 200},
    {"领料汇总表, by department", materialIssueRun(1), 201},
    {"领料汇总表, by project and department", materialIssueRun(2), 202},
    {"客户产品销售汇总表", runCustomerSales, 106},
    {"产品销售汇总表, by customer", productSalesRun(true), 108},
    {"产品销售汇总表, by product", productSalesRun(false), 111},
};

// A text as the print and the window are compared: without blanks, and a label's colon read alike
// whether it is written full-width (the tips) or not (the templates).
QString compared(QString text)
{
    static const QRegularExpression blanks(u"\\s"_s);
    return text.remove(blanks).replace(u'：', u':');
}

// The rows the window shows, each the texts its cells show from left to right across the columns
// the grid shows of those its report prints (the field map of its kind).
QStringList shownRows(const Report::frmReportResult &window)
{
    const Report::GridSnapshot grid = window.snapshot();
    const QList<int> printed = Report::printedColumns(window.definition(), grid);
    QStringList rows;
    for (int r = 0; r < grid.table->rowCount(); ++r) {
        if (grid.table->rowHidden(r))
            continue;
        QString row;
        for (int c : printed) {
            if (!grid.hiddenColumns.value(c))
                row += grid.table->displayText(r, c);
        }
        rows.append(compared(row));
    }
    return rows;
}

// What of `expected` the text lacks.
QStringList missingFrom(const QString &text, const QStringList &expected)
{
    QStringList missing;
    for (const QString &part : expected) {
        if (!text.contains(part))
            missing.append(part);
    }
    return missing;
}

// The criteria the window's tip shows, each after the label the tip gives it ("起始日期:2026-10-01").
QStringList shownCriteria(const Report::frmReportResult &window)
{
    const QString tip = compared(window.tipLabel()->text());
    QStringList criteria;
    for (int i = 1; i <= 6; ++i) {
        const QString text = window.run().criteriaText(i);
        const QString shown = compared(window.run().criteriaLabel(i) + text);
        if (!text.isEmpty() && tip.contains(shown))
            criteria.append(shown);
    }
    return criteria;
}

struct Decimals
{
    const char *name;
    int quantity;
    int price;
};

class ShippedPrintTest : public ReportPrintTest, public ::testing::WithParamInterface<Decimals>
{
protected:
    void SetUp() override
    {
        ReportPrintTest::SetUp();
        // The demonstration business sells nothing: two sales-out bills to its two customers give the
        // sales summaries rows, their cost and sales prices with more decimals than two.
        exec(u"INSERT INTO icstockbill (finterid, fbillno, ftrantype, fdate, fyear, fperiod, fstatus, fstockid1, "
             "fcustomerid) VALUES (901, 'XS901', 4, '2026-12-05', 2026, 12, 1, 200, 240), "
             "(902, 'XS902', 4, '2026-12-07', 2026, 12, 1, 200, 241)"_s);
        exec(u"INSERT INTO icstockbillentry (finterid, fentryid, forderid, fitemid, fqty, fprice, famount, famountTax) "
             "VALUES (901, 1, 1, 110, 3, 0, 10000, 12000.5), (902, 1, 1, 111, 7, 0, 25000, 26000)"_s);
    }
};

TEST_P(ShippedPrintTest, EachWindowPrintsItsRowsFiguresAndCriteriaAsShownWithARowOnEveryPage)
{
    setDecimals(GetParam().quantity, GetParam().price);
    for (const ShippedPrintCase &c : ShippedPrintCases) {
        SCOPED_TRACE(c.window);
        Report::frmReportResult *window = c.run(m_context);
        ASSERT_NE(window, nullptr) << "the window's query did not fill it";
        EXPECT_EQ(window->run().kind, c.kind);
        const std::optional<QString> printed = printedText(window, window->objectName());
        if (!printed)
            GTEST_SKIP() << "pdftotext is not installed, or the PDF could not be written";
        const QString text = compared(*printed);

        const QStringList rows = shownRows(*window);
        ASSERT_FALSE(rows.isEmpty()) << "the window shows no row to compare";
        const QStringList rowsMissing = missingFrom(text, rows);
        EXPECT_TRUE(rowsMissing.isEmpty()) << "rows not printed as shown:\n"
                                           << qPrintable(rowsMissing.join(u'\n')) << "\nprinted:\n"
                                           << qPrintable(text);

        if (c.tipShowsCriteria) {
            const QStringList criteria = shownCriteria(*window);
            EXPECT_FALSE(criteria.isEmpty()) << qPrintable(window->tipLabel()->text());
            const QStringList criteriaMissing = missingFrom(text, criteria);
            EXPECT_TRUE(criteriaMissing.isEmpty())
                << "criteria not printed as shown: " << qPrintable(criteriaMissing.join(u' ')) << "\nprinted:\n"
                << qPrintable(text.left(400));
        }

        const QStringList pages = printed->split(u'\f', Qt::SkipEmptyParts);
        for (qsizetype p = 0; p < pages.size(); ++p) {
            const QString page = compared(pages.at(p));
            const bool holdsARow = std::any_of(rows.begin(), rows.end(),
                                               [&page](const QString &row) { return !row.isEmpty() && page.contains(row); });
            EXPECT_TRUE(holdsARow) << "page " << p + 1 << " of " << pages.size() << ":\n" << qPrintable(page);
        }
        window->done(0);
        flushDeletes();
    }
}

INSTANTIATE_TEST_SUITE_P(Decimals, ShippedPrintTest,
                         ::testing::Values(Decimals{"TheSetsOwn", 2, 2}, Decimals{"MoreThanTheTemplatesWrite", 3, 4}),
                         [](const ::testing::TestParamInfo<Decimals> &info) { return std::string(info.param.name); });

// The set ships no report template that no window above prints with.
TEST_F(ReportPrintTest, EveryShippedReportTemplateIsPrintedByAWindowAbove)
{
    Result<QSqlQuery> kinds = Db::select(m_db, u"SELECT finterid FROM tblReportPrint"_s);
    ASSERT_TRUE(kinds.ok()) << qPrintable(kinds.error());
    int shipped = 0;
    while (kinds->next()) {
        ++shipped;
        const int kind = kinds->value(0).toInt();
        const bool printed = std::any_of(ShippedPrintCases.begin(), ShippedPrintCases.end(),
                                         [kind](const ShippedPrintCase &c) { return Report::templateKind(c.kind) == kind; });
        EXPECT_TRUE(printed) << kind;
    }
    EXPECT_GT(shipped, 0);
}

} // namespace
