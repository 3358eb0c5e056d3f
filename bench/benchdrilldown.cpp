// Times the drill-down detail list and the reading page cache on the synthetic account set:
//   dovrak_bench_drilldown [--lines N] [--items N] [--warehouses N] [--runs N] [--bills N] [--cache FOLDER]
// The set (by default 10,000 items in ten categories, 20 warehouses, 1,000,000 bill lines over 2024)
// is made once and kept in the cache folder; every run works on a fresh copy. Measured, in one run:
// - getDetail of one item over the year (target: within 1.5 times) and of a category (a tenth of the
//   items; target: within 1.3 times), each at the set's own decimals as the program reads them, beside
//   the fastest plain way to the same rows, the two taking turns going first: for one item the plain SQL
//   of the rows in the list's order read to the end on the SQLite C API, for a category the plain
//   reading (Plain::detailList, the rows made in the list's order, not laid out); once both are timed,
//   every cell of both lists, the total rows too, beside the plain reading of the same rows
//   (Plain::detailList) laid out as the list lays them out at the
//   decimals the reference reads from the set for itself, and the totals added up from them, each
//   difference printed (row, column, both values);
// - the year's movements summed by item and warehouse, on a connection with SQLite's default page
//   cache and on one with the reading cache of 64 MiB;
// - the save of 20-line bills through the bill engine with either cache, in alternating blocks.
// Prints one line per measurement; ends with 1 where a cell differs.

#include "bench/benchsupport.h"
#include "bench/benchtiming.h"
#include "bench/detailcells.h"
#include "bench/plaindetail.h"
#include "bench/programsettings.h"
#include "bench/sqlitetrace.h"
#include "bench/synthetic.h"
#include "bills/core/billengine.h"
#include "common/db/connection.h"
#include "common/db/dates.h"
#include "common/db/query.h"
#include "common/query/condition.h"
#include "common/report/detail.h"
#include "common/stock/billmovements.h"
#include "common/stock/readingconnection.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <optional>
#include <utility>

using namespace Dovrak;
using Dovrak::Bench::timed;

namespace {

const QString Connection = QStringLiteral("bench-drilldown");
constexpr int FirstItemId = 1000;
constexpr int FirstWarehouseId = 100;

// The bare SQL of the detail rows: the lines of the items whose code begins with `prefix`, through
// the item-code index, each with the names the list shows and the sending side of a transfer as a
// row of its own, in the list's order; every column of every row read on the SQLite C API.
bool bareDetail(const QSqlDatabase &db, const QString &prefix, const QDate &from, const QDate &to, qint64 *rows)
{
    // CROSS JOIN keeps SQLite to this order: the items by code first, then their lines through the item
    // index. Left to itself it starts from the year's bills by date (a thousand times slower for one item).
    const Query::Condition codes(QStringLiteral("i.fnumber >= ? COLLATE NOCASE AND i.fnumber < ? COLLATE NOCASE"),
                                 {prefix, Query::pastPrefix(prefix)});
    const QString sql =
        QStringLiteral(
            "SELECT a.finterid, a.fdate, a.fbillno, CASE WHEN m.sending = 1 THEN 10 ELSE a.ftrantype END AS ftype,"
            "       ifnull(t.fNewBillName, ''), ifnull(s.fname, ''), ifnull(g.fname, ''), i.fnumber, i.fname, i.fmodel,"
            "       ifnull(b.fmemory, ''), coalesce(u.fname, i.funit, ''), b.fqty, b.fprice, b.famount"
            "  FROM icitem AS i"
            "  CROSS JOIN icstockbillentry AS b ON b.fitemid = i.fitemid"
            "  CROSS JOIN icstockbill AS a ON a.finterid = b.finterid"
            "  CROSS JOIN (SELECT 0 AS sending UNION ALL SELECT 1) AS m ON m.sending = 0 OR a.ftrantype = 9"
            "  LEFT JOIN tblMaxBillNo AS t ON t.ftypeid = a.ftrantype AND m.sending = 0"
            "  LEFT JOIN tblStock AS s ON s.fitemid = CASE WHEN m.sending = 1 THEN a.fstockid2 ELSE a.fstockid1 END"
            "  LEFT JOIN tblGC AS g ON g.fitemid = a.fProjectId"
            "  LEFT JOIN tblMeasureUnit AS u ON u.fitemid = b.funitid"
            " WHERE %1 AND a.fcancellation = 0 AND a.ftrantype IN (1, 3, 5, 9) AND a.fdate >= ? AND a.fdate < ?"
            " ORDER BY a.fdate, ftype, a.fbillno, i.fnumber")
            .arg(codes.sql());
    QVariantList values = codes.values();
    values << Db::isoDate(from) << Db::dayAfter(to);
    *rows = Bench::plainSelect(db, sql, values);
    return *rows >= 0;
}

// The plain reading of getDetail's rows of `prefix` over the dates (Plain::detailList in the drill-down's
// order, the rows made and put in order, not laid out): the rows it made, or -1 where it failed.
qint64 plainDrillDown(const QSqlDatabase &db, const QString &prefix, const QDate &from, const QDate &to)
{
    Bench::Plain::DetailFigures figures;
    const bool read = Bench::Plain::detailList(Bench::sqliteHandle(db),
                                               {.from = Db::isoDate(from).toStdString(),
                                                .toExclusive = Db::dayAfter(to).toStdString(),
                                                .codePrefix = prefix.toStdString(),
                                                .byBillNumber = true},
                                               &figures);
    return read ? figures.rows : -1;
}

// Which reference getDetail is timed beside: for one item the plain SQL through the item-code and the
// item index (a few lines, found with a few steps of two indexes), for a category the plain reading
// (its names, bills and lines read once, the lines through the item index, held by id).
enum class DrillDownReference { Sql, PlainReading };

bool timeDrillDown(const QSqlDatabase &db, const Report::DetailSettings &settings, const QString &what, const QString &prefix,
                   int runs, double target, DrillDownReference reference)
{
    const QDate from(2024, 1, 1);
    const QDate to(2024, 12, 31);
    qint64 layerRows = 0;
    qint64 bareRows = 0;
    Bench::RunsBeside times;
    const bool ok = Bench::timeBeside(
        runs,
        [&](int) {
            return timed([&] {
                const Result<Report::Table> table = Report::getDetail(db, from, to, prefix, settings);
                if (!table)
                    std::fprintf(stderr, "getDetail: %s\n", qPrintable(table.error()));
                layerRows = table ? table->rowCount() : 0;
                return table.ok();
            });
        },
        [&] {
            return timed([&] {
                if (reference == DrillDownReference::Sql)
                    return bareDetail(db, prefix, from, to, &bareRows);
                bareRows = plainDrillDown(db, prefix, from, to);
                return bareRows >= 0;
            });
        },
        &times);
    if (!ok)
        return false;
    const QString referenceName = reference == DrillDownReference::Sql ? QStringLiteral("plain SQL")
                                                                       : QStringLiteral("plain reading");
    Bench::printRuns(QStringLiteral("getDetail, %1 (%2 rows + total)").arg(what).arg(layerRows - (layerRows > 0 ? 1 : 0)),
                     times.measured, 52);
    Bench::printRuns(QStringLiteral("%1, %2 (%3 rows)").arg(referenceName, what).arg(bareRows), times.reference, 52);
    Bench::printRatio(QStringLiteral("getDetail, %1").arg(what), Bench::median(times.measured), Bench::median(times.reference),
                      target);
    return true;
}

// Every row of getDetail of `prefix` over the year, with the program's `settings`, beside its plain
// reading's laid out as the list lays them out at the `decimals` the reference reads for itself, in the
// drill-down's order, the total row added up from them. True when every cell is the same.
bool drillDownSameCells(const QSqlDatabase &db, const Report::DetailSettings &settings, Bench::DetailDecimals decimals,
                        const QString &what, const QString &prefix)
{
    const QDate from(2024, 1, 1);
    const QDate to(2024, 12, 31);
    const Result<Report::Table> table = Report::getDetail(db, from, to, prefix, settings);
    if (!table) {
        std::fprintf(stderr, "getDetail: %s\n", qPrintable(table.error()));
        return false;
    }
    return Bench::detailSameCells(QStringLiteral("getDetail, %1").arg(what), *table, Bench::sqliteHandle(db),
                                  {.from = Db::isoDate(from).toStdString(),
                                   .toExclusive = Db::dayAfter(to).toStdString(),
                                   .codePrefix = prefix.toStdString(),
                                   .byBillNumber = true},
                                  decimals);
}

// Sums the year's movements twice on a new connection, with SQLite's default page cache and with the
// reading cache in turn: once for every item (one pass over the lines) and once for a category (the
// lines of each item through the item index).
bool timeSummaries(const QString &path, const QString &what, const Stock::ItemSelection &items, int runs)
{
    Stock::MovementQuery year;
    year.items = items;
    year.from = QDate(2024, 1, 1);
    year.to = QDate(2024, 12, 31);
    QList<double> plain;
    QList<double> cached;
    qint64 groups = 0;
    for (int run = -1; run < runs; ++run) {
        // The two caches take turns going first.
        for (const bool reading : {run % 2 != 0, run % 2 == 0}) {
            double ms = -1;
            {
                const Result<QSqlDatabase> db = reading ? Stock::openReadingConnection(path, Connection)
                                                        : Db::openAccountSet(path, Connection);
                if (!db) {
                    std::fprintf(stderr, "%s\n", qPrintable(db.error()));
                    return false;
                }
                // The first pass fills the cache the second one reads: a report run again, or the
                // movements after the opening stock of the same items.
                ms = timed([&] {
                    for (int pass = 0; pass < 2; ++pass) {
                        const Result<Stock::PlaceTotals> sums = Stock::sumMovements(*db, year);
                        if (!sums)
                            return false;
                        groups = sums->size();
                    }
                    return true;
                });
            }
            Db::closeConnection(Connection);
            if (ms < 0)
                return false;
            if (run >= 0)
                (reading ? cached : plain).append(ms);
        }
    }
    Bench::printRuns(QStringLiteral("%1 summed twice, default page cache").arg(what), plain, 52);
    Bench::printRuns(QStringLiteral("%1 summed twice, 64 MiB page cache").arg(what), cached, 52);
    Bench::printReference(QStringLiteral("the sums with the reading cache, %1 (%2 item-warehouse groups)").arg(what).arg(groups),
                          QStringLiteral("the same sums on a connection with SQLite's default page cache, the two taking turns "
                                         "(a comparison of two caches, not a floor)"));
    Bench::printRatio(QStringLiteral("%1, 64 MiB cache to the default").arg(what), Bench::median(cached), Bench::median(plain));
    return true;
}

Bills::BillDraft plannedBill(QRandomGenerator &random, int round, const Bench::SyntheticSize &size)
{
    const int types[] = {1, 3, 5, 9};
    Bills::BillDraft draft;
    draft.billType = types[round % 4];
    draft.date = QDate(2024, 12, 30);
    const int stock1 = FirstWarehouseId + int(random.bounded(size.warehouses));
    const int stock2 = draft.billType == 9 ? FirstWarehouseId + int(random.bounded(size.warehouses)) : 0;
    draft.headerFields = {{QStringLiteral("fstockid1"), stock1}, {QStringLiteral("fstockid2"), stock2}};
    draft.lineColumns = {QStringLiteral("fitemid"), QStringLiteral("fqty"), QStringLiteral("fprice"), QStringLiteral("famount")};
    for (int i = 0; i < 20; ++i) {
        const int item = FirstItemId + int(random.bounded(size.items));
        const double qty = 1 + random.bounded(20);
        draft.lines.append({0, {item, qty, 10.0, qty * 10.0}});
    }
    return draft;
}

// Saves on one connection in alternating blocks, with SQLite's default page cache and with the reading
// cache; the first bills of each block are not counted (the cache has just changed).
bool timeSaves(const QString &path, const Bench::SyntheticSize &size, int bills)
{
    const Result<QSqlDatabase> db = Db::openAccountSet(path, Connection);
    if (!db) {
        std::fprintf(stderr, "%s\n", qPrintable(db.error()));
        return false;
    }
    const Result<QVariant> defaultCache = Db::scalar(*db, QStringLiteral("PRAGMA cache_size"));
    Bills::BillEngine engine(*db);
    Bills::SaveOptions options;
    options.operatorId = 1;
    options.year = 2024;
    options.period = 12;
    const auto keep = [](const Bills::NegativeStockWarning &) { return true; };
    QRandomGenerator random(11);
    QList<double> plain;
    QList<double> cached;
    const int blocks = 6;
    const int warmUp = 5;
    const int perBlock = qMax(warmUp + 2, bills / blocks);
    int round = 0;
    for (int block = 0; block < blocks; ++block) {
        const bool reading = block % 2 == 1;
        const QString pragma = reading
            ? QStringLiteral("PRAGMA cache_size = -%1").arg(Stock::ReadingCacheKiB)
            : QStringLiteral("PRAGMA cache_size = %1").arg(defaultCache ? defaultCache->toInt() : -2000);
        if (!Db::execute(*db, pragma)) {
            std::fprintf(stderr, "cannot set the cache\n");
            return false;
        }
        for (int i = 0; i < perBlock; ++i) {
            const Bills::BillDraft draft = plannedBill(random, round++, size);
            QString error;
            const double ms = timed([&] {
                const Result<Bills::SavedBill> saved = engine.insertBill(draft, options, keep);
                if (!saved)
                    error = saved.error();
                return saved.ok();
            });
            if (ms < 0) {
                std::fprintf(stderr, "save: %s\n", qPrintable(error));
                return false;
            }
            if (i >= warmUp)
                (reading ? cached : plain).append(ms);
        }
    }
    Bench::printRuns(QStringLiteral("engine save, 20 lines, default page cache"), plain, 52);
    Bench::printRuns(QStringLiteral("engine save, 20 lines, 64 MiB page cache"), cached, 52);
    Bench::printReference(QStringLiteral("the saves with the reading cache"),
                          QStringLiteral("the same saves on the same connection with SQLite's default page cache, in alternating "
                                         "blocks (a comparison of two caches, not a floor)"));
    Bench::printRatio(QStringLiteral("saves, 64 MiB cache to the default"), Bench::median(cached), Bench::median(plain));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each line as it is measured, also into a file
    QCommandLineParser parser;
    parser.addHelpOption();
    const Bench::SyntheticOptions options(QStringLiteral("7"));
    const QCommandLineOption billsOption(QStringLiteral("bills"), QStringLiteral("bills saved in all"), QStringLiteral("n"),
                                         QStringLiteral("240"));
    const QCommandLineOption drillDownOnlyOption(QStringLiteral("drilldown-only"), QStringLiteral("time the drill-down alone"));
    parser.addOptions(
        {options.lines, options.items, options.warehouses, options.runs, billsOption, options.cache, drillDownOnlyOption});
    parser.process(app);
    const Bench::SyntheticSize size = options.size(parser);
    const int runs = options.runCount(parser);

    QTemporaryDir scratch;
    const Result<QString> copied = Bench::freshSyntheticCopy(parser.value(options.cache), size, scratch.path());
    if (!copied) {
        std::fprintf(stderr, "%s\n", qPrintable(copied.error()));
        return 1;
    }
    const QString path = *copied;

    Bench::printReference(QStringLiteral("getDetail"),
                          QStringLiteral("of one item, the plain SQL on the SQLite C API of the same rows with the names "
                                         "the list shows, items first by the item-code index, in the list's order (date, type, "
                                         "bill number, code); of a category, the plain reading of the same rows "
                                         "(Plain::detailList: the names once into tables by id, the category's lines through "
                                         "the item index item by item, their bills read once, the rows sorted in memory); "
                                         "the two take turns going first"));
    bool same = true;
    bool ok = Bench::onReadingConnection(path, Connection, [&](const QSqlDatabase &db) {
        const std::optional<Report::DetailSettings> settings = Bench::programDetailSettings(db);
        const std::optional<Bench::StoredSetSettings> stored = Bench::storedSetSettings(Bench::sqliteHandle(db));
        if (!settings || !stored)
            return false;
        std::printf("the set's decimals: quantities %d, prices %d\n", settings->quantityDecimals, settings->priceDecimals);
        // Item 1 of category 01, whose price is a half of a cent (5.125: its total row's price is a tie
        // the program's rounding takes to even), and category 03 (the synthetic set's codes are
        // "cc.nnnnn").
        const QString item = QStringLiteral("one item over the year");
        const QString category = QStringLiteral("a category (a tenth of the items) over the year");
        const bool timedOk = timeDrillDown(db, *settings, item, QStringLiteral("01.00001"), runs * 3, 1.5,
                                           DrillDownReference::Sql)
            && timeDrillDown(db, *settings, category, QStringLiteral("03"), runs, 1.3, DrillDownReference::PlainReading);
        // Once both are timed, every cell of both lists.
        same = timedOk && drillDownSameCells(db, *settings, stored->decimals, item, QStringLiteral("01.00001"));
        same = timedOk && drillDownSameCells(db, *settings, stored->decimals, category, QStringLiteral("03")) && same;
        return timedOk;
    });
    if (!parser.isSet(drillDownOnlyOption))
        ok = ok && timeSummaries(path, QStringLiteral("year, every item"), {}, runs)
            && timeSummaries(path, QStringLiteral("year, a category"), {.prefix = QStringLiteral("03")}, runs)
            && timeSaves(path, size, parser.value(billsOption).toInt());
    Db::closeConnection(Connection);
    Bench::printPeakMemory();
    if (!same)
        std::printf("a detail list's cells differ from its plain reading's\n");
    return ok && same ? 0 : 1;
}
