/*
 * Exports reports to PDF and reads the pages back as text, so the checks see what stands in the
 * finished file rather than what the renderer was asked to draw. Records reach a report in two
 * ways: fetched into it before the export, or appended by its hooks while the export runs. The
 * tests on the Render fixture need pdftotext; those of font fallback and of template loading write
 * no PDF and run without it.
 */
#include "common/platform/clock.h"
#include "common/print/defaulttemplates.h"
#include "common/print/fontresolver.h"
#include "common/print/renderer.h"
#include "common/print/report.h"
#include "common/print/templateformat.h"
#include "common/print/tests/billrows.h"
#include "common/print/tests/pdftext.h"

#include <QFontDatabase>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <type_traits>

using namespace Dovrak::Print;
using namespace Dovrak::Print::Testing;

namespace {

// A renderer's row texts read the template it keeps: a copy would read the original's, which may be
// gone or set up otherwise, so a renderer cannot be copied.
static_assert(!std::is_copy_constructible_v<Renderer> && !std::is_copy_assignable_v<Renderer>);

class Render : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!havePdfToText())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        // A fixed clock lets the bill's test expect 2026-12-13 on the paper whatever day it runs.
        Dovrak::Clock::setNow(QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
    }
    QString pdf(const QString &name) const { return m_dir.filePath(name); }
    // Each test gets a fixture of its own, and the folder goes with it, so files of one test never
    // meet those of another.
    QTemporaryDir m_dir;
};

TEST_F(Render, ReceiptBillOfFortyFiveLinesPrintsEveryLineTotalsAndPageNumbers)
{
    const BillRows bill = receiptBill(45);
    Report report;
    report.setTemplate(billTemplate(1));
    fetchRecordsFromRows(report.records(), bill.columns, bill.rows);
    ASSERT_TRUE(report.exportPdf(pdf(QStringLiteral("bill.pdf"))).ok());

    const QStringList pages = pdfPages(pdf(QStringLiteral("bill.pdf")));
    // With a single page, first and last would be the same one, and the check that the total is
    // missing from the first page could not hold.
    ASSERT_GE(pages.size(), 2);
    const QString all = pages.join(u'\n');
    // Codes are padded to four digits, WL0001 to WL0045, so none is the beginning of another.
    // Exactly one match each catches a line lost at a page break as well as one printed twice.
    for (int i = 1; i <= 45; ++i)
        EXPECT_EQ(all.count(QStringLiteral("WL%1").arg(i, 4, 10, QLatin1Char('0'))), 1) << "line " << i;
    for (int p = 0; p < pages.size(); ++p) {
        const QString expected = QStringLiteral("第%1页共%2页").arg(p + 1).arg(pages.size());
        // Spaces are taken out before comparing, since the extracted text may hold some between
        // the words and the numbers.
        EXPECT_TRUE(QString(pages.at(p)).remove(u' ').contains(expected)) << "page " << p + 1;
        EXPECT_TRUE(pages.at(p).contains(QStringLiteral("采购入库单")));
        EXPECT_TRUE(pages.at(p).contains(QStringLiteral("CGRK-0001")));
        EXPECT_TRUE(pages.at(p).contains(QStringLiteral("规格型号")));
    }
    // 2 + 4 + … + 90 = 2070; × 10.25 = 21,217.50
    EXPECT_DOUBLE_EQ(bill.totalQuantity, 2070);
    const QString last = pages.last();
    EXPECT_TRUE(last.contains(QStringLiteral("合计")));
    EXPECT_TRUE(last.contains(QStringLiteral("2,070")));
    EXPECT_TRUE(last.contains(QStringLiteral("21,217.50")));
    EXPECT_TRUE(last.contains(QStringLiteral("制单: 张三")));
    EXPECT_TRUE(last.contains(QStringLiteral("2026-12-13")));
    EXPECT_FALSE(pages.first().contains(QStringLiteral("合计")));
}

TEST_F(Render, ResultWindowTextsAndColumnsReachTheOutput)
{
    Report report;
    report.setTemplate(
        defaultTemplateForColumns(QStringLiteral("入库汇总表"),
                                  gridColumns({QStringLiteral("货品代码"), QStringLiteral("隐藏"), QStringLiteral("数量")},
                                              {1000, 1000, 800}, {false, false, true})));
    // The hooks capture the report by reference and run during exportPdf, so it must outlive them.
    // Columns are numbered from 1 here: 2 is the one titled 隐藏.
    report.onInitialize = [&] {
        report.appendControlText(BandKind::ReportHeader, 2, QStringLiteral("2026-01-01"));
        report.appendControlText(BandKind::ReportFooter, 2, QStringLiteral("王五"));
        report.setTitle(QStringLiteral("供应商采购汇总表"));
        report.setDetailColumnVisible(2, false);
    };
    report.onFetchRecord = [&] {
        // Cells go to the fields by position, so the hidden column still needs its value. Left
        // out, 12.5 would move into the second field and vanish with it.
        appendGridRecord(report.records(), {QStringLiteral("A-001"), QStringLiteral("秘密"), QStringLiteral("12.5")});
        appendGridRecord(report.records(), {QStringLiteral("合计"), QString(), QString()});
    };
    ASSERT_TRUE(report.exportPdf(pdf(QStringLiteral("summary.pdf"))).ok());
    const QString text = pdfPages(pdf(QStringLiteral("summary.pdf"))).join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("供应商采购汇总表")));
    EXPECT_TRUE(text.contains(QStringLiteral("2026-01-01")));
    EXPECT_TRUE(text.contains(QStringLiteral("制表人: 王五")));
    EXPECT_TRUE(text.contains(QStringLiteral("A-001")));
    EXPECT_TRUE(text.contains(QStringLiteral("12.5")));
    EXPECT_FALSE(text.contains(QStringLiteral("秘密")));
    EXPECT_EQ(report.records().count(), 2); // every output starts the fetch from an empty record set
}

TEST_F(Render, TenThousandRecordsRenderToTheLastPage)
{
    const BillRows bill = receiptBill(10000);
    Report report;
    report.setTemplate(billTemplate(1));
    fetchRecordsFromRows(report.records(), bill.columns, bill.rows);
    ASSERT_TRUE(report.exportPdf(pdf(QStringLiteral("large.pdf"))).ok());
    const QStringList pages = pdfPages(pdf(QStringLiteral("large.pdf")));
    EXPECT_TRUE(pages.last().contains(QStringLiteral("WL10000")));
    // Both markers are %1, and one arg() call fills every place of the same number: for 300 pages
    // this reads 第300页共300页.
    EXPECT_TRUE(QString(pages.last()).remove(u' ').contains(QStringLiteral("第%1页共%1页").arg(pages.size())));
}

TEST(Fonts, MissingChineseFamiliesFallBackToWenQuanYi)
{
    if (!QFontDatabase::hasFamily(FallbackFontFamily))
        GTEST_SKIP() << "fonts-wqy-microhei is not installed";
    EXPECT_EQ(resolveFont(FontSpec{QStringLiteral("宋体"), 10}, false).family(), FallbackFontFamily);
    EXPECT_EQ(resolveFont(FontSpec{QStringLiteral("DejaVu Sans"), 10}, false).family(), FallbackFontFamily);
    EXPECT_EQ(resolveFont(FontSpec{FallbackFontFamily, 12, true}, true).family(), FallbackFontFamily);
    // Falling back changes the family but must keep the style asked for.
    EXPECT_TRUE(resolveFont(FontSpec{QStringLiteral("黑体"), 12, true}, true).bold());
}

TEST(ReportObject, BytesThatAreNotATemplateLeaveItEmpty)
{
    Report report;
    report.setTemplate(billTemplate(1));
    // A template is set beforehand so that the test shows a failed load clears it rather than
    // leaving the old layout in place. The same report must then still accept proper bytes, and
    // take its title from them.
    const Dovrak::Status loaded = report.loadFromBytes(QByteArray("GRPT"));
    EXPECT_FALSE(loaded.ok());
    EXPECT_TRUE(report.layout().bands.isEmpty());
    ASSERT_TRUE(report.loadFromBytes(serializeTemplate(billTemplate(3))).ok());
    EXPECT_EQ(report.title(), QStringLiteral("生产领料单"));
}

} // namespace
