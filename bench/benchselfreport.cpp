// Times a user-defined report on the synthetic account set:
//   dovrak_bench_selfreport [--lines N] [--items N] [--warehouses N] [--runs N] [--cache FOLDER]
// The report sums the year's bill lines per item between two date keys. Measured, in one run:
// - the report's whole run as the window makes it (keys put in, the statement checked and run on a
//   thread of its own, on its own read-only connection with the authorizer and the bounds, while
//   this thread waits on its events; the records filled into the report) beside the same statement
//   run bare on the SQLite C API, every column of every row read (the ratio: target <= 1.5), and beside
//   a truer floor: the report's own program started and ended (given nothing to run, it exits at once),
//   which a run that 取消 can end at any moment cannot go without, and then the same bare statement;
// - how long a runaway statement takes to end once 取消 is pressed (target < 1 s), and the same for
//   each statement known to have held the window, 取消 pressed at 1.5 s (target: ended within 2 s
//   of it, or refused at a limit before);
// - the peak memory of the process (target < 200 MiB).
// After all is timed, every cell the report prints (each column of its layout, each record) is set
// beside a plain reading of the year's lines on the SQLite C API (the uncancelled bills of the dates
// read once into a table by id, the lines summed by item in memory, named by code and name, in the
// order of the codes), each figure written at two decimals beside the text the report prints, and the
// decimals each column prints with beside those. Prints one line per measurement;
// ends with 1 where a cell differs.

#include "bench/benchsupport.h"
#include "bench/benchtiming.h"
#include "bench/cellcomparison.h"
#include "bench/plainreading.h"
#include "bench/synthetic.h"
#include "common/print/itemcontent.h"
#include "common/print/printtemplate.h"
#include "common/print/report.h"
#include "common/report/table.h"
#include "selfreport/core/backgroundreportrun.h"
#include "selfreport/core/keysubstitution.h"
#include "selfreport/core/reportchildrun.h"
#include "selfreport/core/reportrun.h"
#include "selfreport/windows/reportfill.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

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

// Prints that `what` failed on `db` with SQLite's words; false.
bool readFailed(const char *what, sqlite3 *db)
{
    std::fprintf(stderr, "%s failed: %s\n", what, db ? sqlite3_errmsg(db) : "out of memory");
    return false;
}

// The statement with the dates written in, on a bare read-only connection; every value read. A
// statement that fails is printed with its error.
bool bareRun(const QString &path, qint64 *rows)
{
    QString sql = ReportSql;
    sql.replace(QStringLiteral("{起始日期}"), QStringLiteral("2024-01-01"));
    sql.replace(QStringLiteral("{截止日期}"), QStringLiteral("2025-01-01"));
    sqlite3 *db = nullptr;
    if (Bench::openPlainConnection(path, SQLITE_OPEN_READONLY, &db) != SQLITE_OK) {
        readFailed("the bare statement's opening", db);
        sqlite3_close(db);
        return false;
    }
    sqlite3_stmt *stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    int step = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, nullptr);
    qint64 count = 0;
    while (step == SQLITE_OK || step == SQLITE_ROW) {
        if ((step = sqlite3_step(stmt)) != SQLITE_ROW)
            break;
        (void)QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        (void)QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1)));
        (void)sqlite3_column_double(stmt, 2);
        (void)sqlite3_column_double(stmt, 3);
        ++count;
    }
    const bool ok = step == SQLITE_DONE || readFailed("the bare statement", db);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    *rows = count;
    return ok;
}

// The report's own program started and ended with no request (it then exits at once), and then the
// statement run bare: the start of the program in which a run ends at once on 取消, and the run.
bool bareRunAfterRunnerStart(const QString &path, qint64 *rows)
{
    QProcess runner;
    runner.setStandardErrorFile(QProcess::nullDevice());
    runner.start(SelfReport::reportRunnerPath(), {});
    if (!runner.waitForStarted())
        return false;
    runner.closeWriteChannel();
    if (!runner.waitForFinished() || runner.exitStatus() != QProcess::NormalExit)
        return false;
    return bareRun(path, rows);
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

bool reportRun(const QString &path, qint64 *rows, Print::Report &report)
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
    SelfReport::fillReport(report, *result);
    *rows = report.records().count();
    return true;
}

bool reportRun(const QString &path, qint64 *rows)
{
    Print::Report report;
    return reportRun(path, rows, report);
}

// Every cell the report prints — each column of its layout, record by record — beside the plain
// reading of the year's lines summed by item code and name in the order of the codes. True when every
// cell is the same; where a cell differs, or a side could not be read (its error printed), says so.
bool reportSameCells(const QString &path)
{
    qint64 rows = 0;
    Print::Report report;
    if (!reportRun(path, &rows, report)) {
        std::printf("the user report's cells could not be compared: the report did not run\n");
        return false;
    }
    sqlite3 *db = nullptr;
    if (Bench::openPlainConnection(path, SQLITE_OPEN_READONLY, &db) != SQLITE_OK) {
        readFailed("the plain reading's opening", db);
        sqlite3_close(db);
        std::printf("the user report's cells could not be compared: the plain reading failed\n");
        return false;
    }
    // The sums by item code and name, the codes compared as the account set compares them.
    const auto byCode = [](const std::pair<std::string, std::string> &a, const std::pair<std::string, std::string> &b) {
        const int code = Bench::Plain::compareCodes(a.first, b.first);
        return code != 0 ? code < 0 : a.second < b.second;
    };
    std::map<std::pair<std::string, std::string>, std::pair<double, double>, decltype(byCode)> sums(byCode);
    bool read = true;
    {
        Bench::Plain::Statement itemRows(db, Bench::Plain::ItemTextsSql);
        Bench::Plain::Statement billRows(db,
                                         "SELECT finterid FROM icstockbill WHERE fcancellation = 0 AND fdate >= '2024-01-01'"
                                         " AND fdate < '2025-01-01'");
        Bench::Plain::Statement lines(db, "SELECT finterid, fitemid, fqty, famount FROM icstockbillentry");
        const std::unordered_map<sqlite3_int64, Bench::Plain::ItemTexts> items = Bench::Plain::readItems(itemRows, &read);
        Bench::Plain::TableById<char> counted;
        while (billRows.next())
            counted.at(billRows.integer(0)) = 1;
        while (lines.next()) {
            const auto item = items.find(lines.integer(1));
            if (counted[lines.integer(0)] == 0 || item == items.end())
                continue;
            auto &sum = sums[{item->second.code, item->second.name}];
            sum.first += lines.number(2);
            sum.second += lines.number(3);
        }
        read = read && billRows.finished() && lines.finished();
        if (!read)
            readFailed("the plain reading of the year's lines", db);
    }
    sqlite3_close(db);
    if (!read) {
        std::printf("the user report's cells could not be compared: the plain reading failed\n");
        return false;
    }

    // The report's columns: the code and the name texts, the quantity and the amount figures that the
    // default layout of a user report prints to two decimals.
    const QList<Print::Column> &columns = report.layout().table.columns;
    std::vector<Bench::ShownDecimals> decimals;
    std::vector<Bench::ShownDecimals> printedDecimals;
    for (const Print::Column &column : columns) {
        const bool figure = column.field == QStringLiteral("数量") || column.field == QStringLiteral("金额");
        decimals.push_back(figure ? Bench::ShownDecimals(2) : std::nullopt);
        printedDecimals.push_back(Bench::shownDecimals(column.format));
    }
    const Print::RecordSet &records = report.records();
    Bench::RowComparison comparison({.what = QStringLiteral("the user report"), .keyColumns = 1}, decimals);
    comparison.compareDecimals(printedDecimals);
    const auto printed = [&](int r) {
        Bench::ShownRow row{Report::RowKind::Data};
        for (const Print::Column &column : columns)
            row.cells.push_back(Bench::textCell(Print::fieldText(records, r, column.field, column.format)));
        return row;
    };
    // The plain reading's cells by the result's column names.
    const auto plainCell = [](const QString &field, const std::pair<std::string, std::string> &item,
                              const std::pair<double, double> &sum) {
        if (field == QStringLiteral("代码"))
            return Bench::textCell(std::string_view(item.first));
        if (field == QStringLiteral("名称"))
            return Bench::textCell(std::string_view(item.second));
        if (field == QStringLiteral("数量"))
            return Bench::Cell(sum.first);
        if (field == QStringLiteral("金额"))
            return Bench::Cell(sum.second);
        return Bench::textCell(QStringLiteral("(no such column in the statement)"));
    };
    int r = 0;
    for (const auto &[item, sum] : sums) {
        Bench::ShownRow expected{Report::RowKind::Data};
        for (const Print::Column &column : columns)
            expected.cells.push_back(plainCell(column.field, item, sum));
        const Bench::ShownRow shown = r < records.count() ? printed(r) : Bench::ShownRow{};
        ++r;
        comparison.compare(r, r <= records.count() ? &shown : nullptr, &expected);
    }
    for (int extra = r; extra < records.count(); ++extra) {
        const Bench::ShownRow shown = printed(extra);
        comparison.compare(extra + 1, &shown, nullptr);
    }
    if (comparison.finish(records.count(), qint64(sums.size())))
        return true;
    std::printf("the user report's cells differ from the plain reading's\n");
    return false;
}

// How soon after 取消 a statement that held the window must have ended.
constexpr int CancelledWithinMs = 2000;

// Runs `sql` as the window does with 取消 pressed after `stopAfterMs`, and prints how it ended.
void printStopped(const QString &path, const QString &sql, int stopAfterMs)
{
    QElapsedTimer sinceStart;
    QElapsedTimer sinceStop;
    sinceStart.start();
    const Result<SelfReport::QueryResult> outcome = runAsTheWindow(path, {sql, {}}, stopAfterMs, &sinceStop);
    const double total = sinceStart.nsecsElapsed() / 1e6;
    if (outcome.wasCancelled())
        std::printf("  cancelled %7.1f ms after 取消 (target <= %d ms)  ", sinceStop.nsecsElapsed() / 1e6, CancelledWithinMs);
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
    const Bench::SyntheticOptions options;
    Bench::readCommandLine(parser, app, options.all());
    const Bench::SyntheticSize size = options.size(parser);
    const Result<QString> path = Bench::cachedSyntheticAccountSet(parser.value(options.cache), size);
    if (!path) {
        std::fprintf(stderr, "%s\n", qPrintable(path.error()));
        return 1;
    }
    const int runs = options.runCount(parser);

    QList<double> bare;
    QList<double> full;
    QList<double> startedThenBare;
    qint64 bareRows = 0;
    qint64 reportRows = 0;
    qint64 floorRows = 0;
    const std::function<bool()> kinds[] = {[&] { return bareRun(*path, &bareRows); },
                                           [&] { return reportRun(*path, &reportRows); },
                                           [&] { return bareRunAfterRunnerStart(*path, &floorRows); }};
    QList<double> *const times[] = {&bare, &full, &startedThenBare};
    for (const std::function<bool()> &kind : kinds)
        Bench::timed(kind);
    // The three take turns going first.
    for (int i = 0; i < runs; ++i) {
        for (int k = 0; k < 3; ++k) {
            const int kind = (i + k) % 3;
            times[kind]->append(Bench::timed(kinds[kind]));
        }
    }
    // A run that failed is timed as -1, which no median may take in.
    for (const QList<double> *kind : times) {
        if (kind->contains(-1)) {
            std::fprintf(stderr, "a timed run failed\n");
            return 1;
        }
    }
    printTimes("bare statement (C API)", bare);
    printTimes("user report (checks, run, records)", full);
    printTimes("report's program started, then bare", startedThenBare);
    std::printf("rows: bare %lld, report %lld, after the program's start %lld\n", bareRows, reportRows, floorRows);
    Bench::printReference(QStringLiteral("the user report"),
                          QStringLiteral("the report's statement with its keys written in, run bare on its own read-only "
                                         "connection on the SQLite C API, every value read; it, the report and the truer "
                                         "floor take turns going first"));
    Bench::printRatio(QStringLiteral("the user report"), Bench::median(full), Bench::median(bare), 1.5);
    Bench::printReference(QStringLiteral("the user report, beside a truer floor"),
                          QStringLiteral("the report's own program started with no request and waited for (it exits at "
                                         "once), as a run that 取消 ends at any moment must start it, then the same bare "
                                         "statement"));
    Bench::printRatio(QStringLiteral("the user report, to the truer floor"), Bench::median(full), Bench::median(startedThenBare),
                      1.5);

    // A runaway statement: 取消 after 300 ms, how long until the run returns.
    QElapsedTimer sinceCancel;
    const Result<SelfReport::QueryResult> stopped = runAsTheWindow(
        *path, {QStringLiteral("with recursive c(x) as (select 1 union all select x + 1 from c) select count(*) from c"), {}},
        300, &sinceCancel);
    std::printf("runaway statement stopped: %s, %.1f ms after the cancel (target <= 1000 ms)\n",
                stopped.wasCancelled() ? "yes" : "no", sinceCancel.isValid() ? sinceCancel.nsecsElapsed() / 1e6 : -1.0);
    std::printf("statements that held the window, 取消 at 1500 ms (target: ended within %d ms of it, or refused "
                "before):\n",
                CancelledWithinMs);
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
    Bench::printPeakMemory(QStringLiteral("the runs (target <= 200 MiB)"));
    // The cells once all is timed.
    return reportSameCells(*path) ? 0 : 1;
}
