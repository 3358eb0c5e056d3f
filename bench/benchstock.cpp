// Times the bill save on a synthetic account set shaped like a business after some years:
//   dovrak_bench_stock [--lines N] [--items N] [--warehouses N] [--bills N] [--cache FOLDER]
//                      [--synchronous off|normal|full]
// The set (by default 10,000 items, 20 warehouses, 1,000,000 bill lines) is made once and kept in
// the cache folder (default: the system's cache folder); every run works on a fresh copy. Measured:
// the rebuild of current stock (three times, each beside the fastest plain way to do its work and a
// flat GROUP BY that writes a row per item and warehouse, its memory in a process of its own; with
// --lines above 1,000,000 also on the default set, and the growth), and the save of 20-line bills of
// each kind (a stocktake with two lines more that move a place without stock by less than half a held
// unit) through the bill engine
// (number, lines, posting, zero-row clean-up, negative-stock check, commit) beside a plain prototype
// of the same statements on the SQLite C API in the same run. Both sides work on the connection as
// the program opens an account set; --synchronous sets that pragma on both, to tell the engine's own
// work apart from the wait for the disk at every commit. Prints one line per measurement. Once all is
// timed, the stock the saves left (kept aside in a copy) and the stock the last rebuild left are each
// set beside a plain rebuild from the bills (stockcells.h), row by row; ends with 1 where a cell differs.

#include "bench/benchsupport.h"
#include "bench/benchtiming.h"
#include "bench/rebuildprototype.h"
#include "bench/saveprototype.h"
#include "bench/sqlitetrace.h"
#include "bench/stockcells.h"
#include "bench/synthetic.h"
#include "bills/core/billengine.h"
#include "bills/core/billkind.h"
#include "common/db/connection.h"
#include "common/db/query.h"
#include "common/stock/stockrebuild.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>
#include <utility>

using namespace Dovrak;

namespace {

constexpr int FirstItemId = 1000;
constexpr int FirstWarehouseId = 100;
constexpr int LinesPerBill = 20;
const QString Connection = QStringLiteral("bench");

void report(const QString &what, QList<double> milliseconds)
{
    std::sort(milliseconds.begin(), milliseconds.end());
    std::printf("%-46s runs %4lld  min %8.3f ms  median %8.3f ms  p90 %8.3f ms  max %8.3f ms\n", qPrintable(what),
                qint64(milliseconds.size()), milliseconds.first(), Bench::median(milliseconds),
                milliseconds.at(milliseconds.size() * 9 / 10), milliseconds.last());
}

// The bills both sides save: for each round one bill of a kind (in turn receipt, issue, stocktake,
// transfer) with 20 lines of items spread over the whole set. A stocktake whose warehouse has a place
// without stock (emptyPlaces) takes two lines more there that move it by less than half a held unit: 3
// in and 3 out, the amount a 256th apart. The place is left without quantity and with an amount below
// half a cent that is no residue, a row stock keeps: a save that took such a change for none would
// leave the place without its row, or with another amount than a rebuild gives it.
struct PlannedBill
{
    int type = 0;
    int stock1 = 0;
    int stock2 = 0;
    QList<Bench::PrototypeLine> lines;
};

constexpr double BelowHalfACent = 1.0 / 256;

QList<PlannedBill> planBills(int count, const Bench::SyntheticSize &size, quint32 seed, const QMap<int, int> &emptyPlaces)
{
    QRandomGenerator random(seed);
    QList<PlannedBill> bills;
    const int types[] = {1, 3, 5, 9};
    for (int round = 0; round < count; ++round) {
        PlannedBill bill;
        bill.type = types[round % 4];
        bill.stock1 = FirstWarehouseId + int(random.bounded(size.warehouses));
        bill.stock2 = bill.type == 9 ? FirstWarehouseId + int(random.bounded(size.warehouses)) : 0;
        for (int i = 0; i < LinesPerBill; ++i) {
            const int item = FirstItemId + int(random.bounded(size.items));
            double qty = 1 + random.bounded(20);
            if (bill.type == 5 && random.bounded(2) == 0)
                qty = -qty;
            bill.lines.append({item, qty, 10.0, qty * 10.0});
        }
        if (const auto place = emptyPlaces.constFind(bill.stock1); bill.type == 5 && place != emptyPlaces.cend()) {
            bill.lines.append({*place, 3, 10.0, 30.0});
            bill.lines.append({*place, -3, 10.0, -30.0 + BelowHalfACent});
        }
        bills.append(bill);
    }
    return bills;
}

// For each warehouse an item that holds no stock there, where one does not.
QMap<int, int> emptyPlaces(const QSqlDatabase &db)
{
    QMap<int, int> places;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT w.fitemid, (SELECT min(i.fitemid) FROM icitem AS i WHERE NOT EXISTS ("
                                   "SELECT 1 FROM tblTimeStock AS t WHERE t.fitemid = i.fitemid AND t.fstockid = w.fitemid)) "
                                   "FROM tblStock AS w"))) {
        std::fprintf(stderr, "places without stock: %s\n", qPrintable(query.lastError().text()));
        return places;
    }
    while (query.next()) {
        if (!query.isNull(1))
            places.insert(query.value(0).toInt(), query.value(1).toInt());
    }
    return places;
}

Bills::BillDraft draftOf(const PlannedBill &bill)
{
    Bills::BillDraft draft;
    draft.billType = bill.type;
    draft.date = QDate(2024, 12, 30);
    draft.headerFields = {{QStringLiteral("fstockid1"), bill.stock1}, {QStringLiteral("fstockid2"), bill.stock2}};
    draft.lineColumns = {QStringLiteral("fitemid"), QStringLiteral("fqty"), QStringLiteral("fprice"), QStringLiteral("famount")};
    for (const Bench::PrototypeLine &line : bill.lines)
        draft.lines.append({0, {line.item, line.qty, line.price, line.amount}});
    return draft;
}

// The rebuild of current stock (调整即时库存), its references and its memory.
struct RebuildFigures
{
    QList<double> rebuild;
    QList<double> plain;
    QList<double> flat;
    Bench::AlonePeak memory;
};

const QString RebuildName = QStringLiteral("rebuild");

// The rebuild alone, in the process peakAlone started: on a connection with SQLite's own page cache,
// as the program's connection has.
bool rebuildAlone(const QSqlDatabase &db, const QString &what)
{
    if (what != RebuildName)
        return false;
    Db::execute(db, QStringLiteral("PRAGMA cache_size = -2000"));
    const Status rebuilt = Stock::updateStock(db);
    if (!rebuilt)
        std::fprintf(stderr, "rebuild: %s\n", qPrintable(rebuilt.error()));
    return rebuilt.ok();
}

// The rebuild on the set at `path` as the program opens it, three times, each time beside its
// references (rebuildprototype.h) in turn; then its memory alone.
std::optional<RebuildFigures> measureRebuild(const QString &path)
{
    RebuildFigures figures;
    for (int i = 0; i < 3; ++i) {
        double ms = -1;
        {
            const Result<QSqlDatabase> db = Db::openAccountSet(path, Connection);
            if (db)
                ms = Bench::timed([&] { return Stock::updateStock(*db).ok(); });
        }
        Db::closeConnection(Connection);
        const double plain = Bench::timedPlainRebuild(path);
        const double flat = Bench::timedFlatGroupBy(path);
        if (ms < 0 || plain < 0 || flat < 0) {
            std::fprintf(stderr, "rebuild failed\n");
            return std::nullopt;
        }
        figures.rebuild.append(ms);
        figures.plain.append(plain);
        figures.flat.append(flat);
    }
    // The references leave the same rows: the last word is the rebuild's own.
    {
        const Result<QSqlDatabase> db = Db::openAccountSet(path, Connection);
        if (!db || !Stock::updateStock(*db))
            return std::nullopt;
    }
    Db::closeConnection(Connection);
    figures.memory = Bench::peakAlone(RebuildName, path);
    return figures;
}

void printRebuild(qint64 lines, const RebuildFigures &figures)
{
    report(QStringLiteral("rebuild of current stock, %1 lines").arg(lines), figures.rebuild);
    std::printf("  reference, the fastest plain way: the C API in one transaction, the bills in a table by id, opening rows"
                " and lines read once each in item order, each item summed and written as it is done\n");
    report(QStringLiteral("  plain rebuild"), figures.plain);
    std::printf("  yardstick, a flat GROUP BY that writes a row per item and warehouse (lines once, by item and fstockid1)\n");
    report(QStringLiteral("  flat GROUP BY"), figures.flat);
    std::printf("rebuild: median %.1f ms, peak %.0f MiB alone (%.0f before); ratio %.2f to the plain rebuild;"
                " ratio %.2f to the flat GROUP BY (target <= 1.2)\n",
                Bench::median(figures.rebuild), figures.memory.peakMiB, figures.memory.beforeMiB,
                Bench::ratio(Bench::median(figures.rebuild), Bench::median(figures.plain)),
                Bench::ratio(Bench::median(figures.rebuild), Bench::median(figures.flat)));
}

// The rebuild on the copy at `path`; when the set has more lines than the default set, on a copy of
// the default set as well, and the growth from one to the other.
bool timeRebuild(const QString &path, const QString &cacheFolder, const Bench::SyntheticSize &size)
{
    std::optional<RebuildFigures> base;
    Bench::SyntheticSize baseSize = size;
    baseSize.lines = Bench::SyntheticSize().lines;
    if (size.lines > baseSize.lines) {
        QTemporaryDir scratch;
        const Result<QString> copy = Bench::freshSyntheticCopy(cacheFolder, baseSize, scratch.path());
        base = copy ? measureRebuild(*copy) : std::nullopt;
        if (!base)
            return false;
        printRebuild(baseSize.lines, *base);
    }
    const std::optional<RebuildFigures> figures = measureRebuild(path);
    if (!figures)
        return false;
    printRebuild(size.lines, *figures);
    if (base)
        Bench::printGrowth(QStringLiteral("the rebuild"), baseSize.lines, Bench::median(base->rebuild), base->memory.peakMiB,
                           size.lines, Bench::median(figures->rebuild), figures->memory.peakMiB);
    return true;
}

// The statements SQLite runs on a connection, by their text without values, while tracing.
using StatementCounts = QMap<QString, int>;

int countStatement(unsigned type, void *context, void *statement, void *)
{
    if (type == SQLITE_TRACE_STMT)
        ++(*static_cast<StatementCounts *>(context))[QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(statement)))];
    return 0;
}

StatementCounts tracedStatements(sqlite3 *handle, const std::function<void()> &work)
{
    StatementCounts counts;
    sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, countStatement, &counts);
    work();
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    return counts;
}

void printStatements(const char *side, int type, const StatementCounts &counts)
{
    int total = 0;
    for (const int count : counts)
        total += count;
    std::printf("statements of one %s save of kind %d: %d\n", side, type, total);
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        std::printf("  %4d  %s\n", it.value(), qPrintable(it.key().simplified().left(150)));
}

// The statement profile of the first bill of each kind saved by each side (--profile).
bool profileSaves(Bills::BillEngine &engine, const Bills::SaveOptions &options, Bench::SavePrototype &prototype,
                  const QList<PlannedBill> &bills, QList<std::pair<qint64, qint64>> *twins)
{
    const auto keep = [](const Bills::NegativeStockWarning &) { return true; };
    bool saved = true;
    for (qsizetype i = 0; i < qMin<qsizetype>(4, bills.size()) && saved; ++i) {
        const PlannedBill &bill = bills.at(i);
        const Bills::BillDraft draft = draftOf(bill);
        qint64 engineId = 0;
        printStatements("engine", bill.type, tracedStatements(Bench::sqliteHandle(engine.database()), [&] {
                            const Result<Bills::SavedBill> result = engine.insertBill(draft, options, keep);
                            saved = result.ok();
                            engineId = saved ? result->interId : 0;
                        }));
        QString error;
        printStatements("prototype", bill.type, tracedStatements(prototype.handle(), [&] {
                            saved = saved && prototype.saveBill(bill.type, bill.stock1, bill.stock2, bill.lines, &error);
                        }));
        twins->append({engineId, prototype.lastBillId()});
    }
    return saved;
}

// The two sides save their bills in alternating blocks on one account set, so that neither gains
// from running second (a warmer cache, a larger file); the first bills of a block are not counted,
// since the other side's commits have just emptied this side's page cache. Both save the same bills,
// and the side that saves a bill first writes the current-stock rows of the items and warehouses it
// is the first to touch, where the second finds them there: each side goes first in every other block,
// so that each writes those rows for half of the bills. Each save is timed in
// wall time and in the CPU time of the saving thread, which leaves out the wait for the disk at the
// commit that both sides share.
struct Timings
{
    QHash<int, QList<double>> engine;
    QHash<int, QList<double>> prototype;
    QHash<int, QList<double>> engineCpu;
    QHash<int, QList<double>> prototypeCpu;
    // Each bill as the engine and as the prototype saved it: internal ids.
    QList<std::pair<qint64, qint64>> twins;
};

double threadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Runs one save; its wall and thread CPU milliseconds, or nothing when it failed.
std::optional<std::pair<double, double>> timedSave(const std::function<bool()> &save)
{
    QElapsedTimer timer;
    const double cpuBefore = threadCpuMilliseconds();
    timer.start();
    const bool saved = save();
    const double wall = double(timer.nsecsElapsed()) / 1e6;
    const double cpu = threadCpuMilliseconds() - cpuBefore;
    if (!saved)
        return std::nullopt;
    return std::make_pair(wall, cpu);
}

std::optional<Timings> timeSaves(const QSqlDatabase &db, const QString &path, const QString &synchronous,
                                 const QList<PlannedBill> &bills, int blocks, int warmUp, bool profile)
{
    Bills::BillEngine engine(db);
    Bills::SaveOptions options;
    options.operatorId = 1;
    options.year = 2024;
    options.period = 12;
    const auto keep = [](const Bills::NegativeStockWarning &) { return true; };
    Bench::SavePrototype prototype;
    QString error;
    if (!prototype.open(path, synchronous, &error)) {
        std::fprintf(stderr, "prototype: %s\n", qPrintable(error));
        return std::nullopt;
    }
    Timings timings;
    if (profile && !profileSaves(engine, options, prototype, bills, &timings.twins))
        return std::nullopt;
    const qsizetype blockSize = bills.size() / blocks;
    for (int block = 0; block < blocks; ++block) {
        const QList<PlannedBill> slice = bills.mid(block * blockSize, blockSize);
        QList<qint64> engineIds;
        QList<qint64> prototypeIds;
        const auto engineSaves = [&] {
            for (qsizetype i = 0; i < slice.size(); ++i) {
                const Bills::BillDraft draft = draftOf(slice.at(i));
                const auto times = timedSave([&] {
                    const Result<Bills::SavedBill> saved = engine.insertBill(draft, options, keep);
                    if (!saved.ok())
                        std::fprintf(stderr, "engine save: %s\n", qPrintable(saved.error()));
                    else
                        engineIds.append(saved->interId);
                    return saved.ok();
                });
                if (!times)
                    return false;
                if (i >= warmUp) {
                    timings.engine[slice.at(i).type].append(times->first);
                    timings.engineCpu[slice.at(i).type].append(times->second);
                }
            }
            return true;
        };
        // The prototype saves the same bills (new ids and numbers).
        const auto prototypeSaves = [&] {
            for (qsizetype i = 0; i < slice.size(); ++i) {
                const PlannedBill &bill = slice.at(i);
                const auto times = timedSave([&] {
                    const bool saved = prototype.saveBill(bill.type, bill.stock1, bill.stock2, bill.lines, &error);
                    if (!saved)
                        std::fprintf(stderr, "prototype save: %s\n", qPrintable(error));
                    else
                        prototypeIds.append(prototype.lastBillId());
                    return saved;
                });
                if (!times)
                    return false;
                if (i >= warmUp) {
                    timings.prototype[bill.type].append(times->first);
                    timings.prototypeCpu[bill.type].append(times->second);
                }
            }
            return true;
        };
        const bool saved = block % 2 == 0 ? engineSaves() && prototypeSaves() : prototypeSaves() && engineSaves();
        if (!saved)
            return std::nullopt;
        for (qsizetype i = 0; i < engineIds.size(); ++i)
            timings.twins.append({engineIds.at(i), prototypeIds.at(i)});
    }
    return timings;
}

QList<double> all(const QHash<int, QList<double>> &byKind)
{
    QList<double> values;
    for (const QList<double> &kind : byKind)
        values += kind;
    return values;
}

// Each bill as the engine saved it beside the same bill as the prototype saved it, in `file`: its header
// (all but its id, its number and serial, which differ by the order the two sides saved in) and its
// lines, value by value; the first differences printed.
bool sameTwins(const QString &file, const QList<std::pair<qint64, qint64>> &twins)
{
    sqlite3 *db = nullptr;
    if (Bench::openPlainConnection(file, SQLITE_OPEN_READONLY, &db) != SQLITE_OK) {
        std::printf("cannot open %s\n", qPrintable(file));
        sqlite3_close(db);
        return false;
    }
    const char *queries[] = {
        "SELECT ftrantype, fstockid1, fstockid2, fdate, fOperator, fyear, fperiod, frob, fstatus, fcancellation, "
        "fChangeStamp FROM icstockbill WHERE finterid = ?",
        "SELECT forderid, fentryid, fitemid, funitid, fqty, fprice, famount FROM icstockbillentry WHERE finterid = ? "
        "ORDER BY forderid"};
    const auto rowsOf = [db](const char *sql, qint64 id) {
        QStringList rows;
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
            sqlite3_bind_int64(statement, 1, id);
            while (sqlite3_step(statement) == SQLITE_ROW) {
                QStringList values;
                for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                    const int kind = sqlite3_column_type(statement, c);
                    values.append(kind == SQLITE_NULL ? QStringLiteral("null")
                                      : kind == SQLITE_FLOAT
                                      ? QString::number(sqlite3_column_double(statement, c), 'g', 17)
                                      : QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, c))));
                }
                rows.append(values.join(u'|'));
            }
        }
        sqlite3_finalize(statement);
        return rows;
    };
    int differences = 0;
    qint64 lines = 0;
    for (const auto &[engineId, prototypeId] : twins) {
        for (const char *sql : queries) {
            const QStringList engineRows = rowsOf(sql, engineId);
            const QStringList prototypeRows = rowsOf(sql, prototypeId);
            if (sql == queries[1])
                lines += engineRows.size();
            if (engineRows == prototypeRows && !engineRows.isEmpty())
                continue;
            // The first row that differs.
            qsizetype row = 0;
            while (row < engineRows.size() && row < prototypeRows.size() && engineRows.at(row) == prototypeRows.at(row))
                ++row;
            if (++differences <= 10)
                std::printf("bill %lld of the engine, %lld of the prototype, row %lld: %s against %s\n", engineId, prototypeId,
                            qint64(row + 1), qPrintable(engineRows.value(row, QStringLiteral("none"))),
                            qPrintable(prototypeRows.value(row, QStringLiteral("none"))));
        }
    }
    sqlite3_close(db);
    if (differences == 0)
        std::printf("bills: %lld saved by each side, %lld lines, every value the same on both sides\n", qint64(twins.size()),
                    lines);
    return differences == 0 && !twins.isEmpty();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption profileOption(QStringLiteral("profile"),
                                           QStringLiteral("print the statements of one save of each kind by each side first"));
    parser.addOption(profileOption);
    const Bench::SyntheticOptions options;
    const QCommandLineOption billsOption(QStringLiteral("bills"), QStringLiteral("bills saved by each side"), QStringLiteral("n"),
                                         QStringLiteral("400"));
    const QCommandLineOption synchronousOption(QStringLiteral("synchronous"),
                                               QStringLiteral("PRAGMA synchronous of both connections (default: as opened)"),
                                               QStringLiteral("level"));
    parser.addOptions({options.lines, options.items, options.warehouses, billsOption, options.cache, synchronousOption});
    const Bench::AloneOptions aloneOptions;
    parser.addOptions(aloneOptions.all());
    parser.process(app);
    if (aloneOptions.asked(parser))
        return Bench::runAlone(parser, aloneOptions, Connection, rebuildAlone);

    const Bench::SyntheticSize size = options.size(parser);
    const int billCount = qMax(8, parser.value(billsOption).toInt());
    const int warmUp = 5;
    const QString synchronous = parser.value(synchronousOption).trimmed().toLower();
    if (!synchronous.isEmpty() && synchronous != u"off" && synchronous != u"normal" && synchronous != u"full") {
        std::fprintf(stderr, "--synchronous takes off, normal or full\n");
        return 2;
    }

    QTemporaryDir scratch;
    const Result<QString> copied = Bench::freshSyntheticCopy(parser.value(options.cache), size, scratch.path());
    if (!copied) {
        std::fprintf(stderr, "%s\n", qPrintable(copied.error()));
        return 1;
    }
    const QString path = *copied;

    const int blocks = 4;
    std::optional<Timings> timings;
    {
        const Result<QSqlDatabase> db = Db::openAccountSet(path, Connection);
        if (!db) {
            std::fprintf(stderr, "%s\n", qPrintable(db.error()));
            return 1;
        }
        if (!synchronous.isEmpty())
            Db::execute(*db, QStringLiteral("PRAGMA synchronous = %1").arg(synchronous));
        const Result<QVariant> stockRows = Db::scalar(*db, QStringLiteral("SELECT count(*) FROM tblTimeStock"));
        const Result<QVariant> lineRows = Db::scalar(*db, QStringLiteral("SELECT count(*) FROM icstockbillentry"));
        const Result<QVariant> journal = Db::scalar(*db, QStringLiteral("PRAGMA journal_mode"));
        const Result<QVariant> sync = Db::scalar(*db, QStringLiteral("PRAGMA synchronous"));
        std::printf("bill lines %lld, current-stock rows %lld, journal mode %s, synchronous %s\n",
                    lineRows ? lineRows->toLongLong() : -1LL, stockRows ? stockRows->toLongLong() : -1LL,
                    journal ? qPrintable(journal->toString()) : "?", sync ? qPrintable(sync->toString()) : "?");
        const QMap<int, int> placesWithoutStock = emptyPlaces(*db);
        std::printf("stocktakes take a change below half a held unit at a place without stock in %lld of %d warehouses\n",
                    qint64(placesWithoutStock.size()), size.warehouses);
        timings = timeSaves(*db, path, synchronous, planBills(billCount + blocks * warmUp, size, 7, placesWithoutStock), blocks,
                            warmUp, parser.isSet(profileOption));
    }
    Db::closeConnection(Connection);
    if (!timings)
        return 1;
    // What the saves left, kept aside to be set beside a plain rebuild once all is timed.
    const QString saved = QDir(scratch.path()).filePath(QStringLiteral("saved.kx"));
    if (!QFile::copy(path, saved)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(path));
        return 1;
    }
    // The rebuild last, so that the saves meet the set as it was made.
    if (!timeRebuild(path, parser.value(options.cache), size))
        return 1;

    const QHash<int, QList<double>> &engineTimes = timings->engine;
    const QHash<int, QList<double>> *prototypeTimes = &timings->prototype;
    for (const Bills::BillKind &kind : Bills::billKinds()) {
        const QString name = QStringLiteral("%1 (%2)").arg(kind.type).arg(kind.defaultName);
        report(QStringLiteral("engine save, 20 lines, ") + name, engineTimes.value(kind.type));
        report(QStringLiteral("prototype save, 20 lines, ") + name, prototypeTimes->value(kind.type));
        report(QStringLiteral("engine save, thread CPU, ") + name, timings->engineCpu.value(kind.type));
        report(QStringLiteral("prototype save, thread CPU, ") + name, timings->prototypeCpu.value(kind.type));
    }
    report(QStringLiteral("engine save, 20 lines, every kind"), all(engineTimes));
    report(QStringLiteral("prototype save, 20 lines, every kind"), all(*prototypeTimes));
    report(QStringLiteral("engine save, thread CPU, every kind"), all(timings->engineCpu));
    report(QStringLiteral("prototype save, thread CPU, every kind"), all(timings->prototypeCpu));
    std::printf(
        "reference: the same bills saved by the plain C-API prototype (saveprototype.cpp: each statement prepared "
        "once, the decimals read once when the set is opened, empty rows found through the partial index, a list of stock "
        "below zero answered after a rollback and the bill written again, as the engine must), each side saving them "
        "first in every other block\n");
    const double engineCpu = Bench::median(all(timings->engineCpu));
    const double prototypeCpu = Bench::median(all(timings->prototypeCpu));
    const double engineWall = Bench::median(all(engineTimes));
    const double prototypeWall = Bench::median(all(*prototypeTimes));
    std::printf("median per bill, thread CPU: engine %.3f ms, prototype %.3f ms, ratio %.2f (target <= 1.2)\n", engineCpu,
                prototypeCpu, Bench::ratio(engineCpu, prototypeCpu));
    std::printf("median per bill, wall time: engine %.3f ms, prototype %.3f ms, ratio %.2f\n", engineWall, prototypeWall,
                Bench::ratio(engineWall, prototypeWall));
    std::printf("peak memory of the process: %.1f MiB\n", Bench::peakMiB());
    // Both sides saved the same bills, and current stock equals a rebuild from the bills after the
    // saves and after the rebuild.
    bool same = sameTwins(saved, timings->twins);
    for (const auto &[file, what] : {std::pair(saved, QStringLiteral("the stock the saves left")),
                                     std::pair(path, QStringLiteral("the stock the rebuild left"))}) {
        sqlite3 *db = nullptr;
        same = Bench::openPlainConnection(file, SQLITE_OPEN_READONLY, &db) == SQLITE_OK && Bench::currentStockSameCells(db, what)
            && same;
        sqlite3_close(db);
    }
    if (!same) {
        std::printf("the saves differ from the prototype's, or current stock from its plain rebuild\n");
        return 1;
    }
    return 0;
}
