// Times the two cost runs on the synthetic account set:
//   dovrak_bench_costruns [--lines N] [--items N] [--warehouses N] [--cache FOLDER]
// The set (by default 10,000 items, 20 warehouses, 1,000,000 bill lines over 2024) is made once and
// kept in the cache folder, with a copy whose receipts vary in price (so that the runs change what
// they price); each run works on a fresh copy of that. Measured, in one run:
// - the weighted-average run of one month (target <= 2 s) beside the bare SQL of the same result: the
//   pool as one grouped SELECT, the month's issue lines updated by their key, the rebuild;
// - the first-in-first-out run over every issued item of the year (target <= 5 s) beside a plain
//   prototype on the SQLite C API doing the same reads, walk and writes (fifoprototype.h); what each
//   leaves is printed summed, to show they did the same work.
// Prints one line per measurement and the ratios.

#include "bench/benchtiming.h"
#include "bench/fifoprototype.h"
#include "bench/synthetic.h"
#include "common/db/connection.h"
#include "common/db/query.h"
#include "common/db/transaction.h"
#include "common/stock/stockrebuild.h"
#include "main/core/costing/averagerun.h"
#include "main/core/costing/fiforun.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using namespace Dovrak;
using Dovrak::Bench::timed;

namespace {

const QString Connection = QStringLiteral("bench-costruns");

bool failed(const QString &what, const QString &why)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(what), qPrintable(why));
    return false;
}

// The weighted-average month as bare SQL: one grouped pool, the month's issue lines by key, the rebuild.
bool bareAverage(const QSqlDatabase &db, const QString &from, const QString &to)
{
    return Db::inTransaction(
               db,
               [&]() -> Status {
                   QSqlQuery pool(db);
                   pool.setForwardOnly(true);
                   if (!pool.exec(QStringLiteral("SELECT b.fitemid, sum(CASE WHEN a.ftrantype = 3 THEN -b.fqty ELSE b.fqty END),"
                                                 " sum(CASE WHEN a.ftrantype = 3 THEN -b.famount ELSE b.famount END)"
                                                 " FROM icstockbill AS a JOIN icstockbillentry AS b ON b.finterid = a.finterid"
                                                 " WHERE a.fcancellation = 0 AND ((a.ftrantype IN (1, 5) AND a.fdate <= '%1')"
                                                 " OR (a.ftrantype = 3 AND a.fdate < '%2')) GROUP BY b.fitemid")
                                      .arg(to, from)))
                       return Status::failure(pool.lastError().text());
                   QHash<qint64, double> prices;
                   while (pool.next()) {
                       if (pool.value(1).toDouble() != 0)
                           prices.insert(pool.value(0).toLongLong(), pool.value(2).toDouble() / pool.value(1).toDouble());
                   }
                   QSqlQuery lines(db);
                   lines.setForwardOnly(true);
                   if (!lines.exec(QStringLiteral(
                                       "SELECT b.finterid, b.fentryid, b.fitemid FROM icstockbill AS a JOIN icstockbillentry AS b"
                                       " ON b.finterid = a.finterid WHERE a.fcancellation = 0 AND a.ftrantype = 3"
                                       " AND a.fdate >= '%1' AND a.fdate <= '%2'")
                                       .arg(from, to)))
                       return Status::failure(lines.lastError().text());
                   QSqlQuery update(db);
                   update.prepare(QStringLiteral(
                       "UPDATE icstockbillentry SET fprice = ?, famount = fqty * ? WHERE finterid = ? AND fentryid = ?"));
                   while (lines.next()) {
                       const double price = prices.value(lines.value(2).toLongLong());
                       update.addBindValue(price);
                       update.addBindValue(price);
                       update.addBindValue(lines.value(0));
                       update.addBindValue(lines.value(1));
                       if (!update.exec())
                           return Status::failure(update.lastError().text());
                   }
                   return Stock::rebuildTimeStock(db);
               })
        .ok();
}

// The synthetic set prices every receipt of an item alike, so both runs would find the prices the
// lines already hold. This copy varies the receipts' prices by bill (80 % to 120 %) and rebuilds current
// stock to match, so that the runs change what they price, as they do on a real set. Made once, kept
// beside the set.
Result<QString> variedPriceSet(const QString &source)
{
    const QString path = source.chopped(3) + QStringLiteral("-varied-receipts.kx");
    if (QFile::exists(path))
        return path;
    const QString partial = path + QStringLiteral(".partial");
    QFile::remove(partial);
    if (!QFile::copy(source, partial))
        return Result<QString>::failure(QStringLiteral("copy ") + partial);
    Status done;
    {
        Db::Connection connection(QStringLiteral("bench-costruns-vary"));
        connection.setConnectionString(partial);
        done = connection.open();
        if (done)
            done = Db::inTransaction(connection.database(), [&]() -> Status {
                const Status varied = Db::execute(
                    connection.database(),
                    QStringLiteral("UPDATE icstockbillentry SET fprice = fprice * (0.8 + (finterid % 41) / 100.0),"
                                   " famount = fqty * fprice * (0.8 + (finterid % 41) / 100.0)"
                                   " WHERE finterid IN (SELECT finterid FROM icstockbill WHERE ftrantype = 1)"));
                return varied ? Stock::rebuildTimeStock(connection.database()) : varied;
            });
        connection.close();
    }
    if (!done || !QFile::rename(partial, path)) {
        QFile::remove(partial);
        return Result<QString>::failure(done ? QStringLiteral("cannot keep ") + path : done.error());
    }
    return path;
}

// What a run leaves, summed: the issue lines' prices and amounts, current stock's quantity and amount.
QString runResult(const QSqlDatabase &db)
{
    QSqlQuery sums(db);
    if (!sums.exec(QStringLiteral("SELECT (SELECT total(fprice) || ' / ' || total(famount) FROM icstockbillentry),"
                                  " (SELECT count(*) || ' rows ' || total(fqty) || ' / ' || total(famount) FROM tblTimeStock)"))
        || !sums.next())
        return sums.lastError().text();
    return QStringLiteral("lines %1, stock %2").arg(sums.value(0).toString(), sums.value(1).toString());
}

// A fresh copy of the set, opened as the program opens an account set.
bool openCopy(const QString &source, const QTemporaryDir &folder, Db::Connection &connection)
{
    const QString path = folder.filePath(QStringLiteral("run.kx"));
    QFile::remove(path);
    if (!QFile::copy(source, path))
        return failed(QStringLiteral("copy"), path);
    connection.setConnectionString(path);
    const Status opened = connection.open();
    return opened ? true : failed(QStringLiteral("open"), opened.error());
}

void ratio(const QString &what, double run, const char *reference, double bare, double targetMs)
{
    std::printf("%-44s %9.1f ms (target <= %.0f ms); %s %9.1f ms; ratio %.2f\n", qPrintable(what), run, targetMs, reference, bare,
                bare > 0 ? run / bare : 0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions(
        {{QStringLiteral("lines"), QStringLiteral("bill lines"), QStringLiteral("n"), QStringLiteral("1000000")},
         {QStringLiteral("items"), QStringLiteral("items"), QStringLiteral("n"), QStringLiteral("10000")},
         {QStringLiteral("warehouses"), QStringLiteral("warehouses"), QStringLiteral("n"), QStringLiteral("20")},
         {QStringLiteral("cache"), QStringLiteral("folder of the synthetic sets"), QStringLiteral("folder"),
          QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/dovrak-bench")}});
    parser.process(app);
    Bench::SyntheticSize size;
    size.lines = parser.value(QStringLiteral("lines")).toLongLong();
    size.items = parser.value(QStringLiteral("items")).toInt();
    size.warehouses = parser.value(QStringLiteral("warehouses")).toInt();
    const Result<QString> synthetic = Bench::cachedSyntheticAccountSet(parser.value(QStringLiteral("cache")), size);
    if (!synthetic)
        return failed(QStringLiteral("synthetic set"), synthetic.error()) ? 0 : 1;
    const Result<QString> source = variedPriceSet(*synthetic);
    if (!source)
        return failed(QStringLiteral("varied prices"), source.error()) ? 0 : 1;
    QTemporaryDir folder;
    Db::Connection connection(Connection);

    const QDate from(2024, 6, 1);
    const QDate to(2024, 6, 30);
    if (!openCopy(*source, folder, connection))
        return 1;
    const double average = timed([&] {
        const Status done = Costing::calcAverageOutPrice(connection.database(), {from, to});
        return done ? true : failed(QStringLiteral("weighted average"), done.error());
    });
    connection.close();
    if (!openCopy(*source, folder, connection))
        return 1;
    const double bareMonth = timed(
        [&] { return bareAverage(connection.database(), from.toString(Qt::ISODate), to.toString(Qt::ISODate)); });
    connection.close();
    ratio(QStringLiteral("weighted average, June"), average, "bare SQL", bareMonth, 2000);

    if (!openCopy(*source, folder, connection))
        return 1;
    const Costing::DateRange year{QDate(2024, 1, 1), QDate(2024, 12, 31)};
    qint64 items = 0;
    const double fifo = timed([&] {
        const Result<QList<Costing::IssuedItem>> issued = Costing::issuedItems(connection.database(), year);
        if (!issued)
            return failed(QStringLiteral("issued items"), issued.error());
        Costing::FifoRunRequest request{{}, year, 1};
        for (const Costing::IssuedItem &item : *issued)
            request.itemIds.append(item.itemId);
        items = request.itemIds.size();
        const Result<Costing::FifoRunResult> run = Costing::runFifo(connection.database(), request);
        return run ? true : failed(QStringLiteral("first in, first out"), run.error());
    });
    const QString runLeft = runResult(connection.database());
    connection.close();

    QString error;
    int priced = 0;
    int failedItems = 0;
    const QString copy = folder.filePath(QStringLiteral("prototype.kx"));
    QFile::remove(copy);
    if (!QFile::copy(*source, copy))
        return failed(QStringLiteral("copy"), copy) ? 0 : 1;
    double prototypeYear = -1;
    {
        Bench::FifoPrototype prototype;
        if (!prototype.open(copy, &error))
            return failed(QStringLiteral("prototype"), error) ? 0 : 1;
        prototypeYear = timed([&] {
            return prototype.run(year.start.toString(Qt::ISODate), year.end.toString(Qt::ISODate), 1, &priced, &failedItems,
                                 &error)
                || failed(QStringLiteral("prototype"), error);
        });
    }
    connection.setConnectionString(copy);
    if (!connection.open())
        return 1;
    const QString prototypeLeft = runResult(connection.database());
    connection.close();
    ratio(QStringLiteral("first in, first out, year (%1 items)").arg(items), fifo, "C prototype", prototypeYear, 5000);
    std::printf("  run leaves       %s\n  prototype leaves %s (%d items priced, %d failed)\n", qPrintable(runLeft),
                qPrintable(prototypeLeft), priced, failedItems);
    return 0;
}
