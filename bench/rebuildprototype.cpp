#include "bench/rebuildprototype.h"

#include "bench/benchsupport.h"
#include "bench/plainreading.h"
#include "bench/plainstockrule.h"

#include <QElapsedTimer>

#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <optional>

namespace Dovrak::Bench {

namespace {

using Plain::failed;

// The rebuild read in the order of the item: the bills that count in a table by id, then the opening
// rows and the lines (through the covering item index) side by side, each item's few warehouses summed
// in a short list (plainstockrule.h) and written, as the rule keeps a row, before the next item is read.
bool plainRebuild(sqlite3 *db)
{
    Plain::Statement billRows(db,
                              "SELECT finterid, ftrantype, fstockid1, fstockid2 FROM icstockbill"
                              " WHERE fcancellation = 0 AND ftrantype IN (1, 3, 5, 9)");
    Plain::Statement openings(db,
                              "SELECT fitemid, fstockid, fqty, famount FROM tblStockbal"
                              " WHERE ifnull(ftypeid, 0) NOT IN (1, 2) ORDER BY fitemid");
    Plain::Statement lines(db,
                           "SELECT fitemid, finterid, fqty, famount FROM icstockbillentry"
                           " ORDER BY fitemid, finterid, fentryid");
    Plain::Statement insert(db, "INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES (?, ?, ?, ?)");
    // A statement that failed to prepare stops the rebuild before anything is deleted.
    if (!billRows.ok() || !openings.ok() || !lines.ok() || !insert.ok()
        || sqlite3_exec(db, "DELETE FROM tblTimeStock", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed(db, "rebuild");
    const std::optional<double> held = Plain::heldQuantityBound(db);
    if (!held)
        return false;
    Plain::Bills bills;
    Plain::WarehouseSums<Plain::PlaceSums> groups;
    // The visits return nothing, so a failed insert is remembered here: later inserts are skipped,
    // the reading runs on, and the final return reports the failure.
    bool written = true;
    const auto add = [&groups](sqlite3_int64 stock, double sign, double qty, double amount) {
        groups.at(stock).add(sign, qty, amount);
    };
    // The bills have to be in memory before the walk, since each line looks up its bill by id for
    // the warehouses and signs. groups is emptied at the start of an item and written at its end,
    // so it holds one item at a time.
    const bool done = bills.read(billRows)
        && Plain::forEachItem(openings, lines,
                              Plain::ItemVisits{
                                  [&](sqlite3_int64) { groups.clear(); },
                                  [&](sqlite3_int64, const Plain::Statement &row) {
                                      add(row.integer(1), 1, row.number(2), row.number(3));
                                  },
                                  [&](sqlite3_int64, const Plain::Statement &line) {
                                      const double qty = line.number(2);
                                      const double amount = line.number(3);
                                      Plain::forEachSide(bills[line.integer(1)], [&](sqlite3_int64 stock, int, double sign) {
                                          add(stock, sign, qty, amount);
                                      });
                                  },
                                  [&](sqlite3_int64 item) {
                                      groups.sort();
                                      for (const auto &[stock, group] : groups) {
                                          const std::optional<Plain::HeldStock> row = Plain::heldStock(group, *held);
                                          if (!written || !row)
                                              continue;
                                          written = insert.bind(1, item) && insert.bind(2, stock)
                                              && insert.bindNumber(3, row->qty) && insert.bindNumber(4, row->amount)
                                              && insert.run();
                                      }
                                  }});
    return (done && written) || failed(db, "rebuild");
}

bool flatGroupBy(sqlite3 *db)
{
    // Type 3 counts as out and the other three as in: a line of 10 on a type 1 bill and one of 4
    // on a type 3 bill at the same warehouse give 6. There is no HAVING, so a group that sums to 0
    // is written too.
    const char *sql = "DELETE FROM tblTimeStock;"
                      " INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount)"
                      " SELECT b.fitemid, a.fstockid1, sum(CASE WHEN a.ftrantype = 3 THEN -b.fqty ELSE b.fqty END),"
                      " sum(CASE WHEN a.ftrantype = 3 THEN -b.famount ELSE b.famount END)"
                      " FROM icstockbill AS a JOIN icstockbillentry AS b ON b.finterid = a.finterid"
                      " WHERE a.fcancellation = 0 AND a.ftrantype IN (1, 3, 5, 9) GROUP BY b.fitemid, a.fstockid1";
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK || failed(db, "flat GROUP BY");
}

// Opens `path` as the program opens an account set and times `work` in one transaction.
double timedInTransaction(const QString &path, const std::function<bool(sqlite3 *)> &work)
{
    sqlite3 *db = nullptr;
    if (openPlainConnection(path, SQLITE_OPEN_READWRITE, &db) != SQLITE_OK) {
        failed(db, "open");
        // SQLite can hand back a connection even when opening fails, so it is closed on this path
        // too.
        sqlite3_close(db);
        return -1;
    }
    // These come before BEGIN, since foreign_keys has no effect inside a transaction and the
    // journal mode cannot be switched to WAL in one.
    sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA foreign_keys = OFF;", nullptr, nullptr,
                 nullptr);
    QElapsedTimer timer;
    timer.start();
    bool done = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK && work(db)
        && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    const double elapsed = timer.nsecsElapsed() / 1e6;
    if (!done)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return done ? elapsed : -1;
}

} // namespace

double timedPlainRebuild(const QString &path)
{
    return timedInTransaction(path, plainRebuild);
}

double timedFlatGroupBy(const QString &path)
{
    return timedInTransaction(path, flatGroupBy);
}

} // namespace Dovrak::Bench
