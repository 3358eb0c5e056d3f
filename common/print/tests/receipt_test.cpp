// The shipped receipt over names longer than its boxes (a supplier's name, a model, a unit), on the
// paint recorder and in the PDF's text: every word prints whole, within its box.

#include "common/print/defaulttemplates.h"
#include "common/print/fontresolver.h"
#include "common/print/renderer.h"
#include "common/print/report.h"
#include "common/print/tests/billrows.h"
#include "common/print/tests/paintrecorder.h"
#include "common/print/tests/pdftext.h"
#include "common/print/textfit.h"

#include <QFontDatabase>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Dovrak::Print;
using namespace Dovrak::Print::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString Supplier = u"南京宁钢物资贸易有限公司"_s;
const QString Model = u"HW200×200×8×12"_s;

// Where an item of the page header lies across the paper, in mm from its left edge.
struct Span
{
    double left = 0;
    double right = 0;
};

// An item's x counts from the left margin, so the margin is added to both ends to get a place on
// the paper. The template must have a page header band, as it is read without a check. A field
// that no item carries fails the test but still returns a span of 0 to 0, so the caller runs on.
Span pageHeaderItem(const Template &t, const QString &field)
{
    for (const Item &item : t.band(BandKind::PageHeader)->items) {
        if (item.field == field)
            return {t.page.marginLeft + item.x, t.page.marginLeft + item.x + item.width};
    }
    ADD_FAILURE() << "no item of " << field.toStdString();
    return {};
}

class Receipt : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The widths these tests compare depend on the font's measures, so they run only where the
        // fallback family is installed.
        if (!QFontDatabase::hasFamily(FallbackFontFamily))
            GTEST_SKIP() << "fonts-wqy-microhei is not installed";
        fetchRecordsFromRows(m_records, m_bill.columns, m_bill.rows);
    }
    // Paints page 0, the first, with the PDF's fonts. The fonts are chosen before painting, and
    // `fitted` resolves its own with the same flag, so both work with the same type.
    void paintFirstPage(PaintRecorder &device) const
    {
        Renderer renderer(m_template, m_records);
        renderer.setPdfFonts(true);
        QPainter painter(&device);
        renderer.paintPage(painter, 0, device.dotsPerMm());
    }
    FittedTable fitted(const QPaintDevice &device) const
    {
        return fitTable(m_template, m_records, resolveFont(m_template.table.titleFont, true),
                        resolveFont(m_template.table.contentFont, true), device);
    }

    // The order of these members matters: m_records is built from m_template.fields, so the
    // template must be declared, and so initialised, before it.
    Template m_template = billTemplate(1);
    BillRows m_bill = longNamesReceipt();
    RecordSet m_records{m_template.fields};
};

TEST_F(Receipt, EveryWordPrintsWholeWithinItsBox)
{
    PaintRecorder page(210, 297, 300);
    paintFirstPage(page);
    for (const PaintedText &text : page.runs()) {
        EXPECT_TRUE(text.whole()) << text.text.toStdString();
        EXPECT_FALSE(text.text.contains(u'…')) << text.text.toStdString();
    }
    // The supplier's name is 44.5 mm at 10.5 pt and its box 42.2 mm: it takes a smaller type.
    const QList<PaintedText> supplier = page.find(Supplier);
    ASSERT_EQ(supplier.size(), 1);
    // The box is in mm and the recorder's runs are in dots, hence the dotsPerMm factor. Shrinking
    // in proportion would give about 10.5 × 42.2 / 44.5 = 9.96 pt, below the designed 10.5.
    const Span box = pageHeaderItem(m_template, u"fsupplyidName"_s);
    EXPECT_GE(supplier.first().left, box.left * page.dotsPerMm());
    EXPECT_LE(supplier.first().right, box.right * page.dotsPerMm());
    EXPECT_LT(supplier.first().points, 10.5);
    EXPECT_GE(supplier.first().points, ReadableFloorPoints);
    EXPECT_EQ(page.find(Model).size(), 1);
    EXPECT_EQ(page.find(u"立方米"_s).size(), 1);
    // The window calls the receipt's person 验收人.
    EXPECT_EQ(page.find(u"验收人: 张伟"_s).size(), 1);
}

// The total must stay at 180 mm, so what columns 2 and 3 gain has to come out of other columns.
// Column 0 is checked as one that gives. The type size is checked last, because shrinking all the
// text would also make it fit without moving any width.
TEST_F(Receipt, ColumnsWithRoomGiveItToTheTextsTheyWouldCut)
{
    PaintRecorder page(210, 297, 300);
    const FittedTable table = fitted(page);
    const auto width = [&](int column) { return table.table.columns.at(column).width; };
    double total = 0;
    for (const Column &column : table.table.columns)
        total += column.width;
    EXPECT_NEAR(total, 180, 1e-6) << "the table keeps its designed width";
    EXPECT_LT(width(0), 24) << "代码 gives up room its codes do not need";
    EXPECT_GT(width(2), 26) << "规格型号 takes room for " << Model.toStdString();
    EXPECT_GT(width(3), 12) << "单位 takes room for 立方米";
    EXPECT_EQ(table.contentFont.pointSizeF(), 10.5) << "no figure needed a smaller type";
}

TEST_F(Receipt, ABillWhoseTextsFitKeepsItsDesignedColumns)
{
    const BillRows bill = receiptBill(3);
    // SetUp has already loaded the receipt with the long names; without this its rows would still
    // be there and would widen their columns.
    m_records.clear();
    fetchRecordsFromRows(m_records, bill.columns, bill.rows);
    PaintRecorder page(210, 297, 300);
    const FittedTable table = fitted(page);
    for (qsizetype c = 0; c < m_template.table.columns.size(); ++c)
        EXPECT_DOUBLE_EQ(table.table.columns.at(c).width, m_template.table.columns.at(c).width) << c;
}

TEST_F(Receipt, ThePdfHoldsEveryWordWithinItsBox)
{
    if (!havePdfToText())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QTemporaryDir folder;
    const QString path = folder.filePath(u"receipt.pdf"_s);
    Report report;
    // The report keeps a record set of its own, so the rows are fetched again into it, and
    // m_records plays no part here.
    report.setTemplate(m_template);
    fetchRecordsFromRows(report.records(), m_bill.columns, m_bill.rows);
    ASSERT_TRUE(report.exportPdf(path).ok());

    const QString text = pdfPages(path).join(u'\n');
    for (const QString &word : {Supplier, Model, u"立方米"_s, u"验收人: 张伟"_s})
        EXPECT_TRUE(text.contains(word)) << word.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(u'…')) << text.toStdString();
    EXPECT_FALSE(text.contains(u"经手人"_s)) << text.toStdString();
    // A word cut at its box would still be in the text, running past the box.
    constexpr double PointsPerMm = 72 / 25.4;
    // Pages count from 1 here, while paintPage counts from 0. The box comes back in PDF points, 72
    // to the inch, so the span in mm is multiplied by about 2.83. The half point of slack on each
    // side is about 0.18 mm.
    const QRectF name = wordBox(path, 1, Supplier);
    // An empty rectangle has no edges worth comparing, so the test stops here if the name has no
    // box.
    ASSERT_FALSE(name.isEmpty());
    const Span box = pageHeaderItem(m_template, u"fsupplyidName"_s);
    EXPECT_GE(name.left(), box.left * PointsPerMm - 0.5);
    EXPECT_LE(name.right(), box.right * PointsPerMm + 0.5);
}

} // namespace
