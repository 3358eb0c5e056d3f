// Times a user-defined report on the synthetic account set:
//   dovrak_bench_selfreport [--lines N] [--items N] [--runs N] [--cache FOLDER]
// The report sums the year's bill lines per item between two date keys. Measured, in one run:
// - the report's whole run as the window makes it (keys put in, the statement checked and run on a
//   thread of its own, on its own read-only connection with the authorizer and the bounds, while
//   this thread waits on its events; the records filled into the report) beside the same statement
//   run bare on the SQLite C API, every column of every row read (the ratio: target <= 1.5);
// - how long a runaway statement takes to end once 取消 is pressed (target < 1 s), and the same for
//   each statement known to have held the window, 取消 pressed at 1.5 s (target: ended within 2 s
//   of it, or refused at a limit before);
// - the peak memory of the process (target < 200 MiB).
// Prints one line per measurement.

#include "bench/benchsupport.h"
#include "bench/benchtiming.h"
#include "bench/synthetic.h"
#include "common/print/report.h"
#include "selfreport/core/backgroundreportrun.h"
#include "selfreport/core/keysubstitution.h"
#include "selfreport/core/reportrun.h"
#include "selfreport/windows/reportfill.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace {

using namespace Dovrak;

const QString ReportSql = QStringLiteral("select i.fnumber as 代码, i.fname as 名称, sum(e.fqty) as 数量, sum(e.famount) as 金额 "
                                         "from icstockbillentry as e join icstockbill as b on b.finterid = e.finterid "
                                         "join icitem as i on i.fitemid = e.fitemid "
                                         "where b.fcancellation = 0 and b.fdate >= '{起始日期}' and b.fdate < '{截止日期}' "
                                         "group by i.fnumber, i.fname order by i.fnumber");

void printTimes(const char *what, QList<double> milliseconds)
{
    std::sort(milliseconds.begin(), milliseconds.end());
    if (milliseconds.isEmpty())
        return;
    std::printf("%-44s runs %3lld  min %9.1f ms  median %9.1f ms  max %9.1f ms\n", what, qint64(milliseconds.size()),
                milliseconds.first(), Bench::median(milliseconds), milliseconds.last());
}

// The statement with the dates written in, on a bare read-only connection; every value read.
bool bareRun(const QString &path, qint64 *rows)
{
    QString sql = ReportSql;
    sql.replace(QStringLiteral("{起始日期}"), QStringLiteral("2024-01-01"));
    sql.replace(QStringLiteral("{截止日期}"), QStringLiteral("2025-01-01"));
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_stmt *stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    bool ok = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, nullptr) == SQLITE_OK;
    qint64 count = 0;
    while (ok && sqlite3_step(stmt) == SQLITE_ROW) {
        (void)QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        (void)QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1)));
        (void)sqlite3_column_double(stmt, 2);
        (void)sqlite3_column_double(stmt, 3);
        ++count;
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    *rows = count;
    return ok;
}

// Runs `statement` as the report window does: on a thread of its own, this thread waiting on its
// events. With `stopAfterMs` >= 0, 取消 is pressed then; `sinceStop` times from it to the run's end.
Result<SelfReport::QueryResult> runAsTheWindow(const QString &path, const SelfReport::BoundStatement &statement,
                                               int stopAfterMs = -1, QElapsedTimer *sinceStop = nullptr)
{
    QEventLoop loop;
    SelfReport::BackgroundReportRun run(path, statement);
    if (stopAfterMs >= 0) {
        QTimer::singleShot(stopAfterMs, &loop, [&run, sinceStop] {
            sinceStop->start();
            run.stop();
        });
    }
    run.start(&loop, [&loop] { loop.quit(); });
    loop.exec();
    return run.takeResult();
}

bool reportRun(const QString &path, qint64 *rows)
{
    const Result<SelfReport::BoundStatement> bound = SelfReport::substituteKeys(
        ReportSql,
        {{QStringLiteral("{起始日期}"), QStringLiteral("起始日期"), 6, QStringLiteral("2024-01-01")},
         {QStringLiteral("{截止日期}"), QStringLiteral("截止日期"), 6, QStringLiteral("2025-01-01")}});
    if (!bound)
        return false;
    const Result<SelfReport::QueryResult> result = runAsTheWindow(path, *bound);
    if (!result) {
        std::fprintf(stderr, "report: %s\n", qPrintable(result.error()));
        return false;
    }
    Print::Report report;
    SelfReport::fillReport(report, *result);
    *rows = report.records().count();
    return true;
}

// Runs `sql` as the window does with 取消 pressed after `stopAfterMs`, and prints how it ended.
void printStopped(const QString &path, const QString &sql, int stopAfterMs)
{
    QElapsedTimer sinceStart;
    QElapsedTimer sinceStop;
    sinceStart.start();
    const Result<SelfReport::QueryResult> outcome = runAsTheWindow(path, {sql, {}}, stopAfterMs, &sinceStop);
    const double total = sinceStart.nsecsElapsed() / 1e6;
    if (outcome.wasCancelled())
        std::printf("  cancelled %7.1f ms after 取消  ", sinceStop.nsecsElapsed() / 1e6);
    else
        std::printf("  %-9s %7.1f ms after its start",
                    outcome.wasRefused() ? "refused"
                        : outcome.ok()   ? "finished"
                                         : "failed",
                    total);
    std::printf("  %s\n", qPrintable(sql.left(90)));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("lines"), QStringLiteral("bill lines"), QStringLiteral("n"), QStringLiteral("1000000")});
    parser.addOption({QStringLiteral("items"), QStringLiteral("items"), QStringLiteral("n"), QStringLiteral("10000")});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("runs"), QStringLiteral("n"), QStringLiteral("5")});
    parser.addOption({QStringLiteral("cache"), QStringLiteral("cache folder"), QStringLiteral("folder"),
                      QStandardPaths::writableLocation(QStandardPaths::CacheLocation)});
    parser.process(app);

    Bench::SyntheticSize size;
    size.lines = parser.value(QStringLiteral("lines")).toLongLong();
    size.items = parser.value(QStringLiteral("items")).toInt();
    const Result<QString> path = Bench::cachedSyntheticAccountSet(parser.value(QStringLiteral("cache")), size);
    if (!path) {
        std::fprintf(stderr, "%s\n", qPrintable(path.error()));
        return 1;
    }
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());

    QList<double> bare;
    QList<double> full;
    qint64 bareRows = 0;
    qint64 reportRows = 0;
    Bench::timed([&] { return bareRun(*path, &bareRows); });
    Bench::timed([&] { return reportRun(*path, &reportRows); });
    // The two take turns going first.
    for (int i = 0; i < runs; ++i) {
        const auto bareOnce = [&] { bare.append(Bench::timed([&] { return bareRun(*path, &bareRows); })); };
        const auto reportOnce = [&] { full.append(Bench::timed([&] { return reportRun(*path, &reportRows); })); };
        if (i % 2 == 0) {
            bareOnce();
            reportOnce();
        } else {
            reportOnce();
            bareOnce();
        }
    }
    printTimes("bare statement (C API)", bare);
    printTimes("user report (checks, run, records)", full);
    std::printf("rows: bare %lld, report %lld\n", bareRows, reportRows);
    Bench::printReference(QStringLiteral("the user report"),
                          QStringLiteral("the report's statement with its keys written in, run bare on its own read-only "
                                         "connection on the SQLite C API, every value read; the two take turns going first"));
    Bench::printRatio(QStringLiteral("the user report"), Bench::median(full), Bench::median(bare), 1.5);

    // A runaway statement: 取消 after 300 ms, how long until the run returns.
    QElapsedTimer sinceCancel;
    const Result<SelfReport::QueryResult> stopped = runAsTheWindow(
        *path, {QStringLiteral("with recursive c(x) as (select 1 union all select x + 1 from c) select count(*) from c"), {}},
        300, &sinceCancel);
    std::printf("runaway statement stopped: %s, %.1f ms after the cancel (target < 1000 ms)\n",
                stopped.wasCancelled() ? "yes" : "no", sinceCancel.isValid() ? sinceCancel.nsecsElapsed() / 1e6 : -1.0);
    std::printf("statements that held the window, 取消 at 1500 ms (target: ended within 2000 ms of it):\n");
    const QString endless = QStringLiteral("with recursive c(x) as (select 1 union all select x + 1 from c) ");
    const QStringList heldTheWindow{
        QStringLiteral("select printf('%.*c', 900000000, 'x')"),
        QStringLiteral("select randomblob(1000000000)"),
        QStringLiteral("select length(hex(zeroblob(499999999)))"),
        endless + QStringLiteral("select sum(length(randomblob(100000000))) from c"),
        endless + QStringLiteral("select sum(length(randomblob(30000000))) from c"),
        QStringLiteral("select randomblob(300000000), randomblob(300000000), randomblob(300000000)"),
        QStringLiteral("select a.fitemid, b.fitemid from icitem a, icitem b order by a.fname || b.fname"),
    };
    for (const QString &sql : heldTheWindow)
        printStopped(*path, sql, 1500);
    Bench::printPeakMemory(QStringLiteral("the runs (target < 200 MiB)"));
    return 0;
}
