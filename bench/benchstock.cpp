// Times the bill save on a synthetic account set shaped like a business after some years:
//   dovrak_bench_stock [--lines N] [--items N] [--warehouses N] [--bills N] [--cache FOLDER]
//                      [--synchronous off|normal|full]
// The set (by default 10,000 items, 20 warehouses, 1,000,000 bill lines) is made once and kept in
// the cache folder (default: the system's cache folder); every run works on a fresh copy. Measured:
// the rebuild of current stock (three times, each beside the fastest plain way to do its work and a
// flat GROUP BY that writes a row per item and warehouse, its memory in a process of its own; with
// --lines above 1,000,000 also on the default set, and the growth), and the save of 20-line bills of
// each kind through the bill engine
// (number, lines, posting, zero-row clean-up, negative-stock check, commit) beside a plain prototype
// of the same statements on the SQLite C API in the same run. Both sides work on the connection as
// the program opens an account set; --synchronous sets that pragma on both, to tell the engine's own
// work apart from the wait for the disk at every commit. Prints one line per measurement.

#include "bench/benchsupport.h"
#include "bench/benchtiming.h"
#include "bench/rebuildprototype.h"
#include "bench/saveprototype.h"
#include "bench/synthetic.h"
#include "bills/core/billengine.h"
#include "bills/core/billkind.h"
#include "common/db/connection.h"
#include "common/db/query.h"
#include "common/stock/stockrebuild.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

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
// transfer) with 20 lines of items spread over the whole set.
struct PlannedBill
{
    int type = 0;
    int stock1 = 0;
    int stock2 = 0;
    QList<Bench::PrototypeLine> lines;
};

QList<PlannedBill> planBills(int count, const Bench::SyntheticSize &size, quint32 seed)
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
        bills.append(bill);
    }
    return bills;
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
    std::printf("rebuild: median %.1f ms, peak %.0f MiB alone (%.0f before); ratio %.2f to the plain rebuild,"
                " %.2f to the flat GROUP BY (target <= 1.2)\n",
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

// The two sides save their bills in alternating blocks on one account set, so that neither gains
// from running second (a warmer cache, a larger file); the first bills of a block are not counted,
// since the other side's commits have just emptied this side's page cache.
struct Timings
{
    QHash<int, QList<double>> engine;
    QHash<int, QList<double>> prototype;
};

std::optional<Timings> timeSaves(const QSqlDatabase &db, const QString &path, const QString &synchronous,
                                 const QList<PlannedBill> &bills, int blocks, int warmUp)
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
    const qsizetype blockSize = bills.size() / blocks;
    for (int block = 0; block < blocks; ++block) {
        const QList<PlannedBill> slice = bills.mid(block * blockSize, blockSize);
        for (qsizetype i = 0; i < slice.size(); ++i) {
            const Bills::BillDraft draft = draftOf(slice.at(i));
            QElapsedTimer timer;
            timer.start();
            const Result<Bills::SavedBill> saved = engine.insertBill(draft, options, keep);
            const double elapsed = timer.nsecsElapsed() / 1e6;
            if (!saved.ok()) {
                std::fprintf(stderr, "engine save: %s\n", qPrintable(saved.error()));
                return std::nullopt;
            }
            if (i >= warmUp)
                timings.engine[slice.at(i).type].append(elapsed);
        }
        // The prototype saves the same bills again (new ids and numbers).
        for (qsizetype i = 0; i < slice.size(); ++i) {
            const PlannedBill &bill = slice.at(i);
            QElapsedTimer timer;
            timer.start();
            const bool saved = prototype.saveBill(bill.type, bill.stock1, bill.stock2, bill.lines, &error);
            const double elapsed = timer.nsecsElapsed() / 1e6;
            if (!saved) {
                std::fprintf(stderr, "prototype save: %s\n", qPrintable(error));
                return std::nullopt;
            }
            if (i >= warmUp)
                timings.prototype[bill.type].append(elapsed);
        }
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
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
        timings = timeSaves(*db, path, synchronous, planBills(billCount + blocks * warmUp, size, 7), blocks, warmUp);
    }
    Db::closeConnection(Connection);
    if (!timings)
        return 1;
    // The rebuild last, so that the saves meet the set as it was made.
    if (!timeRebuild(path, parser.value(options.cache), size))
        return 1;

    const QHash<int, QList<double>> &engineTimes = timings->engine;
    const QHash<int, QList<double>> *prototypeTimes = &timings->prototype;
    for (const Bills::BillKind &kind : Bills::billKinds()) {
        report(QStringLiteral("engine save, 20 lines, %1 (%2)").arg(kind.type).arg(kind.defaultName),
               engineTimes.value(kind.type));
        report(QStringLiteral("prototype save, 20 lines, %1 (%2)").arg(kind.type).arg(kind.defaultName),
               prototypeTimes->value(kind.type));
    }
    const double engineMedian = Bench::median(all(engineTimes));
    const double prototypeMedian = Bench::median(all(*prototypeTimes));
    report(QStringLiteral("engine save, 20 lines, every kind"), all(engineTimes));
    report(QStringLiteral("prototype save, 20 lines, every kind"), all(*prototypeTimes));
    std::printf("median per bill: engine %.3f ms (target <= 2 ms), prototype %.3f ms, ratio %.2f (target <= 3)\n", engineMedian,
                prototypeMedian, Bench::ratio(engineMedian, prototypeMedian));
    return 0;
}
