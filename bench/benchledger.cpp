// Times the stock ledger and the receive–issue detail list on the synthetic account set:
//   dovrak_bench_ledger [--lines N] [--items N] [--warehouses N] [--runs N] [--pages N] [--cache FOLDER]
// The set (by default 10,000 items, 20 warehouses, 1,000,000 bill lines over 2024) is made once and
// kept in the cache folder; every run works on a fresh copy. Measured, in one run:
// - paging through the ledgers of the first `pages` items of the year: the ledger computed and put
//   into the result grid's model (target: median <= 30 ms an item), beside the bare SQL of the same
//   rows (opening rows and lines of the item, read to the end);
// - the detail list of a month and of the year, every item, as the list holds its rows (compactly),
//   beside the bare SQL of the same rows (target: a month within 1.5 times its bare query), with the
//   memory the year's rows hold (target: under 200 MiB).
// Prints one line per measurement.

#include "bench/benchsupport.h"
#include "bench/benchtiming.h"
#include "common/db/dates.h"
#include "common/report/detail.h"
#include "common/report/windows/resultgrid.h"
#include "reports/ledger/ledger.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>

#include <cstdio>

namespace {

const QString LedgerBenchConnection = QStringLiteral("bench-ledger");

// The resident memory of the process in KiB (VmRSS), 0 when unknown.
qint64 ledgerBenchResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// The bare SQL of one item's ledger rows: its balance rows and its bill lines up to the end, with the
// names the ledger shows, in the ledger's order.
bool bareLedger(const QSqlDatabase &db, qint64 itemId, const QDate &to, qint64 *rows)
{
    const qint64 balances = Dovrak::Bench::bareSelect(
        db,
        QStringLiteral("SELECT s.fstockid, s.fProjectId, s.fqty, s.famount, ifnull(w.fname, '')"
                       "  FROM tblStockbal AS s LEFT JOIN tblStock AS w ON w.fitemid = s.fstockid"
                       " WHERE s.fitemid = ? AND ifnull(s.ftypeid, 0) NOT IN (1, 2)"),
        {itemId});
    if (balances < 0)
        return false;
    const qint64 lines = Dovrak::Bench::bareSelect(
        db,
        QStringLiteral("SELECT a.finterid, a.fdate, a.ftrantype, a.fbillno, b.fqty, b.famount, b.fmemory, ifnull(w.fname, ''),"
                       "       ifnull(t.fNewBillName, ''), ifnull(g.fname, ''), ifnull(s.fname, ''), ifnull(d.fname, '')"
                       "  FROM icstockbillentry AS b CROSS JOIN icstockbill AS a ON a.finterid = b.finterid"
                       "  LEFT JOIN tblStock AS w ON w.fitemid = a.fstockid1"
                       "  LEFT JOIN tblMaxBillNo AS t ON t.ftypeid = a.ftrantype"
                       "  LEFT JOIN tblGC AS g ON g.fitemid = a.fProjectId"
                       "  LEFT JOIN tblSupply AS s ON s.fitemid = a.fsupplyid"
                       "  LEFT JOIN tblDepartment AS d ON d.fitemid = a.fdeptid"
                       " WHERE b.fitemid = ? AND a.fcancellation = 0 AND a.ftrantype <> 0 AND a.fdate < ?"
                       " ORDER BY a.fdate, a.ftrantype, a.fbillno, a.finterid, b.fentryid"),
        {itemId, Dovrak::Db::dayAfter(to)});
    if (lines < 0)
        return false;
    *rows = balances + lines;
    return true;
}

// The bare SQL of the detail list's rows over the dates, every item: the lines with the names the
// list shows and a transfer's sending half as a row of its own, in the list's order.
bool bareDetailList(const QSqlDatabase &db, const QDate &from, const QDate &to, qint64 *rows)
{
    const QString sql = QStringLiteral(
        "SELECT a.finterid, a.fdate, a.fbillno, CASE WHEN m.sending = 1 THEN 10 ELSE a.ftrantype END AS ftype,"
        "       ifnull(t.fNewBillName, ''), ifnull(s.fname, ''), ifnull(g.fname, ''), i.fnumber, i.fname, i.fmodel,"
        "       ifnull(b.fmemory, ''), coalesce(u.fname, i.funit, ''), b.fqty, b.fprice, b.famount"
        "  FROM icstockbill AS a"
        "  CROSS JOIN icstockbillentry AS b ON b.finterid = a.finterid"
        "  CROSS JOIN (SELECT 0 AS sending UNION ALL SELECT 1) AS m ON m.sending = 0 OR a.ftrantype = 9"
        "  JOIN icitem AS i ON i.fitemid = b.fitemid"
        "  LEFT JOIN tblMaxBillNo AS t ON t.ftypeid = a.ftrantype AND m.sending = 0"
        "  LEFT JOIN tblStock AS s ON s.fitemid = CASE WHEN m.sending = 1 THEN a.fstockid2 ELSE a.fstockid1 END"
        "  LEFT JOIN tblGC AS g ON g.fitemid = a.fProjectId"
        "  LEFT JOIN tblMeasureUnit AS u ON u.fitemid = b.funitid"
        " WHERE a.fcancellation = 0 AND a.ftrantype IN (1, 3, 5, 9) AND a.fdate >= ? AND a.fdate < ?"
        " ORDER BY a.fdate, ftype, a.finterid, a.fbillno, i.fnumber");
    *rows = Dovrak::Bench::bareSelect(db, sql, {Dovrak::Db::isoDate(from), Dovrak::Db::dayAfter(to)});
    return *rows >= 0;
}

bool timeLedgerPaging(const QSqlDatabase &db, int pages)
{
    const QDate from(2024, 1, 1);
    const QDate to(2024, 12, 31);
    const Dovrak::Result<QList<qint64>> ids = Dovrak::Ledger::selectLedgerItems(db, {.from = from, .to = to});
    if (!ids) {
        std::fprintf(stderr, "items: %s\n", qPrintable(ids.error()));
        return false;
    }
    Dovrak::Report::ResultModel model;
    QList<double> ledger;
    QList<double> bare;
    qint64 ledgerRows = 0;
    qint64 bareRows = 0;
    const int count = int(qMin<qsizetype>(pages, ids->size()));
    // The first item once to warm the cache, then every item: the ledger, then its bare SQL.
    for (int i = -1; i < count; ++i) {
        const qint64 id = ids->at(qMax(0, i));
        const double l = Dovrak::Bench::timed([&] {
            Dovrak::Result<Dovrak::Ledger::LedgerPage> page = Dovrak::Ledger::computeLedger(db, id, from, to, {});
            if (!page) {
                std::fprintf(stderr, "ledger: %s\n", qPrintable(page.error()));
                return false;
            }
            ledgerRows += page->table.rowCount();
            model.setTable(std::move(page->table));
            return true;
        });
        qint64 rows = 0;
        const double b = Dovrak::Bench::timed([&] { return bareLedger(db, id, to, &rows); });
        if (l < 0 || b < 0)
            return false;
        if (i >= 0) {
            ledger.append(l);
            bare.append(b);
            bareRows += rows;
        }
    }
    Dovrak::Bench::printRuns(QStringLiteral("ledger of the year, compute + model (%1 items, %2 rows)").arg(count).arg(ledgerRows),
                             ledger, 56);
    Dovrak::Bench::printRuns(QStringLiteral("bare SQL of the same items (%1 rows)").arg(bareRows), bare, 56);
    std::printf("ledger paging: median %.3f ms an item (target <= 30), bare SQL median %.3f ms\n", Dovrak::Bench::median(ledger),
                Dovrak::Bench::median(bare));
    return true;
}

bool timeDetailList(const QSqlDatabase &db, const QString &what, const QDate &from, const QDate &to, int runs, bool memory)
{
    QList<double> list;
    QList<double> bare;
    qint64 listRows = 0;
    qint64 bareRows = 0;
    qint64 heldKiB = 0;
    for (int run = -1; run < runs; ++run) {
        const qint64 before = ledgerBenchResidentKiB();
        Dovrak::Result<Dovrak::Report::DetailRows> table = Dovrak::Report::DetailRows();
        const double l = Dovrak::Bench::timed([&] {
            table = Dovrak::Report::listDetailRows(db, {.from = from, .to = to}, {});
            if (!table)
                std::fprintf(stderr, "listDetail: %s\n", qPrintable(table.error()));
            return table.ok();
        });
        if (l < 0)
            return false;
        listRows = table->rowCount();
        heldKiB = qMax(heldKiB, ledgerBenchResidentKiB() - before);
        table = Dovrak::Report::DetailRows();
        const double b = Dovrak::Bench::timed([&] { return bareDetailList(db, from, to, &bareRows); });
        if (b < 0)
            return false;
        if (run >= 0) {
            list.append(l);
            bare.append(b);
        }
    }
    Dovrak::Bench::printRuns(QStringLiteral("detail list, %1 (%2 rows with the total)").arg(what).arg(listRows), list, 56);
    Dovrak::Bench::printRuns(QStringLiteral("bare SQL, %1 (%2 rows)").arg(what).arg(bareRows), bare, 56);
    const double ratio = Dovrak::Bench::ratio(Dovrak::Bench::median(list), Dovrak::Bench::median(bare));
    std::printf("%s: ratio to bare SQL %.2f (target <= 1.5)", qPrintable(what), ratio);
    if (memory)
        std::printf(", resident memory grown by %.1f MiB while the table was held (target < 200)", heldKiB / 1024.0);
    std::printf("\n");
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // The result grid's model is a Qt Gui class: an application without windows shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCommandLineParser parser;
    parser.addHelpOption();
    const Dovrak::Bench::SyntheticOptions options(QStringLiteral("5"), QStringLiteral("timed runs of each detail list"));
    const QCommandLineOption pagesOption(QStringLiteral("pages"), QStringLiteral("items paged through"), QStringLiteral("n"),
                                         QStringLiteral("100"));
    parser.addOptions({options.lines, options.items, options.warehouses, options.runs, pagesOption, options.cache});
    parser.process(app);
    const int runs = options.runCount(parser);

    return Dovrak::Bench::runOnFreshCopy(parser, options, LedgerBenchConnection, [&](const QSqlDatabase &db) {
        return timeLedgerPaging(db, qMax(1, parser.value(pagesOption).toInt()))
            && timeDetailList(db, QStringLiteral("March, every item"), QDate(2024, 3, 1), QDate(2024, 3, 31), runs, false)
            && timeDetailList(db, QStringLiteral("the year, every item"), QDate(2024, 1, 1), QDate(2024, 12, 31), 1, true);
    });
}
