// Times printing a user report of the synthetic set's bill lines with their bills (select b.*, e.*: 35
// columns), as the user-defined report window fills it (its default layout, its records):
//   dovrak_bench_print [--pages 500,5000] [--runs N] [the synthetic set's options]
// For each page count, the lines that fill that many pages (all the set's lines where they fill fewer) are
//   - printed to a PDF through the renderer: the columns fitted over every record, the pages laid
//     out, every page drawn (Renderer::render on a QPdfWriter at 300 dpi, as a print to PDF writes it);
//   - drawn by a plain loop on the same PDF writer (plainreportpages.h), which shares no code with the
//     renderer: it takes the layout and the columns' widths and fonts as the report fits them (worked out
//     before the clock runs) and works out and draws every page itself with QPainter: the rows of a page,
//     each cell's text from its value, a text too wide set smaller, over lines, and then cut short, each
//     line with one drawText, the grid of a row with one drawLines. Before the runs, the texts of every
//     page are set beside the renderer's (printedtexts.h): the same texts in the same sizes of type, or
//     the bench prints those only one of them draws and ends with 1;
//   - drawn alone: the plain loop's texts and grids drawn, each page worked out before it is drawn and
//     not timed: the fastest plain way to draw the same texts into the same boxes. Target: the renderer,
//     which also reads, formats, fits and lays out, within 1.5x of it in processor time (the figure other
//     programs' load on the machine sways least); the ratios on the clock are printed beside it;
//   - shown in the print preview (frmPrintPreview, drawn offscreen unless the environment names a
//     platform; QT_SCALE_FACTOR=2 for a screen of two pixels a point): the time from opening the window
//     to its first page drawn, and the memory the preview adds while 60 pages all over the report are
//     shown one after another (target about 50 MiB); then at every zoom it offers, up to 1000 %, the
//     repaints of the view put at places all over the report and scrolled a step at a time, on the clock
//     (target about 100 ms), and the memory the preview adds (target about 50 MiB).
// Prints one line per figure, and the peak memory of the process.

#include "bench/benchsupport.h"
#include "bench/benchtiming.h"
#include "bench/plainreportpages.h"
#include "bench/printedtexts.h"
#include "common/print/pagination.h"
#include "common/print/printpreviewwindow.h"
#include "common/print/renderer.h"
#include "common/print/report.h"
#include "selfreport/windows/reportfill.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPdfWriter>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <optional>

using namespace Dovrak;
using namespace Dovrak::Bench;
using namespace Dovrak::Print;

namespace {

constexpr int PdfResolution = 300;

const QString LinesWithBills = QStringLiteral(
    "SELECT b.*, e.* FROM icstockbillentry e JOIN icstockbill b ON b.finterid = e.finterid ORDER BY e.finterid, e.fentryid "
    "LIMIT ?");

// The first `lines` lines with their bills, as the user-defined report's runner hands them over.
bool readLines(const QSqlDatabase &db, qint64 lines, SelfReport::QueryResult &result)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(LinesWithBills)) {
        std::fprintf(stderr, "%s\n", qPrintable(query.lastError().text()));
        return false;
    }
    query.addBindValue(lines);
    if (!query.exec()) {
        std::fprintf(stderr, "%s\n", qPrintable(query.lastError().text()));
        return false;
    }
    const QSqlRecord record = query.record();
    for (int c = 0; c < record.count(); ++c)
        result.columns.append(record.fieldName(c));
    while (query.next()) {
        QVariantList row;
        row.reserve(record.count());
        for (int c = 0; c < record.count(); ++c)
            row.append(query.value(c));
        result.rows.append(std::move(row));
    }
    return true;
}

// The records that fill `pages` pages of the layout.
int recordsOnPages(const Template &layout, int pages)
{
    const QList<PagePlan> plans = paginate(layout, 1000000);
    int records = 0;
    for (int page = 0; page < pages && page < plans.size(); ++page)
        records += plans.at(page).recordCount;
    return records;
}

std::unique_ptr<QPdfWriter> pdfWriter(const QString &path)
{
    auto writer = std::make_unique<QPdfWriter>(path);
    writer->setResolution(PdfResolution);
    return writer;
}

// The renderer's PDF of the report: fitted, laid out and every page drawn.
bool renderedPdf(const Report &report, const QString &path)
{
    Renderer renderer(report.layout(), report.records());
    renderer.setPdfFonts(true);
    const std::unique_ptr<QPdfWriter> writer = pdfWriter(path);
    return renderer.render(*writer).ok() && QFileInfo(path).size() > 0;
}

struct PreviewFigures
{
    double firstPageMs = -1;
    double addedMiB = -1;
    int picturesDrawn = 0;
};

// A zoom of the preview: its repaints on the clock, the pictures it keeps, the memory it adds.
struct ZoomFigures
{
    QString zoom;
    QList<double> repaintMs;
    qsizetype mostKeptBytes = 0;
    double addedMiB = 0;
};

// The zooms the preview offers: its two fits, the zoom box's own sizes, and the largest, which 放大 and
// a typed size reach.
struct OfferedZoom
{
    QString name;
    PageView::ZoomMode mode;
    double factor;
};

QList<OfferedZoom> offeredZooms()
{
    QList<OfferedZoom> zooms{{QStringLiteral("适合宽度"), PageView::ZoomMode::FitWidth, 0},
                             {QStringLiteral("整页"), PageView::ZoomMode::FitPage, 0}};
    for (int percent : {25, 50, 75, 100, 125, 150, 200, 300, 400})
        zooms.append({QStringLiteral("%1%").arg(percent), PageView::ZoomMode::Custom, percent / 100.0});
    zooms.append({QStringLiteral("%1%").arg(qRound(PageView::MaxZoom * 100)), PageView::ZoomMode::Custom, PageView::MaxZoom});
    return zooms;
}

// At each zoom, the view is put at places all over the report and across its pages, each repainted
// whole, then scrolled a step at a time as the scroll bar's arrow scrolls it (the strip that comes into
// view repainted when the window's events are let through): every repaint timed on the clock, the
// memory the preview holds beyond what it held before it opened (the rows) taken.
QList<ZoomFigures> zoomsShown(PrintPreviewWindow &window, double before)
{
    PageView *view = window.view();
    QList<ZoomFigures> figures;
    const int pages = view->pageCount();
    constexpr int Places = 12;
    constexpr int Steps = 10;
    for (const OfferedZoom &zoom : offeredZooms()) {
        if (zoom.mode == PageView::ZoomMode::Custom)
            view->setZoomFactor(zoom.factor);
        else
            view->setZoomMode(zoom.mode);
        QApplication::processEvents();
        ZoomFigures shown{zoom.name, {}, 0, 0};
        const auto timed = [&](const std::function<void()> &repaint) {
            QElapsedTimer clock;
            clock.start();
            repaint();
            shown.repaintMs.append(clock.nsecsElapsed() / 1e6);
            shown.mostKeptBytes = std::max(shown.mostKeptBytes, view->keptBytes());
        };
        for (int k = 0; k < Places; ++k) {
            view->setCurrentPage(1 + int(qint64(pages - 1) * k / (Places - 1)));
            view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum() * (k % 3) / 2);
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->value()
                                                + view->pageOnViewport(0).height() * (k % 4) / 4);
            timed([&] { view->viewport()->repaint(); });
            QApplication::processEvents();
            for (int step = 0; step < Steps; ++step) {
                timed([&] {
                    view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
                    QApplication::processEvents();
                });
            }
        }
        shown.addedMiB = Bench::peakSinceResetMiB() - before;
        figures.append(shown);
    }
    return figures;
}

// Opens the preview of the report and shows pages all over it one after another, then at every zoom.
PreviewFigures preview(const Report &report)
{
    PreviewFigures figures;
    // Started over, the peak is what the process holds now.
    Bench::resetPeakMemory();
    const double before = Bench::peakSinceResetMiB();
    Renderer renderer(report.layout(), report.records());
    QElapsedTimer clock;
    clock.start();
    PrintPreviewWindow window(renderer);
    QObject::connect(window.view(), &PageView::pageDrawn, &window, [&](int) {
        if (figures.firstPageMs < 0)
            figures.firstPageMs = clock.nsecsElapsed() / 1e6;
        ++figures.picturesDrawn;
    });
    window.resize(1280, 900);
    window.show();
    while (figures.firstPageMs < 0 && window.isVisible())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const int pages = window.view()->pageCount();
    constexpr int Shown = 60;
    for (int k = 0; k < Shown; ++k) {
        window.view()->setCurrentPage(1 + int(qint64(pages - 1) * k / (Shown - 1)));
        window.view()->viewport()->repaint();
        QApplication::processEvents();
    }
    figures.addedMiB = Bench::peakSinceResetMiB() - before;
    std::printf("preview: first page drawn %.0f ms after the window opened; 60 pages shown, %d pictures drawn; the preview "
                "added %.0f MiB (target <= 50 MiB)\n",
                figures.firstPageMs, figures.picturesDrawn, figures.addedMiB);

    const qreal ratio = window.view()->devicePixelRatioF();
    for (const ZoomFigures &zoom : zoomsShown(window, before)) {
        std::printf("preview at %-8s (pixel ratio %.0f, view %dx%d): %lld repaints, median %.1f ms, slowest %.1f ms (target <= "
                    "100 ms); pictures kept at most %.1f MiB; the preview added %.0f MiB so far (target <= 50 MiB)\n",
                    qPrintable(zoom.zoom), ratio, window.view()->viewport()->width(), window.view()->viewport()->height(),
                    qint64(zoom.repaintMs.size()), Bench::median(zoom.repaintMs),
                    *std::max_element(zoom.repaintMs.cbegin(), zoom.repaintMs.cend()), zoom.mostKeptBytes / 1048576.0,
                    zoom.addedMiB);
    }
    return figures;
}

bool measure(const QSqlDatabase &db, int pages, int runs, const QString &folder)
{
    // The rows per page come from the layout of a sample: the height of a row is the layout's.
    int wanted = 0;
    {
        Report sample;
        SelfReport::QueryResult result;
        if (!readLines(db, 1000, result))
            return false;
        SelfReport::fillReport(sample, result);
        wanted = recordsOnPages(sample.layout(), pages);
    }
    Report report;
    SelfReport::QueryResult result;
    if (!readLines(db, wanted, result))
        return false;
    if (result.rows.isEmpty()) {
        std::fprintf(stderr, "the set has no lines to print\n");
        return false;
    }
    // A set of fewer lines prints the pages its lines fill.
    if (result.rows.size() < wanted)
        std::printf("the set has %lld lines, %d are needed for %d pages: its lines are printed\n", qint64(result.rows.size()),
                    wanted, pages);
    SelfReport::fillReport(report, result);
    result = {};
    const int pageCount = int(paginate(report.layout(), report.records().count()).size());
    std::printf("%d pages: %d lines x %lld columns\n", pageCount, report.records().count(),
                qint64(report.layout().table.columns.size()));

    const QString renderedPath = QDir(folder).filePath(QStringLiteral("rendered.pdf"));
    const QString plainPath = QDir(folder).filePath(QStringLiteral("plain.pdf"));
    const PlainReportPages plain = plainPagesOf(report, *pdfWriter(plainPath));
    {
        // The plain loop draws what the renderer draws: its pages, and the texts of every page.
        Renderer renderer(report.layout(), report.records());
        renderer.setPdfFonts(true);
        const std::unique_ptr<QPdfWriter> device = pdfWriter(plainPath);
        if (plain.pageCount() != renderer.pageCount()) {
            std::fprintf(stderr, "the plain loop draws %d pages, the renderer %d\n", plain.pageCount(), renderer.pageCount());
            return false;
        }
        // A plain loop that draws other texts is no measure of the renderer's work, and a renderer that
        // draws other texts than the rules give is wrong.
        QElapsedTimer comparing;
        comparing.start();
        const bool same = samePrintedTexts(
            renderer.pageCount(), [&](int page) { return renderedTexts(renderer, *device, page); },
            [&](int page) { return plainTexts(plain, *device, page); });
        std::printf("the pages' texts compared in %.1f s\n", comparing.nsecsElapsed() / 1e9);
        if (!same) {
            std::fprintf(stderr, "the renderer and the plain loop draw different texts\n");
            return false;
        }
    }
    // The renderer beside drawing alone, in turn, each timed on the clock and in processor time (the
    // warm-up's dropped); then the plain loop.
    Bench::RunsBeside times;
    Bench::StepPeak renderedPeak;
    QList<double> renderedProcessor;
    QList<double> drawingAloneProcessor;
    const bool ran = Bench::timeBeside(
        runs,
        [&](int) {
            const double start = Bench::processorMs();
            const double milliseconds = renderedPeak.timed([&] { return renderedPdf(report, renderedPath); });
            renderedProcessor.append(Bench::processorMs() - start);
            return milliseconds;
        },
        [&] {
            const std::optional<PlainReportPages::Drawing> drawing = plain.drawWorkedOut(*pdfWriter(plainPath));
            drawingAloneProcessor.append(drawing ? drawing->processorMs : -1);
            return drawing ? drawing->wallMs : -1;
        },
        &times);
    if (!ran)
        return false;
    renderedProcessor.removeFirst();
    drawingAloneProcessor.removeFirst();
    Bench::StepPeak plainPeak;
    QList<double> plainLoop;
    QList<double> plainProcessor;
    for (int run = 0; run < runs; ++run) {
        const double start = Bench::processorMs();
        plainLoop.append(plainPeak.timed([&] { return plain.draw(*pdfWriter(plainPath)); }));
        plainProcessor.append(Bench::processorMs() - start);
        if (plainLoop.back() < 0)
            return false;
    }
    Bench::printRuns(QStringLiteral("printed to PDF by the renderer"), times.measured, 46);
    Bench::printRuns(QStringLiteral("drawn alone, pages worked out first"), times.reference, 46);
    Bench::printRuns(QStringLiteral("drawn to PDF by the plain loop"), plainLoop, 46);
    Bench::printRuns(QStringLiteral("the renderer, processor time"), renderedProcessor, 46);
    Bench::printRuns(QStringLiteral("the plain loop, processor time"), plainProcessor, 46);
    Bench::printRuns(QStringLiteral("drawn alone, processor time"), drawingAloneProcessor, 46);
    Bench::printReference(QStringLiteral("printing to PDF"),
                          QStringLiteral("the plain loop's texts and grids drawn alone with QPainter (one drawText per line, "
                                         "one drawLines per row), each page worked out before it is drawn and not timed: "
                                         "the fastest plain way to draw the same texts into the same boxes"));
    Bench::printRatio(QStringLiteral("printed by the renderer, processor time"), Bench::median(renderedProcessor),
                      Bench::median(drawingAloneProcessor), 1.5);
    std::printf("on the clock: the renderer %.2f times drawing alone; beside the plain loop, which also works out its pages "
                "(each text measured, set smaller, over lines or cut short), %.2f on the clock and %.2f in processor time\n",
                Bench::median(times.measured) / Bench::median(times.reference),
                Bench::median(times.measured) / Bench::median(plainLoop),
                Bench::median(renderedProcessor) / Bench::median(plainProcessor));
    std::printf("peak memory while the renderer printed: %.0f MiB, while the plain loop drew: %.0f MiB (the PDFs %.1f MiB and "
                "%.1f MiB)\n",
                renderedPeak.peakMiB(), plainPeak.peakMiB(), QFileInfo(renderedPath).size() / 1048576.0,
                QFileInfo(plainPath).size() / 1048576.0);

    QList<double> preparations;
    for (int run = 0; run < runs; ++run) {
        Renderer renderer(report.layout(), report.records());
        preparations.append(Bench::timed([&] { return renderer.prepare({}); }));
    }
    Bench::printRuns(QStringLiteral("laid out (every record read for the widths)"), preparations, 40);

    const PreviewFigures shown = preview(report);
    Bench::printPeakMemory(QStringLiteral("%1 pages").arg(pageCount));
    return shown.firstPageMs >= 0;
}

} // namespace

int main(int argc, char **argv)
{
    Bench::preferOffscreen();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const Bench::SyntheticOptions options(QStringLiteral("1"));
    const QCommandLineOption pagesOption(QStringLiteral("pages"), QStringLiteral("page counts to print, comma-separated"),
                                         QStringLiteral("list"), QStringLiteral("500,5000"));
    Bench::readCommandLine(parser, app, options.all() << pagesOption);
    const int runs = options.runCount(parser);
    QList<int> pageCounts;
    for (const QString &count : parser.value(pagesOption).split(u','))
        pageCounts.append(std::max(1, count.toInt()));
    QTemporaryDir scratch;
    // On a copy of its own: the program's connection sets the file it opens up as every account set's.
    const Result<QString> set = Bench::freshSyntheticCopy(parser.value(options.cache), options.size(parser), scratch.path());
    if (!set) {
        std::fprintf(stderr, "%s\n", qPrintable(set.error()));
        return 1;
    }
    const bool ok = Bench::onReadingConnection(*set, QStringLiteral("benchprint"), [&](const QSqlDatabase &db) {
        for (int pages : pageCounts) {
            if (!measure(db, pages, runs, scratch.path()))
                return false;
        }
        return true;
    });
    return ok ? 0 : 1;
}
