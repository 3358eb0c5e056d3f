// The report's outputs that are windows (dovrak_print_windows): the preview and printing through the print
// dialog run the report's hooks first, and a printer gets the same pages as the core's PDF.

#include "common/platform/messages.h"
#include "common/print/defaulttemplates.h"
#include "common/print/pagination.h"
#include "common/print/printpreviewwindow.h"
#include "common/print/printrun.h"
#include "common/print/recordfeed.h"
#include "common/print/renderer.h"
#include "common/print/report.h"
#include "common/print/reportwindows.h"
#include "common/print/tests/billrows.h"
#include "common/print/tests/pdftext.h"
#include "testsupport/modal.h"
#include "testsupport/testenvironment.h"

#include <QApplication>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace Dovrak;
using namespace Dovrak::Print;
using namespace Dovrak::Print::Testing;

namespace {

// A receipt of `lines` lines, its records fetched by the hook as the bill windows do.
struct HookedReport
{
    explicit HookedReport(int lines)
    {
        report.setTemplate(billTemplate(1));
        report.onInitialize = [this] { ++initialized; };
        report.onFetchRecord = [this, lines] {
            ++fetched;
            const BillRows bill = receiptBill(lines);
            fetchRecordsFromRows(report.records(), bill.columns, bill.rows);
        };
    }

    Report report;
    int initialized = 0;
    int fetched = 0;
};

TEST(ReportWindows, ThePreviewRunsTheHooksAndShowsTheRecordsUnderTheTitle)
{
    HookedReport hooked(3);
    hooked.report.setTitle(QStringLiteral("采购入库单"));
    QString caption;
    QString name;
    Dovrak::Testing::whenOpen<PrintPreviewWindow>([&](PrintPreviewWindow *dialog) {
        caption = dialog->windowTitle();
        name = dialog->objectName();
        dialog->reject();
    });
    printPreview(hooked.report);
    EXPECT_EQ(caption, QStringLiteral("采购入库单"));
    EXPECT_EQ(name, QStringLiteral("frmPrintPreview"));
    EXPECT_EQ(hooked.initialized, 1);
    EXPECT_EQ(hooked.fetched, 1);
    EXPECT_EQ(hooked.report.records().count(), 3);
}

TEST(ReportWindows, PrintingCancelledInThePrintDialogPrintsNothingAndSaysSo)
{
    HookedReport hooked(2);
    bool asked = false;
    Dovrak::Testing::whenOpen<QPrintDialog>([&](QPrintDialog *dialog) {
        asked = true;
        dialog->reject();
    });
    EXPECT_FALSE(print(hooked.report, true));
    EXPECT_TRUE(asked);
    EXPECT_EQ(hooked.fetched, 1) << "the records are fetched before the dialog";
}

// A print through the dialog to a file that cannot be written says which file, with the system's
// reason under its details.
TEST(ReportWindows, APrintToAFileThatCannotBeWrittenSaysWhichFileAndWhy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("没有的文件夹/报表.pdf"));
    HookedReport hooked(2);
    Dovrak::Testing::whenOpen<QPrintDialog>([&](QPrintDialog *dialog) {
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(path);
        // done() rather than accept(): the printer stays as set here, not as the dialog's fields hold it.
        dialog->done(QDialog::Accepted);
    });
    Dovrak::Testing::messages().clear();
    EXPECT_FALSE(print(hooked.report, true));
    ASSERT_EQ(Dovrak::Testing::messages().messages().size(), 1);
    const Message &shown = Dovrak::Testing::messages().messages().first();
    EXPECT_EQ(shown.text, QStringLiteral("无法写入文件: ") + path);
    EXPECT_EQ(shown.icon, MessageIcon::Error);
    EXPECT_FALSE(shown.details.isEmpty()) << "the system's reason is kept";
    EXPECT_FALSE(QFile::exists(path));
}

// A receipt of three lines with margins of 100 and 100 mm on A4.
Report receiptAtHundredMillimetres()
{
    Template layout = billTemplate(1);
    layout.page.marginLeft = layout.page.marginRight = 100;
    Report report;
    report.setTemplate(layout);
    const BillRows bill = receiptBill(3);
    fetchRecordsFromRows(report.records(), bill.columns, bill.rows);
    return report;
}

// The receive–issue detail list turned on A4 with margins of 91.5 and 91.5 mm (114 between them) over
// lines whose amounts run to ten digits: its table counted as words fits, but not with those figures.
Report detailListWithLargeAmounts()
{
    Template layout = detailListTemplate();
    layout.page.orientation = Orientation::Landscape;
    layout.page.marginLeft = layout.page.marginRight = 91.5;
    Report report;
    report.setTemplate(layout);
    for (int line = 1; line <= 3; ++line) {
        appendGridRecord(report.records(),
                         {QStringLiteral("2026-12-01"), QStringLiteral("RK2612000%1").arg(line), QStringLiteral("采购入库"),
                          QStringLiteral("总仓库"), QStringLiteral("滨江花园"), QStringLiteral("01.001"),
                          QStringLiteral("螺纹钢"), QStringLiteral("HRB400"), QString(), QStringLiteral("吨"),
                          QStringLiteral("123,456.75"), QStringLiteral("3,950.00"), QStringLiteral("1,234,567,890.12"), QString(),
                          QString(), QString(), QString()});
    }
    return report;
}

// The receipt summary upright on A4 with its six criteria over two lines (a report header of 26 mm),
// 262 mm above and 12 below: 23 mm between, where its first page needs the report header, the table's
// titles (7 mm), a row (6 mm) and the page footer (8 mm), 47 mm.
Report receiptSummaryWithoutRoomDown()
{
    QList<ColumnSpec> columns;
    const QStringList titles{QStringLiteral("货品代码"), QStringLiteral("货品名称"), QStringLiteral("规格型号"),
                             QStringLiteral("计量单位"), QStringLiteral("数量"),     QStringLiteral("单价"),
                             QStringLiteral("金额")};
    for (qsizetype k = 0; k < titles.size(); ++k)
        columns.append({QStringLiteral("f%1").arg(k + 1), titles.at(k), 10, k < 4 ? 1 : 3, k >= 4});
    Template layout = defaultTemplateForColumns(QStringLiteral("入库汇总表"), columns, 6);
    layout.page.marginTop = 262;
    layout.page.marginBottom = 12;
    Report report;
    report.setTemplate(layout);
    report.appendControlText(BandKind::ReportHeader, 4, QStringLiteral("货品代码: 01.001--08.002"));
    appendGridRecord(report.records(),
                     {QStringLiteral("01.001"), QStringLiteral("螺纹钢"), QStringLiteral("HRB400"), QStringLiteral("吨"),
                      QStringLiteral("20"), QStringLiteral("3,950.00"), QStringLiteral("79,000.00")});
    return report;
}

// A stored template whose margins leave less than its page needs is refused when it is previewed,
// printed or written as a PDF, in the words of the page set-up, naming the room left and what it is
// needed for: a receipt at 100 and 100 mm on A4 (10 mm between), less than its page header needs across
// with its captions at 7 pt; the detail list above, whose margins only its records' figures refuse; the
// receipt summary above, whose report header, titles and a row do not fit down its page. The records
// are read first, for their figures: the preview refuses once they are read and closes; a print
// refuses before its print dialog; a PDF is not written.
TEST(ReportWindows, AStoredTemplateWithoutRoomIsRefusedOnceItsRecordsAreRead)
{
    const struct
    {
        const char *what;
        std::function<void(Report &)> output;
    } outputs[] = {
        {"预览",
         [](Report &report) {
             // A preview still open after five seconds did not close itself: it is closed here.
             bool leftOpen = false;
             QTimer guard;
             guard.setSingleShot(true);
             QObject::connect(&guard, &QTimer::timeout, [&leftOpen] {
                 if (auto *window = qobject_cast<PrintPreviewWindow *>(QApplication::activeModalWidget())) {
                     leftOpen = true;
                     window->reject();
                 }
             });
             guard.start(5000);
             printPreview(report);
             EXPECT_FALSE(leftOpen);
         }},
        {"打印",
         [](Report &report) {
             bool asked = false;
             Dovrak::Testing::whenOpen<QPrintDialog>([&asked](QPrintDialog *dialog) {
                 asked = true;
                 dialog->reject();
             });
             EXPECT_FALSE(print(report, true));
             EXPECT_FALSE(asked) << "refused before the print dialog";
         }},
        {"PDF",
         [](Report &report) {
             // The refusal is the writer's result: shown here as a window would show it.
             QTemporaryDir dir;
             const QString path = dir.filePath(QStringLiteral("入库汇总表.pdf"));
             const Status written = report.exportPdf(path);
             EXPECT_FALSE(QFile::exists(path));
             if (!written)
                 warning(written.error());
         }},
    };
    const struct
    {
        const char *what;
        std::function<Report()> make;
        QString refusal;
    } reports[] = {
        {"a receipt", receiptAtHundredMillimetres,
         QStringLiteral("^页边距过大，左右边距之间只剩 10 毫米，放不下页眉最窄所需的 [0-9.]+ 毫米!$")},
        {"the detail list", detailListWithLargeAmounts,
         QStringLiteral("^页边距过大，左右边距之间只剩 114 毫米，放不下表格最窄所需的 [0-9.]+ 毫米!$")},
        {"the receipt summary", receiptSummaryWithoutRoomDown,
         QStringLiteral("^页边距过大，上下边距之间只剩 23 毫米，放不下报表头、页眉、一行明细和页脚所需的 47 毫米!$")},
    };
    EXPECT_TRUE(checkPageRoom(detailListWithLargeAmounts().layout()).ok()) << "the table counted as words fits";
    for (const auto &made : reports) {
        for (const auto &output : outputs) {
            SCOPED_TRACE(std::string(made.what) + ", " + output.what);
            Report report = made.make();
            Dovrak::Testing::messages().clear();
            output.output(report);
            const QStringList shown = Dovrak::Testing::messages().texts();
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(QRegularExpression(made.refusal).match(shown.first()).hasMatch()) << shown.first().toStdString();
        }
    }
}

TEST(ReportWindows, APrinterGetsTheSamePagesAsThePdfOfTheCore)
{
    if (!havePdfToText())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QTemporaryDir dir;
    HookedReport hooked(45);
    const QString fromCore = dir.filePath(QStringLiteral("core.pdf"));
    ASSERT_TRUE(hooked.report.exportPdf(fromCore).ok());

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString fromPrinter = dir.filePath(QStringLiteral("printer.pdf"));
    printer.setOutputFileName(fromPrinter);
    Renderer renderer(hooked.report.layout(), hooked.report.records());
    ASSERT_TRUE(printDocument(renderer, printer, nullptr).ok());

    const QStringList corePages = pdfPages(fromCore);
    const QStringList printerPages = pdfPages(fromPrinter);
    ASSERT_GE(corePages.size(), 2) << "45 lines take more than one page";
    ASSERT_EQ(printerPages.size(), corePages.size());
    const QRegularExpression space(QStringLiteral("\\s"));
    for (int page = 0; page < corePages.size(); ++page)
        EXPECT_EQ(QString(printerPages.at(page)).remove(space), QString(corePages.at(page)).remove(space)) << "page " << page + 1;
    // Measured from the paper's edge on both: the bill number stands at the same place.
    const QRectF coreNumber = wordBox(fromCore, 1, QStringLiteral("CGRK-0001"));
    const QRectF printerNumber = wordBox(fromPrinter, 1, QStringLiteral("CGRK-0001"));
    ASSERT_FALSE(coreNumber.isEmpty());
    EXPECT_NEAR(printerNumber.left(), coreNumber.left(), 1.0);
    EXPECT_NEAR(printerNumber.top(), coreNumber.top(), 1.0);
}

} // namespace
