// Report windows printed at the edge of what their page set-up takes: at the least room across, every
// criterion and every figure the window shows prints whole, in type of 7 pt or more, on paper (a PDF the
// report writes at 300 dpi, a PDF printed through the print dialog at 1200 dpi) and on screen (the
// preview draws its pages at 1200 dpi); and a set-up without room down the page for the first page's
// report header, titles and a row is refused in words, by the preview, the print and the PDF alike.

#include "reports/windows/tests/reportwindowruns.h"

#include "common/platform/clock.h"
#include "common/platform/messages.h"
#include "common/print/pagination.h"
#include "common/print/pdffile.h"
#include "common/print/renderer.h"
#include "common/print/reportwindows.h"
#include "common/print/tablefit.h"
#include "common/print/templateformat.h"
#include "common/print/tests/paintrecorder.h"
#include "common/print/tests/pdftext.h"
#include "common/report/windows/resultprint.h"
#include "common/ui/coderangeedit.h"
#include "reports/summaries/windows/summarywindows.h"
#include "testsupport/modal.h"
#include "testsupport/testenvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QPainter>
#include <QPrintDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

using namespace Dovrak;
using namespace Dovrak::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// 入库汇总表 by item over the items from 01.001 to 08.002: the range its report header prints,
// "货品代码: 01.001--08.002", in a quarter of the header's width.
Report::frmReportResult *runReceiptSummaryOverAnItemRange(const Report::Context &context)
{
    auto *find = new Summaries::frmFind3(context);
    find->Check1()->setChecked(false);
    find->range(0)->setRange(Query::CodeRange{u"01.001"_s, u"08.002"_s});
    find->findChild<QDateEdit *>(u"DTPicker1"_s)->setDate(Dovrak::Testing::PrintFrom);
    find->findChild<QDateEdit *>(u"DTPicker2"_s)->setDate(Dovrak::Testing::PrintTo);
    return find->find() ? find->resultWindow() : nullptr;
}

struct LeastRoomCase
{
    const char *window;
    ReportWindowRun run;
    int kind;
};

const QList<LeastRoomCase> LeastRoomCases{
    {"收发单据汇总表", runBillSummary, 62},
    {"客户产品销售汇总表", runCustomerSales, 106},
    {"产品销售汇总表, by customer", productSalesRun(true), 108},
    {"入库汇总表, by item, 货品代码 01.001 至 08.002", runReceiptSummaryOverAnItemRange, 110},
};

// The ways a report's pages are painted, each at its resolution.
struct Output
{
    const char *what;
    int dpi;
    bool pdf;
};
const Output Outputs[] = {{"the report's PDF", 300, true}, {"a PDF printed", 1200, true}, {"the preview", 1200, false}};

// What page `index` of an output holds: its texts (a PDF's words) and the sizes its type is set in, in
// points as the device sets them.
struct PrintedPage
{
    QStringList texts;
    QList<double> points;
};

QList<PrintedPage> printedPages(const Output &output, const Print::Template &layout, const Print::RecordSet &records,
                                const QString &path)
{
    Print::Renderer renderer(layout, records);
    QList<PrintedPage> pages;
    if (output.pdf) {
        Print::PdfSettings settings;
        settings.resolution = output.dpi;
        EXPECT_TRUE(Print::writePdfFile(renderer, path, settings).ok());
        const QList<double> sizes = Print::Testing::pdfTypeSizes(path);
        for (const QList<Print::Testing::PdfWord> &words : Print::Testing::pdfWords(path)) {
            PrintedPage page;
            for (const Print::Testing::PdfWord &word : words)
                page.texts.append(word.text);
            page.points = sizes;
            pages.append(page);
        }
        return pages;
    }
    for (int index = 0; index < renderer.pageCount(); ++index) {
        Print::Testing::PaintRecorder device(layout.page.pageWidth(), layout.page.pageHeight(), output.dpi);
        QPainter painter(&device);
        renderer.paintPage(painter, index, device.dotsPerMm());
        painter.end();
        PrintedPage page;
        for (const Print::Testing::PaintedText &text : device.texts()) {
            page.texts.append(text.text);
            // A device sets type in whole pixels, the nearest to the font's size, halves up.
            page.points.append(std::floor(text.points * output.dpi / 72 + 0.5) * 72 / output.dpi);
        }
        pages.append(page);
    }
    return pages;
}

class LeastRoomPrintTest : public ReportPrintTest
{
protected:
    void SetUp() override
    {
        ReportPrintTest::SetUp();
        // Two sales-out bills give the sales summaries rows, as the shipped prints' test has them.
        exec(u"INSERT INTO icstockbill (finterid, fbillno, ftrantype, fdate, fyear, fperiod, fstatus, fstockid1, "
             "fcustomerid) VALUES (901, 'XS901', 4, '2026-12-05', 2026, 12, 1, 200, 240), "
             "(902, 'XS902', 4, '2026-12-07', 2026, 12, 1, 200, 241)"_s);
        exec(u"INSERT INTO icstockbillentry (finterid, fentryid, forderid, fitemid, fqty, fprice, famount, famountTax) "
             "VALUES (901, 1, 1, 110, 3, 0, 10000, 12000.5), (902, 1, 1, 111, 7, 0, 25000, 26000)"_s);
    }

    // The report the window prints, its records read.
    std::unique_ptr<Print::Report> readReport(Report::frmReportResult *window)
    {
        std::unique_ptr<Print::Report> report = window->newReport();
        report->prepare();
        report->fetchRecordsInSteps();
        return report;
    }
};

TEST_F(LeastRoomPrintTest, AtTheLeastRoomEveryCriterionAndFigurePrintsWholeInSevenPointsOrMore)
{
    if (!Print::Testing::havePdfToText())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QTemporaryDir dir;
    for (const LeastRoomCase &c : LeastRoomCases) {
        SCOPED_TRACE(c.window);
        Report::frmReportResult *window = c.run(m_context);
        ASSERT_NE(window, nullptr) << "the window's query did not fill it";
        EXPECT_EQ(window->run().kind, c.kind);
        const std::unique_ptr<Print::Report> report = readReport(window);
        Print::Template layout = report->layout();
        const std::optional<QList<WidestTexts>> widest = Print::widestColumnTexts(layout.table, report->records());
        const Print::KnownRecords known{&report->records(), &*widest, Clock::today()};
        const double needed = Print::pageRoomNeeded(layout, known).width;
        layout.page.marginLeft = layout.page.marginRight = (layout.page.pageWidth() - needed - 0.01) / 2;
        ASSERT_TRUE(Print::checkPageRoom(layout, known).ok());

        // What the window shows: its criteria after their labels, and the figures of its printed columns.
        QStringList expected;
        for (int i = 1; i <= 6; ++i)
            expected += window->run().criteriaText(i).split(u' ', Qt::SkipEmptyParts);
        const Report::GridSnapshot grid = window->snapshot();
        for (int r = 0; r < grid.table->rowCount(); ++r) {
            for (const int col : Report::printedColumns(window->definition(), grid)) {
                if (grid.table->column(col).printType == Report::PrintType::Number && !grid.hiddenColumns.value(col)
                    && !grid.table->rowHidden(r) && !grid.table->displayText(r, col).isEmpty())
                    expected.append(grid.table->displayText(r, col));
            }
        }
        if (c.kind == 110)
            EXPECT_TRUE(expected.contains(u"01.001--08.002"_s)) << expected.join(u'|').toStdString();

        for (const Output &output : Outputs) {
            SCOPED_TRACE(output.what);
            const QList<PrintedPage> pages = printedPages(output, layout, report->records(), dir.filePath(u"least.pdf"_s));
            // Each text in its words, as a reader of the PDF gets them.
            QStringList texts;
            QList<double> points;
            for (const PrintedPage &page : pages) {
                for (const QString &text : page.texts)
                    texts += text.split(u' ', Qt::SkipEmptyParts);
                points += page.points;
            }
            for (const QString &text : std::as_const(expected))
                EXPECT_TRUE(texts.contains(text)) << text.toStdString() << " in " << texts.join(u'|').toStdString();
            ASSERT_FALSE(points.isEmpty());
            for (const double size : std::as_const(points))
                EXPECT_GE(size, Print::ReadableFloorPoints);
        }
        window->done(0);
        flushDeletes();
    }
}

// 入库汇总表 upright on A4, 262 mm above and 12 below: 23 mm between, where its first page needs its
// report header of criteria on two lines (26 mm), the table's titles (7), a row (6) and the page footer
// (8), 47 mm. The preview, the print and the PDF refuse it in the same words, and nothing prints.
TEST_F(LeastRoomPrintTest, ARoomDownThePageWithoutTheHeaderTitlesAndARowIsRefusedInWords)
{
    Report::frmReportResult *window = runReceiptSummaryOverAnItemRange(m_context);
    ASSERT_NE(window, nullptr);
    const QString refusal = u"页边距过大，上下边距之间只剩 23 毫米，放不下报表头、页眉、一行明细和页脚所需的 47 毫米!"_s;
    // The set-up as a stored template holds it, which every output reads again.
    std::unique_ptr<Print::Report> report = window->newReport();
    report->prepare();
    Print::Template layout = report->layout();
    layout.page.marginTop = 262;
    layout.page.marginBottom = 12;
    const QByteArray stored = Print::serializeTemplate(layout);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"入库汇总表.pdf"_s);
    const struct
    {
        const char *what;
        std::function<QString(Print::Report &)> output;
    } outputs[] = {
        {"预览",
         [](Print::Report &printed) {
             bool leftOpen = false;
             QTimer guard;
             guard.setSingleShot(true);
             QObject::connect(&guard, &QTimer::timeout, [&leftOpen] {
                 if (QWidget *open = QApplication::activeModalWidget()) {
                     leftOpen = true;
                     open->close();
                 }
             });
             guard.start(5000);
             messages().clear();
             Print::printPreview(printed);
             EXPECT_FALSE(leftOpen);
             return messages().texts().join(u'|');
         }},
        {"打印",
         [](Print::Report &printed) {
             bool asked = false;
             whenOpen<QPrintDialog>([&asked](QPrintDialog *dialog) {
                 asked = true;
                 dialog->reject();
             });
             messages().clear();
             EXPECT_FALSE(Print::print(printed, true));
             EXPECT_FALSE(asked) << "refused before the print dialog";
             return messages().texts().join(u'|');
         }},
        {"PDF",
         [&path](Print::Report &printed) {
             const Status written = printed.exportPdf(path);
             EXPECT_FALSE(QFile::exists(path));
             return written.ok() ? QString() : written.error();
         }},
    };
    for (const auto &output : outputs) {
        SCOPED_TRACE(output.what);
        std::unique_ptr<Print::Report> printed = window->newReport(stored);
        EXPECT_EQ(output.output(*printed), refusal);
    }
    window->done(0);
    flushDeletes();
}

} // namespace
