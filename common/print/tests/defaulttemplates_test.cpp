/*
 * Checks the built-in templates in two ways: shipped files are compared with what their builders
 * return, and builder results are loaded into a Report and addressed by position and name.
 * Controls are reached by band and a number from 1, detail columns by a number from 1 and fields
 * by name, so moving a control in a builder can break the expectations here. The last test covers
 * a layout built from grid columns alone.
 */
#include "common/print/defaulttemplates.h"
#include "common/print/report.h"
#include "common/print/templateformat.h"
#include "common/print/tests/shippedtemplates.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Dovrak::Print;
using namespace Dovrak::Print::Testing;

namespace {

// The files the demonstration account set is made from must be what the builders produce, so that a
// change to the builders is carried into the files (dovrak_render --write-defaults schema/templates).
TEST(ShippedTemplates, FilesParseAndMatchTheBuilders)
{
    // Pairs a file name with its builder's result. The ledger names share one builder, so their
    // files must hold equal templates.
    QList<std::pair<QString, Template>> expected;
    for (int type : shippedBillTypes())
        expected.append({billTemplateFileName(type), billTemplate(type)});
    for (const QString &name : StockLedgerFileNames)
        expected.append({name, stockLedgerTemplate()});
    expected.append({DetailListFileName, detailListTemplate()});
    for (const auto &[name, tmpl] : expected) {
        const Dovrak::Result<Template> read = readTemplateFile(shippedTemplatePath(name));
        // ASSERT leaves the test here, as there is no value to compare after a failed read. A
        // mismatch below is just recorded, and the next file is still checked.
        ASSERT_TRUE(read.ok()) << name.toStdString() << ": " << read.error().toStdString();
        EXPECT_EQ(read.value(), tmpl) << name.toStdString() << " differs from its builder";
    }
}

TEST(ShippedTemplates, BillsHaveTheStoresBillColumns)
{
    const QStringList titles{QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("规格型号"), QStringLiteral("单位"),
                             QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("金额"),     QStringLiteral("备注")};
    for (int type : {1, 3, 9}) {
        const Template t = billTemplate(type);
        QStringList actual;
        for (const Column &c : t.table.columns)
            actual.append(c.title);
        EXPECT_EQ(actual, titles) << type;
        EXPECT_TRUE(t.table.totalRow);
        EXPECT_GE(t.fieldIndex(QStringLiteral("fbillno")), 0);
    }
    EXPECT_EQ(billTemplate(1).title, QStringLiteral("采购入库单"));
    EXPECT_EQ(billTemplate(9).title, QStringLiteral("仓库调拨单"));
}

TEST(ShippedTemplates, LedgerOffersWhatItsWindowAddresses)
{
    Report report;
    report.setTemplate(stockLedgerTemplate());
    EXPECT_EQ(report.detailColumnCount(), 18);
    for (int k = 1; k <= 18; ++k)
        EXPECT_GE(report.layout().fieldIndex(u'f' + QString::number(k)), 0) << k;
    EXPECT_TRUE(report.appendControlText(BandKind::ReportHeader, 2, QStringLiteral("2026-01-01")).ok());
    // The caption still stands before the date, so appending must add to the text the template
    // holds, not replace it.
    EXPECT_EQ(report.controlText(BandKind::ReportHeader, 2).value(), QStringLiteral("起始日期: 2026-01-01"));
    EXPECT_TRUE(report.setControlText(BandKind::ReportHeader, 4, QStringLiteral("货品: 钢管")).ok());
    EXPECT_TRUE(report.appendControlText(BandKind::ReportFooter, 2, QStringLiteral("张三")).ok());
    EXPECT_EQ(report.controlText(BandKind::ReportFooter, 2).value(), QStringLiteral("制表人: 张三"));
}

TEST(ShippedTemplates, DetailListOffersWhatItsWindowAddresses)
{
    Report report;
    report.setTemplate(detailListTemplate());
    EXPECT_EQ(report.detailColumnCount(), 17);
    for (int k = 1; k <= 17; ++k)
        EXPECT_GE(report.layout().fieldIndex(u'f' + QString::number(k)), 0) << k;
    // A negative index means the name is unknown, so this pins the list to end at f17.
    EXPECT_LT(report.layout().fieldIndex(QStringLiteral("f18")), 0);
    EXPECT_TRUE(report.appendControlText(BandKind::ReportHeader, 4, QStringLiteral("01--02")).ok());
    EXPECT_EQ(report.controlText(BandKind::ReportHeader, 4).value(), QStringLiteral("货品代码: 01--02"));
    EXPECT_EQ(report.controlText(BandKind::ReportHeader, 5).value(), QStringLiteral("仓库代码:"));
    EXPECT_EQ(report.controlText(BandKind::ReportHeader, 6).value(), QStringLiteral("工程代码:"));
    EXPECT_TRUE(report.appendControlText(BandKind::ReportFooter, 2, QStringLiteral("张三")).ok());
}

TEST(DefaultLayout, BuiltFromColumnsForAKindWithoutTemplate)
{
    const QList<ColumnSpec> columns = gridColumns({QStringLiteral("代码"), QStringLiteral("数量")}, {1500, 500}, {false, true});
    Report report;
    report.setTemplate(defaultTemplateForColumns(QStringLiteral("入库汇总表"), columns));
    EXPECT_EQ(report.controlCount(BandKind::ReportHeader), 5);
    for (int k = 2; k <= 5; ++k)
        EXPECT_TRUE(report.appendControlText(BandKind::ReportHeader, k, QStringLiteral("条件")).ok());
    // Controls 2 to 5 take text, but number 6 is past the five the header has, so it must fail
    // rather than create one.
    EXPECT_FALSE(report.appendControlText(BandKind::ReportHeader, 6, QStringLiteral("x")).ok());
    EXPECT_TRUE(report.controlText(BandKind::ReportFooter, 2).ok());
    // Widths 1500 and 500 count as a ratio of 3 to 1 spread over the page: a content width of 190
    // would give 142.5 and 47.5.
    EXPECT_NEAR(report.detailColumnWidth(1), 3 * report.detailColumnWidth(2), 1e-9);
    EXPECT_NEAR(report.detailColumnWidth(1) + report.detailColumnWidth(2), report.layout().page.contentWidth(), 1e-9);
    // fields.at counts from 0, so this is the second column, the one flagged true above.
    EXPECT_EQ(report.layout().fields.at(1).type, 3);
}

} // namespace
