// The print preview (PrintPreviewWindow over a PageView) and printing with its progress (printrun.h): the
// pages are drawn as they come into view and only a few are kept, the tool bar goes from page to page,
// zooms and turns the paper, 打印 writes a PDF chosen in the print dialog, and 取消 ends the reading of
// the rows and a long print, leaving no PDF that looks complete.

#include "common/print/designer/pagesetupdialog.h"
#include "common/print/pdffile.h"
#include "common/print/printpreview.h"
#include "common/print/printpreviewwindow.h"
#include "common/print/printrun.h"
#include "common/print/renderer.h"
#include "common/print/tests/longreport.h"
#include "common/print/tests/numberedpages.h"
#include "common/print/tests/pdftext.h"
#include "testsupport/modal.h"
#include "testsupport/otherprocess.h"
#include "testsupport/qstringprinting.h"
#include "testsupport/testenvironment.h"
#include "testsupport/testfiles.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QtMath>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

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

// The part `shown` of a page (in the pixels of its picture at the view's zoom) as the page paints it
// there, drawn here on its own.
QImage pageAsPainted(PagedDocument &document, int index, const QSize &pagePixels, const QRect &shown)
{
    QImage image(shown.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    const int dotsPerMetre = qRound(PageView::LayoutDpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.translate(-shown.topLeft());
    const QSizeF paper = document.pageLayout().fullRectPixels(PageView::LayoutDpi).size();
    painter.scale(pagePixels.width() / paper.width(), pagePixels.height() / paper.height());
    document.paintPage(painter, index);
    return image;
}

// The share of the pixels of two pictures of one size that differ visibly.
double differingShare(const QImage &a, const QImage &b)
{
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            differing += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 24 ? 1 : 0;
    }
    return double(differing) / std::max<qint64>(1, qint64(a.width()) * a.height());
}

// At the largest zoom, reached with 放大, the preview keeps within about 50 MB whatever it shows, and a
// repaint draws no more than what comes into view, in tiles of the view's size: the tiles that meet
// the view (each at most TileSize wide, so the row of them at most two tiles wider than the view), and
// after a scroll those of the strip that came into view. What shows is the page as it paints there.
void checkTheLargestZoom(const QSize &windowSize)
{
    OpenPreview preview(40);
    PrintPreviewWindow &window = preview.window;
    window.resize(windowSize);
    ASSERT_TRUE(preview.show());
    PageView *view = window.view();
    qint64 drawn = 0;
    // The most the pictures kept take at any moment, while a repaint draws too.
    qsizetype mostKept = 0;
    QObject::connect(view, &PageView::pageDrawn, &window, [&](int, const QRect &area) {
        drawn += qint64(area.width()) * area.height();
        mostKept = std::max(mostKept, view->keptBytes());
    });
    for (int press = 0; press < 20; ++press)
        action(window, "zoomIn")->trigger();
    ASSERT_DOUBLE_EQ(view->zoomFactor(), PageView::MaxZoom);

    QWidget *viewport = view->viewport();
    const qreal ratio = view->devicePixelRatioF();
    const qint64 width = qCeil(viewport->width() * ratio);
    const qint64 height = qCeil(viewport->height() * ratio);
    const qint64 tile = PageView::TileSize;
    constexpr qsizetype AboutFiftyMegabytes = 50 * 1000 * 1000;
    const QSize pagePixels = view->pageOnViewport(0).size() * ratio;
    struct Place
    {
        int page;
        double across; // the share of the horizontal scroll
        double down;   // the share of the page's height above the view's top
    };
    for (const Place &place : {Place{1, 0, 0}, Place{1, 0.5, 0.4}, Place{7, 1, 0.9}, Place{40, 0.3, 0.5}, Place{1, 0, 0}}) {
        view->setCurrentPage(place.page);
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->value()
                                            + int(place.down * view->pageOnViewport(0).height()));
        view->horizontalScrollBar()->setValue(int(place.across * view->horizontalScrollBar()->maximum()));
        drawn = 0;
        const QImage shown = viewport->grab().toImage();
        EXPECT_LE(drawn, (width + 2 * tile) * (height + 2 * tile)) << "page " << place.page;
        EXPECT_LE(view->keptBytes(), AboutFiftyMegabytes) << "page " << place.page;

        const int index = view->currentPage() - 1;
        const QRect page = view->pageOnViewport(index) & viewport->rect();
        ASSERT_FALSE(page.isEmpty());
        const QRect onScreen(page.topLeft() * ratio, page.size() * ratio);
        const QRect onPage = onScreen.translated(-view->pageOnViewport(index).topLeft() * ratio);
        EXPECT_LT(differingShare(shown.copy(onScreen), pageAsPainted(preview.renderer, index, pagePixels, onPage)), 0.001)
            << "page " << place.page << " shows as it paints";
    }

    // Scrolled step by step, the view draws the strips that came into view, and the tiles already drawn
    // are not drawn again.
    const int step = view->verticalScrollBar()->singleStep();
    constexpr int Steps = 20;
    // The window's own picture brought up to date first.
    QCoreApplication::processEvents();
    drawn = 0;
    for (int k = 0; k < Steps; ++k) {
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + step);
        QCoreApplication::processEvents();
    }
    EXPECT_GT(drawn, 0);
    EXPECT_LE(drawn, (width + 2 * tile) * (qCeil(Steps * step * ratio) + 2 * tile));
    EXPECT_LE(view->keptBytes(), AboutFiftyMegabytes);
    EXPECT_LE(mostKept, AboutFiftyMegabytes) << "while a repaint draws";
}

TEST(PreviewMemory, TheLargestZoomKeepsLittleAndDrawsWhatComesIntoView)
{
    checkTheLargestZoom(QSize(900, 700));
}

// The same on a screen of two pixels a point, where a page's picture takes four times the pixels: in a
// process of its own, since a process takes its screen's scale when it starts.
TEST(PreviewMemory, TheLargestZoomOnAScreenOfTwoPixelsAPoint)
{
    const char *scale = "QT_SCALE_FACTOR";
    if (qEnvironmentVariable(scale) == u"2"_s) {
        OpenPreview shown(1);
        ASSERT_TRUE(shown.show());
        ASSERT_DOUBLE_EQ(shown.window.view()->devicePixelRatioF(), 2.0);
        // A view whose pixels alone take more than the pictures kept.
        checkTheLargestZoom(QSize(1600, 1200));
        return;
    }
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(scale), u"2"_s);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QCoreApplication::applicationFilePath(),
                  {u"--gtest_filter=PreviewMemory.TheLargestZoomOnAScreenOfTwoPixelsAPoint"_s, u"--gtest_brief=1"_s});
    ASSERT_TRUE(process.waitForFinished(300000));
    const QString output = QString::fromUtf8(process.readAll());
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(u"1 test"_s)) << output.toStdString();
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
    // The table is fitted to the new paper aside before the paper can be turned again.
    ASSERT_TRUE(waitForPages(window));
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
    const QString path = dir.filePath(u"missing/报表.pdf"_s);
    printer.setOutputFileName(path);
    const Status printed = printDocument(document, printer, nullptr);
    EXPECT_FALSE(printed.ok());
    EXPECT_FALSE(printed.wasCancelled());
    EXPECT_EQ(printed.error(), u"无法写入文件: "_s + path) << "the user is told which file could not be written";
    EXPECT_FALSE(printed.details().isEmpty()) << "the system's reason";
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
// set-up or a turn of the paper that leaves no room for the first page's report header, the titles, a
// row and the page footer (20 + 7 + 6 + 8 = 41 mm in the stock list's layout) is refused naming the room
// left; one that would lay out more pages than the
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
         u"页边距过大，上下边距之间只剩 0 毫米，放不下报表头、页眉、一行明细和页脚所需的 41 毫米!"_s},
        // 297 - 100 - 100 = 97 mm: 13 rows of 6 mm under the titles of 7 above the footer of 8, more
        // pages than the 11 the preview holds.
        {"100 and 100 mm", 12, 11, 11, 100, 100, false, u"这样设置后报表超过11页,不能预览,请重新设置!"_s},
        // Turned, 210 - 24 = 186 mm: 28 rows a page.
        {"landscape past the bound", 12, 11, 11, 0, 0, true, u"这样设置后报表超过11页,不能预览,请重新设置!"_s},
        // Margins of 100 mm leave 97 mm upright (10 rows on the first page, 13 on the 32 after, the last
        // 4 on the 34th) and 10 turned.
        {"landscape without room", 100, 0, 34, 0, 0, true,
         u"页边距过大，上下边距之间只剩 10 毫米，放不下报表头、页眉、一行明细和页脚所需的 41 毫米!"_s},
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

// The widths a refusal across names, in mm: what is left between the margins, and what the table
// needs (none when it is not such a refusal).
struct WidthsNamed
{
    double left = 0;
    double needed = 0;
};

WidthsNamed widthsNamedIn(const QString &refusal)
{
    const QRegularExpressionMatch match =
        QRegularExpression(u"^页边距过大，左右边距之间只剩 ([0-9.]+) 毫米，放不下表格最窄所需的 ([0-9.]+) 毫米!$"_s)
            .match(refusal);
    return match.hasMatch() ? WidthsNamed{match.captured(1).toDouble(), match.captured(2).toDouble()} : WidthsNamed{};
}

// The margins typed in a page set-up dialog, left and right alike.
void typeSideMargins(PageSetupDialog *dialog, double margin)
{
    for (const char *name : {"txtMargin0", "txtMargin2"}) {
        auto *edit = dialog->findChild<QLineEdit *>(QString::fromLatin1(name));
        ASSERT_NE(edit, nullptr);
        edit->setText(QString::number(margin));
        edit->setModified(true);
    }
}

// Across, a page set-up or a turn of the paper in a preview must leave the table's narrowest fit over its
// records' widest figures (more than the template alone tells, which knows no figure): less is refused
// naming the width left, and the pages stay as they were; a millimetre more is taken. A set-up of 100
// and 100 mm on A4 leaves 10 mm.
TEST(PrintPreview, APageSetUpOrATurnWithoutRoomAcrossForTheTableIsRefusedNamingTheWidthLeft)
{
    LongReport report = longStockList(3);
    // A quantity of fifteen digits among the list's.
    report.records.addRow({u"A999999"_s, u"水泥"_s, 123456789012.5});
    WidthsNamed named;
    QStringList refusals;
    bool taken = false;
    Dovrak::Testing::whenOpen<PrintPreviewWindow>([&](PrintPreviewWindow *window) {
        EXPECT_TRUE(waitForPages(*window));
        Dovrak::Testing::whenOpen<PageSetupDialog>([&](PageSetupDialog *dialog) {
            typeSideMargins(dialog, 100);
            dialog->accept();
            refusals = Dovrak::Testing::messages().texts();
            named = widthsNamedIn(refusals.value(0));
            EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open on the figures typed";
            // A millimetre or more beyond the table's need, in whole millimetres as they are typed.
            typeSideMargins(dialog, std::floor((210 - named.needed - 1) / 2));
            Dovrak::Testing::messages().clear();
            dialog->accept();
            taken = !dialog->isVisible() && Dovrak::Testing::messages().texts().isEmpty();
        });
        action(*window, "pageSetup")->trigger();
        EXPECT_TRUE(waitForPages(*window));
        window->reject();
    });
    Dovrak::Testing::messages().clear();
    showPrintPreview(report.layout, report.records, nullptr);
    ASSERT_EQ(refusals.size(), 1) << refusals.join(u'\n').toStdString();
    EXPECT_EQ(named.left, 10) << refusals.first().toStdString();
    EXPECT_GT(named.needed, 10) << refusals.first().toStdString();
    Template tableAlone = report.layout;
    tableAlone.bands.clear();
    EXPECT_GT(named.needed, pageWidthNeeded(tableAlone) + 5) << "the quantities' widest figure counts";
    EXPECT_TRUE(taken);

    // Landscape with margins that leave upright 2 mm or more less than the table needs: turned upright,
    // refused, and the paper stays as it was.
    const double margin = std::ceil((210 - named.needed + 2) / 2);
    report.layout.page.orientation = Orientation::Landscape;
    report.layout.page.marginLeft = report.layout.page.marginRight = margin;
    bool landscape = false;
    Dovrak::Testing::whenOpen<PrintPreviewWindow>([&](PrintPreviewWindow *window) {
        EXPECT_TRUE(waitForPages(*window));
        action(*window, "portrait")->trigger();
        landscape = action(*window, "landscape")->isChecked();
        window->reject();
    });
    Dovrak::Testing::messages().clear();
    showPrintPreview(report.layout, report.records, nullptr);
    const QStringList turned = Dovrak::Testing::messages().texts();
    ASSERT_EQ(turned.size(), 1) << turned.join(u'\n').toStdString();
    const WidthsNamed turnedNamed = widthsNamedIn(turned.first());
    EXPECT_EQ(turnedNamed.left, 210 - 2 * margin) << turned.first().toStdString();
    EXPECT_NEAR(turnedNamed.needed, named.needed, 0.01);
    EXPECT_TRUE(landscape);
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The names in a folder, hidden ones too.
QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// A disk that fills up while the pages are written: the print stops, says the file could not be
// written (not that the printer could not begin a page) and leaves the earlier file of that name.
TEST(PrintRun, ADiskThatFillsUpLeavesTheEarlierFileAndSaysSo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"收发明细表.pdf"_s);
    const QByteArray earlier("an earlier file of this name");
    ASSERT_TRUE(writeFile(path, earlier));
    constexpr int Pages = 3000;
    NumberedPages document(Pages);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    Status printed;
    {
        const Dovrak::Testing::FileSizeLimit full(64 * 1024);
        printed = printDocument(document, printer, nullptr);
    }
    EXPECT_FALSE(printed.ok());
    EXPECT_FALSE(printed.wasCancelled());
    EXPECT_EQ(printed.error(), u"无法写入文件: "_s + path);
    EXPECT_EQ(printed.details(), QString::fromLocal8Bit(std::strerror(EFBIG))) << "the system's reason";
    EXPECT_LT(document.painted, Pages) << "the pages stop once a write failed";
    EXPECT_EQ(fileBytes(path), earlier);
    EXPECT_EQ(namesIn(dir.path()), QStringList{u"收发明细表.pdf"_s});
}

// Started under a limit on the size of its files (ulimit -f in the shell that starts it), the program
// writing a PDF past it is not ended by the system: the write fails, it says "无法写入文件: <path>" with
// the system's reason and goes on, and the earlier file of that name stays whole.
TEST(PrintRun, AFileSizeLimitFailsThePdfAndTheProgramGoesOn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"即时库存.pdf"_s);
    const QByteArray earlier("%PDF-1.4 an earlier report of this name");
    ASSERT_TRUE(writeFile(path, earlier));
    // As the shell leaves it: the limit, and the system's default answer to a file past it. 1 MB: a
    // program built with ThreadSanitizer (tools/tsan-print.sh) writes a file of 512 KB at its start,
    // before its main, and maps it whole, which a smaller limit would cut (SIGBUS in the runtime).
    const std::function<void()> limit = Dovrak::Testing::fileSizeLimit(1024 * 1024);
    QProcess program;
    program.setChildProcessModifier([limit] {
        limit();
        std::signal(SIGXFSZ, SIG_DFL);
    });
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // 100 pages of 64 KB each (6.4 MB), none stopped at: the limit is passed in a few pages, which a
    // program built with ThreadSanitizer, ten or twenty times slower, writes in a few seconds too.
    program.start(QStringLiteral(DOVRAK_STOPPED_PRINT), {path, u"100"_s, u"-1"_s, u"64"_s});
    ASSERT_TRUE(program.waitForFinished(120000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "ended by signal " << program.exitCode();
    EXPECT_EQ(QString::fromUtf8(program.readAllStandardOutput()).trimmed(),
              u"failed 无法写入文件: "_s + path + u" | "_s + QString::fromLocal8Bit(std::strerror(EFBIG)));
    EXPECT_EQ(fileBytes(path), earlier);
    EXPECT_EQ(namesIn(dir.path()), QStringList{u"即时库存.pdf"_s});
}

// A PDF written over an earlier file keeps the earlier file's mode and group.
TEST(PrintRun, APdfWrittenOverAnEarlierFileKeepsItsModeAndGroup)
{
    // A group of the user's other than the one new files get (any, for the superuser).
    gid_t group = ::getegid() == 0 ? 1 : 0;
    if (::geteuid() != 0) {
        QList<gid_t> groups(::getgroups(0, nullptr));
        groups.resize(::getgroups(int(groups.size()), groups.data()));
        groups.removeAll(::getegid());
        if (groups.isEmpty())
            GTEST_SKIP() << "the user is in no group beside the one new files get";
        group = groups.first();
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(u"收发明细表.pdf"_s);
    const QByteArray name = QFile::encodeName(path);
    ASSERT_TRUE(writeFile(path, "an earlier file of this name"));
    constexpr mode_t Mode = 0640;
    ASSERT_EQ(::chmod(name.constData(), Mode), 0);
    ASSERT_EQ(::chown(name.constData(), uid_t(-1), group), 0);
    NumberedPages document(3);
    ASSERT_TRUE(writePdfFile(document, path).ok());
    struct stat written = {};
    ASSERT_EQ(::stat(name.constData(), &written), 0);
    EXPECT_GT(written.st_size, 100) << "the new file took the name";
    EXPECT_EQ(written.st_mode & 07777, Mode);
    EXPECT_EQ(written.st_gid, group);
}

// A PDF printed over a file kept read-only, of the user's own group, stays read-only: replaced where
// the user may write it anyway (the superuser), refused with the system's reason where not.
TEST(PrintRun, APdfPrintedOverAReadOnlyFileStaysReadOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"即时库存.pdf"_s);
    const QByteArray name = QFile::encodeName(path);
    const QByteArray earlier("an earlier file of this name");
    ASSERT_TRUE(writeFile(path, earlier));
    ASSERT_EQ(::chmod(name.constData(), 0444), 0);
    NumberedPages document(3);
    const Status printed = writePdfFile(document, path);
    if (::geteuid() == 0) {
        EXPECT_TRUE(printed.ok()) << printed.details().toStdString();
        EXPECT_NE(fileBytes(path), earlier);
    } else {
        EXPECT_EQ(printed.error(), u"无法写入文件: "_s + path);
        EXPECT_EQ(printed.details(), QString::fromLocal8Bit(std::strerror(EACCES)));
        EXPECT_EQ(fileBytes(path), earlier);
    }
    struct stat written = {};
    ASSERT_EQ(::stat(name.constData(), &written), 0);
    EXPECT_EQ(written.st_mode & 07777, 0444u);
    EXPECT_EQ(written.st_gid, ::getegid());
}

// A program that stops for good while it prints a PDF — ended by a signal, killed, or cut off from its
// X server (which ends it with exit(1)) — leaves the earlier file of that name as it was, or no file
// where there was none; a print that goes on to its end puts the whole PDF in place.
TEST(PrintRun, AProgramEndedWhileItPrintsLeavesTheEarlierFileOrNone)
{
    struct Case
    {
        const char *what;
        std::function<void(Dovrak::Testing::OtherProcess &)> stop;
        bool earlierFile;
        bool printed;
    };
    const auto signal = [](int number) {
        return [number](Dovrak::Testing::OtherProcess &program) { ::kill(pid_t(program.processId()), number); };
    };
    const QList<Case> cases = {
        {"SIGTERM", signal(SIGTERM), true, false},
        {"SIGTERM, no earlier file", signal(SIGTERM), false, false},
        {"SIGKILL", signal(SIGKILL), true, false},
        {"the X connection lost", [](Dovrak::Testing::OtherProcess &program) { program.tell(u"exit"_s); }, true, false},
        {"printed to the end", [](Dovrak::Testing::OtherProcess &program) { EXPECT_EQ(program.tell(u"go on"_s), u"printed"_s); },
         true, true},
    };
    constexpr int Pages = 400;
    const QByteArray earlier("%PDF-1.4 an earlier report of this name");
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"即时库存.pdf"_s);
        if (c.earlierFile)
            ASSERT_TRUE(writeFile(path, earlier));
        const QStringList before = namesIn(dir.path());
        Dovrak::Testing::OtherProcess program;
        ASSERT_EQ(program.start(QStringLiteral(DOVRAK_STOPPED_PRINT), {path, QString::number(Pages), u"200"_s}), u"page 200"_s)
            << c.what;
        EXPECT_EQ(namesIn(dir.path()), before) << c.what << ": half of the pages are written, under no name";
        EXPECT_EQ(fileBytes(path), c.earlierFile ? earlier : QByteArray()) << c.what;
        c.stop(program);
        program.finish();
        if (c.printed) {
            EXPECT_EQ(namesIn(dir.path()), QStringList{u"即时库存.pdf"_s}) << c.what;
            if (havePdfToText())
                EXPECT_EQ(pdfPages(path).size(), Pages) << c.what;
            continue;
        }
        EXPECT_EQ(namesIn(dir.path()), before) << c.what;
        EXPECT_EQ(fileBytes(path), c.earlierFile ? earlier : QByteArray()) << c.what;
    }
}

// A renderer that, readied for a resolution (its table fitted to the paper and its first pages' painting
// worked out), first waits until the window's thread has turned its events a few times, and notes on
// which thread it was readied and how many turns went by meanwhile.
class WatchedReadying : public Renderer
{
public:
    using Renderer::Renderer;

    // Ticked by a timer of the window's thread.
    std::atomic<int> ticks{0};
    std::atomic<int> readyings{0};
    std::atomic<int> ticksWhileReadying{0};
    std::atomic<QThread *> readiedOn{nullptr};
    std::atomic<int> readiedDpi{0};
    // Pages painted while the document was being readied (from another thread: a race).
    std::atomic<bool> readying{false};
    std::atomic<int> paintsWhileReadying{0};

    void readyFor(int dpi) override
    {
        readying = true;
        readiedOn = QThread::currentThread();
        readiedDpi = dpi;
        const int before = ticks;
        // Readied on the window's thread, it would see no tick: it is kept from waiting for good.
        for (int wait = 0; wait < 5000 && ticks < before + TicksAwaited; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ticksWhileReadying = ticks - before;
        Renderer::readyFor(dpi);
        ++readyings;
        readying = false;
    }
    void paintPage(QPainter &painter, int index) override
    {
        if (readying)
            ++paintsWhileReadying;
        Renderer::paintPage(painter, index);
    }
    static constexpr int TicksAwaited = 5;
};

// What a page needs whatever its rows — the table fitted to the paper, as long as the table has columns
// — is worked out off the window's thread with the rows, as the preview opens and again once the paper
// is turned: the window's thread turns its events meanwhile, and every page drawn is drawn from it.
TEST(PrintPreview, TheTableIsFittedToThePaperAsideWhileTheWindowTurnsItsEvents)
{
    const LongReport report = longStockList(5);
    WatchedReadying renderer(report.layout, report.records);
    PrintPreviewWindow window(renderer);
    window.resize(900, 700);
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++renderer.ticks; });
    ticker.start(0);
    QList<int> readyingsAtDrawing;
    QObject::connect(window.view(), &PageView::pageDrawn, &window, [&] { readyingsAtDrawing.append(renderer.readyings); });
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !readyingsAtDrawing.isEmpty(); }));
    EXPECT_EQ(renderer.readyings, 1);
    EXPECT_NE(renderer.readiedOn, window.thread());
    EXPECT_GE(renderer.ticksWhileReadying, WatchedReadying::TicksAwaited);
    EXPECT_EQ(readyingsAtDrawing.count(0), 0) << "no page is drawn before the table is fitted";

    readyingsAtDrawing.clear();
    action(window, "landscape")->trigger();
    EXPECT_FALSE(window.view()->isReady());
    EXPECT_FALSE(action(window, "portrait")->isEnabled()) << "the paper is not turned again while the table is fitted";
    EXPECT_FALSE(action(window, "print")->isEnabled());
    ASSERT_TRUE(waitForPages(window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !readyingsAtDrawing.isEmpty(); }));
    EXPECT_EQ(renderer.readyings, 2);
    EXPECT_NE(renderer.readiedOn, window.thread());
    EXPECT_GE(renderer.ticksWhileReadying, WatchedReadying::TicksAwaited);
    EXPECT_EQ(readyingsAtDrawing.count(1), 0) << "no page of the new paper is drawn before the table is fitted to it";
    EXPECT_TRUE(action(window, "portrait")->isEnabled());
}

// Printed from the preview on a printer of another resolution, the document is readied for it off the
// window's thread while the window repaints: the pages in view show blank meanwhile and are not drawn
// from the document, and are drawn again once it is printed.
TEST(PrintPreview, NoPageIsDrawnWhileTheDocumentIsReadiedForThePrinter)
{
    QTemporaryDir dir;
    const LongReport report = longStockList(3);
    WatchedReadying renderer(report.layout, report.records);
    PrintPreviewWindow window(renderer);
    window.resize(900, 700);
    // Each tick also asks the view to repaint, and while the document is readied shows its last page,
    // which no picture kept yet holds.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++renderer.ticks;
        if (renderer.readying)
            window.view()->setCurrentPage(window.view()->pageCount());
        window.view()->viewport()->update();
    });
    ticker.start(0);
    int drawn = 0;
    QObject::connect(window.view(), &PageView::pageDrawn, &window, [&] { ++drawn; });
    window.show();
    ASSERT_TRUE(waitForPages(window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return drawn > 0; }));
    const int readyings = renderer.readyings;

    const QString path = dir.filePath(u"库存清单.pdf"_s);
    Dovrak::Testing::whenOpen<QPrintDialog>([path](QPrintDialog *dialog) {
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(path);
        dialog->printer()->setResolution(300);
        dialog->done(QDialog::Accepted);
    });
    EXPECT_TRUE(window.printWithDialog());
    EXPECT_EQ(renderer.readyings, readyings + 1);
    EXPECT_EQ(renderer.readiedDpi, 300);
    EXPECT_NE(renderer.readiedOn, window.thread());
    EXPECT_GE(renderer.ticksWhileReadying, WatchedReadying::TicksAwaited) << "the window repainted meanwhile";
    EXPECT_EQ(renderer.paintsWhileReadying, 0);
    EXPECT_TRUE(QFileInfo(path).size() > 0);
    // The page in view shows drawn again, not as blank paper.
    const QImage shown = window.view()->viewport()->grab().toImage();
    const QRect page = window.view()->pageOnViewport(window.view()->currentPage() - 1) & shown.rect();
    int dark = 0;
    for (int y = page.top(); y <= page.bottom(); ++y) {
        for (int x = page.left(); x <= page.right(); ++x)
            dark += qGray(shown.pixel(x, y)) < 128 ? 1 : 0;
    }
    EXPECT_GT(dark, 0);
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
