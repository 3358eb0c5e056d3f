// Times the two cost runs on the synthetic account set, each beside the fastest plain way to do the
// same work (fifoprototype.h):
//   dovrak_bench_costruns [--lines N] [--items N] [--warehouses N] [--runs N] [--cache FOLDER]
// The set (by default 10,000 items, 20 warehouses, 1,000,000 bill lines over 2024) is made once and
// kept in the cache folder, with a copy whose receipts vary in price (so that the runs change what
// they price); every run and every reference works on a fresh copy of that, in turn. Measured, each
// with the median of the runs, the peak memory while it ran and the ratio to its reference:
// - the weighted-average run of June (target <= 2 s);
// - the first-in-first-out run over every item issued in the year (target <= 5 s, and within 1.15 times
//   its prototype; where that is missed, the split of both sides' time until every item is priced and
//   after).
// The memory of each is measured once more in a process of its own that does only that (--memory-of,
// --set: how this program runs itself for it). What the last run of each leaves — every bill line's
// price, amount and mark of where its price came from, every bill's change stamp, every row of current
// stock, kept or removed by the references' rule of a stock row (plainstockrule.h) — is set beside
// what its reference leaves, both read in order a row at a time and set side by side by their keys (a
// row one side lacks is one row that differs), each figure of both written at the decimals the set shows it with (the
// reference's own knowledge of them, not the program's formats; two figures are one only where they
// show the same text, the receipts' prices varied in sixty-fourths so that sums stay exact in any
// order), each difference printed (the line or row, the column, both values), to show that run and
// reference did the same work; the program ends with 1 where one differs. With --lines
// above 1,000,000 both are measured on the set of 1,000,000 lines as well and the growth of time and
// memory is printed (time target <= 4.5 for four times the lines). Last, the peak memory of the process.

#include "bench/benchsupport.h"
#include "bench/benchtiming.h"
#include "bench/cellcomparison.h"
#include "bench/fifoprototype.h"
#include "bench/plainreading.h"
#include "bench/synthetic.h"
#include "common/db/connection.h"
#include "common/db/query.h"
#include "common/db/systeminfo.h"
#include "common/report/table.h"
#include "common/stock/stockrebuild.h"
#include "main/core/costing/averagerun.h"
#include "main/core/costing/fiforun.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <tuple>

using namespace Dovrak;

namespace {

const QString Connection = QStringLiteral("bench-costruns");
const Costing::DateRange June{QDate(2024, 6, 1), QDate(2024, 6, 30)};
const Costing::DateRange Year{QDate(2024, 1, 1), QDate(2024, 12, 31)};

bool failed(const QString &what, const QString &why)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(what), qPrintable(why));
    return false;
}

// The synthetic set prices every receipt of an item alike, so both runs would find the prices the
// lines already hold. This copy varies the receipts' prices by bill (75 % to 125 %, in sixty-fourths, so
// that the prices and amounts stay as exact in binary as the set's) and rebuilds current stock to match,
// so that the runs change what they price, as they do on a real set. Made once, kept beside the set.
Result<QString> variedPriceSet(const QString &source)
{
    const QString path = source.chopped(3) + QStringLiteral("-varied-receipts.kx");
    if (QFile::exists(path))
        return path;
    const Status made = Bench::makeSetFrom(source, path, [](const QSqlDatabase &db) -> Status {
        const Status varied = Db::execute(
            db,
            QStringLiteral("UPDATE icstockbillentry SET fprice = fprice * (0.75 + (finterid % 33) / 64.0),"
                           " famount = fqty * fprice * (0.75 + (finterid % 33) / 64.0)"
                           " WHERE finterid IN (SELECT finterid FROM icstockbill WHERE ftrantype = 1)"));
        return varied ? Stock::rebuildTimeStock(db) : varied;
    });
    if (!made)
        return Result<QString>::failure(made.error());
    return path;
}

// One side of a measurement: the time of each run, the copy its last run worked on (what it left), and
// the memory of one run in a process of its own (Bench::peakAlone); for first in, first out also the
// time of each run until every item was priced (the batches of prices written on the way).
struct Side
{
    QList<double> ms;
    QList<double> pricedMs;
    QString left;
    Bench::AlonePeak memory;

    double median() const { return Bench::median(ms); }
};

// A fresh copy of `source` in `folder` (any copy there before, and its log, removed). Its path.
std::optional<QString> freshCopy(const QString &source, const QTemporaryDir &folder, const QString &name)
{
    const QString path = folder.filePath(name);
    if (const Status copied = Bench::copyAccountSet(source, path); !copied) {
        failed(QStringLiteral("copy"), copied.error());
        return std::nullopt;
    }
    return path;
}

// Runs `work` on a fresh copy of `source`; its time is added to `side`. The last run works on a copy
// of its own, `lastName`, kept with what it left.
bool measureOnCopy(const QString &source, const QTemporaryDir &folder, const std::function<bool(const QString &path)> &work,
                   Side &side, const QString &lastName, bool last)
{
    const std::optional<QString> path = freshCopy(source, folder, last ? lastName : QStringLiteral("run.kx"));
    if (!path)
        return false;
    const double ms = Bench::timed([&] { return work(*path); });
    if (ms < 0)
        return false;
    side.ms.append(ms);
    if (last)
        side.left = *path;
    return true;
}

// The memory of the measurement `what` alone: this program run again on a fresh copy of `source`.
bool measureAlone(const QString &source, const QTemporaryDir &folder, const QString &what, Side &side)
{
    const std::optional<QString> path = freshCopy(source, folder, QStringLiteral("alone.kx"));
    if (!path)
        return false;
    side.memory = Bench::peakAlone(what, *path);
    return side.memory.ok();
}

// Runs `work` on a connection to `path` opened as the program opens an account set.
bool onProgramConnection(const QString &path, const std::function<bool(const QSqlDatabase &)> &work)
{
    bool ok = false;
    {
        Db::Connection connection(Connection);
        connection.setConnectionString(path);
        const Status opened = connection.open();
        ok = opened ? work(connection.database()) : failed(QStringLiteral("open"), opened.error());
        connection.close();
    }
    return ok;
}

bool averageRun(const QSqlDatabase &db)
{
    const Status done = Costing::calcAverageOutPrice(db, June);
    return done ? true : failed(QStringLiteral("weighted average"), done.error());
}

bool averageReference(const QString &path)
{
    Bench::AveragePrototype prototype;
    QString error;
    if (prototype.open(path, &error) && prototype.run(June.start, June.end, &error))
        return true;
    return failed(QStringLiteral("weighted-average reference"), error);
}

// What a first-in-first-out run did: the items it was asked for, and the milliseconds from the start
// of the listing of the items until the last of them was priced.
struct FifoFigures
{
    int items = 0;
    double pricedMs = 0;
};

// The first-in-first-out run over every item issued in the year, as the run's window asks for it.
bool fifoRun(const QSqlDatabase &db, FifoFigures *figures)
{
    QElapsedTimer started;
    started.start();
    const Result<QList<Costing::IssuedItem>> issued = Costing::issuedItems(db, Year);
    if (!issued)
        return failed(QStringLiteral("issued items"), issued.error());
    Costing::FifoRunRequest request{{}, Year, 1};
    for (const Costing::IssuedItem &item : *issued)
        request.itemIds.append(item.itemId);
    figures->items = int(request.itemIds.size());
    const Result<Costing::FifoRunResult> run = Costing::runFifo(db, request, [&](const Costing::FifoStep &step) {
        if (step.phase == Costing::FifoStep::Phase::Pricing)
            figures->pricedMs = started.nsecsElapsed() / 1e6;
    });
    return run ? true : failed(QStringLiteral("first in, first out"), run.error());
}

bool fifoReference(const QString &path, Bench::FifoPrototype::Outcome *outcome)
{
    Bench::FifoPrototype prototype;
    QString error;
    if (prototype.open(path, &error)
        && prototype.run(Year.start.toString(Qt::ISODate), Year.end.toString(Qt::ISODate), 1, outcome, &error))
        return true;
    return failed(QStringLiteral("first-in-first-out reference"), error);
}

// The ratio to its prototype the first-in-first-out run keeps within.
constexpr double FifoRatioTarget = 1.15;

// The names of the measurements done alone for their memory.
const QString AverageRunName = QStringLiteral("average-run");
const QString AverageReferenceName = QStringLiteral("average-reference");
const QString FifoRunName = QStringLiteral("fifo-run");
const QString FifoReferenceName = QStringLiteral("fifo-reference");

// One measurement alone, in the process that peakAlone started.
bool measurementAlone(const QSqlDatabase &db, const QString &what)
{
    FifoFigures figures;
    Bench::FifoPrototype::Outcome outcome;
    if (what == AverageRunName)
        return averageRun(db);
    if (what == AverageReferenceName)
        return averageReference(db.databaseName());
    if (what == FifoRunName)
        return fifoRun(db, &figures);
    if (what == FifoReferenceName)
        return fifoReference(db.databaseName(), &outcome);
    return failed(QStringLiteral("measurement"), QStringLiteral("no measurement named ") + what);
}

// A run and its reference measured in turn on the same set.
struct Measurement
{
    Side run;
    Side reference;
};

// One line for a run beside its reference, with the run's target in time and, where it has one, the
// target of its ratio; where that is missed, the split of both sides' time: until every item was
// priced, and the rest.
void printMeasurement(const QString &what, const Measurement &measured, double targetMs, double ratioTarget = 0)
{
    const double ratio = Bench::ratio(measured.run.median(), measured.reference.median());
    std::printf("%-40s run %9.1f ms (target <= %.0f ms), peak %5.0f MiB; reference %9.1f ms, peak %5.0f MiB; ratio %.2f",
                qPrintable(what), measured.run.median(), targetMs, measured.run.memory.peakMiB, measured.reference.median(),
                measured.reference.memory.peakMiB, ratio);
    if (ratioTarget > 0)
        std::printf(" (target <= %.2f)", ratioTarget);
    std::printf("\n");
    if (ratioTarget > 0 && ratio > ratioTarget && !measured.run.pricedMs.isEmpty() && !measured.reference.pricedMs.isEmpty()) {
        const double runPriced = Bench::median(measured.run.pricedMs);
        const double referencePriced = Bench::median(measured.reference.pricedMs);
        std::printf("  split, as the target is missed: until every item is priced (with the batches written on the way) run %.1f"
                    " ms, reference %.1f ms, ratio %.2f; the rest (the last batch, the work rows, empty rows removed, the"
                    " commit) run %.1f ms, reference %.1f ms\n",
                    runPriced, referencePriced, Bench::ratio(runPriced, referencePriced), measured.run.median() - runPriced,
                    measured.reference.median() - referencePriced);
    }
    std::printf("  peak memory of each alone, in a process of its own that held %.0f MiB before it ran\n",
                measured.run.memory.beforeMiB);
}

// What a run left on the copy at `path`, read in order a row at a time: every bill line's price and
// amount by bill and line, every line's mark of where its price came from, every bill's change stamp,
// then every row of current stock by item and warehouse, each led by its kind and its key.
class LeftRows
{
public:
    explicit LeftRows(const QString &path)
    {
        if (Bench::openPlainConnection(path, SQLITE_OPEN_READONLY, &m_db) != SQLITE_OK)
            m_failed = true;
    }
    ~LeftRows() { sqlite3_close(m_db); }
    LeftRows(const LeftRows &) = delete;
    LeftRows &operator=(const LeftRows &) = delete;

    // The next row into `row`; false at the end, or where a statement failed (failed() says so).
    bool next(Bench::ShownRow *row)
    {
        static const char *const Statements[] = {
            "SELECT 'line', finterid, fentryid, fprice, famount FROM icstockbillentry ORDER BY finterid, fentryid",
            "SELECT 'kept', finterid, fentryid, fPriceKept, 0 FROM icstockbillentry ORDER BY finterid, fentryid",
            "SELECT 'stamp', finterid, 0, fChangeStamp, 0 FROM icstockbill ORDER BY finterid",
            "SELECT 'stock', fitemid, fstockid, fqty, famount FROM tblTimeStock ORDER BY fitemid, fstockid"};
        while (!m_failed && m_statement < std::size(Statements)) {
            if (!m_rows)
                m_rows = std::make_unique<Bench::Plain::Statement>(m_db, Statements[m_statement]);
            if (m_rows->next()) {
                row->cells = {Bench::textCell(m_rows->text(0)), cellOf(1), cellOf(2), cellOf(3), cellOf(4)};
                m_key = {m_statement, m_rows->integer(1), m_rows->integer(2)};
                return true;
            }
            m_failed = !m_rows->finished();
            m_rows.reset();
            ++m_statement;
        }
        return false;
    }
    bool failed() const { return m_failed; }
    sqlite3 *handle() const { return m_db; }
    // The row's kind (its statement) and its key, in the order the rows come.
    using Key = std::tuple<size_t, sqlite3_int64, sqlite3_int64>;
    const Key &key() const { return m_key; }

private:
    Bench::Cell cellOf(int column) const
    {
        return sqlite3_column_type(m_rows->handle(), column) == SQLITE_NULL ? Bench::Cell() : Bench::Cell(m_rows->number(column));
    }

    sqlite3 *m_db = nullptr;
    std::unique_ptr<Bench::Plain::Statement> m_rows;
    size_t m_statement = 0;
    Key m_key{};
    bool m_failed = false;
};

// The decimals the account set on `db` keeps in `row` (those its windows show quantities or prices
// with; 0 where it keeps none).
int shownDecimalsOfSet(sqlite3 *db, const Db::SystemInfo::Row &row)
{
    Bench::Plain::Statement value(db, "SELECT fvalue FROM tblSystemInfo WHERE ftypeid = ?");
    return value.bind(1, sqlite3_int64(row.id)) && value.next() ? int(value.integer(0)) : 0;
}

// Every line's price, amount and mark, every bill's stamp and every row of current stock the last run
// left beside what its reference left, read side by side by their keys; each price and quantity
// written at the decimals the set shows them with, each amount at the cent. True when every cell is the
// same.
bool sameLeft(const QString &what, const Measurement &measured)
{
    LeftRows run(measured.run.left);
    LeftRows reference(measured.reference.left);
    // The windows show a quantity to the set's quantity decimals, a price to its price decimals or to
    // the cent where it keeps none, and an amount to the cent. Column 3 holds a line's price or a stock
    // row's quantity: the finer of the two.
    constexpr int CentDecimals = 2;
    const int setPriceDecimals = shownDecimalsOfSet(run.handle(), Db::SystemInfo::PriceDecimals);
    const int priceDecimals = setPriceDecimals > 0 ? setPriceDecimals : CentDecimals;
    const int qtyDecimals = std::max(0, shownDecimalsOfSet(run.handle(), Db::SystemInfo::QuantityDecimals));
    Bench::RowComparison comparison(
        {.what = what, .keyColumns = 3},
        {std::nullopt, std::nullopt, std::nullopt, std::max(priceDecimals, qtyDecimals), CentDecimals});
    Bench::ShownRow left{Report::RowKind::Data};
    Bench::ShownRow referenced{Report::RowKind::Data};
    qint64 runRows = 0;
    qint64 referenceRows = 0;
    qint64 place = 0;
    // Side by side by their keys: a row one side lacks is one row that differs, the rows after it are
    // set beside their own.
    bool fromRun = run.next(&left);
    bool fromReference = reference.next(&referenced);
    while (fromRun || fromReference) {
        const bool both = fromRun && fromReference && run.key() == reference.key();
        const bool runFirst = fromRun && (!fromReference || run.key() < reference.key());
        comparison.compare(++place, both || runFirst ? &left : nullptr, both || !runFirst ? &referenced : nullptr);
        if (both || runFirst) {
            ++runRows;
            fromRun = run.next(&left);
        }
        if (both || !runFirst) {
            ++referenceRows;
            fromReference = reference.next(&referenced);
        }
    }
    if (run.failed() || reference.failed())
        return failed(what, QStringLiteral("what a run left could not be read"));
    return comparison.finish(runRows, referenceRows);
}

struct CostRunFigures
{
    Measurement average;
    Measurement fifo;
    bool same = true; // every run left what its reference left
};

// Both runs and their references on the varied set of `size`, `runs` times each, in turn.
std::optional<CostRunFigures> measureCostRuns(const QString &cacheFolder, const Bench::SyntheticSize &size, int runs)
{
    const Result<QString> synthetic = Bench::readySyntheticSet(cacheFolder, size);
    const Result<QString> source = synthetic ? variedPriceSet(*synthetic) : synthetic;
    if (!source) {
        failed(QStringLiteral("synthetic set"), source.error());
        return std::nullopt;
    }
    QTemporaryDir folder;
    CostRunFigures figures;
    FifoFigures fifo;
    Bench::FifoPrototype::Outcome outcome;
    for (int run = 0; run < runs; ++run) {
        const bool last = run + 1 == runs;
        const bool ok = measureOnCopy(
                            *source, folder, [](const QString &path) { return onProgramConnection(path, averageRun); },
                            figures.average.run, QStringLiteral("average-run.kx"), last)
            && measureOnCopy(*source, folder, averageReference, figures.average.reference, QStringLiteral("average-reference.kx"),
                             last)
            && measureOnCopy(
                            *source, folder,
                            [&](const QString &path) {
                                return onProgramConnection(path, [&](const QSqlDatabase &db) { return fifoRun(db, &fifo); });
                            },
                            figures.fifo.run, QStringLiteral("fifo-run.kx"), last)
            && measureOnCopy(
                            *source, folder, [&](const QString &path) { return fifoReference(path, &outcome); },
                            figures.fifo.reference, QStringLiteral("fifo-reference.kx"), last);
        if (!ok)
            return std::nullopt;
        figures.fifo.run.pricedMs.append(fifo.pricedMs);
        figures.fifo.reference.pricedMs.append(outcome.pricedMs);
    }
    const bool alone = measureAlone(*source, folder, AverageRunName, figures.average.run)
        && measureAlone(*source, folder, AverageReferenceName, figures.average.reference)
        && measureAlone(*source, folder, FifoRunName, figures.fifo.run)
        && measureAlone(*source, folder, FifoReferenceName, figures.fifo.reference);
    if (!alone)
        return std::nullopt;
    std::printf("%lld lines, %d runs each, medians:\n", size.lines, runs);
    std::printf(
        "  reference of the weighted average: the C API in one transaction: each item's pool summed in a table by item id in one"
        " pass over the opening rows and lines, June's issue lines priced by key in key order, the amount changes"
        " posted, empty rows removed\n");
    printMeasurement(QStringLiteral("weighted average, June"), figures.average, 2000);
    std::printf("  reference of first in, first out: the C API in one transaction: the bills read once into a table by id,"
                " openings and lines read in item order through the covering index, one item at a time, prices written"
                " in batches of 262,144 in key order with their stock changes\n");
    printMeasurement(QStringLiteral("first in, first out, year (%1 items)").arg(fifo.items), figures.fifo, 5000, FifoRatioTarget);
    figures.same = sameLeft(QStringLiteral("what the weighted average of June leaves"), figures.average);
    figures.same = sameLeft(QStringLiteral("what first in, first out of the year leaves"), figures.fifo) && figures.same;
    std::printf("  reference priced %d items, %d failed\n", outcome.priced, outcome.failed);
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const Bench::SyntheticOptions options(QStringLiteral("3"));
    const Bench::AloneOptions aloneOptions;
    Bench::readCommandLine(parser, app, options.all() + aloneOptions.all());
    if (aloneOptions.asked(parser))
        return Bench::runAlone(parser, aloneOptions, Connection, measurementAlone);
    const Bench::SyntheticSize size = options.size(parser);
    const int runs = options.runCount(parser);
    const QString cache = parser.value(options.cache);

    std::optional<CostRunFigures> base;
    Bench::SyntheticSize baseSize = size;
    baseSize.lines = Bench::SyntheticSize().lines;
    if (size.lines > baseSize.lines) {
        base = measureCostRuns(cache, baseSize, runs);
        if (!base)
            return 1;
    }
    const std::optional<CostRunFigures> figures = measureCostRuns(cache, size, runs);
    if (!figures)
        return 1;
    if (base) {
        Bench::printGrowth(QStringLiteral("weighted average, June"), baseSize.lines, base->average.run.median(),
                           base->average.run.memory.peakMiB, size.lines, figures->average.run.median(),
                           figures->average.run.memory.peakMiB);
        Bench::printGrowth(QStringLiteral("first in, first out, year"), baseSize.lines, base->fifo.run.median(),
                           base->fifo.run.memory.peakMiB, size.lines, figures->fifo.run.median(),
                           figures->fifo.run.memory.peakMiB);
    }
    std::printf("peak memory of the process: %.0f MiB\n", Bench::peakMiB());
    if (!figures->same || (base && !base->same)) {
        std::printf("a run left other prices, amounts or stock than its reference\n");
        return 1;
    }
    return 0;
}
