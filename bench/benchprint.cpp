// Times printing a user report of the synthetic set's bill lines with their bills (select b.*, e.*: 35
// columns), as the user-defined report window fills it (its default layout, its records):
//   dovrak_bench_print [--pages 500,5000] [--runs N] [the synthetic set's options]
// For each page count, the lines that fill that many pages are
//   - printed to a PDF through the renderer: the columns fitted over every record, the pages laid
//     out, every page drawn (Renderer::render on a QPdfWriter at 300 dpi, as a print to PDF writes it);
//   - drawn by a plain loop on the same PDF writer: the same texts (each column's values formatted by
//     its format, read once) into the same boxes (the fitted columns, the same records on each page, the
//     bands' texts), each with one QPainter::drawText in its box and alignment and the grid lines of a
//     row with one drawLines: the fastest plain way to draw them; target: the renderer within 1.5x;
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
#include <ctime>

using namespace Dovrak;
using namespace Dovrak::Print;

namespace {

constexpr int PdfResolution = 300;

const QString LinesWithBills = QStringLiteral(
    "SELECT b.*, e.* FROM icstockbillentry e JOIN icstockbill b ON b.finterid = e.finterid ORDER BY e.finterid, e.fentryid "
    "LIMIT ?");

// The processor time the process has taken since `start`, in milliseconds.
double processorMs(std::clock_t start)
{
    return double(std::clock() - start) * 1000.0 / CLOCKS_PER_SEC;
}

// The memory the process holds now, in MiB.
double residentMiB()
{
    std::FILE *file = std::fopen("/proc/self/status", "r");
    if (!file)
        return -1;
    char line[256];
    long long kib = -1;
    while (std::fgets(line, sizeof line, file)) {
        if (std::sscanf(line, "VmRSS: %lld kB", &kib) == 1)
            break;
    }
    std::fclose(file);
    return kib < 0 ? -1 : kib / 1024.0;
}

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

// The plain loop: the report's texts drawn into their boxes on `device`, page by page.
class PlainReportLoop
{
public:
    PlainReportLoop(const Template &layout, const RecordSet &records, QPaintDevice &device)
        : m_layout(layout), m_records(records), m_pages(paginate(layout, records.count())),
          m_table(fitTable(layout, *widestColumnTexts(layout.table, records), resolveFont(layout.table.titleFont, true),
                           resolveFont(layout.table.contentFont, true), device)),
          m_mm(device.logicalDpiX() / 25.4)
    {
        for (const Column &column : layout.table.columns) {
            m_fields.append(records.fieldIndex(column.field));
            m_formats.append(ValueFormat(column.format));
        }
    }

    bool run(QPagedPaintDevice &device) const
    {
        QPainter painter;
        if (!painter.begin(&device))
            return false;
        painter.setRenderHint(QPainter::Antialiasing, true);
        QPen pen(Qt::black);
        pen.setWidthF(m_layout.table.lineWidth * m_mm);
        for (int page = 0; page < m_pages.size(); ++page) {
            if (page > 0 && !device.newPage())
                return false;
            const PagePlan &plan = m_pages.at(page);
            double top = m_layout.page.marginTop;
            drawBand(painter, BandKind::PageHeader, top, page);
            top += m_layout.bandHeight(BandKind::PageHeader);
            if (plan.reportHeader) {
                drawBand(painter, BandKind::ReportHeader, top, page);
                top += m_layout.bandHeight(BandKind::ReportHeader);
            }
            if (plan.columnHeader) {
                QStringList titles;
                for (const Column &column : m_table.table.columns)
                    titles.append(column.title);
                drawRow(painter, pen, top, m_layout.bandHeight(BandKind::ColumnHeader), titles, m_table.titleFont, true);
                top += m_layout.bandHeight(BandKind::ColumnHeader);
            }
            const double rowHeight = m_layout.bandHeight(BandKind::Detail);
            QStringList texts;
            for (int record = plan.firstRecord; record < plan.firstRecord + plan.recordCount; ++record) {
                texts.clear();
                for (qsizetype c = 0; c < m_fields.size(); ++c)
                    texts.append(m_formats.at(c).text(m_records.value(record, m_fields.at(c))));
                drawRow(painter, pen, top, rowHeight, texts, m_table.contentFont, false);
                top += rowHeight;
            }
            top = m_layout.page.pageHeight() - m_layout.page.marginBottom - m_layout.bandHeight(BandKind::PageFooter);
            drawBand(painter, BandKind::PageFooter, top, page);
        }
        return painter.end();
    }

private:
    void drawBand(QPainter &painter, BandKind kind, double top, int page) const
    {
        const Band *band = m_layout.band(kind);
        if (!band)
            return;
        ItemContext context;
        context.tmpl = &m_layout;
        context.records = &m_records;
        context.pageNumber = page + 1;
        context.pageCount = int(m_pages.size());
        for (const Item &item : band->items) {
            painter.setFont(resolveFont(item.font, true));
            painter.drawText(
                QRectF((m_layout.page.marginLeft + item.x) * m_mm, (top + item.y) * m_mm, item.width * m_mm, item.height * m_mm),
                Qt::AlignVCenter | (item.align == HAlign::Right ? Qt::AlignRight : Qt::AlignLeft), itemContent(item, context));
        }
    }

    void drawRow(QPainter &painter, const QPen &pen, double top, double height, const QStringList &texts, const QFont &font,
                 bool titles) const
    {
        painter.setFont(font);
        painter.setPen(Qt::black);
        const double margin = 0.6 * m_mm;
        double x = m_layout.page.marginLeft * m_mm;
        const double y = top * m_mm;
        const double h = height * m_mm;
        QList<QLineF> lines;
        for (qsizetype c = 0; c < m_table.table.columns.size(); ++c) {
            const Column &column = m_table.table.columns.at(c);
            if (!column.visible || column.width <= 0)
                continue;
            const double w = column.width * m_mm;
            const int align = titles ? Qt::AlignHCenter : (column.align == HAlign::Right ? Qt::AlignRight : Qt::AlignLeft);
            painter.drawText(QRectF(x + margin, y, w - 2 * margin, h), align | Qt::AlignVCenter | Qt::TextSingleLine,
                             texts.at(c));
            lines.append({QLineF(x, y, x, y + h), QLineF(x + w, y, x + w, y + h)});
            x += w;
        }
        lines.append(
            {QLineF(m_layout.page.marginLeft * m_mm, y, x, y), QLineF(m_layout.page.marginLeft * m_mm, y + h, x, y + h)});
        painter.setPen(pen);
        painter.drawLines(lines);
    }

    const Template &m_layout;
    const RecordSet &m_records;
    QList<PagePlan> m_pages;
    FittedTable m_table;
    double m_mm;
    QList<int> m_fields;
    QList<ValueFormat> m_formats;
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
    const double before = residentMiB();
    Bench::resetPeakMemory();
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
    const std::unique_ptr<QPdfWriter> sizing = pdfWriter(QDir(folder).filePath(QStringLiteral("sizing.pdf")));
    const PlainReportLoop plain(report.layout(), report.records(), *sizing);
    Bench::RunsBeside times;
    Bench::RunsBeside processorTimes;
    Bench::StepPeak renderedPeak;
    const bool ran = Bench::timeBeside(
        runs,
        [&](int) {
            const std::clock_t start = std::clock();
            const double milliseconds = renderedPeak.timed([&] { return renderedPdf(report, renderedPath); });
            processorTimes.measured.append(processorMs(start));
            return milliseconds;
        },
        [&] {
            const std::clock_t start = std::clock();
            const double milliseconds = Bench::timed([&] {
                const std::unique_ptr<QPdfWriter> writer = pdfWriter(plainPath);
                return plain.run(*writer);
            });
            processorTimes.reference.append(processorMs(start));
            return milliseconds;
        },
        &times);
    if (!ran)
        return false;
    // The warm-up runs are not counted.
    processorTimes.measured.removeFirst();
    processorTimes.reference.removeFirst();
    const double rendered = Bench::median(times.measured);
    const double drawn = Bench::median(times.reference);
    Bench::printRuns(QStringLiteral("printed to PDF by the renderer"), times.measured, 40);
    Bench::printRuns(QStringLiteral("drawn to PDF by the plain loop"), times.reference, 40);
    Bench::printReference(QStringLiteral("printing to PDF"),
                          QStringLiteral("a plain loop drawing the same texts into the same boxes with QPainter::drawText, "
                                         "the grid lines of a row with one drawLines"));
    Bench::printRatio(QStringLiteral("printed by the renderer"), rendered, drawn, 1.5);
    // The processor's time alone: steady where other programs share the machine.
    Bench::printRatio(QStringLiteral("printed by the renderer, processor time"), Bench::median(processorTimes.measured),
                      Bench::median(processorTimes.reference), 1.5);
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
