// The print templates of the summaries' kinds that the demonstration account set ships.

#include "common/print/report.h"
#include "common/print/templateformat.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/qstringprinting.h"

#include <gtest/gtest.h>

namespace {

// Reads the templates from the demonstration account set rather than from data made up here, so
// the test fails if a shipped template stops matching its grid.
class SummariesShippedTemplates : public Dovrak::Testing::AccountSetTest
{
protected:
    SummariesShippedTemplates() : AccountSetTest(Dovrak::Testing::AccountSetSource::Demonstration) { }
};

TEST_F(SummariesShippedTemplates, EachKindPrintsTheShownColumnsOfItsGridWithDatesAndRangesInTheHeader)
{
    struct ShippedKind
    {
        int kind;
        const char *title;
        int fields; // the grid's shown columns: column 0 is never shown
        const char *thirdHeader;
    };
    // The kinds that add a grouping column print one field more than their plain counterparts: 102
    // has 8 against 7 for 110, and 108 has 10 against 9 for 111.
    const ShippedKind kinds[] = {
        {102, "入库汇总表", 8, "货品代码:"},          {110, "入库汇总表", 7, "货品代码:"},
        {106, "客户产品销售汇总表", 10, "物料代码:"}, {108, "产品销售汇总表", 10, "物料代码:"},
        {111, "产品销售汇总表", 9, "物料代码:"},
    };
    for (const ShippedKind &k : kinds) {
        const QByteArray bytes =
            value(QStringLiteral("SELECT fcontent FROM tblReportPrint WHERE finterid = ?"), {k.kind}).toByteArray();
        // A fatal check: a missing template ends the test here, and the kinds after it are not
        // looked at.
        ASSERT_FALSE(bytes.isEmpty()) << "no template of kind " << k.kind;
        const Dovrak::Result<Dovrak::Print::Template> parsed = Dovrak::Print::parseTemplate(bytes);
        ASSERT_TRUE(parsed.ok()) << qPrintable(parsed.error());
        EXPECT_EQ(parsed->title, QString::fromUtf8(k.title)) << k.kind;
        Dovrak::Print::Report report;
        report.setTemplate(*parsed);
        EXPECT_EQ(report.detailColumnCount(), k.fields) << k.kind;
        for (int f = 1; f <= k.fields; ++f)
            EXPECT_GE(report.layout().fieldIndex(QStringLiteral("f") + QString::number(f)), 0) << k.kind << " f" << f;
        // A negative index means there is no such field. Checking one past the last shows that the
        // template has no column which the grid hides.
        EXPECT_LT(report.layout().fieldIndex(QStringLiteral("f") + QString::number(k.fields + 1)), 0) << k.kind;
        ASSERT_TRUE(report.appendControlText(Dovrak::Print::BandKind::ReportHeader, 2, QStringLiteral("2024-03-01")).ok());
        // The date must come after the template's own caption, not replace it. The report is
        // created anew for each kind, so no appended text carries over.
        EXPECT_EQ(report.controlText(Dovrak::Print::BandKind::ReportHeader, 2).value(), QStringLiteral("起始日期: 2024-03-01"));
        EXPECT_EQ(report.controlText(Dovrak::Print::BandKind::ReportHeader, 4).value(), QString::fromUtf8(k.thirdHeader));
        EXPECT_TRUE(report.appendControlText(Dovrak::Print::BandKind::ReportFooter, 2, QStringLiteral("管理员")).ok());
    }
}

} // namespace
