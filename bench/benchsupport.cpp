/*
 * Shared plumbing for benchmark programs: it reads their options, supplies synthetic account sets,
 * opens connections, times SQL and prints the figures. A run on synthetic data goes from the
 * option bounds through a kept set in a cache folder to a copy in a temporary folder, which is
 * opened, handed to the caller's work function and then closed and removed. Reference timings go
 * round the application's own code, either through a bare QSqlQuery or straight through the SQLite
 * C interface. Peak memory can be measured in a second process of the same program, which reports
 * back through one tagged line on standard output. Failures are printed to standard error and come
 * back as exit code 1, false, -1 or a failed Result.
 */
#include "bench/benchsupport.h"

#include "bench/benchtiming.h"
#include "bench/sqlitetrace.h"
#include "common/db/connection.h"
#include "common/platform/commandline.h"
#include "common/stock/readingconnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace Dovrak::Bench {

// Defaults are given as texts because they go through the same parsing and bound checks in size()
// as typed values. The default run count and its help come from the program, since each benchmark
// may repeat a different thing.
SyntheticOptions::SyntheticOptions(const QString &runsDefault, const QString &runsHelp)
    : lines(QStringLiteral("lines"), QStringLiteral("bill lines of the set"), QStringLiteral("n"), QStringLiteral("1000000")),
      items(QStringLiteral("items"), QStringLiteral("items of the set"), QStringLiteral("n"), QStringLiteral("10000")),
      warehouses(QStringLiteral("warehouses"), QStringLiteral("warehouses of the set"), QStringLiteral("n"),
                 QStringLiteral("20")),
      runs(QStringLiteral("runs"), runsHelp, QStringLiteral("n"), runsDefault),
      cache(QStringLiteral("cache"), QStringLiteral("folder that keeps the synthetic set between runs"), QStringLiteral("folder"),
            QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)).filePath(QStringLiteral("dovrak-bench")))
{ }

SyntheticSize SyntheticOptions::size(const QCommandLineParser &parser) const
{
    // A figure out of its bound ends the program as a wrong option does, before any set is made: read
    // as an int, 4294967297 items would be 1 item.
    const auto figure = [&parser](const QCommandLineOption &option, const SyntheticBound &bound) {
        const Result<qint64> read = bound.read(parser.value(option));
        if (!read) {
            std::fprintf(stderr, "%s\n", qPrintable(read.error()));
            std::exit(1);
        }
        return *read;
    };
    SyntheticSize size;
    // The line count stays 64-bit, while the other two are narrowed to int. The narrowing relies
    // on their bounds lying within the range of int, so widening a bound past that needs a wider
    // field too.
    size.lines = figure(lines, LinesBound);
    size.items = int(figure(items, ItemsBound));
    size.warehouses = int(figure(warehouses, WarehousesBound));
    return size;
}

// A text that is no number reads as 0, so "abc", "0" and "-3" all give 1 run. Callers can
// therefore count on at least one measurement.
int SyntheticOptions::runCount(const QCommandLineParser &parser) const
{
    return qMax(1, parser.value(runs).toInt());
}

// Qt reads this variable while the GUI application object is being built, so a call after that has
// no effect. A platform the user has chosen is kept; a variable set to an empty text counts as not
// set.
void preferOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

void readCommandLine(QCommandLineParser &parser, const QCoreApplication &app, const QList<QCommandLineOption> &options)
{
    // Line buffering shows each result as soon as its line ends, even when the output goes to a
    // pipe or file, where stdout would otherwise be fully buffered. It must be set before anything
    // is written to stdout.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    parser.addOptions(options);
    CommandLine::read(parser, app);
}

// Only the folder is made here, and one that exists already counts as success. The file itself may
// or may not be there, which is for the caller to find out.
Result<QString> keptSetPath(const QString &folder, const QString &fileName)
{
    if (!QDir().mkpath(folder))
        return Result<QString>::failure(QStringLiteral("%1: cannot make the folder").arg(folder));
    return QDir(folder).filePath(fileName);
}

// The printed time spans the whole call that supplies the set, so a run that has to build it shows
// a far longer time than one that finds it kept.
Result<QString> readySyntheticSet(const QString &cacheFolder, const SyntheticSize &size)
{
    QElapsedTimer timer;
    timer.start();
    Result<QString> cached = cachedSyntheticAccountSet(cacheFolder, size);
    if (!cached)
        return cached;
    std::printf("synthetic account set %s: %d items, %d warehouses, %lld lines, ready in %.1f s\n", qPrintable(*cached),
                size.items, size.warehouses, size.lines, timer.nsecsElapsed() / 1e9);
    return cached;
}

Result<QString> copySyntheticSet(const QString &cached, const QString &folder, const QString &fileName)
{
    const QString path = QDir(folder).filePath(fileName);
    if (const Status copied = copyAccountSet(cached, path); !copied)
        return Result<QString>::failure(copied.error());
    return path;
}

// Copies the database file while a read transaction on the source is open, so that a writer using
// a rollback journal cannot change the file halfway through.
Status copyAccountSet(const QString &source, const QString &target)
{
    // QFile::copy refuses to overwrite, so an old target has to go first. Its side files go too:
    // SQLite would otherwise try to apply a leftover journal or write-ahead log to the new
    // database.
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(target + QLatin1String(suffix));
    sqlite3 *db = nullptr;
    // The transaction holds the shared lock from its first read until the connection closes.
    const bool locked = openPlainConnection(source, SQLITE_OPEN_READONLY, &db) == SQLITE_OK
        && sqlite3_exec(db, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
    // The message belongs to the connection, so it is taken before sqlite3_close frees it. Closing
    // also ends the transaction, which is why it comes only after the copy.
    const QString locking = locked ? QString() : QString::fromUtf8(sqlite3_errmsg(db));
    QFile file(source);
    const bool copied = locked && file.copy(target);
    sqlite3_close(db);
    if (!locked)
        return Status::failure(QStringLiteral("%1: cannot be read: %2").arg(source, locking));
    if (!copied)
        return Status::failure(QStringLiteral("cannot copy %1 to %2: %3").arg(source, target, file.errorString()));
    return {};
}

// The work gets a copy so that whatever it writes leaves the kept set as it was for the next run.
Result<QString> freshSyntheticCopy(const QString &cacheFolder, const SyntheticSize &size, const QString &folder)
{
    const Result<QString> cached = readySyntheticSet(cacheFolder, size);
    if (!cached)
        return cached;
    return copySyntheticSet(*cached, folder);
}

// Returns true only if the connection opened and the work itself returned true. The work runs at
// most once, and must not keep the database object beyond its call.
bool onReadingConnection(const QString &path, const QString &connectionName,
                         const std::function<bool(const QSqlDatabase &)> &work)
{
    // The inner block destroys the QSqlDatabase before the connection is closed by name, as Qt
    // wants no copy of it alive when a connection is removed.
    bool ok = false;
    {
        const Result<QSqlDatabase> db = Stock::openReadingConnection(path, connectionName);
        if (db)
            ok = work(*db);
        else
            std::fprintf(stderr, "%s\n", qPrintable(db.error()));
    }
    Db::closeConnection(connectionName);
    return ok;
}

int runOnFreshCopy(const QCommandLineParser &parser, const SyntheticOptions &options, const QString &connectionName,
                   const std::function<bool(const QSqlDatabase &)> &work)
{
    return runOnFreshCopyAt(parser, options, connectionName,
                            [&work](const QSqlDatabase &db, const QString &) { return work(db); });
}

int runOnFreshCopyAt(const QCommandLineParser &parser, const SyntheticOptions &options, const QString &connectionName,
                     const std::function<bool(const QSqlDatabase &, const QString &path)> &work)
{
    // Declared before the connection is opened, so the folder is deleted only after
    // onReadingConnection has closed the file in it.
    QTemporaryDir scratch;
    const Result<QString> path = freshSyntheticCopy(parser.value(options.cache), options.size(parser), scratch.path());
    if (!path) {
        std::fprintf(stderr, "%s\n", qPrintable(path.error()));
        return 1;
    }
    const QString copy = *path;
    return onReadingConnection(copy, connectionName, [&](const QSqlDatabase &db) { return work(db, copy); }) ? 0 : 1;
}

// Unlike runOnFreshCopyAt, this opens the copy through Db::openAccountSet instead of as a reading
// connection, and passes on a running timer. The timer starts before the set is fetched and
// copied, so the work can tell how long everything up to any point took, including building a set
// that was not kept yet.
int runOnFreshAccountSet(const QCommandLineParser &parser, const SyntheticOptions &options, const QString &connectionName,
                         const std::function<bool(const QSqlDatabase &, const QString &path, const QElapsedTimer &made)> &work)
{
    QElapsedTimer made;
    made.start();
    QTemporaryDir scratch;
    const Result<QString> copied = freshSyntheticCopy(parser.value(options.cache), options.size(parser), scratch.path());
    if (!copied) {
        std::fprintf(stderr, "%s\n", qPrintable(copied.error()));
        return 1;
    }
    bool ok = false;
    {
        const Result<QSqlDatabase> db = Db::openAccountSet(*copied, connectionName);
        if (db)
            ok = work(*db, *copied, made);
        else
            std::fprintf(stderr, "%s\n", qPrintable(db.error()));
    }
    Db::closeConnection(connectionName);
    return ok ? 0 : 1;
}

// The time target grows with the line counts and allows 4.5 times the time for 4 times the lines.
// From 1000000 to 4000000 lines it is 4.5 * 4000000 / 4000000 = 4.5; from 1000000 to 10000000 it
// is 4.5 * 10000000 / 4000000 = 11.25.
void printGrowth(const QString &what, qint64 smallLines, double smallMs, double smallPeakMiB, qint64 largeLines, double largeMs,
                 double largePeakMiB)
{
    std::printf("growth of %s: %lld lines %.1f ms, peak %.0f MiB; %lld lines %.1f ms, peak %.0f MiB; time ratio %.2f"
                " (target <= %g), memory x%.2f\n",
                qPrintable(what), smallLines, smallMs, smallPeakMiB, largeLines, largeMs, largePeakMiB, ratio(largeMs, smallMs),
                4.5 * double(largeLines) / double(4 * smallLines), ratio(largePeakMiB, smallPeakMiB));
}

// Counts the rows of a statement run through Qt's SQL layer, or returns -1 if it cannot be
// prepared or executed. Values are bound by position, the first one at 0.
qint64 bareSelect(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    // Forward-only keeps Qt from caching the rows passed, which would add time and memory to the
    // reference.
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        std::fprintf(stderr, "bare SQL: %s\n", qPrintable(query.lastError().text()));
        return -1;
    }
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec()) {
        std::fprintf(stderr, "bare SQL: %s\n", qPrintable(query.lastError().text()));
        return -1;
    }
    qint64 rows = 0;
    const int columns = query.record().count();
    while (query.next()) {
        // Every column is fetched although its value is dropped, so the cost of handing the values
        // to the caller is part of what is measured.
        for (int c = 0; c < columns; ++c)
            (void)query.value(c);
        ++rows;
    }
    return rows;
}

double timedBareStatements(const QString &path, const QStringList &statements, bool readColumns)
{
    sqlite3 *db = nullptr;
    if (openPlainConnection(path, SQLITE_OPEN_READWRITE, &db) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it has to be closed all
        // the same; closing a null one does nothing.
        sqlite3_close(db);
        return -1;
    }
    sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;", nullptr, nullptr, nullptr);
    QElapsedTimer timer;
    timer.start();
    bool ok = true;
    qint64 cells = 0;
    for (const QString &statement : statements) {
        const QByteArray sql = statement.toUtf8();
        sqlite3_stmt *prepared = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &prepared, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n%s\n", sqlite3_errmsg(db), sql.constData());
            ok = false;
            break;
        }
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(prepared)) == SQLITE_ROW) {
            if (!readColumns)
                continue;
            // Asking for the byte count makes SQLite produce the value, turning numbers into text.
            // The cell count enters the final result so that these reads stay in use.
            for (int c = 0; c < sqlite3_column_count(prepared); ++c)
                cells += sqlite3_column_bytes(prepared, c) >= 0 ? 1 : 0;
        }
        // The statement is finalized before the step result is checked, so the failing path leaves
        // nothing open that would make sqlite3_close refuse.
        sqlite3_finalize(prepared);
        if (step != SQLITE_DONE) {
            std::fprintf(stderr, "%s\n%s\n", sqlite3_errmsg(db), sql.constData());
            ok = false;
            break;
        }
    }
    const double elapsed = timer.nsecsElapsed() / 1e6;
    sqlite3_close(db);
    return ok && cells >= 0 ? elapsed : -1;
}

namespace {

// The line the second process ends with: the two peaks in MiB.
const QString AlonePeakTag = QStringLiteral("alone-peak-mib");

} // namespace

AloneOptions::AloneOptions()
    : memoryOf(QStringLiteral("memory-of"), QStringLiteral("only the measurement NAME, once, then its peak memory"),
               QStringLiteral("NAME")),
      set(QStringLiteral("set"), QStringLiteral("the account set the measurement alone reads"), QStringLiteral("path"))
{ }

// The second process's side of peakAlone: it runs one named measurement on an existing set and
// ends with the tagged line. Without a usable set, or if the work fails, no such line is printed
// and the exit code is 1.
int runAlone(const QCommandLineParser &parser, const AloneOptions &options, const QString &connectionName,
             const std::function<bool(const QSqlDatabase &, const QString &what)> &work)
{
    const QString what = parser.value(options.memoryOf);
    const QString path = parser.value(options.set);
    if (path.isEmpty() || !QFile::exists(path)) {
        std::fprintf(stderr, "no account set at '%s'\n", qPrintable(path));
        return 1;
    }
    double before = -1;
    const bool ok = onReadingConnection(path, connectionName, [&](const QSqlDatabase &db) {
        // Read once the connection is open but before the work starts, so the two figures show
        // what the measurement itself added.
        before = peakSinceResetMiB();
        return work(db, what);
    });
    if (!ok)
        return 1;
    std::printf("%s %.1f %.1f\n", qPrintable(AlonePeakTag), before, peakSinceResetMiB());
    return 0;
}

// Starts this same program again, so that memory used by earlier steps here cannot raise the peak.
// The program must accept the AloneOptions and call runAlone; the extra arguments are appended
// unchanged. On failure the returned peak is left as it was built.
AlonePeak peakAlone(const QString &what, const QString &setPath, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(),
                  QStringList{QStringLiteral("--memory-of"), what, QStringLiteral("--set"), setPath} + arguments);
    AlonePeak peak;
    // The wait has no time limit, as a measurement may run long. A crash and a nonzero exit code
    // both count as failure.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "%s alone: the run failed (%s)\n", qPrintable(what), qPrintable(process.errorString()));
        return peak;
    }
    const QStringList lines = QString::fromLocal8Bit(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        // The work may print lines of its own, so only one with exactly three fields and the tag
        // is taken. "alone-peak-mib 85.3 142.7" gives 85.3 before and 142.7 as the peak; if
        // several match, the last one wins.
        if (fields.size() == 3 && fields.at(0) == AlonePeakTag) {
            peak.beforeMiB = fields.at(1).toDouble();
            peak.peakMiB = fields.at(2).toDouble();
        }
    }
    if (!peak.ok())
        std::fprintf(stderr, "%s alone: no peak memory printed\n", qPrintable(what));
    return peak;
}

void printAlonePeak(const QString &what, const AlonePeak &peak)
{
    // Nothing is printed for a missing peak, since peakAlone has already reported the failure.
    if (!peak.ok())
        return;
    std::printf("  memory of %s alone, in a process of its own: peak %.0f MiB (%.0f MiB before it ran; target <= 200 MiB)\n",
                qPrintable(what), peak.peakMiB, peak.beforeMiB);
}

namespace {

// Places count from 1, as SQLite does, unlike the 0-based bindValue of Qt.
bool bindPlainValue(sqlite3_stmt *statement, int place, const QVariant &value)
{
    int bound = SQLITE_OK;
    if (value.isNull()) {
        bound = sqlite3_bind_null(statement, place);
    } else if (value.typeId() == QMetaType::Double) {
        bound = sqlite3_bind_double(statement, place, value.toDouble());
    } else if (value.typeId() == QMetaType::QString) {
        const QByteArray text = value.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once, which is needed because text is
        // destroyed at the end of this branch, before the statement is stepped.
        bound = sqlite3_bind_text(statement, place, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    } else {
        // The benchmarks bind dates and codes as texts, and ids and numbers as whole numbers.
        bound = sqlite3_bind_int64(statement, place, value.toLongLong());
    }
    return bound == SQLITE_OK;
}

} // namespace

// Prepares on the handle of the Qt connection, which it borrows and does not close, so the object
// must be destroyed before that connection is. A failure is printed here and leaves m_statement
// null, which run() answers with -1.
PlainStatement::PlainStatement(const QSqlDatabase &db, const QString &sql) : m_handle(sqliteHandle(db))
{
    const QByteArray text = sql.toUtf8();
    if (!m_handle || sqlite3_prepare_v2(m_handle, text.constData(), int(text.size()), &m_statement, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "plain SQL: %s\n", m_handle ? sqlite3_errmsg(m_handle) : "no SQLite handle");
}

PlainStatement::~PlainStatement()
{
    sqlite3_finalize(m_statement);
}

qint64 PlainStatement::run(const QVariantList &values)
{
    if (!m_statement)
        return -1;
    // SQLite rejects binding to a statement that has been stepped and not reset. The reset is what
    // lets one prepared statement run many times, but it keeps old bindings, so a shorter value
    // list would reuse the values of the run before.
    sqlite3_reset(m_statement);
    for (int i = 0; i < values.size(); ++i) {
        if (!bindPlainValue(m_statement, i + 1, values.at(i))) {
            std::fprintf(stderr, "plain SQL: %s\n", sqlite3_errmsg(m_handle));
            return -1;
        }
    }
    qint64 rows = 0;
    qint64 bytes = 0;
    double sum = 0;
    const int columns = sqlite3_column_count(m_statement);
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(m_statement)) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            // Each value is read in its stored type, so no conversion is added to the time. Nulls
            // and blobs are stepped over without being read.
            switch (sqlite3_column_type(m_statement, c)) {
            case SQLITE_INTEGER:
                sum += double(sqlite3_column_int64(m_statement, c));
                break;
            case SQLITE_FLOAT:
                sum += sqlite3_column_double(m_statement, c);
                break;
            case SQLITE_TEXT:
                bytes += sqlite3_column_bytes(m_statement, c) + (sqlite3_column_text(m_statement, c) ? 0 : 1);
                break;
            default:
                break;
            }
        }
        ++rows;
    }
    if (step != SQLITE_DONE) {
        std::fprintf(stderr, "plain SQL: %s\n", sqlite3_errmsg(m_handle));
        return -1;
    }
    // What was read is used, so that no read can be left out.
    return rows + (bytes < 0 || sum != sum ? 1 : 0);
}

// The caller must pass the handle to sqlite3_close even when this fails. With the busy timeout, a
// locked database is waited for instead of failing at once.
int openPlainConnection(const QString &path, int flags, sqlite3 **db)
{
    const int opened = sqlite3_open_v2(path.toUtf8().constData(), db, flags, nullptr);
    if (opened == SQLITE_OK)
        sqlite3_busy_timeout(*db, Db::busyTimeout());
    return opened;
}

// Prepares anew on each call, so a timing of it includes compiling the SQL; keep a PlainStatement
// to time repeated runs without that.
qint64 plainSelect(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    PlainStatement statement(db, sql);
    return statement.run(values);
}

// Empties two caches so that the next read comes from disk as far as possible: first the pages
// SQLite holds for this connection, then the system's cached pages of the file. Only the file at
// path is covered, not its side files.
bool dropCachedPages(const QSqlDatabase &db, const QString &path)
{
    sqlite3 *handle = sqliteHandle(db);
    if (!handle || sqlite3_db_release_memory(handle) != SQLITE_OK)
        return false;
    const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (file < 0)
        return false;
    // A length of 0 means up to the end of the file. The call is advice to the kernel, so true
    // says it was accepted, not that every page is gone.
    const bool dropped = ::posix_fadvise(file, 0, 0, POSIX_FADV_DONTNEED) == 0;
    ::close(file);
    return dropped;
}

void printReference(const QString &what, const QString &reference)
{
    std::printf("reference of %s: %s\n", qPrintable(what), qPrintable(reference));
}

void printRatio(const QString &what, double measuredMs, double referenceMs, double target)
{
    std::printf("%s: median %.3f ms beside its reference's %.3f ms in the same run, ratio %.2f", qPrintable(what), measuredMs,
                referenceMs, ratio(measuredMs, referenceMs));
    // A target of 0 or less means there is none, and the line ends after the ratio.
    if (target > 0)
        std::printf(" (target <= %g)", target);
    std::printf("\n");
}

void printWithinTarget(const QString &what, double figure, const QString &unit, double target)
{
    std::printf("%s: %.1f %s (target <= %g %s)\n", qPrintable(what), figure, qPrintable(unit), target, qPrintable(unit));
}

void printPeakMemory(const QString &when)
{
    // Both give the high-water mark of the resident memory; a step's peak measure (StepPeak) starts it over.
    std::printf("peak memory of the process%s: %.0f MiB\n", when.isEmpty() ? "" : qPrintable(QStringLiteral(" after ") + when),
                std::max(peakSinceResetMiB(), peakMiB()));
}

// Gives the sizes in rising order without a duplicate: 4000000 asked gives 1000000 and 4000000,
// while 1000000 or 500000 asked gives just that one size.
QList<qint64> growthSizes(qint64 linesAsked)
{
    constexpr qint64 Million = 1000000;
    if (linesAsked > Million)
        return {Million, linesAsked};
    return {linesAsked};
}

// Runs the work once per size and stops at the first failure. The asked flag is true only for the
// size from the command line, which comes last, so the work can keep its full report for that one
// and compare it with the smaller run.
int runAtGrowthSizes(const QCommandLineParser &parser, const SyntheticOptions &options, const QString &connectionName,
                     const std::function<bool(const QSqlDatabase &, const QString &path, qint64 lines, bool asked)> &work)
{
    SyntheticSize size = options.size(parser);
    const qint64 asked = size.lines;
    for (const qint64 lines : growthSizes(asked)) {
        size.lines = lines;
        // Made inside the loop so that each copy is deleted before the next one is made, and the
        // disk holds one scratch copy at a time.
        QTemporaryDir scratch;
        const Result<QString> copy = freshSyntheticCopy(parser.value(options.cache), size, scratch.path());
        if (!copy) {
            std::fprintf(stderr, "%s\n", qPrintable(copy.error()));
            return 1;
        }
        const bool ok = onReadingConnection(*copy, connectionName,
                                            [&](const QSqlDatabase &db) { return work(db, *copy, lines, lines == asked); });
        if (!ok)
            return 1;
    }
    return 0;
}

} // namespace Dovrak::Bench
