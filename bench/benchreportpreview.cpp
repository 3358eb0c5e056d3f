// Times the way from a report's rows to its print preview's first page, and what the program holds once
// the preview is closed:
//   dovrak_bench_reportpreview [--lines N] [--items N] [--warehouses N] [--runs N] [--cache FOLDER]
// Under an X server (xvfb-run -a, QT_QPA_PLATFORM=xcb) the windows are drawn as a screen shows them;
// offscreen otherwise. Measured, each after a warm-up run, the medians of the runs (five by default):
// - user reports through their run window (frmReportFind), in their default layout on its paper: one
//   of 13,000 rows × 12 columns and one of 6 columns and as many rows as a preview holds: from 确定 to
//   the preview's first page drawn, beside the statement run alone as the window runs it
//   (BackgroundReportRun, on a thread of its own while this thread waits on its events); what comes
//   after the rows is the difference. And the longest the window's thread went without turning its
//   events between 确定 and the first page (a timer ticks every 5 ms), and the memory the program holds
//   (resident) before, at the first page and once the preview is closed;
// - the receive–issue detail list (收发明细表) of January and February, every item, in its result
//   window: from 打印预览 to the first page drawn, the longest the window's thread went without turning
//   its events, and the memory the program holds (resident) with the list shown before the preview, at
//   its first page and once it is closed.
// Prints one line per figure.

#include "bench/benchsupport.h"
#include "bench/benchtiming.h"
#include "common/db/connection.h"
#include "common/print/pageview.h"
#include "common/print/printpreviewwindow.h"
#include "common/print/printtemplate.h"
#include "common/report/detail.h"
#include "reports/ledger/windows/detailwindows.h"
#include "selfreport/core/backgroundreportrun.h"
#include "selfreport/core/reportrun.h"
#include "selfreport/windows/frmreportfind.h"
#include "selfreport/windows/reportfill.h"
#include "selfreport/windows/selfreportcontext.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QSqlQuery>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Dovrak;

namespace {

// The longest time the window's thread went without turning its events while it watched.
class EventTurns
{
public:
    EventTurns()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }
    void start()
    {
        m_longestMs = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    void stop()
    {
        tick();
        m_timer.stop();
    }
    double longestMs() const { return m_longestMs; }

private:
    void tick()
    {
        const double now = m_clock.nsecsElapsed() / 1e6;
        m_longestMs = std::max(m_longestMs, now - m_last);
        m_last = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_last = 0;
    double m_longestMs = 0;
};

// Watches for the print preview: once its first page is drawn, notes the time and closes it.
class FirstPageWatch
{
public:
    explicit FirstPageWatch(std::function<void()> atFirstPage = {}) : m_atFirstPage(std::move(atFirstPage))
    {
        m_look.setInterval(5);
        QObject::connect(&m_look, &QTimer::timeout, [this] { look(); });
    }
    void start(const QElapsedTimer &clock)
    {
        m_clock = &clock;
        m_firstPageMs = -1;
        m_watched = nullptr;
        m_look.start();
    }
    double firstPageMs() const { return m_firstPageMs; }

private:
    void look()
    {
        if (m_watched)
            return;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *preview = qobject_cast<Print::PrintPreviewWindow *>(window);
            if (!preview || !preview->isVisible())
                continue;
            m_watched = preview;
            m_look.stop();
            QObject::connect(preview->view(), &Print::PageView::pageDrawn, preview, [this, preview](int) {
                if (m_firstPageMs >= 0)
                    return;
                m_firstPageMs = m_clock->nsecsElapsed() / 1e6;
                if (m_atFirstPage)
                    m_atFirstPage();
                QTimer::singleShot(0, preview, &QDialog::reject);
            });
            return;
        }
    }

    std::function<void()> m_atFirstPage;
    QTimer m_look;
    const QElapsedTimer *m_clock = nullptr;
    QPointer<Print::PrintPreviewWindow> m_watched;
    double m_firstPageMs = -1;
};

// A statement of `rows` rows and `columns` columns of numbers: whole numbers and figures by turns.
QString userReportStatement(int rows, int columns)
{
    QStringList values;
    for (int c = 0; c < columns; ++c) {
        if (c % 2 == 0)
            values.append(QStringLiteral("x * %1 as n%1").arg(c));
        else
            values.append(QStringLiteral("(x + %1) * 0.37 as f%1").arg(c));
    }
    return QStringLiteral("with recursive c(x) as (select 1 union all select x + 1 from c limit %1) select ").arg(rows)
        + values.join(QStringLiteral(", ")) + QStringLiteral(" from c");
}

// The statement run alone as the run window runs it.
double runAlone(const QString &path, const QString &sql)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    SelfReport::BackgroundReportRun run(path, {sql, {}});
    run.start(&loop, [&loop] { loop.quit(); });
    loop.exec();
    const Result<SelfReport::QueryResult> result = run.takeResult();
    if (!result) {
        std::fprintf(stderr, "run: %s\n", qPrintable(result.error()));
        return -1;
    }
    return clock.nsecsElapsed() / 1e6;
}

struct PreviewTimes
{
    double firstPageMs = -1;
    double longestStallMs = -1;
    double atFirstPageMiB = -1;
    double afterMiB = -1;
};

// `open` (a window's command that shows the print preview) run from the window's events on `window`,
// the preview closed at its first page.
PreviewTimes timedPreview(QWidget &window, const std::function<void()> &open)
{
    PreviewTimes times;
    EventTurns turns;
    QElapsedTimer clock;
    FirstPageWatch watch([&] { times.atFirstPageMiB = Bench::residentMiB(); });
    bool done = false;
    QTimer::singleShot(0, &window, [&] {
        clock.start();
        turns.start();
        watch.start(clock);
        open();
        turns.stop();
        done = true;
    });
    while (!done)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
    times.firstPageMs = watch.firstPageMs();
    times.longestStallMs = turns.longestMs();
    times.afterMiB = Bench::residentMiB();
    return times;
}

// 确定 in the run window of report `id`, the preview closed at its first page. A preview the window
// did not show (a refusal, a failed run) leaves the first page's time at -1.
PreviewTimes userReportPreview(SelfReport::SelfReportContext &context, int id)
{
    SelfReport::frmReportFind window(context, id);
    window.show();
    QApplication::processEvents();
    bool shown = false;
    PreviewTimes times = timedPreview(window, [&] { shown = window.cmdXPOK_Click(); });
    if (!shown)
        times.firstPageMs = -1;
    return times;
}

bool measureUserReport(const QSqlDatabase &db, const QString &path, int runs, int id, int rows, int columns)
{
    const QString sql = userReportStatement(rows, columns);
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO tblSelfReport (noid, freportname, freporttype, fsql) VALUES (?, ?, '1', ?)"));
    insert.addBindValue(id);
    insert.addBindValue(QStringLiteral("bench %1").arg(id));
    insert.addBindValue(sql);
    if (!insert.exec()) {
        std::fprintf(stderr, "cannot add the report\n");
        return false;
    }
    SelfReport::SelfReportContext context(path, QStringLiteral("bench"), QCoreApplication::applicationDirPath());
    // A warm-up of each, then the measured runs by turns.
    runAlone(path, sql);
    userReportPreview(context, id);
    const double before = Bench::residentMiB();
    QList<double> alone;
    QList<double> firstPage;
    QList<double> stalls;
    PreviewTimes shown;
    for (int run = 0; run < runs; ++run) {
        alone.append(runAlone(path, sql));
        shown = userReportPreview(context, id);
        if (alone.last() < 0 || shown.firstPageMs < 0) {
            std::fprintf(stderr, "user report %d x %d: %s\n", rows, columns,
                         alone.last() < 0 ? "the statement did not run" : "no preview was shown");
            return false;
        }
        firstPage.append(shown.firstPageMs);
        stalls.append(shown.longestStallMs);
    }
    std::printf("user report %d x %d, medians of %d runs: first page %.0f ms after 确定; the run alone %.0f ms; after the "
                "rows %.0f ms; the window's events stood still for at most %.0f ms\n",
                rows, columns, runs, Bench::median(firstPage), Bench::median(alone),
                Bench::median(firstPage) - Bench::median(alone), Bench::median(stalls));
    std::printf("user report %d x %d: resident %.0f MiB before, %.0f MiB at the first page, %.0f MiB once closed\n", rows,
                columns, before, shown.atFirstPageMiB, shown.afterMiB);
    return true;
}

PreviewTimes detailListPreview(Ledger::frmGoodsInOutDetailResult &list)
{
    return timedPreview(list, [&list] { list.MenuPreview_Click(); });
}

bool measureDetailList(const QSqlDatabase &db, const QString &path, int runs)
{
    Db::Connection connection(QStringLiteral("benchReportPreviewList"));
    connection.setConnectionString(path);
    Report::Context context;
    context.connection = &connection;
    context.connectionString = path;
    context.loginUserName = QStringLiteral("管理员");
    Result<Report::DetailRows> rows = Report::listDetailRows(db, {.from = QDate(2024, 1, 1), .to = QDate(2024, 2, 29)},
                                                             Report::DetailSettings{});
    if (!rows) {
        std::fprintf(stderr, "detail list: %s\n", qPrintable(rows.error()));
        return false;
    }
    const int lines = rows->rowCount();
    auto *list = new Ledger::frmGoodsInOutDetailResult(context);
    Report::Run run;
    run.kind = 63;
    run.from = QDate(2024, 1, 1);
    run.to = QDate(2024, 2, 29);
    list->setRows(std::move(*rows), run);
    list->resize(1280, 900);
    list->show();
    for (int turn = 0; turn < 20; ++turn)
        QApplication::processEvents();
    const double beforeFirst = Bench::residentMiB();
    const PreviewTimes first = detailListPreview(*list);
    const double before = Bench::residentMiB();
    QList<double> firstPage;
    QList<double> stalls;
    PreviewTimes shown;
    for (int run = 0; run < runs; ++run) {
        shown = detailListPreview(*list);
        firstPage.append(shown.firstPageMs);
        stalls.append(shown.longestStallMs);
    }
    list->close();
    delete list;
    if (first.firstPageMs < 0 || shown.firstPageMs < 0)
        return false;
    std::printf("收发明细表 of %d lines, first preview: first page %.0f ms after 打印预览; resident %.0f MiB before, %.0f MiB "
                "at the first page, %.0f MiB once closed\n",
                lines, first.firstPageMs, beforeFirst, first.atFirstPageMiB, first.afterMiB);
    std::printf("收发明细表 of %d lines, medians of %d runs: first page %.0f ms after 打印预览; the window's events stood "
                "still for at most %.0f ms\n",
                lines, runs, Bench::median(firstPage), Bench::median(stalls));
    std::printf("收发明细表 of %d lines: resident %.0f MiB with the list shown before the preview, %.0f MiB at the first "
                "page, %.0f MiB once closed\n",
                lines, before, shown.atFirstPageMiB, shown.afterMiB);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    Bench::preferOffscreen();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const Bench::SyntheticOptions options;
    Bench::readCommandLine(parser, app, options.all());
    const int runs = options.runCount(parser);
    return Bench::runOnFreshAccountSet(
        parser, options, QStringLiteral("benchReportPreview"),
        [runs](const QSqlDatabase &db, const QString &path, const QElapsedTimer &) {
            // The most rows a preview of the default layout holds.
            const qsizetype previewRows = SelfReport::recordsWithinPages(Print::Template{}, SelfReport::MaxPreviewPages);
            std::printf("a user report's preview holds at most %lld rows (%d pages)\n", qint64(previewRows),
                        SelfReport::MaxPreviewPages);
            return measureDetailList(db, path, runs) && measureUserReport(db, path, runs, 9001, 13000, 12)
                && measureUserReport(db, path, runs, 9002, int(previewRows), 6);
        });
}
