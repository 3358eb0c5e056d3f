/*
 * Prices the stock issues of a date range in two ways, first in first out and by weighted average,
 * and stores the prices, the shifted amounts of current stock and the run's closing date. Both run
 * methods work inside one transaction from inPrototypeTransaction, whose ProtoStatements owns the
 * prepared statements. The first run merges openings and lines item by item and lets walk price
 * each item; the second sums a pool per item before it prices. Both gather prices and stock
 * changes in a ProtoWriter, which must be flushed before placesPosted collects the places that
 * removeEmptyRows receives.
 */
#include "bench/fifoprototype.h"

#include "bench/plainreading.h"
#include "bench/referencerounding.h"

#include <QByteArray>
#include <QDate>
#include <QElapsedTimer>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Dovrak::Bench {

namespace {

// Half to even at `decimals`, as the system rounds the figures it works out, by the references' own
// arithmetic: the decimal the double stands for, as the layers' shares of amounts are meant.
double roundEven(double value, int decimals)
{
    // A value that yields no rounded figure becomes NaN, which carries on through the sums instead
    // of passing for a price of zero.
    return roundedHeldFigure(value, decimals, Halves::ToEven).value_or(std::numeric_limits<double>::quiet_NaN());
}

// Sums of doubles seldom come back to exactly 0, so a stock, a remaining need or a pool nearer to
// zero than this counts as none.
constexpr double QuantityBound = 0.005; // two quantity decimals, as the synthetic set has

// Turns "2024-03-05" into 20240305, so that days compare as whole numbers in calendar order.
// Digits are taken by position and the separators passed over unchecked, so the text must have at
// least ten characters; null gives 0.
int dayNumber(const unsigned char *text)
{
    // yyyy-MM-dd as yyyyMMdd
    if (!text)
        return 0;
    const auto d = [&](int at) { return text[at] - '0'; };
    return ((d(0) * 1000 + d(1) * 100 + d(2) * 10 + d(3)) * 100 + d(5) * 10 + d(6)) * 100 + d(8) * 10 + d(9);
}

// An opening row uses the day 19000101, bill 0 and its rowid as the line, which places it before
// dated receipts and keeps several openings of one item in a fixed order.
struct ProtoSource
{
    int day = 0;
    double qty = 0;
    double amount = 0;
    sqlite3_int64 bill = 0;
    sqlite3_int64 line = 0;
};

// The amount is the one stored before the run; its difference from the newly priced amount is what
// current stock has to take up.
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

// The price is fixed when the layer is made. As issues draw on the layer, its amount is worked out
// again from the remaining quantity and this price.
struct ProtoLayer
{
    double qty = 0;
    double amount = 0;
    double price = 0;
};

// The issue pointer leads into ProtoItem::issues and holds only until that vector changes. qty
// starts as the issue's quantity and is reduced by set-offs, while redQty gathers the part set off
// as a negative figure.
struct ProtoEntry
{
    const ProtoIssue *issue = nullptr;
    ProtoIssue issueCopy{}; // the issue, kept once the item's lines are gone (the last item's work rows)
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

// Sets a negative issue against a positive one by the smaller of the two quantities. With red -3
// and blue 5, blue keeps 2 with redQty -3, red becomes 0 and usedUp is true; blue's redInfo gains
// ";-3.000000," followed by red's bill and line. The caller must pass a red below and a blue above
// zero.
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
    // Issues of all dates count here, those after the range too, so this is the stock once every
    // line is booked. An item with more issued than received is refused before any price is
    // appended.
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
    // Pointers are sorted, not the issues themselves, because the entries go on pointing into
    // item.issues. Bill and line settle the order within a day.
    std::sort(range.begin(), range.end(), [](const ProtoIssue *a, const ProtoIssue *b) {
        return std::tie(a->day, a->bill, a->line) < std::tie(b->day, b->bill, b->line);
    });
    // The receipts to look at must cover what is left at the end plus what the range issues.
    // Whatever lies beyond that was used up by issues outside the range.
    double needed = onHand;
    out.entries.clear();
    for (const ProtoIssue *issue : range) {
        needed += issue->qty;
        out.entries.push_back({issue, {}, issue->qty, 0, {}, 0});
    }

    // Newest first: what is still there under first in, first out comes from the latest receipts,
    // so the need is filled backwards in time and the oldest layer ends up last in the vector.
    std::sort(item.sources.begin(), item.sources.end(), [](const ProtoSource &a, const ProtoSource &b) {
        return std::tie(b.day, b.bill, b.line) < std::tie(a.day, a.bill, a.line);
    });
    out.layers.clear();
    for (const ProtoSource &source : item.sources) {
        if (needed <= 0 || std::fabs(needed) < QuantityBound)
            break;
        if (source.qty == 0)
            continue;
        // The oldest receipt reached gives only the part still needed. With receipts of 10 for 80,
        // 10 for 100 and 10 for 120, oldest first, and a need of 18, the layers are 10 for 120 and
        // then 8 for 80. A negative receipt makes a negative layer and raises the need for older
        // ones.
        const double qty = source.qty >= needed ? needed : source.qty;
        needed = source.qty >= needed ? 0 : needed - source.qty;
        const double amount = roundEven(qty * source.amount / source.qty, 2);
        // The price comes from the amount already rounded to cents, so layer quantity times price
        // agrees with the layer's amount.
        out.layers.push_back({qty, amount, qty != 0 ? amount / qty : 0});
    }

    std::vector<ProtoEntry> &entries = out.entries;
    const std::ptrdiff_t count = std::ptrdiff_t(entries.size());
    bool usedUp = false;
    // Each negative issue, the latest first, looks backwards for the nearest earlier positive
    // issues to cancel. The comma expression runs setOff before usedUp is read, and the search
    // stops once the red is spent.
    for (std::ptrdiff_t red = count - 1; red >= 0; --red) {
        for (std::ptrdiff_t blue = red - 1; blue >= 0 && entries[red].qty < 0; --blue) {
            if (entries[blue].qty > 0 && (setOff(entries[red], entries[blue], &usedUp), usedUp))
                break;
        }
    }
    // What found no earlier partner now looks forwards, the earliest red first. A red still
    // negative after this goes back into a layer in the costing below.
    for (std::ptrdiff_t red = 0; red < count; ++red) {
        for (std::ptrdiff_t blue = red + 1; blue < count && entries[red].qty < 0; ++blue) {
            if (entries[blue].qty > 0 && (setOff(entries[red], entries[blue], &usedUp), usedUp))
                break;
        }
    }

    std::vector<ProtoLayer> &layers = out.layers;
    // Two quantities run side by side: the cost is worked out on the issue's full quantity, while
    // the layers lose only what remained after the set-offs. An issue of 5 with 3 set off is
    // costed as 5 but draws 2.
    for (ProtoEntry &entry : entries) {
        const double qty = entry.issue->qty;
        double remaining = entry.qty;
        double taken = 0;
        double amount = 0;
        bool costed = false;
        std::ptrdiff_t lastMet = -1;
        // Counting down from the end takes the oldest layer first. An issue of 13 against layers
        // of 8 for 80 and 10 for 120 takes the 80, then 5 * 120 / 10 = 60; the cost is 140 and the
        // price 10.769230769.
        for (std::ptrdiff_t k = std::ptrdiff_t(layers.size()) - 1; k >= 0 && !costed; --k) {
            ProtoLayer &layer = layers[k];
            if (layer.qty == 0)
                continue;
            lastMet = k;
            if (qty < 0) {
                // A return is valued wholly at the oldest layer that is not empty, without moving
                // on to newer ones. Against 8 for 80, a return of -3 gives -30; one larger than
                // the layer uses the layer's price.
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
            // A return not fully set off has a negative remainder, so the else branch makes the
            // layer grow: 8 less -3 is 11. A remainder of 0 leaves a positive layer's quantity as
            // it is.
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
        // The layers ran out before the quantity was covered. The shortfall takes the price of the
        // last layer met, or of the newest layer if all were empty already; without any layer
        // there is no price to use and the item fails.
        if (!costed && qty != 0) {
            if (layers.empty())
                return false;
            amount += roundEven((qty - taken) * (lastMet >= 0 ? layers[lastMet].price : layers.front().price), 6);
        }
        entry.amount = amount;
        // An issue of quantity 0 gets no price, since the division has no result; its stored line
        // stays as it is.
        if (qty != 0)
            prices.push_back({entry.issue->bill, entry.issue->line, roundEven(amount / qty, 9)});
    }
    return true;
}

// Owns each statement it prepares and finalizes them together on destruction, so callers never
// finalize one and must not use one afterwards. Copying is barred because two owners would
// finalize the same statements twice.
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
    // For statements run for their effect: one step, then a reset so that the statement can be
    // bound and run again. The reset keeps the bindings and reports a failed step's error again,
    // so the message read afterwards still belongs to it.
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

// Multiplying before the exclusive or keeps swapped pairs apart: (2, 1) gives 2000007 and (1, 2)
// gives 1000001.
struct PairHash
{
    size_t operator()(const std::pair<sqlite3_int64, sqlite3_int64> &key) const
    {
        return std::hash<sqlite3_int64>()(key.first * 1000003 ^ key.second);
    }
};

// What a line needs of its bill: the bills of the receipts and issues that count, by id.
struct ProtoBill
{
    sqlite3_int64 bill = 0;
    sqlite3_int64 stock = 0;
    int day = 0;
    int type = 0;
};

// Prices kept until a batch is full, then written in the order of bill and line, with their changes
// of current stock, as the run does: a line that holds the price, its amount and the mark of a price
// the program filled in already is left alone, and each bill whose lines change gets its change stamp
// raised once in the run.
constexpr size_t ProtoBatch = 262144;

// Its statements belong to the ProtoStatements passed in, which must outlive it. Filling prices
// and stockChanges writes nothing; only flush does.
struct ProtoWriter
{
    ProtoWriter(ProtoStatements &statements, sqlite3 *connection, QString *error)
        : sql(statements), db(connection),
          update(sql.prepare("UPDATE icstockbillentry SET fprice = ?1, famount = fqty * ?1, fPriceKept = 0"
                             " WHERE finterid = ?2 AND fentryid = ?3"
                             " AND (fprice IS NOT ?1 OR famount IS NOT fqty * ?1 OR fPriceKept IS NOT 0)",
                             error)),
          stamp(sql.prepare("UPDATE icstockbill SET fChangeStamp = fChangeStamp + 1 WHERE finterid = ?", error)),
          post(sql.prepare("UPDATE tblTimeStock SET fqty = ifnull(fqty, 0) + 0, famount = ifnull(famount, 0) + ? WHERE "
                           "fitemid = ? AND fstockid IS ?",
                           error)),
          insert(sql.prepare("INSERT INTO tblTimeStock (fitemid, fqty, famount, fstockid) VALUES (?, 0, ?, ?)", error))
    { }

    // The constructor cannot report failure, so this must be checked before the first flush; a
    // statement that did not prepare is null.
    bool ready() const { return update && stamp && post && insert; }

    // Must stay above the statements: members are initialised in the order of declaration, and the
    // initialisers below prepare through it.
    ProtoStatements &sql;
    sqlite3 *db = nullptr;
    sqlite3_stmt *update = nullptr;
    sqlite3_stmt *stamp = nullptr;
    std::unordered_set<sqlite3_int64> stamped; // the bills whose stamps the run raised
    sqlite3_int64 lastStamped = -1;
    sqlite3_stmt *post = nullptr;
    sqlite3_stmt *insert = nullptr;
    std::vector<ProtoPrice> prices;
    // Keyed by item and warehouse, the old amount less the new one. Being an ordered map, it is
    // also posted in that order.
    std::map<std::pair<sqlite3_int64, sqlite3_int64>, double> stockChanges;
    // Every item and warehouse posted to, for the clean-up at the run's end.
    std::vector<std::pair<qint64, qint64>> posted;

    // Writes what has been gathered and empties both containers, so it can be called for each
    // batch and once more for the rest. After a failure they are left part-written, and the
    // transaction has to be rolled back.
    bool flush(QString *error)
    {
        std::sort(prices.begin(), prices.end(),
                  [](const ProtoPrice &a, const ProtoPrice &b) { return std::tie(a.bill, a.line) < std::tie(b.bill, b.line); });
        for (const ProtoPrice &price : prices) {
            sqlite3_bind_double(update, 1, price.price);
            sqlite3_bind_int64(update, 2, price.bill);
            sqlite3_bind_int64(update, 3, price.line);
            if (!sql.done(update, error))
                return false;
            if (sqlite3_changes(db) == 0)
                continue;
            // Sorting puts a bill's lines together, so comparing with the last bill spares most
            // lookups, and the set catches a bill that returns in a later batch. Lines that
            // changed nothing have been skipped above and raise no stamp.
            if (price.bill != lastStamped && stamped.insert(price.bill).second) {
                sqlite3_bind_int64(stamp, 1, price.bill);
                if (!sql.done(stamp, error))
                    return false;
            }
            lastStamped = price.bill;
        }
        prices.clear();
        for (const auto &[key, change] : stockChanges) {
            posted.emplace_back(key);
            sqlite3_bind_double(post, 1, change);
            sqlite3_bind_int64(post, 2, key.first);
            sqlite3_bind_int64(post, 3, key.second);
            if (!sql.done(post, error))
                return false;
            // No row for this item and warehouse was updated, so one is made with quantity 0:
            // pricing moves amounts, not goods.
            if (sqlite3_changes(db) == 0) {
                sqlite3_bind_int64(insert, 1, key.first);
                sqlite3_bind_double(insert, 2, change);
                sqlite3_bind_int64(insert, 3, key.second);
                if (!sql.done(insert, error))
                    return false;
            }
        }
        stockChanges.clear();
        return true;
    }
};

// The places `writer` posted to, each once, in the order of item and warehouse.
std::vector<std::pair<qint64, qint64>> placesPosted(ProtoWriter &writer)
{
    // Takes the list out of the writer, so call this once, after the last flush.
    std::vector<std::pair<qint64, qint64>> posted = std::move(writer.posted);
    std::sort(posted.begin(), posted.end());
    posted.erase(std::unique(posted.begin(), posted.end()), posted.end());
    return posted;
}

// The first-in-first-out run; the places it posted to, each once, ascending, in `posted`.
bool runInTransaction(sqlite3 *db, ProtoStatements &sql, const QByteArray &from, const QByteArray &to, int userId,
                      const QElapsedTimer &started, FifoPrototype::Outcome *outcome,
                      std::vector<std::pair<qint64, qint64>> *posted, QString *error)
{
    // The items issued in the range, sorted here: ordered by SQLite as well as made distinct, they took
    // two and a half times as long on a year of 4,000,000 lines.
    sqlite3_stmt *issued = sql.prepare("SELECT DISTINCT b.fitemid FROM icstockbill AS a JOIN icstockbillentry AS b"
                                       " ON b.finterid = a.finterid WHERE a.fcancellation = 0 AND a.ftrantype = 3"
                                       " AND a.fdate >= ? AND a.fdate <= ?",
                                       error);
    if (!issued)
        return false;
    // SQLITE_STATIC makes no copy, so the caller's byte arrays must live as long as the statement
    // is stepped.
    sqlite3_bind_text(issued, 1, from.constData(), int(from.size()), SQLITE_STATIC);
    sqlite3_bind_text(issued, 2, to.constData(), int(to.size()), SQLITE_STATIC);
    std::vector<sqlite3_int64> order;
    while (sqlite3_step(issued) == SQLITE_ROW)
        order.push_back(sqlite3_column_int64(issued, 0));
    sqlite3_reset(issued);
    std::sort(order.begin(), order.end());

    // The receipt and issue bills that count, in a table by id.
    sqlite3_stmt *bills = sql.prepare("SELECT finterid, fdate, ftrantype, fstockid1 FROM icstockbill"
                                      " WHERE fcancellation = 0 AND ftrantype IN (1, 3)",
                                      error);
    if (!bills)
        return false;
    Plain::TableById<ProtoBill> billTable;
    while (sqlite3_step(bills) == SQLITE_ROW) {
        const sqlite3_int64 id = sqlite3_column_int64(bills, 0);
        billTable.at(id) = {id, sqlite3_column_int64(bills, 3), dayNumber(sqlite3_column_text(bills, 1)),
                            sqlite3_column_int(bills, 2)};
    }
    sqlite3_reset(bills);

    // Opening rows and every line, both in item order: one item at a time in memory.
    sqlite3_stmt *openings = sql.prepare("SELECT fitemid, ifnull(fqty, 0), ifnull(famount, 0), rowid FROM tblStockbal"
                                         " WHERE ifnull(ftypeid, 0) NOT IN (1, 2) ORDER BY fitemid, rowid",
                                         error);
    sqlite3_stmt *lines = sql.prepare("SELECT fitemid, finterid, fentryid, fqty, famount FROM icstockbillentry"
                                      " ORDER BY fitemid, finterid, fentryid",
                                      error);
    ProtoWriter writer(sql, db, error);
    if (!openings || !lines || !writer.ready())
        return false;
    writer.prices.reserve(ProtoBatch);
    bool moreOpenings = sqlite3_step(openings) == SQLITE_ROW;
    bool moreLines = sqlite3_step(lines) == SQLITE_ROW;

    const int fromDay = dayNumber(reinterpret_cast<const unsigned char *>(from.constData()));
    const int toDay = dayNumber(reinterpret_cast<const unsigned char *>(to.constData()));
    ProtoItem item;
    // Holds the last item priced successfully, whose layers and entries are written to the work
    // tables at the end; a failed item overwrites only current.
    ProtoWalk last;
    ProtoWalk current;
    bool any = false;
    for (const sqlite3_int64 id : order) {
        item.sources.clear();
        item.issues.clear();
        // All three sequences ascend by item, so one pass merges them. Rows of items without an
        // issue in the range are stepped over, and each cursor then rests on the first row of a
        // later item.
        while (moreOpenings && sqlite3_column_int64(openings, 0) < id)
            moreOpenings = sqlite3_step(openings) == SQLITE_ROW;
        for (; moreOpenings && sqlite3_column_int64(openings, 0) == id; moreOpenings = sqlite3_step(openings) == SQLITE_ROW)
            item.sources.push_back({19000101, sqlite3_column_double(openings, 1), sqlite3_column_double(openings, 2), 0,
                                    sqlite3_column_int64(openings, 3)});
        while (moreLines && sqlite3_column_int64(lines, 0) < id)
            moreLines = sqlite3_step(lines) == SQLITE_ROW;
        for (; moreLines && sqlite3_column_int64(lines, 0) == id; moreLines = sqlite3_step(lines) == SQLITE_ROW) {
            const sqlite3_int64 billId = sqlite3_column_int64(lines, 1);
            const ProtoBill &bill = billTable[billId];
            // The bill table was filled with types 1 and 3 only, so type 0 marks a line whose bill
            // is cancelled or of another type.
            if (bill.type == 0)
                continue;
            if (bill.type == 1)
                item.sources.push_back({bill.day, sqlite3_column_double(lines, 3), sqlite3_column_double(lines, 4), billId,
                                        sqlite3_column_int64(lines, 2)});
            else
                item.issues.push_back({bill.day, billId, sqlite3_column_int64(lines, 2), sqlite3_column_double(lines, 3),
                                       sqlite3_column_double(lines, 4), bill.stock});
        }

        // walk may append prices before it finds that it has to give up. Cutting back to this mark
        // drops them, so a failed item keeps its stored prices.
        const size_t first = writer.prices.size();
        if (!walk(item, fromDay, toDay, current, writer.prices)) {
            writer.prices.resize(first);
            ++outcome->failed;
            continue;
        }
        ++outcome->priced;
        std::unordered_map<std::pair<sqlite3_int64, sqlite3_int64>, double, PairHash> byLine;
        for (size_t k = first; k < writer.prices.size(); ++k)
            byLine.emplace(std::pair(writer.prices[k].bill, writer.prices[k].line), writer.prices[k].price);
        // Issues outside the range have no price here and change nothing. Where an issue's amount
        // falls from 100 to 90, current stock gains 10, since less value left it.
        for (const ProtoIssue &issue : item.issues) {
            const auto price = byLine.find({issue.bill, issue.line});
            if (price != byLine.end() && issue.amount != issue.qty * price->second)
                writer.stockChanges[{id, issue.stock}] += issue.amount - issue.qty * price->second;
        }
        // Swapping keeps the vectors' memory in use for the next item. The copies must be made
        // now, while the pointers are still good.
        std::swap(last, current);
        // The entries point at the item's issues, which the next item overwrites.
        for (ProtoEntry &entry : last.entries)
            entry.issueCopy = *entry.issue;
        any = true;
        // Checked between items only, so a batch can exceed the limit by part of one item's lines.
        // The line cursor is still open, but the prices written belong to items it has passed, and
        // the update alters no column it sorts by.
        if (writer.prices.size() >= ProtoBatch && !writer.flush(error))
            return false;
    }
    // Includes the batches already written in the loop, but not the final flush or the work rows.
    outcome->pricedMs = started.nsecsElapsed() / 1e6;
    if (!writer.flush(error))
        return false;

    // If no item was priced, the user's earlier work rows and the stored date stay as they were.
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
        // The earlier rows of this user go first, or the new ones would add to them; other users'
        // rows are untouched.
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
        // fqty receives the quantity left after the set-offs and foldqty the issue's own.
        for (const ProtoEntry &entry : last.entries) {
            sqlite3_bind_int(entryRow, 1, userId);
            sqlite3_bind_int64(entryRow, 2, entry.issueCopy.bill);
            sqlite3_bind_int64(entryRow, 3, entry.issueCopy.line);
            sqlite3_bind_double(entryRow, 4, entry.qty);
            sqlite3_bind_double(entryRow, 5, entry.issueCopy.qty);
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
    *posted = placesPosted(writer);
    return true;
}

// The weighted-average month: each item's pool summed in a table by item id in one pass over its opening rows and
// its lines up to the end, the range's issue lines priced by their key in key order, the changes of
// their amounts posted to current stock and the date written; the places it posted to, each once,
// ascending, in `posted`.
bool averageInTransaction(sqlite3 *db, ProtoStatements &sql, const QByteArray &from, const QByteArray &dayAfterTo,
                          const QByteArray &to, std::vector<std::pair<qint64, qint64>> *posted, QString *error)
{
    // Opening rows plus receipts up to the end, less issues before the range. Openings of 10 for
    // 100, receipts of 20 for 230 and earlier issues of 10 for 100 leave 20 for 230, a price of
    // 11.5.
    struct Pool
    {
        double qty = 0;
        double amount = 0;
    };
    struct Issue
    {
        sqlite3_int64 bill = 0;
        sqlite3_int64 line = 0;
        sqlite3_int64 item = 0;
        sqlite3_int64 stock = 0;
        double qty = 0;
        double amount = 0;
    };
    Plain::TableById<Pool> pools;
    std::vector<Issue> issues;
    sqlite3_stmt *openings = sql.prepare("SELECT fitemid, fqty, famount FROM tblStockbal WHERE ifnull(ftypeid, 0) NOT IN (1, 2)",
                                         error);
    sqlite3_stmt *lines = sql.prepare("SELECT b.fitemid, a.ftrantype, a.fdate, b.fqty, b.famount, a.finterid, b.fentryid,"
                                      " a.fstockid1 FROM icstockbill AS a JOIN icstockbillentry AS b ON b.finterid = a.finterid"
                                      " WHERE a.fcancellation = 0 AND a.ftrantype IN (1, 3, 5) AND a.fdate < ?",
                                      error);
    if (!openings || !lines)
        return false;
    while (sqlite3_step(openings) == SQLITE_ROW) {
        Pool &pool = pools.at(sqlite3_column_int64(openings, 0));
        // SQLite reads a NULL as 0 here, so a blank opening figure adds nothing.
        pool.qty += sqlite3_column_double(openings, 1);
        pool.amount += sqlite3_column_double(openings, 2);
    }
    const int fromDay = dayNumber(reinterpret_cast<const unsigned char *>(from.constData()));
    sqlite3_bind_text(lines, 1, dayAfterTo.constData(), int(dayAfterTo.size()), SQLITE_STATIC);
    while (sqlite3_step(lines) == SQLITE_ROW) {
        const sqlite3_int64 item = sqlite3_column_int64(lines, 0);
        const double qty = sqlite3_column_double(lines, 3);
        const double amount = sqlite3_column_double(lines, 4);
        // Types 1 and 5 add to the pool whatever their day up to the end. Issues inside the range
        // are set aside instead, because their price depends on the finished pool.
        if (sqlite3_column_int(lines, 1) != 3) {
            pools.at(item).qty += qty;
            pools.at(item).amount += amount;
        } else if (dayNumber(sqlite3_column_text(lines, 2)) < fromDay) {
            pools.at(item).qty -= qty;
            pools.at(item).amount -= amount;
        } else {
            issues.push_back({sqlite3_column_int64(lines, 5), sqlite3_column_int64(lines, 6), item,
                              sqlite3_column_int64(lines, 7), qty, amount});
        }
    }
    std::sort(issues.begin(), issues.end(),
              [](const Issue &a, const Issue &b) { return std::tie(a.bill, a.line) < std::tie(b.bill, b.line); });
    ProtoWriter writer(sql, db, error);
    sqlite3_stmt *dated = sql.prepare("INSERT OR REPLACE INTO tblSystemInfo (ftypeid, fname, fvalue, fdescription)"
                                      " VALUES (45, '最后一次核算日期', ?, '最后一次核算日期')",
                                      error);
    if (!writer.ready() || !dated)
        return false;
    writer.prices.reserve(issues.size());
    for (const Issue &issue : issues) {
        const Pool &pool = pools[issue.item];
        // Such a pool would divide by nearly nothing, so the item's issues keep their stored
        // prices. A clearly negative pool still gives a price.
        if (std::fabs(pool.qty) < QuantityBound)
            continue;
        const double price = pool.amount / pool.qty;
        writer.prices.push_back({issue.bill, issue.line, price});
        // With a price of 11.5, an issue of 4 stored at 40 becomes 46, so current stock changes by
        // -6.
        if (issue.amount != issue.qty * price)
            writer.stockChanges[{issue.item, issue.stock}] += issue.amount - issue.qty * price;
    }
    sqlite3_bind_text(dated, 1, to.constData(), int(to.size()), SQLITE_STATIC);
    // Everything goes out in one batch, and the date is written even when no issue was priced.
    if (!writer.flush(error) || !sql.done(dated, error))
        return false;
    *posted = placesPosted(writer);
    return true;
}

// Runs `work` as one transaction on `db`: committed when it succeeds, rolled back otherwise.
bool inPrototypeTransaction(sqlite3 *db, const std::function<bool(ProtoStatements &)> &work, QString *error)
{
    // Declared here so that the statements outlast COMMIT or ROLLBACK and are finalized on return.
    ProtoStatements sql(db);
    // Takes the write lock at the start, so no other connection can write between the reads and
    // the updates based on them.
    if (!sql.exec("BEGIN IMMEDIATE", error))
        return false;
    if (work(sql) && sql.exec("COMMIT", error))
        return true;
    // The rollback gets its own message string, so the error that caused it still reaches the
    // caller.
    QString ignored;
    sql.exec("ROLLBACK", &ignored);
    return false;
}

} // namespace

// The negative cache size counts KiB, so this is 64 MiB. Its result is not checked because a
// refused setting affects speed, not figures.
bool PrototypeConnection::open(const QString &path, QString *error)
{
    if (!PlainConnection::open(path, QString(), error))
        return false;
    sqlite3_exec(m_db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    return readZeroBounds(error);
}

// The clock starts before the transaction, so pricedMs includes any wait for the lock.
// removeEmptyRows runs inside the transaction, and its failure undoes the prices too; the counts
// in outcome may then still be filled.
bool FifoPrototype::run(const QString &from, const QString &to, int userId, Outcome *outcome, QString *error)
{
    *outcome = {};
    QElapsedTimer started;
    started.start();
    return inPrototypeTransaction(
        m_db,
        [&](ProtoStatements &sql) {
            std::vector<std::pair<qint64, qint64>> posted;
            return runInTransaction(m_db, sql, from.toUtf8(), to.toUtf8(), userId, started, outcome, &posted, error)
                && removeEmptyRows(posted, error);
        },
        error);
}

// The end is passed twice: as the date to store, and as the following day for a strict comparison.
// For an end of 2024-03-31, a bill date with a time such as "2024-03-31 10:00" still sorts below
// "2024-04-01" and counts.
bool AveragePrototype::run(const QDate &from, const QDate &to, QString *error)
{
    const QByteArray start = from.toString(Qt::ISODate).toUtf8();
    const QByteArray end = to.toString(Qt::ISODate).toUtf8();
    const QByteArray dayAfterEnd = to.addDays(1).toString(Qt::ISODate).toUtf8();
    return inPrototypeTransaction(
        m_db,
        [&](ProtoStatements &sql) {
            std::vector<std::pair<qint64, qint64>> posted;
            return averageInTransaction(m_db, sql, start, dayAfterEnd, end, &posted, error) && removeEmptyRows(posted, error);
        },
        error);
}

} // namespace Dovrak::Bench
