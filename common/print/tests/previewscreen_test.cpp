// What a real screen shows (run under Xvfb) as the preview of a long report opens: its first page is on
// the screen before the other pages are drawn, since a page is drawn only when it comes into view; while
// a long PDF is written: the windows are repainted between its pages; while a turned paper is readied
// aside: the panel that says so stays in view; and of a quarter of a million pages at the largest zoom:
// every page is reached.

#include "common/print/printpreviewwindow.h"
#include "common/print/printrun.h"
#include "common/print/renderer.h"
#include "common/print/tests/longreport.h"
#include "common/print/tests/numberedpages.h"

#include <QAction>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Dovrak::Print;
using namespace Dovrak::Print::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// What the screen shows of a page: the share of its pixels that are paper white and of those that are
// type or rules (dark).
struct PageOnScreen
{
    double white = 0;
    double dark = 0;
};

PageOnScreen shownOnScreen(QWidget *viewport, const QRect &page)
{
    const QPoint topLeft = viewport->mapToGlobal(page.topLeft());
    const QImage shot = viewport->screen()->grabWindow(0, topLeft.x(), topLeft.y(), page.width(), page.height()).toImage();
    qint64 white = 0;
    qint64 dark = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const int grey = qGray(shot.pixel(x, y));
            white += grey > 245 ? 1 : 0;
            dark += grey < 100 ? 1 : 0;
        }
    }
    const double pixels = std::max<qint64>(1, qint64(shot.width()) * shot.height());
    return {white / pixels, dark / pixels};
}

TEST(PreviewScreen, TheFirstPageOfThousandsIsOnTheScreenBeforeTheRestAreDrawn)
{
    if (QGuiApplication::platformName() != u"xcb"_s)
        GTEST_SKIP() << "needs an X server (xvfb-run), as CTest runs it";
    const LongReport report = longStockList(3000);
    Renderer renderer(report.layout, report.records);
    PrintPreviewWindow window(renderer);
    QList<int> drawn;
    QObject::connect(window.view(), &PageView::pageDrawn, &window, [&](int index) { drawn.append(index); });
    window.resize(1000, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return drawn.contains(0); }, 30000)) << "the first page is drawn";
    ASSERT_GE(renderer.pageCount(), 3000);

    QWidget *viewport = window.view()->viewport();
    const QRect page = window.view()->pageOnViewport(0).intersected(viewport->rect());
    ASSERT_FALSE(page.isEmpty());
    // The screen shows the paper with its type once the window's picture reaches the X server.
    PageOnScreen shown;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        shown = shownOnScreen(viewport, page);
        return shown.white > 0.5 && shown.dark > 0.001;
    })) << "white "
        << shown.white << ", dark " << shown.dark;
    for (int index : std::as_const(drawn))
        EXPECT_LT(index, 2) << "only the pages in view are drawn, of " << renderer.pageCount();
    // Beside the page, the screen shows the preview's background, not paper.
    const QRect gap(0, 0, page.left(), page.height());
    if (gap.width() > 4)
        EXPECT_LT(shownOnScreen(viewport, gap).white, 0.1);
}

// A window that shows one colour, which a step of the print changes.
class ColourPatch : public QWidget
{
public:
    QColor colour = Qt::red;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), colour); }
};

TEST(PreviewScreen, WindowsAreRepaintedOnTheScreenWhileALongPdfIsWritten)
{
    if (QGuiApplication::platformName() != u"xcb"_s)
        GTEST_SKIP() << "needs an X server (xvfb-run), as CTest runs it";
    // The progress window shows centred over its parent once a print takes a while (on a loaded
    // machine, before the new picture has reached the screen), so the patch is far larger than it and
    // is read near its corner, where the progress window never covers it.
    ColourPatch patch;
    patch.resize(800, 600);
    patch.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&patch));
    const auto shownColour = [&patch] {
        const QPoint corner = patch.mapToGlobal(QPoint(10, 10));
        return patch.screen()->grabWindow(0, corner.x(), corner.y(), 1, 1).toImage().pixelColor(0, 0);
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownColour() == QColor(Qt::red); }));

    QTemporaryDir dir;
    NumberedPages document(3000);
    QColor shownWhileWriting;
    document.onPage = [&](int index) {
        if (index == 2) {
            patch.colour = Qt::green;
            patch.update();
        }
        // From some pages on, what the screen shows is taken page by page until it is the new
        // picture (a loaded machine's X server may take a while to show it), then the print is
        // stopped; a print that never lets the window repaint reaches its last page with red shown.
        if (index >= 40 && shownWhileWriting != QColor(Qt::green)) {
            shownWhileWriting = shownColour();
            if (shownWhileWriting == QColor(Qt::green))
                patch.findChild<PrintProgressWindow *>()->findChild<QPushButton *>(u"cmdCancel"_s)->click();
        }
    };
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(u"长报表.pdf"_s));
    EXPECT_TRUE(printDocument(document, printer, &patch).wasCancelled());
    EXPECT_EQ(shownWhileWriting, QColor(Qt::green)) << "the window's new picture reached the screen between two pages";
}

// Where a widget shows within the viewport of a preview, in the viewport's pixels.
QRect placeInViewport(const QWidget &widget, const PageView &view)
{
    return QRect(view.viewport()->mapFromGlobal(widget.mapToGlobal(QPoint())), widget.size());
}

// The paper turned in the preview is readied aside, with the panel "正在分页…": the panel stays where it
// is over the pages however they are scrolled meanwhile, and offers no 取消, which would stop nothing
// (the rows are read); a stop asked for anyway leaves the preview open on the turned paper, its pages
// drawn once readied.
TEST(PreviewScreen, ThePanelOfAPaperReadiedAsideStaysInViewAndTheReadyingIsNotCancelled)
{
    if (QGuiApplication::platformName() != u"xcb"_s)
        GTEST_SKIP() << "needs an X server (xvfb-run), as CTest runs it";
    NumberedPages document(60);
    PrintPreviewWindow window(document);
    window.resize(900, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    PageView &view = *window.view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.isReady(); }));

    document.readyingHeld = true;
    window.findChild<QAction *>(u"landscape"_s)->trigger();
    const int paintedBefore = document.painted;
    auto *panel = window.findChild<QWidget *>(u"preparationProgress"_s);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->isVisible(); })) << "the panel shows once the readying takes a while";
    EXPECT_FALSE(panel->findChild<QPushButton *>(u"cmdCancel"_s)->isVisibleTo(panel));
    const QRect shownAt = placeInViewport(*panel, view);
    EXPECT_TRUE(view.viewport()->rect().contains(shownAt)) << "the panel is over the pages";
    for (const int rows : {120, -40, 300, 3000}) {
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() + rows);
        QTest::qWait(20);
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(placeInViewport(*panel, view), shownAt) << "scrolled by " << rows;
    }

    EXPECT_EQ(document.painted, paintedBefore) << "the pages show blank while they are readied";

    view.cancelPreparation();
    document.readyingHeld = false;
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.isReady(); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return document.painted > paintedBefore; })) << "the pages are drawn on the turned paper";
    EXPECT_TRUE(window.isVisible()) << "the preview stays open";
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(document.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_TRUE(window.findChild<QAction *>(u"landscape"_s)->isChecked());
    EXPECT_TRUE(window.findChild<QAction *>(u"print"_s)->isEnabled());
}

// At the largest zoom (1000 %) the pages of a quarter of a million lie farther down than an int counts
// in pixels: every page is reached all the same, by its number typed in the tool bar and by the scroll
// bar's end, and it is that page that is drawn.
TEST(PreviewScreen, EveryPageOfAQuarterMillionIsReachedAtTheLargestZoom)
{
    if (QGuiApplication::platformName() != u"xcb"_s)
        GTEST_SKIP() << "needs an X server (xvfb-run), as CTest runs it";
    constexpr int Pages = 250000;
    NumberedPages document(Pages);
    PrintPreviewWindow window(document);
    QList<int> drawn;
    QObject::connect(window.view(), &PageView::pageDrawn, &window, [&](int index) { drawn.append(index); });
    window.resize(900, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    PageView &view = *window.view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.isReady(); }));
    ASSERT_EQ(view.pageCount(), Pages);
    view.setZoomFactor(PageView::MaxZoom);
    auto *pageNumber = window.findChild<QLineEdit *>(u"pageNumber"_s);
    ASSERT_NE(pageNumber, nullptr);
    for (const int page : {191000, 200000, 2, 249999, Pages}) {
        SCOPED_TRACE(page);
        drawn.clear();
        pageNumber->setText(QString::number(page));
        QTest::keyClick(pageNumber, Qt::Key_Return);
        EXPECT_EQ(view.currentPage(), page);
        EXPECT_EQ(pageNumber->text(), QString::number(page));
        EXPECT_TRUE(view.pageOnViewport(page - 1).intersects(view.viewport()->rect()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return drawn.contains(page - 1); })) << "the page asked for is drawn";
    }
    view.setCurrentPage(1);
    QScrollBar *bar = view.verticalScrollBar();
    bar->setValue(bar->maximum());
    EXPECT_EQ(view.currentPage(), Pages);
    EXPECT_TRUE(view.pageOnViewport(Pages - 1).intersects(view.viewport()->rect()));
}

} // namespace
