// Times the stock-level comparison on the synthetic account set:
//   dovrak_bench_levels [--lines N] [--items N] [--warehouses N] [--runs N] [--cache FOLDER]
// The set (by default 10,000 items in 20 warehouses, 1,000,000 bill lines over 2024, current stock
// posted) is made once and kept in the cache folder; every run works on a fresh copy. Measured, in one
// run: the comparison window's own query over every item with all three states ticked, its grid
// rows and the result grid's model filled (target: within 1.5 times the plain SELECT), beside the plain
// SELECT on vGNotice (current stock summed by item id, joined to the items in code order) read to the
// end on the SQLite C API, the two taking turns going first; and the peak memory of the comparison and
// its grid in a process that does nothing else (target <= 200 MiB).

#include "bench/benchsupport.h"
#include "bench/benchtiming.h"
#include "common/report/windows/resultgrid.h"
#include "reports/levels/stocklevels.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QSqlDatabase>

#include <cstdio>
#include <memory>

namespace {

const QString LevelsBenchConnection = QStringLiteral("bench-levels");

bool bareNotice(const QSqlDatabase &db, qint64 *rows)
{
    *rows = Dovrak::Bench::plainSelect(db, QStringLiteral("SELECT * FROM vGNotice ORDER BY fItemNumber"));
    return *rows >= 0;
}

// The comparison window's own query over every item with all three states ticked, its rows shown in
// `grid` as the window shows them.
bool levelsFill(const QSqlDatabase &db, Dovrak::Report::ResultGridView &grid, bool keepWidths, qint64 *rows)
{
    Dovrak::Levels::NoticeSettings settings;
    settings.quantityDecimals = 2;
    Dovrak::Result<Dovrak::Levels::NoticeRows> notice = Dovrak::Levels::noticeRows(db, Dovrak::Levels::NoticeLayout::Window, {},
                                                                                   settings);
    if (!notice) {
        std::fprintf(stderr, "comparison: %s\n", qPrintable(notice.error()));
        return false;
    }
    *rows = notice->rowCount();
    grid.showSource(std::make_unique<Dovrak::Levels::NoticeRows>(std::move(*notice)), keepWidths);
    return true;
}

// The name of the measurement run alone for its memory.
const QString LevelsAlone = QStringLiteral("comparison");

bool timeLevels(const QSqlDatabase &db, const QString &path, int runs)
{
    const Dovrak::Bench::AlonePeak alone = Dovrak::Bench::peakAlone(LevelsAlone, path);
    if (!alone.ok())
        return false;
    qint64 rows = 0;
    qint64 bareRows = 0;
    Dovrak::Report::ResultGridView grid;
    Dovrak::Bench::RunsBeside times;
    if (!Dovrak::Bench::timeBeside(
            runs, [&](int run) { return Dovrak::Bench::timed([&] { return levelsFill(db, grid, run > -1, &rows); }); },
            [&] { return Dovrak::Bench::timed([&] { return bareNotice(db, &bareRows); }); }, &times))
        return false;
    const QList<double> &compared = times.measured;
    const QList<double> &bare = times.reference;
    Dovrak::Bench::printRuns(QStringLiteral("stock-level comparison, every item (%1 grid rows)").arg(rows), compared, 60);
    Dovrak::Bench::printRuns(QStringLiteral("  plain SELECT on vGNotice (%1 rows)").arg(bareRows), bare, 60);
    Dovrak::Bench::printReference(QStringLiteral("the stock-level comparison"),
                                  QStringLiteral("the plain SELECT on the SQLite C API of vGNotice: current stock summed by item "
                                                 "id and joined to every item in code order, read to the end; the two take turns "
                                                 "going first"));
    Dovrak::Bench::printRatio(QStringLiteral("the stock-level comparison"), Dovrak::Bench::median(compared),
                              Dovrak::Bench::median(bare), 1.5);
    Dovrak::Bench::printAlonePeak(QStringLiteral("the comparison and its grid"), alone);
    Dovrak::Bench::printPeakMemory(QStringLiteral("the comparisons and the plain SELECT"));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    return Dovrak::Bench::freshCopyMainWithAlone<QApplication>(
        argc, argv, LevelsBenchConnection,
        [](const QSqlDatabase &db, const QString &what) {
            Dovrak::Report::ResultGridView grid;
            qint64 rows = 0;
            return what == LevelsAlone && levelsFill(db, grid, false, &rows);
        },
        timeLevels);
}
