#include "bench/rebuildprototype.h"

#include <QElapsedTimer>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace Dovrak::Bench {

namespace {

bool plainFailed(sqlite3 *db, const char *what)
{
    std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
    return false;
}

sqlite3_stmt *preparePlain(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        plainFailed(db, sql);
        sqlite3_finalize(statement);
        return nullptr;
    }
    return statement;
}

struct PlainBill
{
    sqlite3_int64 stock1 = 0;
    sqlite3_int64 stock2 = 0;
    int type = 0; // 0: the bill does not count
};

struct PlainGroup
{
    sqlite3_int64 stock = 0;
    double qty = 0;
    double amount = 0;
};

// The rebuild read in the order of the item: the bills that count in a table by id, then the opening
// rows and the lines (through the covering item index) side by side, each item's few warehouses summed
// in a short list and written before the next item is read.
bool plainRebuild(sqlite3 *db)
{
    sqlite3_stmt *bills = preparePlain(db,
                                       "SELECT finterid, ftrantype, fstockid1, fstockid2 FROM icstockbill"
                                       " WHERE fcancellation = 0 AND ftrantype IN (1, 3, 5, 9)");
    sqlite3_stmt *openings = preparePlain(db,
                                          "SELECT fitemid, fstockid, fqty, famount FROM tblStockbal"
                                          " WHERE ifnull(ftypeid, 0) NOT IN (1, 2) ORDER BY fitemid");
    sqlite3_stmt *lines = preparePlain(db,
                                       "SELECT fitemid, finterid, fqty, famount FROM icstockbillentry"
                                       " ORDER BY fitemid, finterid, fentryid");
    sqlite3_stmt *insert = preparePlain(db, "INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES (?, ?, ?, ?)");
    bool done = bills && openings && lines && insert
        && sqlite3_exec(db, "DELETE FROM tblTimeStock", nullptr, nullptr, nullptr) == SQLITE_OK;
    std::vector<PlainBill> billTable;
    while (done && sqlite3_step(bills) == SQLITE_ROW) {
        const size_t id = size_t(sqlite3_column_int64(bills, 0));
        if (id >= billTable.size())
            billTable.resize(id + 1 + id / 4);
        billTable[id] = {sqlite3_column_int64(bills, 2), sqlite3_column_int64(bills, 3), sqlite3_column_int(bills, 1)};
    }
    bool moreOpenings = done && sqlite3_step(openings) == SQLITE_ROW;
    bool moreLines = done && sqlite3_step(lines) == SQLITE_ROW;
    std::vector<PlainGroup> groups;
    const auto add = [&groups](sqlite3_int64 stock, double sign, double qty, double amount) {
        auto group = std::find_if(groups.begin(), groups.end(), [stock](const PlainGroup &g) { return g.stock == stock; });
        if (group == groups.end())
            group = groups.insert(groups.end(), {stock, 0, 0});
        group->qty += sign * qty;
        group->amount += sign * amount;
    };
    const sqlite3_int64 none = std::numeric_limits<sqlite3_int64>::max();
    while (done && (moreOpenings || moreLines)) {
        const sqlite3_int64 item = std::min(moreOpenings ? sqlite3_column_int64(openings, 0) : none,
                                            moreLines ? sqlite3_column_int64(lines, 0) : none);
        groups.clear();
        for (; moreOpenings && sqlite3_column_int64(openings, 0) == item; moreOpenings = sqlite3_step(openings) == SQLITE_ROW)
            add(sqlite3_column_int64(openings, 1), 1, sqlite3_column_double(openings, 2), sqlite3_column_double(openings, 3));
        for (; moreLines && sqlite3_column_int64(lines, 0) == item; moreLines = sqlite3_step(lines) == SQLITE_ROW) {
            const size_t id = size_t(sqlite3_column_int64(lines, 1));
            const PlainBill bill = id < billTable.size() ? billTable[id] : PlainBill();
            const double qty = sqlite3_column_double(lines, 2);
            const double amount = sqlite3_column_double(lines, 3);
            if (bill.type != 0)
                add(bill.stock1, bill.type == 3 ? -1 : 1, qty, amount);
            if (bill.type == 9)
                add(bill.stock2, -1, qty, amount);
        }
        std::sort(groups.begin(), groups.end(), [](const PlainGroup &a, const PlainGroup &b) { return a.stock < b.stock; });
        for (const PlainGroup &group : groups) {
            // Two quantity decimals, as the synthetic set has.
            if (std::fabs(group.qty) < 0.005 && std::fabs(group.amount) < 0.005)
                continue;
            sqlite3_bind_int64(insert, 1, item);
            sqlite3_bind_int64(insert, 2, group.stock);
            sqlite3_bind_double(insert, 3, group.qty);
            sqlite3_bind_double(insert, 4, group.amount);
            done = sqlite3_step(insert) == SQLITE_DONE && sqlite3_reset(insert) == SQLITE_OK;
            if (!done)
                break;
        }
    }
    for (sqlite3_stmt *statement : {bills, openings, lines, insert})
        sqlite3_finalize(statement);
    return done || plainFailed(db, "rebuild");
}

bool flatGroupBy(sqlite3 *db)
{
    const char *sql = "DELETE FROM tblTimeStock;"
                      " INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount)"
                      " SELECT b.fitemid, a.fstockid1, sum(CASE WHEN a.ftrantype = 3 THEN -b.fqty ELSE b.fqty END),"
                      " sum(CASE WHEN a.ftrantype = 3 THEN -b.famount ELSE b.famount END)"
                      " FROM icstockbill AS a JOIN icstockbillentry AS b ON b.finterid = a.finterid"
                      " WHERE a.fcancellation = 0 AND a.ftrantype IN (1, 3, 5, 9) GROUP BY b.fitemid, a.fstockid1";
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK || plainFailed(db, "flat GROUP BY");
}

// Opens `path` as the program opens an account set and times `work` in one transaction.
double timedInTransaction(const QString &path, const std::function<bool(sqlite3 *)> &work)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        plainFailed(db, "open");
        sqlite3_close(db);
        return -1;
    }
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
