// Times the supplier purchase summary and the material issue summary on the synthetic account set:
//   dovrak_bench_purchasesums [--lines N] [--items N] [--warehouses N] [--runs N] [--cache FOLDER]
// The set (by default 10,000 items, 20 warehouses, 1,000,000 bill lines over 2024; receipts name
// suppliers, issues projects and departments) is made once and kept in the cache folder; every run
// works on a fresh copy. Measured, in one run, each beside its bare grouped SELECT on the bill view:
// - the year's supplier purchase summary over every item (kind 100): the computation, the grid rows
//   and the result grid's model filled, as OK does it (target: within 1.5 times the bare SELECT);
// - the year's material issue summary by project and department over every item (kind 202);
// - the peak memory of each summary and its grid in a process that does nothing else (this program run
//   again with --memory-of), since the bare SELECTs leave more resident than either summary takes
//   (target <= 200 MiB).
// Prints one line per measurement.

#include "bench/benchsupport.h"
#include "bench/benchtiming.h"
#include "common/db/dates.h"
#include "common/report/windows/resultgrid.h"
#include "reports/summaries/groupsummaries.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QSqlDatabase>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

const QString PurchaseSumsConnection = QStringLiteral("bench-purchasesums");

// The bare grouped SELECT of a summary on its bill view, read to the end.
bool bareGrouped(const QSqlDatabase &db, const QString &sql, const QDate &from, const QDate &to, qint64 *rows)
{
    *rows = Dovrak::Bench::bareSelect(db, sql, {Dovrak::Db::isoDate(from), Dovrak::Db::dayAfter(to)});
    return *rows >= 0;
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

// A summary's rows filled into `grid`, as OK does it.
bool purchaseSumsFill(const QString &what, const std::function<Dovrak::Result<Dovrak::Summaries::GroupRows>()> &compute,
                      Dovrak::Report::ResultGridView &grid, bool keepWidths, qint64 *rows)
{
    Dovrak::Result<Dovrak::Summaries::GroupRows> summary = compute();
    if (!summary) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(what), qPrintable(summary.error()));
        return false;
    }
    *rows = summary->rowCount();
    grid.showSource(std::make_unique<Dovrak::Summaries::GroupRows>(std::move(*summary)), keepWidths);
    return true;
}

bool timeSummary(const QString &what, const QSqlDatabase &db, int runs,
                 const std::function<Dovrak::Result<Dovrak::Summaries::GroupRows>()> &compute, const QString &bareSql,
                 const Dovrak::Bench::AlonePeak &alone)
{
    const QDate from(2024, 1, 1);
    const QDate to(2024, 12, 31);
    qint64 rows = 0;
    qint64 bareRows = 0;
    Dovrak::Report::ResultGridView grid;
    Dovrak::Bench::RunsBeside times;
    if (!Dovrak::Bench::timeBeside(
            runs,
            [&](int run) { return Dovrak::Bench::timed([&] { return purchaseSumsFill(what, compute, grid, run > -1, &rows); }); },
            [&] { return Dovrak::Bench::timed([&] { return bareGrouped(db, bareSql, from, to, &bareRows); }); }, &times))
        return false;
    const QList<double> &summary = times.measured;
    const QList<double> &bare = times.reference;
    Dovrak::Bench::printRuns(QStringLiteral("%1 (%2 grid rows)").arg(what).arg(rows), summary, 64);
    Dovrak::Bench::printRuns(QStringLiteral("  its bare grouped SELECT (%1 rows)").arg(bareRows), bare, 64);
    const double ratio = Dovrak::Bench::ratio(Dovrak::Bench::median(summary), Dovrak::Bench::median(bare));
    std::printf("  ratio to the bare SELECT %.2f (target <= 1.5)\n", ratio);
    Dovrak::Bench::printAlonePeak(QStringLiteral("the summary and its grid"), alone);
    return true;
}

// The two summaries the benchmark measures, by the name a run alone is asked for with.
struct PurchaseSumsCase
{
    QString name;
    QString what;
    std::function<Dovrak::Result<Dovrak::Summaries::GroupRows>(const QSqlDatabase &)> compute;
    QString bareSql;
};

QList<PurchaseSumsCase> purchaseSumsCases()
{
    Dovrak::Summaries::SummarySettings settings;
    settings.quantityDecimals = 2;
    Dovrak::Summaries::SupplierPurchaseCriteria purchase;
    purchase.from = QDate(2024, 1, 1);
    purchase.to = QDate(2024, 12, 31);
    Dovrak::Summaries::MaterialIssueCriteria issue;
    issue.from = purchase.from;
    issue.to = purchase.to;
    issue.grouping = Dovrak::Summaries::IssueGrouping::ByProjectAndDepartment;
    return {{QStringLiteral("purchase"), QStringLiteral("supplier purchase summary, year"),
             [=](const QSqlDatabase &db) { return Dovrak::Summaries::supplierPurchaseRows(db, purchase, settings); },
             BareSupplierSql},
            {QStringLiteral("issue"), QStringLiteral("material issue summary by project and department, year"),
             [=](const QSqlDatabase &db) { return Dovrak::Summaries::materialIssueRows(db, issue, settings); }, BareIssueSql}};
}

bool timeSummaries(const QSqlDatabase &db, const QString &path, int runs)
{
    for (const PurchaseSumsCase &summary : purchaseSumsCases()) {
        const Dovrak::Bench::AlonePeak alone = Dovrak::Bench::peakAlone(summary.name, path);
        if (!alone.ok())
            return false;
        if (!timeSummary(
                summary.what, db, runs, [&] { return summary.compute(db); }, summary.bareSql, alone))
            return false;
    }
    return true;
}

// One summary alone, once, into a grid: what the memory of a run alone measures.
bool purchaseSumsAlone(const QSqlDatabase &db, const QString &name)
{
    for (const PurchaseSumsCase &summary : purchaseSumsCases()) {
        if (summary.name == name) {
            Dovrak::Report::ResultGridView grid;
            qint64 rows = 0;
            return purchaseSumsFill(
                summary.what, [&] { return summary.compute(db); }, grid, false, &rows);
        }
    }
    std::fprintf(stderr, "no summary named '%s'\n", qPrintable(name));
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    return Dovrak::Bench::freshCopyMainWithAlone<QApplication>(argc, argv, PurchaseSumsConnection, purchaseSumsAlone,
                                                               timeSummaries);
}
