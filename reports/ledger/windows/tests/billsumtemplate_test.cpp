// The print template of the bill summary (kind 62) that the demonstration account set ships.

#include "common/print/report.h"
#include "common/print/templateformat.h"
#include "common/report/windows/tests/printedcells.h"
#include "reports/ledger/billsum.h"
#include "reports/ledger/windows/billsumwindows.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/qstringprinting.h"

#include <gtest/gtest.h>

namespace {

// Runs against the demonstration account set, so the tests check the template stored there and not
// one built in code.
class BillSumShippedTemplate : public Dovrak::Testing::AccountSetTest
{
protected:
    BillSumShippedTemplate() : AccountSetTest(Dovrak::Testing::AccountSetSource::Demonstration) { }

    // Reads and parses the stored template. A failure is recorded with EXPECT, since ASSERT cannot
    // be used in a function that returns a value, and an empty template is returned so that a
    // failed result is not dereferenced.
    Dovrak::Print::Template shipped()
    {
        const QByteArray bytes = value(u"SELECT fcontent FROM tblReportPrint WHERE finterid = ?"_qs, {62}).toByteArray();
        EXPECT_FALSE(bytes.isEmpty()) << "no template of kind 62";
        const Dovrak::Result<Dovrak::Print::Template> parsed = Dovrak::Print::parseTemplate(bytes);
        EXPECT_TRUE(parsed.ok()) << qPrintable(parsed.error());
        return parsed.ok() ? *parsed : Dovrak::Print::Template();
    }
};

TEST_F(BillSumShippedTemplate, PrintsTheTwelveShownColumnsOnALandscapePage)
{
    const Dovrak::Print::Template layout = shipped();
    EXPECT_EQ(layout.title, u"收发单据汇总表"_qs);
    EXPECT_EQ(layout.page.orientation, Dovrak::Print::Orientation::Landscape);

    // Columns 1 to 12 of the grid, in order; the quantities, prices and amounts are numbers.
    struct BillSumPrintedColumn
    {
        const char *title;
        bool number;
    };
    const BillSumPrintedColumn expected[] = {
        {"仓库", false},     {"工程", false},     {"货品代码", false}, {"货品名称", false},
        {"规格型号", false}, {"计量单位", false}, {"入库数量", true},  {"入库单价", true},
        {"入库金额", true},  {"出库数量", true},  {"出库单价", true},  {"出库金额", true},
    };
    // These sizes must match before going on: the loop below indexes expected and the field list
    // by the column's position, and a longer table would read past their ends.
    ASSERT_EQ(layout.table.columns.size(), std::size(expected));
    ASSERT_EQ(layout.fields.size(), std::size(expected));
    double width = 0;
    for (qsizetype k = 0; k < layout.table.columns.size(); ++k) {
        const Dovrak::Print::Column &column = layout.table.columns.at(k);
        // Field names count from 1 and positions from 0, so column 0 is f1 and column 11 is f12.
        // Column and field list have to agree at the same position.
        const QString field = u"f"_qs + QString::number(k + 1);
        EXPECT_EQ(column.field, field);
        EXPECT_EQ(column.title, QString::fromUtf8(expected[k].title)) << qPrintable(field);
        EXPECT_TRUE(column.visible) << qPrintable(field);
        EXPECT_EQ(layout.fields.at(k).name, field);
        EXPECT_EQ(layout.fields.at(k).type, expected[k].number ? 3 : 1) << qPrintable(field);
        EXPECT_EQ(column.align, expected[k].number ? Dovrak::Print::HAlign::Right : Dovrak::Print::HAlign::Left)
            << qPrintable(field);
        width += column.width;
    }
    // The grid's own total row is printed as a record; the template adds none.
    EXPECT_FALSE(layout.table.totalRow);
    // Together the columns must fill the page: the sum may fall short of the content width by less
    // than 1, and 0.01 over is allowed for rounding in the added fractions.
    EXPECT_LE(width, layout.page.contentWidth() + 0.01);
    EXPECT_GT(width, layout.page.contentWidth() - 1);

    Dovrak::Print::Report report;
    report.setTemplate(layout);
    EXPECT_EQ(report.detailColumnCount(), 12);
    // Looks the fields up by name once the template is loaded into a report. A negative index
    // means an unknown field, so f13 shows that there is no thirteenth.
    for (int k = 1; k <= 12; ++k)
        EXPECT_GE(report.layout().fieldIndex(u"f"_qs + QString::number(k)), 0) << "f" << k;
    EXPECT_LT(report.layout().fieldIndex(u"f13"_qs), 0);
}

TEST_F(BillSumShippedTemplate, TheHeaderTakesTheDatesAndTheItemRangeAndTheFooterTheUser)
{
    Dovrak::Print::Report report;
    report.setTemplate(shipped());
    const struct
    {
        int control;
        const char *appended; // a blank goes between the caption and the text
        const char *printed;
    } header[] = {
        {2, "2024-03-01", "起始日期: 2024-03-01"},
        {3, "2024-03-31", "截止日期: 2024-03-31"},
        {4, "01--02", "货品代码: 01--02"},
    };
    // The text is added behind the caption that the template already has, so the printed result
    // checks the caption's wording as well as the control number. ASSERT stops at the first
    // control that cannot be appended to.
    for (const auto &h : header) {
        ASSERT_TRUE(
            report.appendControlText(Dovrak::Print::BandKind::ReportHeader, h.control, QString::fromUtf8(h.appended)).ok())
            << h.control;
        EXPECT_EQ(report.controlText(Dovrak::Print::BandKind::ReportHeader, h.control).value(), QString::fromUtf8(h.printed))
            << h.control;
    }
    ASSERT_TRUE(report.appendControlText(Dovrak::Print::BandKind::ReportFooter, 2, u"管理员"_qs).ok());
    EXPECT_EQ(report.controlText(Dovrak::Print::BandKind::ReportFooter, 2).value(), u"制表人: 管理员"_qs);
}

// The summary leaves a side without lines, and the price of a side without quantity, empty: its print
// through the shipped template shows those cells empty too, not as "0" or "0.00", and shows every
// figure the window shows.
TEST_F(BillSumShippedTemplate, PrintsEmptyWhereTheWindowShowsNothing)
{
    const Dovrak::Ledger::LedgerSettings settings;
    // The dates are set wide to take in the bills of the account set, so that both empty and
    // filled cells turn up.
    const Dovrak::Result<Dovrak::Ledger::BillSumRows> rows = Dovrak::Ledger::billSumRows(
        m_db, {.from = QDate(2000, 1, 1), .to = QDate(2099, 12, 31)}, settings);
    ASSERT_TRUE(rows.ok()) << qPrintable(rows.error());
    // One row could be just the total, so at least two are needed for a real summary line.
    ASSERT_GT(rows->rowCount(), 1);
    // The returned count has to be above 0; otherwise the comparison would pass without having met
    // a single empty cell.
    EXPECT_GT(Dovrak::Report::Testing::expectPrintedAsShown(Dovrak::Ledger::billSumDefinition(), *rows, shipped()), 0)
        << "the summary has cells that the window leaves empty";
}

} // namespace
