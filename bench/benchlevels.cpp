// Times the stock-level comparison on the synthetic account set:
//   dovrak_bench_levels [--lines N] [--items N] [--warehouses N] [--runs N] [--cache FOLDER]
// The set (by default 10,000 items in 20 warehouses, 1,000,000 bill lines over 2024, current stock
// posted) is made once and kept in the cache folder; every run works on a fresh copy. Measured, in one
// run: the comparison window's own query over every item with all three states ticked, its grid
// rows and the result grid's model filled (target: within 1.5 times the bare SELECT), beside the bare
// SELECT on vGNotice read to the end; the peak memory (target <= 200 MiB).

#include "bench/benchtiming.h"
#include "bench/synthetic.h"
#include "common/db/connection.h"
#include "common/report/windows/resultgrid.h"
#include "common/stock/readingconnection.h"
#include "reports/levels/stocklevels.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace {

const QString LevelsBenchConnection = QStringLiteral("bench-levels");

double levelsMedian(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

void levelsReport(const QString &what, QList<double> milliseconds)
{
    std::sort(milliseconds.begin(), milliseconds.end());
    if (milliseconds.isEmpty())
        return;
    std::printf("%-60s runs %4lld  min %9.3f ms  median %9.3f ms  max %9.3f ms\n", qPrintable(what), qint64(milliseconds.size()),
                milliseconds.first(), levelsMedian(milliseconds), milliseconds.last());
}

double levelsPeakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0; // kilobytes on Linux
}

bool bareNotice(const QSqlDatabase &db, qint64 *rows)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT * FROM vGNotice ORDER BY fItemNumber"))) {
        std::fprintf(stderr, "bare SQL: %s\n", qPrintable(query.lastError().text()));
        return false;
    }
    qint64 count = 0;
    const int columns = query.record().count();
    while (query.next()) {
        for (int c = 0; c < columns; ++c)
            (void)query.value(c);
        ++count;
    }
    *rows = count;
    return true;
}

bool timeLevels(const QSqlDatabase &db, int runs)
{
    QList<double> compared;
    QList<double> bare;
    qint64 rows = 0;
    qint64 bareRows = 0;
    Dovrak::Report::ResultGridView grid;
    Dovrak::Levels::NoticeSettings settings;
    settings.quantityDecimals = 2;
    for (int run = -1; run < runs; ++run) {
        const double s = Dovrak::Bench::timed([&] {
            Dovrak::Result<Dovrak::Report::Table> table = Dovrak::Levels::compareLevels(db, Dovrak::Levels::NoticeLayout::Window,
                                                                                        {}, settings);
            if (!table) {
                std::fprintf(stderr, "comparison: %s\n", qPrintable(table.error()));
                return false;
            }
            rows = table->rowCount();
            grid.showTable(std::move(*table), run > -1);
            return true;
        });
        if (run == -1)
            std::printf("  peak memory after the first comparison and its grid: %.0f MiB\n", levelsPeakMiB());
        const double b = Dovrak::Bench::timed([&] { return bareNotice(db, &bareRows); });
        if (s < 0 || b < 0)
            return false;
        if (run >= 0) {
            compared.append(s);
            bare.append(b);
        }
    }
    levelsReport(QStringLiteral("stock-level comparison, every item (%1 grid rows)").arg(rows), compared);
    levelsReport(QStringLiteral("  bare SELECT on vGNotice (%1 rows)").arg(bareRows), bare);
    const double ratio = levelsMedian(bare) > 0 ? levelsMedian(compared) / levelsMedian(bare) : 0.0;
    std::printf("  ratio to the bare SELECT %.2f (target <= 1.5), peak memory %.0f MiB (target <= 200 MiB)\n", ratio,
                levelsPeakMiB());
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption linesOption(QStringLiteral("lines"), QStringLiteral("bill lines of the set"), QStringLiteral("n"),
                                         QStringLiteral("1000000"));
    const QCommandLineOption itemsOption(QStringLiteral("items"), QStringLiteral("items of the set"), QStringLiteral("n"),
                                         QStringLiteral("10000"));
    const QCommandLineOption warehousesOption(QStringLiteral("warehouses"), QStringLiteral("warehouses of the set"),
                                              QStringLiteral("n"), QStringLiteral("20"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("timed runs of each measurement"),
                                        QStringLiteral("n"), QStringLiteral("5"));
    const QCommandLineOption cacheOption(
        QStringLiteral("cache"), QStringLiteral("folder that keeps the synthetic set between runs"), QStringLiteral("folder"),
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)).filePath(QStringLiteral("dovrak-bench")));
    parser.addOptions({linesOption, itemsOption, warehousesOption, runsOption, cacheOption});
    parser.process(app);

    Dovrak::Bench::SyntheticSize size;
    size.lines = parser.value(linesOption).toLongLong();
    size.items = parser.value(itemsOption).toInt();
    size.warehouses = parser.value(warehousesOption).toInt();
    const int runs = qMax(1, parser.value(runsOption).toInt());

    QElapsedTimer timer;
    timer.start();
    const Dovrak::Result<QString> cached = Dovrak::Bench::cachedSyntheticAccountSet(parser.value(cacheOption), size);
    if (!cached) {
        std::fprintf(stderr, "%s\n", qPrintable(cached.error()));
        return 1;
    }
    std::printf("synthetic account set %s: %d items, %d warehouses, %lld lines, ready in %.1f s\n", qPrintable(*cached),
                size.items, size.warehouses, size.lines, timer.nsecsElapsed() / 1e9);
    QTemporaryDir scratch;
    const QString path = QDir(scratch.path()).filePath(QStringLiteral("bench.kx"));
    if (!QFile::copy(*cached, path)) {
        std::fprintf(stderr, "cannot copy the synthetic set\n");
        return 1;
    }
    bool ok = false;
    {
        const Dovrak::Result<QSqlDatabase> db = Dovrak::Stock::openReadingConnection(path, LevelsBenchConnection);
        if (!db) {
            std::fprintf(stderr, "%s\n", qPrintable(db.error()));
            return 1;
        }
        ok = timeLevels(*db, runs);
    }
    Dovrak::Db::closeConnection(LevelsBenchConnection);
    return ok ? 0 : 1;
}
