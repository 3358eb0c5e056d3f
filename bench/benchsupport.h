#pragma once

#include "bench/synthetic.h"
#include "common/platform/result.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

struct sqlite3;
struct sqlite3_stmt;

namespace Dovrak::Bench {

// The options of a benchmark on the synthetic set: its size, the timed runs and the folder that keeps
// the set between runs. A benchmark adds them to its parser beside its own, in the order it likes.
struct SyntheticOptions
{
    explicit SyntheticOptions(const QString &runsDefault = QStringLiteral("5"),
                              const QString &runsHelp = QStringLiteral("timed runs of each measurement"));

    // The size the command line asks for (the seed and the year as made by default). A figure that is no
    // whole number within its bound (SyntheticBound) ends the program with the refusal naming it.
    SyntheticSize size(const QCommandLineParser &parser) const;
    // The timed runs asked for, at least one.
    int runCount(const QCommandLineParser &parser) const;
    // The options in their usual order: the size, the runs, the cache.
    QList<QCommandLineOption> all() const { return {lines, items, warehouses, runs, cache}; }

    QCommandLineOption lines;
    QCommandLineOption items;
    QCommandLineOption warehouses;
    QCommandLineOption runs;
    QCommandLineOption cache;
};

// For a benchmark that opens windows, before its application object: the windows drawn offscreen unless
// the environment names a platform.
void preferOffscreen();

// Standard output written a line at a time (each line shows as it is measured, also into a file), then
// `options` added to `parser` and the command line of `app` read as CommandLine::read reads it (-h and
// --help print the usage and end the process with 0).
void readCommandLine(QCommandLineParser &parser, const QCoreApplication &app, const QList<QCommandLineOption> &options);

// The path of `fileName` in `folder`, where a benchmark keeps a set between runs: the folder is made
// where it is not there yet. The failure names the folder where it cannot be made.
Result<QString> keptSetPath(const QString &folder, const QString &fileName);

// The synthetic set of `size`, found in or made into `cacheFolder`; prints where it is, its size and
// how long it took to have ready. Returns its path.
Result<QString> readySyntheticSet(const QString &cacheFolder, const SyntheticSize &size);

// A copy of the set at `cached` as `fileName` in `folder` (copyAccountSet), so that a run never changes
// the kept set. Returns the copy's path.
Result<QString> copySyntheticSet(const QString &cached, const QString &folder,
                                 const QString &fileName = QStringLiteral("bench.kx"));

// Copies the account set at `source`, whole in its file, to `target`: a file there before and what SQLite
// kept beside it are removed first, and the set's bytes are read while a read transaction holds its
// shared lock (openPlainConnection), so that no connection writes it meanwhile and one that holds its
// write lock is waited for. The kept sets are shared by every benchmark run at once: each copies them
// so, and works on its copy. The failure says why.
Status copyAccountSet(const QString &source, const QString &target);

// The set ready as by readySyntheticSet, copied as by copySyntheticSet under its default name.
Result<QString> freshSyntheticCopy(const QString &cacheFolder, const SyntheticSize &size, const QString &folder);

// Opens a reading connection named `connectionName` on `path`, runs `work` on it and closes the
// connection. False when it cannot be opened (the error printed) or `work` fails.
bool onReadingConnection(const QString &path, const QString &connectionName,
                         const std::function<bool(const QSqlDatabase &)> &work);

// Runs `work` on a reading connection named `connectionName` to a fresh copy, in a scratch folder, of
// the set the command line asks for: freshSyntheticCopy and onReadingConnection in one. The exit
// status for main: 0 when `work` succeeded, else 1 (the error printed).
int runOnFreshCopy(const QCommandLineParser &parser, const SyntheticOptions &options, const QString &connectionName,
                   const std::function<bool(const QSqlDatabase &)> &work);

// The same, `work` given the path of the copy as well (to run this program again on it).
int runOnFreshCopyAt(const QCommandLineParser &parser, const SyntheticOptions &options, const QString &connectionName,
                     const std::function<bool(const QSqlDatabase &, const QString &path)> &work);

// The whole main of a benchmark that measures on a fresh copy of the synthetic set with the usual
// options: windows drawn offscreen, the command line read, `work` given a reading connection named
// `connectionName` and the timed runs asked for. `App` is the application class the benchmark needs.
// The exit status for main, as runOnFreshCopy gives it.
template<typename App>
int freshCopyMain(int argc, char **argv, const QString &connectionName,
                  const std::function<bool(const QSqlDatabase &, int runs)> &work)
{
    preferOffscreen();
    App app(argc, argv);
    QCommandLineParser parser;
    const SyntheticOptions options;
    readCommandLine(parser, app, options.all());
    const int runs = options.runCount(parser);
    return runOnFreshCopy(parser, options, connectionName, [&](const QSqlDatabase &db) { return work(db, runs); });
}

// Runs `work` on a fresh copy, in a scratch folder, of the set the command line asks for, opened as the
// program opens an account set (Db::openAccountSet) under `connectionName`, so that `work` may add to
// the copy. `work` is given the copy's path and a timer started before the set was readied (for how long
// it took to have it). The exit status for main: 0 when `work` succeeded, else 1 (the error printed).
int runOnFreshAccountSet(const QCommandLineParser &parser, const SyntheticOptions &options, const QString &connectionName,
                         const std::function<bool(const QSqlDatabase &, const QString &path, const QElapsedTimer &made)> &work);

// One line for the growth of a measurement from a set of `smallLines` lines to one of `largeLines`: the
// time and the peak memory at each, and the ratio of the times beside the target for linear growth
// (<= 4.5 for four times the lines).
void printGrowth(const QString &what, qint64 smallLines, double smallMs, double smallPeakMiB, qint64 largeLines, double largeMs,
                 double largePeakMiB);

// Runs `sql` with `values` bound in order and reads every row to the end, every column of it: what
// the database and the driver cost at least. The rows it gave, or -1 with the error printed.
qint64 bareSelect(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

// Runs `statements` in order on the SQLite file at `path`, opened through the C API as the program sets
// a connection up (WAL, synchronous FULL): each prepared, stepped to its end and finalised, with
// `readColumns` every column of every row read as well. The milliseconds they took, or -1 (a failing
// statement printed with its error).
double timedBareStatements(const QString &path, const QStringList &statements, bool readColumns);

// The memory of one measurement on its own. A benchmark's process keeps what its earlier work left
// resident (the bare SELECTs' sorts and page cache), so its peak says little of one report. So the
// benchmark runs itself again for each report it measures: the second process does only that report
// once on the same set, its grid filled, prints its peak memory and ends.
struct AloneOptions
{
    AloneOptions();

    // True when the command line asks for one measurement alone.
    bool asked(const QCommandLineParser &parser) const { return parser.isSet(memoryOf); }
    // Both options, the measurement's name first.
    QList<QCommandLineOption> all() const { return {memoryOf, set}; }

    QCommandLineOption memoryOf; // --memory-of NAME: only the measurement NAME, once
    QCommandLineOption set;      // --set PATH: on the account set at PATH, read only
};

// The peak memory of a process that did one measurement alone: before the measurement began (the
// program, its libraries and the open connection) and when it had ended.
struct AlonePeak
{
    double beforeMiB = -1;
    double peakMiB = -1;

    bool ok() const { return peakMiB >= 0; }
};

// The second process's side: opens a reading connection named `connectionName` on the set the
// command line names, notes the peak memory so far, runs `work` with the measurement's name once and
// prints both peaks for the first process. The exit status for main: 0 when `work` succeeded, else 1.
int runAlone(const QCommandLineParser &parser, const AloneOptions &options, const QString &connectionName,
             const std::function<bool(const QSqlDatabase &, const QString &what)> &work);

// The first process's side: runs this program again for the measurement `what` on the set at
// `setPath` (with `arguments` of its own added) and returns the peaks it printed; on a failure the
// reason is printed and the peaks are -1.
AlonePeak peakAlone(const QString &what, const QString &setPath, const QStringList &arguments = {});

// One line for the memory of `what` measured alone, beside the target of 200 MiB.
void printAlonePeak(const QString &what, const AlonePeak &peak);

// The same for a benchmark that also measures the memory of its reports alone: the command line takes
// the options of AloneOptions as well; asked for one measurement alone, `alone` runs it as runAlone
// does; else `work` is also given the path of the copy (for peakAlone).
template<typename App>
int freshCopyMainWithAlone(int argc, char **argv, const QString &connectionName,
                           const std::function<bool(const QSqlDatabase &, const QString &what)> &alone,
                           const std::function<bool(const QSqlDatabase &, const QString &path, int runs)> &work)
{
    preferOffscreen();
    App app(argc, argv);
    QCommandLineParser parser;
    const SyntheticOptions options;
    const AloneOptions aloneOptions;
    readCommandLine(parser, app, options.all() + aloneOptions.all());
    if (aloneOptions.asked(parser))
        return runAlone(parser, aloneOptions, connectionName, alone);
    const int runs = options.runCount(parser);
    return runOnFreshCopyAt(parser, options, connectionName,
                            [&](const QSqlDatabase &db, const QString &path) { return work(db, path, runs); });
}

// The whole main of a benchmark that works on a fresh account set as runOnFreshAccountSet gives it,
// its command line the set's size and cache folder (its runs are its own): windows drawn offscreen, the
// command line read, `work` given the size asked for as well. The exit status for main.
template<typename App>
int freshAccountSetMain(int argc, char **argv, const QString &connectionName,
                        const std::function<bool(const QSqlDatabase &, const QString &path, const QElapsedTimer &made,
                                                 const SyntheticSize &size)> &work)
{
    preferOffscreen();
    App app(argc, argv);
    QCommandLineParser parser;
    const SyntheticOptions options;
    readCommandLine(parser, app, {options.lines, options.items, options.warehouses, options.cache});
    const SyntheticSize size = options.size(parser);
    return runOnFreshAccountSet(
        parser, options, connectionName,
        [&](const QSqlDatabase &db, const QString &path, const QElapsedTimer &made) { return work(db, path, made, size); });
}

// What the benchmarks compare with: the fastest plain way to do the same work, read on SQLite's own
// API. A statement run so is read in full, every column of every row in its stored type (a text as its
// bytes), without a variant per value and without building anything of the rows.
//
//   PlainStatement lines(db, u"SELECT … WHERE b.fitemid = ?"_s); // prepared once
//   const qint64 rows = lines.run({itemId});                   // run again for each item
//   printReference(u"ledger"_s, u"the item's lines through the covering index, prepared once"_s);
//   printRatio(u"ledger, warm"_s, median(ledger), median(reference), 2.0);
//   printPeakMemory();
class PlainStatement
{
public:
    PlainStatement(const QSqlDatabase &db, const QString &sql);
    ~PlainStatement();
    PlainStatement(const PlainStatement &) = delete;
    PlainStatement &operator=(const PlainStatement &) = delete;

    // Runs the statement with `values` bound in order and reads it to the end: the rows it gave, or -1
    // with the error printed.
    qint64 run(const QVariantList &values = {});

private:
    ::sqlite3_stmt *m_statement = nullptr;
    ::sqlite3 *m_handle = nullptr;
};

// Opens the SQLite file at `path` on the C API with `flags` (SQLITE_OPEN_READONLY or
// SQLITE_OPEN_READWRITE) for a plain reference; its statements wait for another connection's lock as
// the program's connections wait (Db::busyTimeout), so that a set another program holds for a moment
// is read once it is let go rather than failed as busy. SQLite's result code; `*db` is closed with
// sqlite3_close whatever it says.
int openPlainConnection(const QString &path, int flags, sqlite3 **db);

// `sql` with `values` prepared, run and read to the end as PlainStatement reads it, on `db`'s handle:
// the rows it gave, or -1 with the error printed.
qint64 plainSelect(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

// Makes the next read of the account set at `path` through `db` come from the disk: the connection's
// page cache let go of (sqlite3_db_release_memory) and the file's pages dropped from the operating
// system's cache (posix_fadvise). False where either cannot be done.
bool dropCachedPages(const QSqlDatabase &db, const QString &path);

// One line: what `what` is compared with, the reference of its ratio.
void printReference(const QString &what, const QString &reference);

// One line: the medians of `what` and of its reference, measured in the same run, and their ratio,
// with the target when there is one (above 0).
void printRatio(const QString &what, double measuredMs, double referenceMs, double target = 0);

// One line for a figure with a target of its own, in its unit: `what`, the figure and the target, as
// "the viewer shown: 83.0 ms (target <= 150 ms)".
void printWithinTarget(const QString &what, double figure, const QString &unit, double target);

// One line: the most memory the process has held so far (VmHWM; the peak of getrusage where /proc
// cannot be read), after `when` when given.
void printPeakMemory(const QString &when = QString());

// The lines a benchmark's growth mode measures at: with --lines above a million, the million first and
// then the lines asked for, so that time and memory can be set beside each other; else only those asked.
QList<qint64> growthSizes(qint64 linesAsked);

// Runs `work` on a reading connection named `connectionName` to a fresh copy, in a scratch folder, of
// the set the command line asks for at each of growthSizes(its lines) in turn: `work` is given the
// copy's path, its lines and whether they are the lines asked for (the other size only sets figures
// beside them). The exit status for main: 0 when every `work` succeeded, else 1 (the error printed).
int runAtGrowthSizes(const QCommandLineParser &parser, const SyntheticOptions &options, const QString &connectionName,
                     const std::function<bool(const QSqlDatabase &, const QString &path, qint64 lines, bool asked)> &work);

} // namespace Dovrak::Bench
