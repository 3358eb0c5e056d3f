// The print templates of the daily and date-range reports (kinds 66, 67, 70, 71) that the
// demonstration account set ships.

#include "common/print/report.h"
#include "common/print/templateformat.h"
#include "testsupport/accountsetfixture.h"

#include <gtest/gtest.h>

namespace {

// What one shipped template must hold: kind is its finterid in tblReportPrint, and fields is the N
// of its detail fields f1 … fN.
struct ShippedDailyTemplate
{
    int kind;
    const char *title;
    int fields;
    QStringList headerCaptions; // report header controls 2 …
};

// Reads the demonstration account set, because that is where the templates under test are stored.
class DailyShippedTemplates : public Dovrak::Testing::AccountSetTest
{
protected:
    DailyShippedTemplates() : AccountSetTest(Dovrak::Testing::AccountSetSource::Demonstration) { }
};

// The by-warehouse kinds 67 and 71 have 13 columns, one more than 66 and 70. A failed ASSERT ends
// the whole test, so the kinds after it go unchecked.
TEST_F(DailyShippedTemplates, EachKindPrintsEveryColumnWithItsCriteriaControls)
{
    const QStringList daily{u"日期:"_qs, u"物料代码:"_qs, u"仓库代码:"_qs};
    const QStringList range{u"起始日期:"_qs, u"截止日期:"_qs, u"物料代码:"_qs, u"仓库代码:"_qs};
    const QList<ShippedDailyTemplate> cases{
        {66, "收发存日报表", 12, daily},
        {67, "收发存日报表", 13, daily},
        {70, "收发存时间段报表", 12, range},
        {71, "收发存时间段报表", 13, range},
    };
    for (const ShippedDailyTemplate &c : cases) {
        const QByteArray bytes = value(u"SELECT fcontent FROM tblReportPrint WHERE finterid = ?"_qs, {c.kind}).toByteArray();
        ASSERT_FALSE(bytes.isEmpty()) << "no template of kind " << c.kind;
        const Dovrak::Result<Dovrak::Print::Template> parsed = Dovrak::Print::parseTemplate(bytes);
        ASSERT_TRUE(parsed.ok()) << c.kind << ": " << qPrintable(parsed.error());
        EXPECT_EQ(parsed->title, QString::fromUtf8(c.title)) << c.kind;
        Dovrak::Print::Report report;
        report.setTemplate(*parsed);
        EXPECT_EQ(report.detailColumnCount(), c.fields) << c.kind;
        // Checks the count from both sides: for 12 fields, f1 to f12 must be found and f13 must
        // give a negative index.
        for (int k = 1; k <= c.fields; ++k)
            EXPECT_GE(report.layout().fieldIndex(u"f"_qs + QString::number(k)), 0) << c.kind << " f" << k;
        EXPECT_LT(report.layout().fieldIndex(u"f"_qs + QString::number(c.fields + 1)), 0) << c.kind;
        for (int i = 0; i < c.headerCaptions.size(); ++i) {
            // Captions start at control 2, hence i + 2. The text passed has one leading space and
            // the expected result two: control 2 of kind 66 must read "日期:  全部".
            ASSERT_TRUE(report.appendControlText(Dovrak::Print::BandKind::ReportHeader, i + 2, u" 全部"_qs).ok()) << c.kind;
            EXPECT_EQ(report.controlText(Dovrak::Print::BandKind::ReportHeader, i + 2).value(),
                      c.headerCaptions[i] + u"  全部"_qs)
                << c.kind << " control " << i + 2;
        }
        // Here the text is passed without a space, so the one after the colon must not come from
        // the caller.
        EXPECT_TRUE(report.appendControlText(Dovrak::Print::BandKind::ReportFooter, 2, u"管理员"_qs).ok()) << c.kind;
        EXPECT_EQ(report.controlText(Dovrak::Print::BandKind::ReportFooter, 2).value(), u"制表人: 管理员"_qs) << c.kind;
    }
}

} // namespace
