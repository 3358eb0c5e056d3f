#include "bench/fifoprototype.h"

#include <QByteArray>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Dovrak::Bench {

namespace {

// Half to even at `decimals`, as the program's Round.
double roundEven(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::nearbyint(value * scale) / scale;
}

constexpr double QuantityBound = 0.005; // two quantity decimals, as the synthetic set has

int dayNumber(const unsigned char *text)
{
    // yyyy-MM-dd as yyyyMMdd
    if (!text)
        return 0;
    const auto d = [&](int at) { return text[at] - '0'; };
    return ((d(0) * 1000 + d(1) * 100 + d(2) * 10 + d(3)) * 100 + d(5) * 10 + d(6)) * 100 + d(8) * 10 + d(9);
}

struct ProtoSource
{
    int day = 0;
    double qty = 0;
    double amount = 0;
    sqlite3_int64 bill = 0;
    sqlite3_int64 line = 0;
};

struct ProtoIssue
{
    int day = 0;
    sqlite3_int64 bill = 0;
    sqlite3_int64 line = 0;
    double qty = 0;
    double amount = 0;
    sqlite3_int64 stock = 0;
};

struct ProtoItem
{
    std::vector<ProtoSource> sources; // receipts and openings
    std::vector<ProtoIssue> issues;
};

struct ProtoLayer
{
    double qty = 0;
    double amount = 0;
    double price = 0;
};

struct ProtoEntry
{
    const ProtoIssue *issue = nullptr;
    double qty = 0;
    double redQty = 0;
    std::string redInfo;
    double amount = 0;
};

struct ProtoPrice
{
    sqlite3_int64 bill = 0;
    sqlite3_int64 line = 0;
    double price = 0;
};

struct ProtoWalk
{
    std::vector<ProtoLayer> layers;
    std::vector<ProtoEntry> entries;
};

void setOff(ProtoEntry &red, ProtoEntry &blue, bool *usedUp)
{
    const double blueQty = blue.qty;
    const double taken = -red.qty > blueQty ? blueQty : -red.qty;
    blue.redQty -= taken;
    blue.qty -= taken;
    red.qty += taken;
    blue.redInfo += ';' + std::to_string(-taken) + ',' + std::to_string(red.issue->bill) + ',' + std::to_string(red.issue->line);
    *usedUp = red.qty == 0;
}

// The walk of one item; false when it cannot be priced.
bool walk(ProtoItem &item, int from, int to, ProtoWalk &out, std::vector<ProtoPrice> &prices)
{
    double onHand = 0;
    for (const ProtoSource &source : item.sources)
        onHand += source.qty;
    for (const ProtoIssue &issue : item.issues)
        onHand -= issue.qty;
    if (onHand <= -QuantityBound)
        return false;

    std::vector<const ProtoIssue *> range;
    for (const ProtoIssue &issue : item.issues) {
        if (issue.day >= from && issue.day <= to)
            range.push_back(&issue);
    }
    std::sort(range.begin(), range.end(), [](const ProtoIssue *a, const ProtoIssue *b) {
        return std::tie(a->day, a->bill, a->line) < std::tie(b->day, b->bill, b->line);
    });
    double needed = onHand;
    out.entries.clear();
    for (const ProtoIssue *issue : range) {
        needed += issue->qty;
        out.entries.push_back({issue, issue->qty, 0, {}, 0});
    }

    std::sort(item.sources.begin(), item.sources.end(), [](const ProtoSource &a, const ProtoSource &b) {
        return std::tie(b.day, b.bill, b.line) < std::tie(a.day, a.bill, a.line);
    });
    out.layers.clear();
    for (const ProtoSource &source : item.sources) {
        if (needed <= 0 || std::fabs(needed) < QuantityBound)
            break;
        if (source.qty == 0)
            continue;
        const double qty = source.qty >= needed ? needed : source.qty;
        needed = source.qty >= needed ? 0 : needed - source.qty;
        const double amount = roundEven(qty * source.amount / source.qty, 2);
        out.layers.push_back({qty, amount, qty != 0 ? amount / qty : 0});
    }

    std::vector<ProtoEntry> &entries = out.entries;
    const std::ptrdiff_t count = std::ptrdiff_t(entries.size());
    bool usedUp = false;
    for (std::ptrdiff_t red = count - 1; red >= 0; --red) {
        for (std::ptrdiff_t blue = red - 1; blue >= 0 && entries[red].qty < 0; --blue) {
            if (entries[blue].qty > 0 && (setOff(entries[red], entries[blue], &usedUp), usedUp))
                break;
        }
    }
    for (std::ptrdiff_t red = 0; red < count; ++red) {
        for (std::ptrdiff_t blue = red + 1; blue < count && entries[red].qty < 0; ++blue) {
            if (entries[blue].qty > 0 && (setOff(entries[red], entries[blue], &usedUp), usedUp))
                break;
        }
    }

    std::vector<ProtoLayer> &layers = out.layers;
    for (ProtoEntry &entry : entries) {
        const double qty = entry.issue->qty;
        double remaining = entry.qty;
        double taken = 0;
        double amount = 0;
        bool costed = false;
        std::ptrdiff_t lastMet = -1;
        for (std::ptrdiff_t k = std::ptrdiff_t(layers.size()) - 1; k >= 0 && !costed; --k) {
            ProtoLayer &layer = layers[k];
            if (layer.qty == 0)
                continue;
            lastMet = k;
            if (qty < 0) {
                amount = layer.qty > 0 && -qty <= layer.qty ? roundEven(qty * layer.amount / layer.qty, 6)
                                                            : roundEven(qty * layer.price, 6);
                costed = true;
            } else if (std::fabs(qty) > taken + layer.qty) {
                taken += layer.qty;
                amount += layer.amount;
            } else {
                amount += roundEven((qty - taken) * layer.amount / layer.qty, 6);
                costed = true;
            }
            if (remaining > layer.qty) {
                remaining -= layer.qty;
                layer.qty = 0;
                layer.amount = 0;
            } else {
                layer.qty -= remaining;
                layer.amount = layer.qty * layer.price;
                remaining = 0;
            }
        }
        if (!costed && qty != 0) {
            if (layers.empty())
                return false;
            amount += roundEven((qty - taken) * (lastMet >= 0 ? layers[lastMet].price : layers.front().price), 6);
        }
        entry.amount = amount;
        if (qty != 0)
            prices.push_back({entry.issue->bill, entry.issue->line, roundEven(amount / qty, 9)});
    }
    return true;
}

class ProtoStatements
{
public:
    explicit ProtoStatements(sqlite3 *db) : m_db(db) { }
    ~ProtoStatements()
    {
        for (sqlite3_stmt *statement : m_statements)
            sqlite3_finalize(statement);
    }
    ProtoStatements(const ProtoStatements &) = delete;
    ProtoStatements &operator=(const ProtoStatements &) = delete;

    sqlite3_stmt *prepare(const char *sql, QString *error)
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            *error = QString::fromUtf8(sqlite3_errmsg(m_db)) + QStringLiteral(": ") + QString::fromUtf8(sql);
            return nullptr;
        }
        m_statements.push_back(statement);
        return statement;
    }
    bool done(sqlite3_stmt *statement, QString *error)
    {
        const int rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
            *error = QString::fromUtf8(sqlite3_errmsg(m_db));
            return false;
        }
        return true;
    }
    bool exec(const char *sql, QString *error)
    {
        char *message = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            *error = QString::fromUtf8(message);
            sqlite3_free(message);
            return false;
        }
        return true;
    }

private:
    sqlite3 *m_db;
    std::vector<sqlite3_stmt *> m_statements;
};

struct PairHash
{
    size_t operator()(const std::pair<sqlite3_int64, sqlite3_int64> &key) const
    {
        return std::hash<sqlite3_int64>()(key.first * 1000003 ^ key.second);
    }
};

bool runInTransaction(sqlite3 *db, ProtoStatements &sql, const QByteArray &from, const QByteArray &to, int userId,
                      int *pricedCount, int *failedCount, QString *error)
{
    // The items issued in the range.
    sqlite3_stmt *issued = sql.prepare("SELECT DISTINCT b.fitemid FROM icstockbill AS a JOIN icstockbillentry AS b"
                                       " ON b.finterid = a.finterid WHERE a.fcancellation = 0 AND a.ftrantype = 3"
                                       " AND a.fdate >= ? AND a.fdate <= ?",
                                       error);
    if (!issued)
        return false;
    sqlite3_bind_text(issued, 1, from.constData(), int(from.size()), SQLITE_STATIC);
    sqlite3_bind_text(issued, 2, to.constData(), int(to.size()), SQLITE_STATIC);
    std::unordered_map<sqlite3_int64, ProtoItem> items;
    std::vector<sqlite3_int64> order;
    while (sqlite3_step(issued) == SQLITE_ROW) {
        order.push_back(sqlite3_column_int64(issued, 0));
        items[order.back()];
    }
    sqlite3_reset(issued);

    // Opening rows and every receipt and issue line, in one pass each.
    sqlite3_stmt *openings = sql.prepare(
        "SELECT fitemid, ifnull(fqty, 0), ifnull(famount, 0), rowid FROM tblStockbal WHERE ifnull(ftypeid, 0) NOT IN (1, 2)",
        error);
    if (!openings)
        return false;
    while (sqlite3_step(openings) == SQLITE_ROW) {
        const auto item = items.find(sqlite3_column_int64(openings, 0));
        if (item != items.end())
            item->second.sources.push_back({19000101, sqlite3_column_double(openings, 1), sqlite3_column_double(openings, 2), 0,
                                            sqlite3_column_int64(openings, 3)});
    }
    sqlite3_reset(openings);
    sqlite3_stmt *lines = sql.prepare("SELECT b.fitemid, a.fdate, a.ftrantype, b.fqty, b.famount, a.finterid, b.fentryid,"
                                      " a.fstockid1 FROM icstockbillentry AS b JOIN icstockbill AS a ON a.finterid = b.finterid"
                                      " WHERE a.fcancellation = 0 AND a.ftrantype IN (1, 3)",
                                      error);
    if (!lines)
        return false;
    while (sqlite3_step(lines) == SQLITE_ROW) {
        const auto item = items.find(sqlite3_column_int64(lines, 0));
        if (item == items.end())
            continue;
        const int day = dayNumber(sqlite3_column_text(lines, 1));
        if (sqlite3_column_int(lines, 2) == 1)
            item->second.sources.push_back({day, sqlite3_column_double(lines, 3), sqlite3_column_double(lines, 4),
                                            sqlite3_column_int64(lines, 5), sqlite3_column_int64(lines, 6)});
        else
            item->second.issues.push_back({day, sqlite3_column_int64(lines, 5), sqlite3_column_int64(lines, 6),
                                           sqlite3_column_double(lines, 3), sqlite3_column_double(lines, 4),
                                           sqlite3_column_int64(lines, 7)});
    }
    sqlite3_reset(lines);

    // The walks.
    const int fromDay = dayNumber(reinterpret_cast<const unsigned char *>(from.constData()));
    const int toDay = dayNumber(reinterpret_cast<const unsigned char *>(to.constData()));
    std::vector<ProtoPrice> prices;
    std::map<std::pair<sqlite3_int64, sqlite3_int64>, double> stockChanges;
    ProtoWalk last;
    ProtoWalk current;
    bool any = false;
    for (const sqlite3_int64 id : order) {
        ProtoItem &item = items[id];
        const size_t first = prices.size();
        if (!walk(item, fromDay, toDay, current, prices)) {
            prices.resize(first);
            ++*failedCount;
            continue;
        }
        ++*pricedCount;
        std::unordered_map<std::pair<sqlite3_int64, sqlite3_int64>, double, PairHash> byLine;
        for (size_t k = first; k < prices.size(); ++k)
            byLine.emplace(std::pair(prices[k].bill, prices[k].line), prices[k].price);
        for (const ProtoIssue &issue : item.issues) {
            const auto price = byLine.find({issue.bill, issue.line});
            if (price != byLine.end() && issue.amount != issue.qty * price->second)
                stockChanges[{id, issue.stock}] += issue.amount - issue.qty * price->second;
        }
        std::swap(last, current);
        any = true;
    }

    // The writes.
    std::sort(prices.begin(), prices.end(),
              [](const ProtoPrice &a, const ProtoPrice &b) { return std::tie(a.bill, a.line) < std::tie(b.bill, b.line); });
    sqlite3_stmt *update = sql.prepare(
        "UPDATE icstockbillentry SET fprice = ?, famount = fqty * ? WHERE finterid = ? AND fentryid = ?", error);
    if (!update)
        return false;
    for (const ProtoPrice &price : prices) {
        sqlite3_bind_double(update, 1, price.price);
        sqlite3_bind_double(update, 2, price.price);
        sqlite3_bind_int64(update, 3, price.bill);
        sqlite3_bind_int64(update, 4, price.line);
        if (!sql.done(update, error))
            return false;
    }
    if (any) {
        sqlite3_stmt *clearIn = sql.prepare("DELETE FROM tblInInfo WHERE fuserid = ?", error);
        sqlite3_stmt *clearOut = sql.prepare("DELETE FROM tblOutInfo WHERE fuserid = ?", error);
        sqlite3_stmt *layerRow = sql.prepare("INSERT INTO tblInInfo (fuserid, fqty, famount, fprice) VALUES (?, ?, ?, ?)", error);
        sqlite3_stmt *entryRow = sql.prepare("INSERT INTO tblOutInfo (fuserid, finterid, fentryid, fqty, foldqty, famount,"
                                             " fredqty, fRedInfo) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                                             error);
        sqlite3_stmt *dated = sql.prepare("INSERT OR REPLACE INTO tblSystemInfo (ftypeid, fname, fvalue, fdescription)"
                                          " VALUES (45, '最后一次核算日期', ?, '最后一次核算日期')",
                                          error);
        if (!clearIn || !clearOut || !layerRow || !entryRow || !dated)
            return false;
        for (sqlite3_stmt *clear : {clearIn, clearOut}) {
            sqlite3_bind_int(clear, 1, userId);
            if (!sql.done(clear, error))
                return false;
        }
        for (const ProtoLayer &layer : last.layers) {
            sqlite3_bind_int(layerRow, 1, userId);
            sqlite3_bind_double(layerRow, 2, layer.qty);
            sqlite3_bind_double(layerRow, 3, layer.amount);
            sqlite3_bind_double(layerRow, 4, layer.price);
            if (!sql.done(layerRow, error))
                return false;
        }
        for (const ProtoEntry &entry : last.entries) {
            sqlite3_bind_int(entryRow, 1, userId);
            sqlite3_bind_int64(entryRow, 2, entry.issue->bill);
            sqlite3_bind_int64(entryRow, 3, entry.issue->line);
            sqlite3_bind_double(entryRow, 4, entry.qty);
            sqlite3_bind_double(entryRow, 5, entry.issue->qty);
            sqlite3_bind_double(entryRow, 6, entry.amount);
            sqlite3_bind_double(entryRow, 7, entry.redQty);
            sqlite3_bind_text(entryRow, 8, entry.redInfo.c_str(), int(entry.redInfo.size()), SQLITE_TRANSIENT);
            if (!sql.done(entryRow, error))
                return false;
        }
        sqlite3_bind_text(dated, 1, to.constData(), int(to.size()), SQLITE_STATIC);
        if (!sql.done(dated, error))
            return false;
    }

    // Current stock: the changed amounts posted to their warehouses, then the rows left empty.
    sqlite3_stmt *post = sql.prepare("UPDATE tblTimeStock SET fqty = ifnull(fqty, 0) + 0, famount = ifnull(famount, 0) + ? WHERE "
                                     "fitemid = ? AND fstockid IS ?",
                                     error);
    sqlite3_stmt *insert = sql.prepare("INSERT INTO tblTimeStock (fitemid, fqty, famount, fstockid) VALUES (?, 0, ?, ?)", error);
    if (!post || !insert)
        return false;
    for (const auto &[key, change] : stockChanges) {
        sqlite3_bind_double(post, 1, change);
        sqlite3_bind_int64(post, 2, key.first);
        sqlite3_bind_int64(post, 3, key.second);
        if (!sql.done(post, error))
            return false;
        if (sqlite3_changes(db) == 0) {
            sqlite3_bind_int64(insert, 1, key.first);
            sqlite3_bind_double(insert, 2, change);
            sqlite3_bind_int64(insert, 3, key.second);
            if (!sql.done(insert, error))
                return false;
        }
    }
    return sql.exec("DELETE FROM tblTimeStock WHERE abs(ifnull(fqty, 0)) < 0.5 AND abs(ifnull(famount, 0)) < 0.005"
                    " AND abs(ifnull(fqty, 0)) < 0.005",
                    error);
}

} // namespace

FifoPrototype::~FifoPrototype()
{
    if (m_db)
        sqlite3_close(m_db);
}

bool FifoPrototype::open(const QString &path, QString *error)
{
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(m_db));
        return false;
    }
    sqlite3_busy_timeout(m_db, 5000);
    // As Db::openAccountSet sets up every connection to an account set, with the run's page cache.
    sqlite3_exec(m_db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(m_db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    sqlite3_exec(m_db, "PRAGMA foreign_keys = OFF", nullptr, nullptr, nullptr);
    sqlite3_exec(m_db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    return true;
}

bool FifoPrototype::run(const QString &from, const QString &to, int userId, int *priced, int *failed, QString *error)
{
    *priced = 0;
    *failed = 0;
    ProtoStatements sql(m_db);
    if (!sql.exec("BEGIN IMMEDIATE", error))
        return false;
    if (runInTransaction(m_db, sql, from.toUtf8(), to.toUtf8(), userId, priced, failed, error) && sql.exec("COMMIT", error))
        return true;
    QString ignored;
    sql.exec("ROLLBACK", &ignored);
    return false;
}

} // namespace Dovrak::Bench
