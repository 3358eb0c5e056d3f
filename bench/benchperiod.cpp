// Times the period work on a synthetic account set, each beside the bare SQL of the same result:
//   dovrak_bench_period [--lines N] [--items N] [--warehouses N] [--cache FOLDER] [--runs N]
// The set (by default 10,000 items, 20 warehouses and 1,000,000 bill lines over one year, the second
// half unchecked) is made once and kept in the cache folder; every measurement works on a fresh copy.
//   - 调整即时库存: updateStock, beside the bare delete and grouped INSERT … SELECT of the posting rules;
//   - the list of September's unaudited bills, beside its bare statement stepped through;
//   - the close of June: closeStock, beside the bare grouped insert of the closing rows (both rolled
//     back or reversed between runs);
//   - the carry-forward at December after eleven closes: carryForward, beside the bare deletes plus
//     two grouped stock sums.
// At the end the peak memory of the process; then, on a fresh copy, the stock that 调整即时库存 leaves
// (every row of tblTimeStock) and the unaudited list of September set beside plain readings on the
// SQLite C API — the opening rows and the counted lines summed by item and warehouse by the posting
// rules, the groups that hold nothing left out; the month's uncancelled unaudited bills by date and
// number — each figure of both written at its shown decimals. Ends with 1 where a cell differs.

#include "bench/benchsupport.h"
#include "bench/benchtiming.h"
#include "bench/cellcomparison.h"
#include "bench/plainreading.h"
#include "bench/sqlitetrace.h"
#include "bench/stockcells.h"
#include "common/db/connection.h"
#include "common/db/dates.h"
#include "common/db/query.h"
#include "common/db/systeminfo.h"
#include "common/report/table.h"
#include "common/stock/stockrebuild.h"
#include "main/core/period/periodwork.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

int g_runs = 3;

// Runs `prepare` (not timed) and `work` (timed) g_runs times; returns the median in milliseconds.
double measure(const std::function<bool()> &prepare, const std::function<bool()> &work)
{
    QList<double> times;
    for (int run = 0; run < g_runs; ++run) {
        if (prepare && !prepare())
            return -1;
        QElapsedTimer timer;
        timer.start();
        if (!work())
            return -1;
        times.append(timer.nsecsElapsed() / 1e6);
    }
    return Bench::median(times);
}

void compare(const char *what, double procedure, double bare)
{
    std::printf("%-36s procedure %9.1f ms   bare SQL %9.1f ms   ratio %.2f\n", what, procedure, bare,
                Bench::ratio(procedure, bare));
}

bool check(const Status &status, const char *what)
{
    if (!status)
        std::fprintf(stderr, "%s: %s\n", what, qPrintable(status.error()));
    return status.ok();
}

bool exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    return check(Db::execute(db, sql, values), qPrintable(sql.left(60)));
}

// The posting rules as bare SQL: opening data, receipts and stocktakes at fstockid1, issues taken
// from it, transfers from fstockid2 to fstockid1, cancelled bills left out.
const QString BareStock = uR"(
SELECT fitemid, fstockid, sum(fqty), sum(famount) FROM (
  SELECT fitemid, fstockid, fqty, famount FROM tblStockbal WHERE ifnull(ftypeid, 0) NOT IN (1, 2)
  UNION ALL
  SELECT b.fitemid, a.fstockid1, CASE WHEN a.ftrantype = 3 THEN -b.fqty ELSE b.fqty END,
         CASE WHEN a.ftrantype = 3 THEN -b.famount ELSE b.famount END
    FROM icstockbill a JOIN icstockbillentry b ON b.finterid = a.finterid
   WHERE a.ftrantype IN (1, 3, 5, 9) AND a.fcancellation = 0 %1
  UNION ALL
  SELECT b.fitemid, a.fstockid2, -b.fqty, -b.famount
    FROM icstockbill a JOIN icstockbillentry b ON b.finterid = a.finterid
   WHERE a.ftrantype = 9 AND a.fcancellation = 0 %1
) GROUP BY fitemid, fstockid)"_s;

void setPeriod(const QSqlDatabase &db, int year, int period)
{
    Db::SystemInfo::write(db, Db::SystemInfo::CurrentYear, QString::number(year));
    Db::SystemInfo::write(db, Db::SystemInfo::CurrentPeriod, QString::number(period));
}

struct Copy
{
    QString path;
    QSqlDatabase db;
};

Result<Copy> freshCopy(const QString &source, const QString &folder, const QString &name)
{
    const QString path = QDir(folder).filePath(name);
    Db::closeConnection(name);
    if (const Status copied = Bench::copyAccountSet(source, path); !copied)
        return Result<Copy>::failure(copied.error());
    const Result<QSqlDatabase> db = Db::openAccountSet(path, name);
    if (!db)
        return Result<Copy>(db.problem());
    return Copy{path, *db};
}

// The unaudited list of the month of `day` beside the plain reading of the month's uncancelled,
// unaudited bills of a type, by date, number (letters without their case) and id. True when every cell
// is the same.
bool unCheckedSameCells(const QSqlDatabase &db, const QDate &day)
{
    const auto bills = Period::unCheckedBills(db, day);
    if (!bills)
        return check(bills.status(), "unCheckedBills");
    sqlite3 *handle = Bench::sqliteHandle(db);
    const QDate first(day.year(), day.month(), 1);
    Bench::Plain::Statement types(handle, "SELECT ftypeid, fNewBillName FROM tblMaxBillNo");
    bool read = true;
    const std::unordered_map<sqlite3_int64, std::string> names = Bench::Plain::readNames(types, &read);
    Bench::Plain::Statement rows(handle,
                                 "SELECT finterid, ftrantype, fbillno, fdate FROM icstockbill WHERE fdate >= ? AND fdate < ?"
                                 " AND fcancellation = 0 AND fstatus = 0 AND ftrantype <> 0");
    if (!read || !rows.bind(1, Db::isoDate(first).toStdString()) || !rows.bind(2, Db::isoDate(first.addMonths(1)).toStdString()))
        return Bench::Plain::failed(handle, "unaudited bills");
    struct Listed
    {
        sqlite3_int64 id;
        sqlite3_int64 type;
        std::string billNo;
        std::string date;
    };
    std::vector<Listed> listed;
    while (rows.next())
        listed.push_back({rows.integer(0), rows.integer(1), std::string(rows.text(2)), std::string(rows.text(3))});
    if (!rows.finished())
        return Bench::Plain::failed(handle, "unaudited bills");
    std::sort(listed.begin(), listed.end(), [](const Listed &a, const Listed &b) {
        if (a.date != b.date)
            return a.date < b.date;
        const int number = Bench::Plain::compareCodes(a.billNo, b.billNo);
        return number != 0 ? number < 0 : a.id < b.id;
    });
    Bench::RowComparison comparison({.what = QStringLiteral("本月未审核的单据 of September"), .keyColumns = 1}, {});
    const qsizetype count = std::max(bills->size(), qsizetype(listed.size()));
    for (qsizetype r = 0; r < count; ++r) {
        Bench::ShownRow shown{Report::RowKind::Data};
        if (r < bills->size()) {
            const Period::UnCheckedBill &bill = bills->at(r);
            shown.cells = {Bench::Cell(double(bill.interId)), Bench::Cell(double(bill.tranType)), Bench::textCell(bill.billName),
                           Bench::textCell(bill.billNo), Bench::textCell(bill.date)};
        }
        Bench::ShownRow expected{Report::RowKind::Data};
        if (size_t(r) < listed.size()) {
            const Listed &bill = listed[size_t(r)];
            const auto name = names.find(bill.type);
            expected.cells = {Bench::Cell(double(bill.id)), Bench::Cell(double(bill.type)),
                              name != names.end() ? Bench::textCell(std::string_view(name->second)) : Bench::Cell(),
                              Bench::textCell(std::string_view(bill.billNo)), Bench::textCell(std::string_view(bill.date))};
        }
        comparison.compare(r + 1, r < bills->size() ? &shown : nullptr, size_t(r) < listed.size() ? &expected : nullptr);
    }
    return comparison.finish(bills->size(), qint64(listed.size()));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const Bench::SyntheticOptions options(u"3"_s);
    parser.addOptions({options.lines, options.items, options.warehouses, options.runs, options.cache});
    parser.addHelpOption();
    parser.process(app);
    g_runs = options.runCount(parser);

    const Bench::SyntheticSize size = options.size(parser);
    const int year = size.year;
    const Result<QString> cached = Bench::cachedSyntheticAccountSet(parser.value(options.cache), size);
    if (!cached) {
        std::fprintf(stderr, "%s\n", qPrintable(cached.error()));
        return 1;
    }
    QTemporaryDir scratch;
    bool ok = true;
    {
        Result<Copy> set = freshCopy(*cached, scratch.path(), u"period"_s);
        if (!set) {
            std::fprintf(stderr, "%s\n", qPrintable(set.error()));
            return 1;
        }
        const QSqlDatabase db = set->db;
        Db::SystemInfo::write(db, Db::SystemInfo::StartYear, QString::number(year));
        Db::SystemInfo::write(db, Db::SystemInfo::StartPeriod, u"1"_s);
        std::printf("account set: %lld bill lines\n", Db::scalar(db, u"SELECT count(*) FROM icstockbillentry"_s)->toLongLong());

        // 调整即时库存
        const double rebuild = measure({}, [&] { return check(Stock::updateStock(db), "updateStock"); });
        const double bareRebuild = measure({}, [&] {
            return exec(db, u"BEGIN IMMEDIATE"_s) && exec(db, u"DELETE FROM tblTimeStock"_s)
                && exec(db, u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) "_s + BareStock.arg(QString()))
                && exec(db, u"COMMIT"_s);
        });
        compare("调整即时库存", rebuild, bareRebuild);

        // 本月未审核的单据 of September
        qint64 listed = 0;
        const double list = measure({}, [&] {
            const auto bills = Period::unCheckedBills(db, QDate(year, 9, 15));
            listed = bills ? bills->size() : -1;
            return bills.ok();
        });
        const double bareList = measure({}, [&] {
            return Bench::plainSelect(
                       db,
                       u"SELECT a.finterid, a.ftrantype, b.fNewBillName, a.fbillno, a.fdate FROM icstockbill a LEFT JOIN "
                       "tblMaxBillNo b ON b.ftypeid = a.ftrantype WHERE a.fdate >= ? AND a.fdate < ? AND a.fcancellation = 0 "
                       "AND a.fstatus = 0 AND a.ftrantype <> 0"_s,
                       {QVariant(QString::number(year) + u"-09-01"_s), QVariant(QString::number(year) + u"-10-01"_s)})
                >= 0;
        });
        std::printf("unaudited bills of September: %lld\n", listed);
        Bench::printReference(QStringLiteral("本月未审核的单据"),
                              QStringLiteral("the list's rows by one SELECT on the SQLite C API (the month's uncancelled "
                                             "unaudited bills with their type names), every column read"));
        compare("本月未审核的单据", list, bareList);

        // The close of June, reversed after each run; the bare insert rolled back.
        exec(db, u"UPDATE icstockbill SET fstatus = 1"_s);
        setPeriod(db, year, 6);
        const double close = measure([&] { return true; },
                                     [&] {
                                         const bool closed = check(Period::closeStock(db).status(), "closeStock");
                                         return closed && check(Period::unCloseStock(db).status(), "unCloseStock");
                                     });
        const double reopen = measure([&] { return check(Period::closeStock(db).status(), "closeStock"); },
                                      [&] { return check(Period::unCloseStock(db).status(), "unCloseStock"); });
        const double bareClose = measure({}, [&] {
            const QString june = QString::number(year) + u"-06-01"_s;
            const QString july = QString::number(year) + u"-07-01"_s;
            const bool done =
                exec(db, u"BEGIN IMMEDIATE"_s)
                && exec(
                    db,
                    u"INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fstockid, fitemid, funitid, fqty, famount, famounttax) "
                    "SELECT 2024, 6, 2, st, it, un, sum(q), sum(m), sum(t) FROM ("
                    " SELECT fstockid st, fitemid it, funitid un, fqty q, famount m, famounttax t FROM tblStockbal"
                    "  WHERE ftypeid = 1 AND fyear = 2024 AND fperiod = 6"
                    " UNION ALL SELECT a.fstockid1, b.fitemid, b.funitid,"
                    "  CASE WHEN a.ftrantype IN (3, 4, 8) THEN (CASE WHEN a.frob = 1 THEN abs(b.fqty) ELSE -b.fqty END) ELSE "
                    "b.fqty END,"
                    "  CASE WHEN a.ftrantype IN (3, 4, 8) THEN (CASE WHEN a.frob = 1 THEN abs(b.famount) ELSE -b.famount END) "
                    "ELSE b.famount END,"
                    "  b.famountTax FROM icstockbill a JOIN icstockbillentry b ON b.finterid = a.finterid"
                    "  WHERE a.fdate >= ? AND a.fdate < ? AND a.fcancellation = 0"
                    " UNION ALL SELECT a.fstockid2, b.fitemid, b.funitid, -b.fqty, -b.famount, -b.famountTax"
                    "  FROM icstockbill a JOIN icstockbillentry b ON b.finterid = a.finterid"
                    "  WHERE a.ftrantype = 9 AND a.fdate >= ? AND a.fdate < ? AND a.fcancellation = 0"
                    ") GROUP BY st, it, un"_s,
                    {june, july, june, july});
            exec(db, u"ROLLBACK"_s);
            return done;
        });
        Bench::printReference(QStringLiteral("期末结账"),
                              QStringLiteral("the closing rows written by one grouped INSERT … SELECT in a transaction rolled "
                                             "back after it (plus the procedure's own reverse close for the pair)"));
        compare("期末结账 + 反结账 of June", close, bareClose + reopen);
        compare("期末结账 of June (close alone)", close - reopen, bareClose);

        // Eleven closes, then the carry-forward at December on a fresh copy each run.
        setPeriod(db, year, 1);
        for (int month = 1; ok && month <= 11; ++month)
            ok = check(Period::closeStock(db).status(), "closeStock");
        Db::closeConnection(u"period"_s);
        const QString closedSet = set->path;
        QSqlDatabase work;
        const double carry = measure(
            [&] {
                work = QSqlDatabase();
                const Result<Copy> copy = freshCopy(closedSet, scratch.path(), u"carry"_s);
                work = copy ? copy->db : QSqlDatabase();
                return copy.ok();
            },
            [&] { return check(Period::carryForward(work), "carryForward"); });
        const double bareCarry = measure(
            [&] {
                work = QSqlDatabase();
                const Result<Copy> copy = freshCopy(closedSet, scratch.path(), u"carry"_s);
                work = copy ? copy->db : QSqlDatabase();
                return copy.ok();
            },
            [&] {
                const QString first = QString::number(year) + u"-12-01"_s;
                const auto sum = [&](const QString &bills) {
                    Result<QSqlQuery> query = Db::select(work, BareStock.arg(bills), {});
                    if (!query)
                        return false;
                    while (query->next())
                        query->value(2);
                    return true;
                };
                return exec(work, u"BEGIN IMMEDIATE"_s) && sum(QString())
                    && exec(
                           work,
                           u"DELETE FROM icstockbillentry WHERE finterid IN (SELECT finterid FROM icstockbill WHERE fdate < ?)"_s,
                           {first})
                    && exec(work, u"DELETE FROM icstockbill WHERE fdate < ?"_s, {first})
                    && exec(work, u"DELETE FROM tblStockbal WHERE fyear < ? OR (fyear = ? AND fperiod < ?)"_s, {year, year, 12})
                    && sum(u" AND a.fdate >= '"_s + first + u"'"_s) && exec(work, u"COMMIT"_s);
            });
        Bench::printReference(QStringLiteral("账套结转"),
                              QStringLiteral("the same deletes run bare plus the two grouped stock sums read to the end, in one "
                                             "transaction, each on a fresh copy"));
        compare("账套结转 of eleven months", carry, bareCarry);
        work = QSqlDatabase();
        Db::closeConnection(u"carry"_s);
    }
    Bench::printPeakMemory();
    if (!ok)
        return 1;
    // What the work leaves, set beside its plain readings once all is timed, on a fresh copy.
    Result<Copy> fresh = freshCopy(*cached, scratch.path(), u"check"_s);
    if (!fresh) {
        std::fprintf(stderr, "%s\n", qPrintable(fresh.error()));
        return 1;
    }
    bool same = check(Stock::updateStock(fresh->db), "updateStock")
        && Bench::currentStockSameCells(Bench::sqliteHandle(fresh->db), QStringLiteral("the stock 调整即时库存 leaves"));
    same = unCheckedSameCells(fresh->db, QDate(year, 9, 15)) && same;
    fresh->db = QSqlDatabase();
    Db::closeConnection(u"check"_s);
    if (!same) {
        std::printf("what the period work leaves differs from its plain reading\n");
        return 1;
    }
    return 0;
}
