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
            std::printf("  peak memory after the first summary and its grid: %.0f MiB\n", Dovrak::Bench::peakMiB());
        const double b = Dovrak::Bench::timed([&] { return bareGrouped(db, bareSql, from, to, &bareRows); });
        if (run == -1)
            std::printf("  peak memory after the first bare SELECT: %.0f MiB\n", Dovrak::Bench::peakMiB());
        if (s < 0 || b < 0)
            return false;
        if (run >= 0) {
            summary.append(s);
            bare.append(b);
        }
    }
    Dovrak::Bench::printRuns(QStringLiteral("%1 (%2 grid rows)").arg(what).arg(rows), summary, 64);
    Dovrak::Bench::printRuns(QStringLiteral("  its bare grouped SELECT (%1 rows)").arg(bareRows), bare, 64);
    const double ratio = Dovrak::Bench::ratio(Dovrak::Bench::median(summary), Dovrak::Bench::median(bare));
    std::printf("  ratio to the bare SELECT %.2f (target <= 1.5), peak memory %.0f MiB (target <= 200 MiB)\n", ratio,
                Dovrak::Bench::peakMiB());
    return true;
}

bool timeSummaries(const QSqlDatabase &db, int runs)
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
    return timeSummary(
               QStringLiteral("supplier purchase summary, year"), db, runs,
               [&] { return Dovrak::Summaries::supplierPurchase(db, purchase, settings); }, BareSupplierSql)
        && timeSummary(
               QStringLiteral("material issue summary by project and department, year"), db, runs,
               [&] { return Dovrak::Summaries::materialIssue(db, issue, settings); }, BareIssueSql);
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
    const Dovrak::Bench::SyntheticOptions options;
    parser.addOptions({options.lines, options.items, options.warehouses, options.runs, options.cache});
    parser.process(app);
    const int runs = options.runCount(parser);

    return Dovrak::Bench::runOnFreshCopy(parser, options, PurchaseSumsConnection,
                                         [&](const QSqlDatabase &db) { return timeSummaries(db, runs); });
}
