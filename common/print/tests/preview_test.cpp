// The print preview (PrintPreviewWindow over a PageView) and printing with its progress (printrun.h): the
// pages are drawn as they come into view and only a few are kept, the tool bar goes from page to page,
// zooms and turns the paper, 打印 writes a PDF chosen in the print dialog, and 取消 ends the reading of
// the rows and a long print, leaving no PDF that looks complete.

#include "common/print/designer/pagesetupdialog.h"
#include "common/print/printpreview.h"
#include "common/print/printpreviewwindow.h"
#include "common/print/printrun.h"
#include "common/print/renderer.h"
#include "common/print/tests/longreport.h"
#include "common/print/tests/numberedpages.h"
#include "common/print/tests/pdftext.h"
#include "testsupport/modal.h"
#include "testsupport/testenvironment.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::Print;
using namespace Dovrak::Print::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// A widget that counts its paints.
class PaintCounter : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

bool waitForPages(const PrintPreviewWindow &window)
{
    return QTest::qWaitFor([&] { return window.view()->isReady(); });
}

// The preview of a stock list of at least `pages` pages, in a window of 900 × 700.
struct OpenPreview
{
    explicit OpenPreview(int pages) : report(longStockList(pages)), renderer(report.layout, report.records), window(renderer)
    {
        window.resize(900, 700);
    }
    // Shows the window; true once its pages are laid out.
    bool show()
    {
        window.show();
        return waitForPages(window);
    }

    LongReport report;
    Renderer renderer;
    PrintPreviewWindow window;
};

QAction *action(const QWidget &window, const char *name)
{
    return window.findChild<QAction *>(QString::fromLatin1(name));
}

// The print dialog answered with a PDF file, and the pages `from` to `to` (0: all).
void printToPdfInTheDialog(const QString &path, int from = 0, int to = 0)
{
    Dovrak::Testing::whenOpen<QPrintDialog>([path, from, to](QPrintDialog *dialog) {
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(path);
        dialog->printer()->setFromTo(from, to);
        // What the dialog's fields hold is not taken over: the printer stays as set here.
        dialog->done(QDialog::Accepted);
    });
}

TEST(PrintPreview, PagesAreDrawnAsTheyComeIntoViewAndOnlyAFewAreKept)
{
    OpenPreview preview(300);
    PrintPreviewWindow &window = preview.window;
    QList<int> drawn;
    QObject::connect(window.view(), &PageView::pageDrawn, &window, [&](int index) { drawn.append(index); });
    ASSERT_TRUE(preview.show());
    ASSERT_TRUE(QTest::qWaitFor([&] { return drawn.contains(0); }));
    EXPECT_GE(window.view()->pageCount(), 300);
    EXPECT_EQ(window.view()->pageCount(), preview.renderer.pageCount());
    for (int index : std::as_const(drawn))
        EXPECT_LT(index, 2) << "only the pages in view are drawn";

    for (int page = 2; page <= 200; page += 3) {
        window.view()->setCurrentPage(page);
        window.view()->viewport()->repaint();
        EXPECT_TRUE(window.view()->keptPages().contains(page - 1)) << page;
        EXPECT_LE(window.view()->keptPages().size(), 8) << page;
    }
    EXPECT_TRUE(drawn.contains(199));
    EXPECT_FALSE(drawn.contains(250)) << "a page never in view is never drawn";
}

TEST(PrintPreview, TheToolBarGoesFromPageToPage)
{
    OpenPreview preview(12);
    PrintPreviewWindow &window = preview.window;
    ASSERT_TRUE(preview.show());
    const int pages = window.view()->pageCount();
    ASSERT_GE(pages, 12);
    auto *number = window.findChild<QLineEdit *>(u"pageNumber"_s);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(window.findChild<QLabel *>(u"pageCount"_s)->text().trimmed(), u"/ %1"_s.arg(pages));

    const auto typed = [&](const QString &text) {
        number->selectAll();
        QTest::keyClicks(number, text);
        QTest::keyClick(number, Qt::Key_Return);
    };
    struct Step
    {
        const char *what;
        std::function<void()> act;
        int page;
        QString shown;
    };
    const QList<Step> steps = {
        {"opened", [] {}, 1, u"1"_s},
        {"下一页", [&] { action(window, "nextPage")->trigger(); }, 2, u"2"_s},
        {"末页", [&] { action(window, "lastPage")->trigger(); }, pages, QString::number(pages)},
        {"上一页", [&] { action(window, "previousPage")->trigger(); }, pages - 1, QString::number(pages - 1)},
        {"首页", [&] { action(window, "firstPage")->trigger(); }, 1, u"1"_s},
        {"a page typed", [&] { typed(u"7"_s); }, 7, u"7"_s},
        {"no page typed", [&] { typed(u"0"_s); }, 7, u"0"_s},
        // The field takes no number beyond the last page: the digit that would pass it is refused.
        {"a page beyond the last typed", [&] { typed(QString::number(pages) + u'0'); }, pages, QString::number(pages)},
    };
    for (const Step &step : steps) {
        step.act();
        EXPECT_EQ(window.view()->currentPage(), step.page) << step.what;
        EXPECT_EQ(number->text(), step.shown) << step.what;
        EXPECT_EQ(action(window, "firstPage")->isEnabled(), step.page > 1) << step.what;
        EXPECT_EQ(action(window, "previousPage")->isEnabled(), step.page > 1) << step.what;
        EXPECT_EQ(action(window, "nextPage")->isEnabled(), step.page < pages) << step.what;
        EXPECT_EQ(action(window, "lastPage")->isEnabled(), step.page < pages) << step.what;
    }
}

TEST(PrintPreview, ZoomFitsTheWidthTheWholePageOrAShareOfTheSize)
{
    OpenPreview preview(3);
    PrintPreviewWindow &window = preview.window;
    ASSERT_TRUE(preview.show());
    PageView *view = window.view();
    // The paper at 100 per cent on this screen, in pixels.
    const QSizeF paper = preview.renderer.pageLayout().fullRect(QPageLayout::Millimeter).size() * (view->logicalDpiX() / 25.4);
    const QSize room = view->viewport()->size() - QSize(24, 24);

    EXPECT_EQ(view->zoomMode(), PageView::ZoomMode::FitWidth) << "the preview opens as wide as the window";
    EXPECT_NEAR(paper.width() * view->zoomFactor(), room.width(), 1.0);

    action(window, "fitPage")->trigger();
    EXPECT_LE(paper.width() * view->zoomFactor(), room.width() + 1.0);
    EXPECT_NEAR(paper.height() * view->zoomFactor(),
                std::min(double(room.height()), room.width() * paper.height() / paper.width()), 1.0);
    EXPECT_TRUE(action(window, "fitPage")->isChecked());
    EXPECT_FALSE(action(window, "fitWidth")->isChecked());

    auto *zoom = window.findChild<QComboBox *>(u"zoom"_s);
    ASSERT_NE(zoom, nullptr);
    zoom->lineEdit()->selectAll();
    QTest::keyClicks(zoom->lineEdit(), u"60%"_s);
    QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(view->zoomFactor(), 0.6);
    EXPECT_EQ(view->zoomMode(), PageView::ZoomMode::Custom);
    zoom->setCurrentIndex(zoom->findText(u"200%"_s));
    Q_EMIT zoom->activated(zoom->currentIndex());
    EXPECT_DOUBLE_EQ(view->zoomFactor(), 2.0);
    action(window, "zoomOut")->trigger();
    EXPECT_DOUBLE_EQ(view->zoomFactor(), 1.6);
    EXPECT_EQ(zoom->currentText(), u"160%"_s);
    action(window, "zoomIn")->trigger();
    EXPECT_DOUBLE_EQ(view->zoomFactor(), 2.0);

    // Zooming keeps the page in view.
    view->setCurrentPage(3);
    action(window, "zoomOut")->trigger();
    EXPECT_EQ(view->currentPage(), 3);
}

TEST(PrintPreview, LandscapeLaysThePagesOutAgain)
{
    OpenPreview preview(20);
    PrintPreviewWindow &window = preview.window;
    ASSERT_TRUE(preview.show());
    const int portraitPages = window.view()->pageCount();
    EXPECT_TRUE(action(window, "portrait")->isChecked());
    action(window, "landscape")->trigger();
    EXPECT_EQ(preview.renderer.pageSetup().orientation, Orientation::Landscape);
    EXPECT_TRUE(action(window, "landscape")->isChecked());
    EXPECT_GT(window.view()->pageCount(), portraitPages) << "a landscape page holds fewer lines";
    EXPECT_EQ(window.view()->pageCount(), preview.renderer.pageCount());
    action(window, "portrait")->trigger();
    EXPECT_EQ(window.view()->pageCount(), portraitPages);
}

// The template's preview offers its page set-up: a set-up taken there lays the pages out again, for this
// preview and its prints.
TEST(PrintPreview, ThePageSetUpOfATemplateLaysItsPagesOutAgain)
{
    const LongReport report = longStockList(20);
    int before = 0;
    int after = 0;
    Dovrak::Testing::whenOpen<PrintPreviewWindow>([&](PrintPreviewWindow *window) {
        EXPECT_TRUE(waitForPages(*window));
        before = window->view()->pageCount();
        QAction *pageSetup = action(*window, "pageSetup");
        EXPECT_TRUE(pageSetup->isVisible());
        Dovrak::Testing::whenOpen<PageSetupDialog>([](PageSetupDialog *dialog) {
            dialog->findChild<QComboBox *>(u"cboOrientation"_s)->setCurrentIndex(1);
            dialog->accept();
        });
        pageSetup->trigger();
        after = window->view()->pageCount();
        EXPECT_TRUE(action(*window, "landscape")->isChecked());
        window->reject();
    });
    showPrintPreview(report.layout, report.records, nullptr);
    EXPECT_GT(after, before);
}

TEST(PrintPreview, PrintWritesThePdfChosenInThePrintDialog)
{
    if (!havePdfToText())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QTemporaryDir dir;
    OpenPreview preview(3);
    PrintPreviewWindow &window = preview.window;
    ASSERT_TRUE(preview.show());
    const QString path = dir.filePath(u"库存清单.pdf"_s);
    printToPdfInTheDialog(path);
    EXPECT_TRUE(window.printWithDialog());
    const QStringList pages = pdfPages(path);
    ASSERT_EQ(pages.size(), window.view()->pageCount());
    const QString lastLine = preview.report.records.value(preview.report.records.count() - 1, 0).toString();
    EXPECT_TRUE(pages.last().contains(lastLine)) << pages.last().toStdString();
    EXPECT_TRUE(pages.first().contains(QRegularExpression(u"第\\s*1\\s*页"_s))) << pages.first().toStdString();
}

// 取消 in the progress window ends a long print after the page being written: the PDF is removed, and the
// windows were repainted between the pages.
TEST(PrintRun, CancelledPdfIsRemovedAndTheWindowsRepaintMeanwhile)
{
    QTemporaryDir dir;
    QWidget owner;
    PaintCounter shown;
    shown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    NumberedPages document(5000);
    document.setPdfOutput(true);
    int paintsAfterFirstPage = -1;
    document.onPage = [&](int index) {
        if (index == 1) {
            paintsAfterFirstPage = shown.paints;
            shown.update();
        }
        if (index == 5) {
            EXPECT_GT(shown.paints, paintsAfterFirstPage) << "the repaint asked for after a page is done before the next pages";
            auto *progress = owner.findChild<PrintProgressWindow *>();
            ASSERT_NE(progress, nullptr);
            progress->findChild<QPushButton *>(u"cmdCancel"_s)->click();
        }
    };
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = dir.filePath(u"长报表.pdf"_s);
    printer.setOutputFileName(path);
    const Status printed = printDocument(document, printer, &owner);
    EXPECT_TRUE(printed.wasCancelled());
    EXPECT_EQ(document.painted, 6) << "the print stops after the page being written";
    EXPECT_FALSE(QFile::exists(path)) << "no PDF of some of the pages is left as if complete";
}

TEST(PrintRun, AllPagesOrThoseOfThePrintersRangeAreWritten)
{
    QTemporaryDir dir;
    struct Case
    {
        int from;
        int to;
        QList<int> painted;
    };
    for (const Case &c : {Case{0, 0, {0, 1, 2, 3}}, Case{2, 3, {1, 2}}, Case{3, 9, {2, 3}}}) {
        NumberedPages document(4);
        QList<int> painted;
        document.onPage = [&](int index) { painted.append(index); };
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(u"range.pdf"_s));
        printer.setFromTo(c.from, c.to);
        EXPECT_TRUE(printDocument(document, printer, nullptr).ok());
        EXPECT_EQ(painted, c.painted) << c.from << "–" << c.to;
    }
}

TEST(PrintRun, APdfThatCannotBeWrittenIsAFailureNotASuccess)
{
    QTemporaryDir dir;
    NumberedPages document(2);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(u"missing/报表.pdf"_s));
    const Status printed = printDocument(document, printer, nullptr);
    EXPECT_FALSE(printed.ok());
    EXPECT_FALSE(printed.wasCancelled());
    EXPECT_EQ(printed.error(), u"打印设备无法使用!"_s);
    EXPECT_EQ(document.painted, 0);
}

// The margins typed in a page set-up dialog.
void typeMargins(PageSetupDialog *dialog, double top, double bottom)
{
    const std::pair<const char *, double> margins[] = {{"txtMargin1", top}, {"txtMargin3", bottom}};
    for (const auto &[name, value] : margins) {
        auto *margin = dialog->findChild<QLineEdit *>(QString::fromLatin1(name));
        ASSERT_NE(margin, nullptr);
        margin->setText(QString::number(value));
        margin->setModified(true);
    }
}

// A preview keeps room for a page, and its bound on pages, whatever page set-up is chosen in it: a
// set-up or a turn of the paper that leaves no room for the titles, a row and the page footer (21 mm in
// the stock list's layout) is refused naming the room left; one that would lay out more pages than the
// preview's bound, by its margins or by turning the paper, is refused naming the bound; the dialog
// stays open on the figures typed, and the pages stay as they were.
TEST(PrintPreview, APageSetUpWithoutRoomOrPastThePreviewsBoundIsRefusedAndThePagesStay)
{
    const struct
    {
        const char *what;
        double templateMargin; // the template's top and bottom margins
        int bound;
        int pages; // what the preview lays out, before and after
        double top;
        double bottom;
        bool landscape;
        QString refusal;
    } cases[] = {
        // 430 lines on A4 (297 mm high) with margins of 12 mm: 39 on the first page (under the report
        // header of 20 mm), 43 on each of the nine after, the last 4 with the total row on the eleventh.
        {"150 and 150 mm", 12, 11, 11, 150, 150, false,
         u"页边距过大，上下边距之间只剩 0 毫米，放不下页眉、一行明细和页脚所需的 21 毫米!"_s},
        // 297 - 100 - 100 = 97 mm: 13 rows of 6 mm under the titles of 7 above the footer of 8, more
        // pages than the 11 the preview holds.
        {"100 and 100 mm", 12, 11, 11, 100, 100, false, u"这样设置后报表超过11页,不能预览,请重新设置!"_s},
        // Turned, 210 - 24 = 186 mm: 28 rows a page.
        {"landscape past the bound", 12, 11, 11, 0, 0, true, u"这样设置后报表超过11页,不能预览,请重新设置!"_s},
        // Margins of 100 mm leave 97 mm upright (10 rows on the first page, 13 on the 32 after, the last
        // 4 on the 34th) and 10 turned.
        {"landscape without room", 100, 0, 34, 0, 0, true,
         u"页边距过大，上下边距之间只剩 10 毫米，放不下页眉、一行明细和页脚所需的 21 毫米!"_s},
    };
    LongReport report = longStockList(10);
    ASSERT_EQ(report.records.count(), 430);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        report.layout.page.marginTop = report.layout.page.marginBottom = c.templateMargin;
        Dovrak::Testing::messages().clear();
        int before = 0;
        int after = 0;
        bool dialogStayed = false;
        bool landscape = true;
        Dovrak::Testing::whenOpen<PrintPreviewWindow>([&](PrintPreviewWindow *window) {
            EXPECT_TRUE(waitForPages(*window));
            before = window->view()->pageCount();
            if (c.landscape) {
                action(*window, "landscape")->trigger();
            } else {
                Dovrak::Testing::whenOpen<PageSetupDialog>([&](PageSetupDialog *dialog) {
                    typeMargins(dialog, c.top, c.bottom);
                    dialog->accept();
                    dialogStayed = dialog->isVisible();
                    dialog->reject();
                });
                action(*window, "pageSetup")->trigger();
            }
            after = window->view()->pageCount();
            landscape = action(*window, "landscape")->isChecked();
            window->reject();
        });
        showPrintPreview(report.layout, report.records, nullptr, {}, c.bound);
        EXPECT_EQ(Dovrak::Testing::messages().texts(), QStringList{c.refusal});
        EXPECT_EQ(dialogStayed, !c.landscape);
        EXPECT_EQ(before, c.pages);
        EXPECT_EQ(after, c.pages);
        EXPECT_FALSE(landscape);
    }
}

// Reading the rows of a large report goes on off the window's thread, with "正在分页" and 取消 once it
// takes a while; 取消 ends it and closes the preview.
TEST(PrintPreview, CancelWhileTheRowsAreReadClosesThePreview)
{
    NumberedPages document(10, true);
    PrintPreviewWindow window(document);
    window.show();
    auto *progress = window.findChild<QWidget *>(u"preparationProgress"_s);
    ASSERT_NE(progress, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress->isVisible(); })) << "the progress sign shows while the rows are read";
    EXPECT_TRUE(window.view()->isPreparing());
    EXPECT_FALSE(action(window, "print")->isEnabled());
    progress->findChild<QPushButton *>(u"cmdCancel"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }));
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_FALSE(window.view()->isPreparing());
    EXPECT_FALSE(document.isPrepared());
}

} // namespace
