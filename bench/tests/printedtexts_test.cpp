// The print benchmark's comparison of the renderer's pages with its plain loop's: the texts of every
// page, so that one character printed wrong on any page fails it.

#include "bench/printedtexts.h"
#include "common/print/defaulttemplates.h"
#include "common/print/pagination.h"
#include "common/print/recordfeed.h"
#include "common/print/renderer.h"
#include "common/print/report.h"

#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Dovrak;
using namespace Dovrak::Bench;
using namespace Qt::StringLiterals;

namespace {

// A report of codes and figures over several pages, the figures decimal ties at the cent (0.675,
// 1.675, …), which a double holds above or below the tie: printed to two decimals, each rounds up.
class PrintedPages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_report.setTemplate(Print::defaultTemplateForColumns(
            u"出库明细"_s, {{u"code"_s, u"代码"_s, 20, 1, false}, {u"qty"_s, u"数量"_s, 20, 3, true}}));
        QList<QVariantList> rows;
        for (int k = 0; k < 300; ++k)
            rows.append({u"A%1"_s.arg(k, 4, 10, QLatin1Char('0')), k + 0.675});
        Print::fetchRecordsFromRows(m_report.records(), {u"code"_s, u"qty"_s}, rows);
        m_device = std::make_unique<QPdfWriter>(m_folder.filePath(u"pages.pdf"_s));
        m_device->setResolution(300);
        m_renderer = std::make_unique<Print::Renderer>(m_report.layout(), m_report.records());
        m_renderer->setPdfFonts(true);
        m_plain = std::make_unique<PlainReportPages>(plainPagesOf(m_report, *m_device));
        // More pages than the first, a middle and the last, so that a page between them is one of them.
        ASSERT_GE(m_renderer->pageCount(), 5);
        ASSERT_EQ(m_plain->pageCount(), m_renderer->pageCount());
    }

    // The renderer's texts; on page `planted` (from 0), where given, its first figure's tie rounded the
    // other way: one character other than it prints.
    PageTexts rendered(int planted = -1) const
    {
        return [this, planted](int page) {
            QStringList texts = renderedTexts(*m_renderer, *m_device, page);
            if (page == planted) {
                const auto figure = std::find_if(texts.begin(), texts.end(),
                                                 [](const QString &text) { return text.contains(u".68\""_s); });
                EXPECT_NE(figure, texts.end()) << "no figure on page " << page + 1;
                if (figure != texts.end())
                    figure->replace(u".68\""_s, u".67\""_s);
            }
            return texts;
        };
    }
    PageTexts plain() const
    {
        return [this](int page) { return plainTexts(*m_plain, *m_device, page); };
    }

    QTemporaryDir m_folder;
    Print::Report m_report;
    std::unique_ptr<QPdfWriter> m_device;
    std::unique_ptr<Print::Renderer> m_renderer;
    std::unique_ptr<PlainReportPages> m_plain;
};

TEST_F(PrintedPages, EveryPageTheRendererPrintsIsThePlainLoops)
{
    EXPECT_TRUE(samePrintedTexts(m_renderer->pageCount(), rendered(), plain()));
}

TEST_F(PrintedPages, OneCharacterPrintedWrongOnAnyPageFailsTheComparison)
{
    for (int page = 0; page < m_renderer->pageCount(); ++page)
        EXPECT_FALSE(samePrintedTexts(m_renderer->pageCount(), rendered(page), plain())) << "planted on page " << page + 1;
}

// Where the report's footer has no room below the last row, the renderer takes that row with it to a
// page of their own; the plain loop pages the rows alike, whatever the count of rows. The counts run
// over more than a page, so that every count of rows on the last page is met, the carried row among
// them.
TEST(PrintedPageBreaks, ThePlainLoopPagesTheRowsAsTheRendererDoesForEveryCountOfRows)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QPdfWriter device(folder.filePath(u"pages.pdf"_s));
    device.setResolution(300);
    const Print::Template layout = Print::defaultTemplateForColumns(
        u"出库明细"_s, {{u"code"_s, u"代码"_s, 20, 1, false}, {u"qty"_s, u"数量"_s, 20, 3, true}});
    const int rowsOnAPage = Print::paginate(layout, 1000).at(1).recordCount;
    ASSERT_GT(rowsOnAPage, 2);
    bool rowCarried = false;
    for (int count = rowsOnAPage; count <= 2 * rowsOnAPage + 2; ++count) {
        SCOPED_TRACE(count);
        Print::Report report;
        report.setTemplate(layout);
        QList<QVariantList> rows;
        for (int k = 0; k < count; ++k)
            rows.append({u"A%1"_s.arg(k, 4, 10, QLatin1Char('0')), k + 0.5});
        Print::fetchRecordsFromRows(report.records(), {u"code"_s, u"qty"_s}, rows);
        Print::Renderer renderer(report.layout(), report.records());
        renderer.setPdfFonts(true);
        const PlainReportPages plain = plainPagesOf(report, device);
        ASSERT_EQ(plain.pageCount(), renderer.pageCount());
        EXPECT_TRUE(samePrintedTexts(
            renderer.pageCount(), [&](int page) { return renderedTexts(renderer, device, page); },
            [&](int page) { return plainTexts(plain, device, page); }));
        const QList<Print::PagePlan> pages = Print::paginate(layout, count);
        rowCarried = rowCarried || (pages.size() > 1 && pages.last().recordCount == 1 && pages.last().reportFooter);
    }
    EXPECT_TRUE(rowCarried) << "no count of rows left the footer without room below its last row";
}

} // namespace
