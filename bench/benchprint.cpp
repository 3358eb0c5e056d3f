// Times printing a user report of the synthetic set's bill lines with their bills (select b.*, e.*: 35
// columns), as the user-defined report window fills it (its default layout, its records):
//   dovrak_bench_print [--pages 500,5000] [--runs N] [the synthetic set's options]
// For each page count, the lines that fill that many pages are
//   - printed to a PDF through the renderer: the columns fitted over every record, the pages laid
//     out, every page drawn (Renderer::render on a QPdfWriter at 300 dpi, as a print to PDF writes it);
//   - drawn by a plain loop on the same PDF writer: the very texts the renderer prints (cut short,
//     smaller or over lines as it sets them) into the same boxes in the same fonts, each line with one
//     QPainter::drawText in its box and alignment and the rules of a row with one drawLines, and nothing
//     else timed (what each page holds is worked out by the renderer beforehand): the fastest plain way to
//     draw them; target: the renderer, which also formats, fits and lays out, within 1.5x;
//   - shown in the print preview (frmPrintPreview, drawn offscreen unless the environment names a
//     platform): the time from opening the window to its first page drawn, and the memory the preview
//     adds while 60 pages all over the report are shown one after another (target about 50 MiB).
// Prints one line per figure, and the peak memory of the process.

#include "bench/benchsupport.h"
#include "bench/benchtiming.h"
#include "common/print/fontresolver.h"
#include "common/print/itemcontent.h"
#include "common/print/pagination.h"
#include "common/print/printpreviewwindow.h"
#include "common/print/renderer.h"
#include "common/print/report.h"
#include "common/print/tablefit.h"
#include "selfreport/windows/reportfill.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstdio>

using namespace Dovrak;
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

// The plain loop: the texts the renderer prints, each into its box with its flags and font, and the
// rules and boxes with their pens, drawn on `device` with nothing else done: what every page holds is
// worked out beforehand by the renderer itself (not timed), a page at a time.
class PlainReportLoop
{
public:
    PlainReportLoop(const Template &layout, const RecordSet &records) : m_renderer(layout, records)
    {
        m_renderer.setPdfFonts(true);
        m_renderer.prepare({});
    }

    // The milliseconds the drawing took (the pages worked out before each is drawn are not counted),
    // or -1 when the device could not be used.
    double run(QPagedPaintDevice &device)
    {
        m_renderer.fitDevice(device);
        const double unitsPerMm = device.logicalDpiX() / 25.4;
        QPainter painter;
        if (!painter.begin(&device))
            return -1;
        painter.setRenderHint(QPainter::Antialiasing, true);
        QElapsedTimer clock;
        qint64 nanoseconds = 0;
        for (int page = 0; page < m_renderer.pageCount(); ++page) {
            const QList<PaintedPart> parts = m_renderer.pagePainting(device, page, unitsPerMm);
            clock.start();
            if (page > 0 && !device.newPage())
                return -1;
            for (const PaintedPart &part : parts) {
                painter.setPen(Qt::black);
                for (const PaintedLine &line : part.lines) {
                    if (painter.font() != line.font)
                        painter.setFont(line.font);
                    painter.drawText(line.box, line.flags, line.text);
                }
                if (!part.rules.isEmpty() || !part.boxes.isEmpty()) {
                    painter.setPen(part.rulePen);
                    painter.drawLines(part.rules);
                    painter.drawRects(part.boxes);
                }
            }
            nanoseconds += clock.nsecsElapsed();
        }
        clock.start();
        const bool ended = painter.end();
        nanoseconds += clock.nsecsElapsed();
        return ended ? nanoseconds / 1e6 : -1;
    }

private:
    Renderer m_renderer;
};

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
    int pagesDrawn = 0;
};

// Opens the preview of the report and shows pages all over it one after another.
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
        ++figures.pagesDrawn;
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
    if (result.rows.size() < wanted) {
        std::fprintf(stderr, "the set has %lld lines, %d are needed for %d pages\n", qint64(result.rows.size()), wanted, pages);
        return false;
    }
    SelfReport::fillReport(report, result);
    result = {};
    const int pageCount = int(paginate(report.layout(), report.records().count()).size());
    std::printf("%d pages: %d lines x %lld columns\n", pageCount, report.records().count(),
                qint64(report.layout().table.columns.size()));

    const QString renderedPath = QDir(folder).filePath(QStringLiteral("rendered.pdf"));
    const QString plainPath = QDir(folder).filePath(QStringLiteral("plain.pdf"));
    PlainReportLoop plain(report.layout(), report.records());
    Bench::RunsBeside times;
    Bench::StepPeak renderedPeak;
    const bool ran = Bench::timeBeside(
        runs, [&](int) { return renderedPeak.timed([&] { return renderedPdf(report, renderedPath); }); },
        [&] {
            const std::unique_ptr<QPdfWriter> writer = pdfWriter(plainPath);
            return plain.run(*writer);
        },
        &times);
    if (!ran)
        return false;
    const double rendered = Bench::median(times.measured);
    const double drawn = Bench::median(times.reference);
    Bench::printRuns(QStringLiteral("printed to PDF by the renderer"), times.measured, 40);
    Bench::printRuns(QStringLiteral("drawn to PDF by the plain loop"), times.reference, 40);
    Bench::printReference(QStringLiteral("printing to PDF"),
                          QStringLiteral("a plain loop drawing the same texts into the same boxes, in the same fonts, with "
                                         "QPainter::drawText and the rules of a row with one drawLines, what each page holds "
                                         "worked out beforehand (not timed)"));
    Bench::printRatio(QStringLiteral("printed by the renderer"), rendered, drawn, 1.5);
    std::printf("peak memory while the renderer printed: %.0f MiB (its PDF %.1f MiB, the plain loop's %.1f MiB)\n",
                renderedPeak.peakMiB(), QFileInfo(renderedPath).size() / 1048576.0, QFileInfo(plainPath).size() / 1048576.0);

    QList<double> preparations;
    for (int run = 0; run < runs; ++run) {
        Renderer renderer(report.layout(), report.records());
        preparations.append(Bench::timed([&] { return renderer.prepare({}); }));
    }
    Bench::printRuns(QStringLiteral("laid out (every record read for the widths)"), preparations, 40);

    const PreviewFigures shown = preview(report);
    std::printf("preview: first page drawn %.0f ms after the window opened; 60 pages shown, %d drawn; the preview added "
                "%.0f MiB (target about 50)\n",
                shown.firstPageMs, shown.pagesDrawn, shown.addedMiB);
    Bench::printPeakMemory(QStringLiteral("%1 pages").arg(pageCount));
    return rendered > 0 && drawn > 0 && shown.firstPageMs >= 0;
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
    const Result<QString> set = Bench::readySyntheticSet(parser.value(options.cache), options.size(parser));
    if (!set) {
        std::fprintf(stderr, "%s\n", qPrintable(set.error()));
        return 1;
    }
    QTemporaryDir scratch;
    const bool ok = Bench::onReadingConnection(*set, QStringLiteral("benchprint"), [&](const QSqlDatabase &db) {
        for (int pages : pageCounts) {
            if (!measure(db, pages, runs, scratch.path()))
                return false;
        }
        return true;
    });
    return ok ? 0 : 1;
}
