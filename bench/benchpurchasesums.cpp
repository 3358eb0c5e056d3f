// Times the supplier purchase summary and the material issue summary on the synthetic account set:
//   dovrak_bench_purchasesums [--lines N] [--items N] [--warehouses N] [--runs N] [--cache FOLDER]
// The set (by default 10,000 items, 20 warehouses, 1,000,000 bill lines over 2024; receipts name
// suppliers, issues projects and departments) is made once and kept in the cache folder; every run
// works on a fresh copy. Measured, in one run, each beside its bare grouped SELECT on the bill view:
// - the year's supplier purchase summary over every item (kind 100): the computation, the grid rows
//   and the result grid's model filled, as OK does it (target: within 1.5 times the bare SELECT);
// - the year's material issue summary by project and department over every item (kind 202);
// - the peak memory (target <= 200 MiB).
// Prints one line per measurement.

#include "bench/benchtiming.h"
#include "bench/synthetic.h"
#include "common/db/connection.h"
#include "common/db/dates.h"
#include "common/report/windows/resultgrid.h"
#include "common/stock/readingconnection.h"
#include "reports/summaries/groupsummaries.h"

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
#include <functional>

namespace {

const QString PurchaseSumsConnection = QStringLiteral("bench-purchasesums");

double purchaseSumsMedian(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

void purchaseSumsReport(const QString &what, QList<double> milliseconds)
{
    std::sort(milliseconds.begin(), milliseconds.end());
    if (milliseconds.isEmpty())
        return;
    std::printf("%-64s runs %4lld  min %9.3f ms  median %9.3f ms  max %9.3f ms\n", qPrintable(what), qint64(milliseconds.size()),
                milliseconds.first(), purchaseSumsMedian(milliseconds), milliseconds.last());
}

double purchaseSumsPeakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0; // kilobytes on Linux
}

// The bare grouped SELECT of a summary on its bill view, read to the end.
bool bareGrouped(const QSqlDatabase &db, const QString &sql, const QDate &from, const QDate &to, qint64 *rows)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        std::fprintf(stderr, "bare SQL: %s\n", qPrintable(query.lastError().text()));
        return false;
    }
    query.bindValue(0, Dovrak::Db::isoDate(from));
    query.bindValue(1, Dovrak::Db::dayAfter(to));
    if (!query.exec()) {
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

const QString BareSupplierSql = QStringLiteral(
    "SELECT fitemid, sum(fqty) AS fqty1, sum(famount) AS famount1, fitemidNumber, fitemidName, fmodel, fsupplyidNumber,"
    " fsupplyidName FROM vGIn WHERE fcancellation = 0 AND fdate >= ? AND fdate < ?"
    " GROUP BY fitemid, fsupplyidNumber, fsupplyidName, fitemidNumber, fitemidName, fmodel"
    " ORDER BY fsupplyidNumber, fitemidNumber");

const QString BareIssueSql = QStringLiteral(
    "SELECT sum(fqty) AS fqty1, sum(famount) AS famount1, fitemidNumber, fitemidName, fmodel, fdeptidNumber, fdeptidName,"
    " funit, fProjectIdName, fProjectIdNumber FROM vGSCOut WHERE fcancellation = 0 AND fdate >= ? AND fdate < ?"
    " GROUP BY fdeptidNumber, fdeptidName, fitemidNumber, fitemidName, fmodel, funit, fProjectIdNumber, fProjectIdName"
    " ORDER BY fProjectIdNumber, fdeptidNumber, fitemidNumber");

bool timeSummary(const QString &what, const QSqlDatabase &db, int runs,
                 const std::function<Dovrak::Result<Dovrak::Report::Table>()> &compute, const QString &bareSql)
{
    const QDate from(2024, 1, 1);
    const QDate to(2024, 12, 31);
    QList<double> summary;
    QList<double> bare;
    qint64 rows = 0;
    qint64 bareRows = 0;
    Dovrak::Report::ResultGridView grid;
    for (int run = -1; run < runs; ++run) {
        const double s = Dovrak::Bench::timed([&] {
            Dovrak::Result<Dovrak::Report::Table> table = compute();
            if (!table) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(what), qPrintable(table.error()));
                return false;
            }
            rows = table->rowCount();
            grid.showTable(std::move(*table), run > -1);
            return true;
        });
        if (run == -1)
            std::printf("  peak memory after the first summary and its grid: %.0f MiB\n", purchaseSumsPeakMiB());
        const double b = Dovrak::Bench::timed([&] { return bareGrouped(db, bareSql, from, to, &bareRows); });
        if (run == -1)
            std::printf("  peak memory after the first bare SELECT: %.0f MiB\n", purchaseSumsPeakMiB());
        if (s < 0 || b < 0)
            return false;
        if (run >= 0) {
            summary.append(s);
            bare.append(b);
        }
    }
    purchaseSumsReport(QStringLiteral("%1 (%2 grid rows)").arg(what).arg(rows), summary);
    purchaseSumsReport(QStringLiteral("  its bare grouped SELECT (%1 rows)").arg(bareRows), bare);
    const double ratio = purchaseSumsMedian(bare) > 0 ? purchaseSumsMedian(summary) / purchaseSumsMedian(bare) : 0.0;
    std::printf("  ratio to the bare SELECT %.2f (target <= 1.5), peak memory %.0f MiB (target <= 200 MiB)\n", ratio,
                purchaseSumsPeakMiB());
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
        const Dovrak::Result<QSqlDatabase> db = Dovrak::Stock::openReadingConnection(path, PurchaseSumsConnection);
        if (!db) {
            std::fprintf(stderr, "%s\n", qPrintable(db.error()));
            return 1;
        }
        Dovrak::Summaries::SummarySettings settings;
        settings.quantityDecimals = 2;
        Dovrak::Summaries::SupplierPurchaseCriteria purchase;
        purchase.from = QDate(2024, 1, 1);
        purchase.to = QDate(2024, 12, 31);
        Dovrak::Summaries::MaterialIssueCriteria issue;
        issue.from = purchase.from;
        issue.to = purchase.to;
        issue.grouping = Dovrak::Summaries::IssueGrouping::ByProjectAndDepartment;
        ok = timeSummary(
                 QStringLiteral("supplier purchase summary, year"), *db, runs,
                 [&] { return Dovrak::Summaries::supplierPurchase(*db, purchase, settings); }, BareSupplierSql)
            && timeSummary(
                 QStringLiteral("material issue summary by project and department, year"), *db, runs,
                 [&] { return Dovrak::Summaries::materialIssue(*db, issue, settings); }, BareIssueSql);
    }
    Dovrak::Db::closeConnection(PurchaseSumsConnection);
    return ok ? 0 : 1;
}
