#include "common/stock/stockposting.h"

#include "common/db/numbers.h"
#include "common/db/query.h"
#include "common/stock/billtypes.h"
#include "common/stock/stockrebuild.h"

#include <QMap>
#include <QSqlError>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace Dovrak::Stock {

namespace {

// The posting's statements, each prepared once by the poster's Statements. The lines are summed
// here rather than by the statement, and posting asks for the stock after it separately: sorting
// and RETURNING make SQLite open work tables on every run.
const QString MovementsSql = QStringLiteral(
    "SELECT b.fitemid, a.fstockid1, a.fstockid2, a.ftrantype, b.fqty, b.famount "
    "FROM icstockbill AS a INNER JOIN icstockbillentry AS b ON b.finterid = a.finterid WHERE a.finterid = ?");
const QString RowSql = QStringLiteral("SELECT rowid, fqty, famount FROM tblTimeStock WHERE fitemid = ? AND fstockid IS ?");
const QString RangeSql = QStringLiteral("SELECT fitemid, fstockid, rowid, fqty, famount FROM tblTimeStock "
                                        "WHERE fitemid BETWEEN ? AND ? ORDER BY fitemid, fstockid");
const QString WriteSql = QStringLiteral("UPDATE tblTimeStock SET fqty = ?, famount = ? WHERE rowid = ?");
const QString AddSql = QStringLiteral(
    "UPDATE tblTimeStock SET fqty = ifnull(fqty, 0) + ?, famount = ifnull(famount, 0) + ? WHERE fitemid = ? AND fstockid IS ?");
const QString InsertSql = QStringLiteral("INSERT INTO tblTimeStock (fitemid, fqty, famount, fstockid) VALUES (?, ?, ?, ?)");
const QString StockOfSql = QStringLiteral("SELECT sum(fqty) FROM tblTimeStock WHERE fitemid = ? AND fstockid IS ?");
const QString ItemSql = QStringLiteral(
    "SELECT fnumber, fname, ifnull(fmodel, ''), ifnull(funit, '') FROM icitem WHERE fitemid = ?");

// The key of an item and warehouse; a row without warehouse sorts first.
using StockKey = std::pair<qint64, std::pair<bool, qint64>>;

StockKey keyOf(qint64 itemId, const QVariant &stockId)
{
    return {itemId, {!stockId.isNull(), stockId.isNull() ? 0 : stockId.toLongLong()}};
}

// Runs a statement of no rows, prepared and bound.
Status runToEnd(Db::SqliteStatement &statement)
{
    const int stepped = statement.step();
    const Status done = stepped == SQLITE_DONE ? Status() : statement.failure();
    statement.reset();
    return done;
}

// What a row holds once `change` (summing `figures`, where it has any) is added to `before`, as the
// rebuild writes a place's figures: the row is one more figure of the change, and where all are short
// the row holds the decimal they come to (StockSum::decimal), else their sum.
//
// The change's figures are all there, but the row is only the double nearest to what its figures came
// to. Where its unit in the last place is finer than the finest unit its figures are told apart by
// (`finest`: half a unit of the held decimals for a quantity, every one of which has no more; for an
// amount, ZeroTolerance, below which none is anything), the row is that decimal, and so is the decimal
// the row and the change come to, where they lie as close to it. Otherwise the row may have lost up to
// half a unit in its last place (40,000,000.000001 received beside 0.0000000008 issued is held as
// 40,000,000.000001, the figure a double holds), and where it summed figures that are no short
// decimals, the rounding of its additions. That is a few units in the last place of what it holds now
// unless most of it went: 7.0649 left by 5e9 that went out may be 7.0649003983 as far as the row can
// tell, and 0 left by 40,000,000.000001 may be -0.0000000008. A row that may have lost more than
// LastPlaces units in its last place is not sure, and its item is written afresh from its figures; a
// few dozen are let pass, so that a cost run's repricing, which leaves many a row a tenth of what it
// held, writes few items afresh.
struct Posted
{
    double value = 0;
    bool sure = false;
};

constexpr double LastPlaces = 64;

// From this many movements on, posting reads the rows of their places in one pass over the index of
// the items' range rather than place by place, where they crowd that range: a cost run posts the
// changes of thousands of places at once, where a lookup of each costs more than the pass.
constexpr qsizetype RowsReadTogether = 256;

Posted posted(double before, double change, const StockSum &figures, double finest)
{
    StockSum after = StockSum::of(before);
    if (figures.terms() > 0)
        after.add(figures);
    else
        after.add(change);
    const double halfLastPlace = StockSum::Unit * std::fabs(before);
    if (after.isShort()) {
        const double bound = after.bound();
        if (const std::optional<double> decimal = StockSum::decimalWithin(after.value(), bound)) {
            if (halfLastPlace < finest && bound < finest)
                return {*decimal, true};
            return {*decimal, halfLastPlace + after.summationError() <= LastPlaces * StockSum::Unit * std::fabs(*decimal)};
        }
    }
    const double value = after.value();
    return {value, halfLastPlace + after.summationError() <= LastPlaces * StockSum::Unit * std::fabs(value)};
}

// Writes the current stock of `items` afresh from their bills, as a rebuild writes it: rows that may
// hold a residue are kept or removed as their sums decide (ZeroRule::isEmptySum).
Status writeItemsAfresh(const QSqlDatabase &db, const QList<qint64> &items)
{
    if (items.isEmpty())
        return {};
    ItemStockRebuild itemStock(db);
    if (const Status prepared = itemStock.prepare(); !prepared)
        return prepared;
    for (const qint64 itemId : items) {
        if (const Status rebuilt = itemStock.rebuild(itemId); !rebuilt)
            return rebuilt;
    }
    return {};
}

} // namespace

Query::Condition emptyStockRows(const ZeroRule &rule)
{
    return Query::Condition(ZeroStockRowCondition, {}, {}, Query::Condition::Form::AllOf)
        && rule.emptyRowCondition(QStringLiteral("fqty"), QStringLiteral("famount"));
}

// The statements a place's row is read and written with, on SQLite's own interface, prepared once: they
// run for every movement of every save.
struct StockPoster::RowStatements
{
    explicit RowStatements(const QSqlDatabase &db) : read(db), range(db), write(db), insert(db), add(db) { }

    Status prepare()
    {
        Status prepared = read.prepare(RowSql);
        if (prepared)
            prepared = range.prepare(RangeSql);
        if (prepared)
            prepared = write.prepare(WriteSql);
        if (prepared)
            prepared = insert.prepare(InsertSql);
        return prepared ? add.prepare(AddSql) : prepared;
    }

    Db::SqliteStatement read;   // a place's rows
    Db::SqliteStatement range;  // the rows of a range of items, in the order of their index
    Db::SqliteStatement write;  // a row's figures, by its rowid
    Db::SqliteStatement insert; // a place's first row
    Db::SqliteStatement add;    // a movement added to each row of a place
};

StockPoster::StockPoster(const QSqlDatabase &db) : m_statements(db) { }

StockPoster::~StockPoster() = default;

Result<QList<StockMovement>> StockPoster::billMovements(qint64 interId, Posting posting)
{
    const double sign = posting == Posting::Apply ? 1.0 : -1.0;
    // Summed per item and warehouse: a transfer into its own sending warehouse moves nothing.
    QMap<StockKey, StockMovement> summed;
    const auto add = [&summed](qint64 itemId, const QVariant &stockId, double factor, double qty, double amount) {
        StockMovement &movement = summed[keyOf(itemId, stockId)];
        movement.itemId = itemId;
        movement.stockId = stockId;
        movement.qtySum.add(factor * qty);
        movement.amountSum.add(factor * amount);
    };
    const Status read = m_statements.forEachRow(MovementsSql, {interId}, [&](const Db::SqliteStatement &row) {
        const qint64 itemId = row.value(0).toLongLong();
        const BillType rule = billType(row.value(3).toInt());
        const double qty = row.value(4).toDouble();
        const double amount = row.value(5).toDouble();
        if (rule.signStock1 != 0)
            add(itemId, row.value(1), sign * rule.signStock1, qty, amount);
        if (rule.signStock2 != 0)
            add(itemId, row.value(2), sign * rule.signStock2, qty, amount);
        return true;
    });
    if (!read)
        return read.problem();
    QList<StockMovement> movements;
    movements.reserve(summed.size());
    for (StockMovement movement : summed) {
        movement.qty = movement.qtySum.value();
        movement.amount = movement.amountSum.value();
        movements.append(movement);
    }
    return movements;
}

// A place's rows as they stand: one, as posting and the rebuild write them (the last of them read).
struct StockPoster::PlaceRow
{
    int rows = 0;
    qint64 rowId = 0;
    double qty = 0;
    double amount = 0;

    void read(const Db::SqliteStatement &row, int first)
    {
        rowId = row.integer(first);
        qty = row.number(first + 1);
        amount = row.number(first + 2);
        ++rows;
    }
};

Status StockPoster::post(const QList<StockMovement> &movements)
{
    if (!m_rows && !movements.isEmpty()) {
        auto rows = std::make_unique<RowStatements>(m_statements.database());
        if (const Status prepared = rows->prepare(); !prepared)
            return prepared;
        m_rows = std::move(rows);
    }
    if (movements.isEmpty())
        return {};
    const Result<ZeroRule> rule = ZeroRule::read(m_statements);
    if (!rule)
        return rule.status();
    m_finestQuantity = ZeroRule::halfUnit(rule->heldQuantityDecimals());
    std::vector<PlaceRow> rows;
    if (movements.size() >= RowsReadTogether) {
        if (const Status read = readRows(movements, rows); !read)
            return read;
    }
    for (qsizetype i = 0; i < movements.size(); ++i) {
        const StockMovement &movement = movements.at(i);
        m_posted.insert(keyOf(movement.itemId, movement.stockId));
        Result<PlaceRow> row = rows.empty() ? readRow(movement) : Result<PlaceRow>(rows.at(size_t(i)));
        if (!row)
            return row.status();
        if (const Status written = write(movement, *row); !written)
            return written;
    }
    return {};
}

Result<StockPoster::PlaceRow> StockPoster::readRow(const StockMovement &movement)
{
    Db::SqliteStatement &read = m_rows->read;
    read.reset();
    Status done = read.bind(0, movement.itemId);
    if (done)
        done = read.bind(1, movement.stockId);
    if (!done)
        return done.problem();
    PlaceRow row;
    int stepped = SQLITE_ROW;
    while (row.rows < 2 && (stepped = read.step()) == SQLITE_ROW)
        row.read(read, 0);
    if (stepped != SQLITE_ROW && stepped != SQLITE_DONE)
        return read.failure().problem();
    read.reset();
    return row;
}

Status StockPoster::readRows(const QList<StockMovement> &movements, std::vector<PlaceRow> &rows)
{
    // The movements in the order of the index of the rows (a row without warehouse first); a place
    // twice among them is read place by place, as it changes between them.
    std::vector<qsizetype> order(size_t(movements.size()));
    std::iota(order.begin(), order.end(), 0);
    const auto key = [&movements](qsizetype i) { return keyOf(movements.at(i).itemId, movements.at(i).stockId); };
    std::sort(order.begin(), order.end(), [&key](qsizetype a, qsizetype b) { return key(a) < key(b); });
    if (std::adjacent_find(order.begin(), order.end(), [&key](qsizetype a, qsizetype b) { return key(a) == key(b); })
        != order.end())
        return {};
    // The pass reads every row of the items from the first to the last: it pays where the movements
    // are at least one an item of that range (a cost run's repricing of every place); movements
    // spread over items far apart (a bill of a few hundred lines) are looked up place by place,
    // which costs what they are rather than what the stock of the items between them is.
    if (key(order.back()).first - key(order.front()).first >= movements.size())
        return {};
    Db::SqliteStatement &range = m_rows->range;
    range.reset();
    Status done = range.bind(0, key(order.front()).first);
    if (done)
        done = range.bind(1, key(order.back()).first);
    if (!done)
        return done;
    std::vector<PlaceRow> read(size_t(movements.size()));
    auto next = order.begin();
    int stepped = SQLITE_ROW;
    while (next != order.end() && (stepped = range.step()) == SQLITE_ROW) {
        const StockKey at{range.integer(0), {!range.isNull(1), range.isNull(1) ? 0 : range.integer(1)}};
        while (next != order.end() && key(*next) < at)
            ++next;
        if (next != order.end() && key(*next) == at)
            read[size_t(*next)].read(range, 2);
    }
    if (stepped != SQLITE_ROW && stepped != SQLITE_DONE)
        return range.failure();
    range.reset();
    rows = std::move(read);
    return {};
}

Status StockPoster::write(const StockMovement &movement, const PlaceRow &row)
{
    RowStatements &s = *m_rows;
    Status done;
    if (row.rows > 1) {
        // Rows another program left beside each other: the item is written afresh, a row a place.
        m_afresh.insert(movement.itemId);
        done = s.add.bind(0, QVariantList{movement.qty, movement.amount, movement.itemId, movement.stockId});
        return done ? runToEnd(s.add) : done;
    }
    const Posted qty = posted(row.qty, movement.qty, movement.qtySum, m_finestQuantity);
    const Posted amount = posted(row.amount, movement.amount, movement.amountSum, ZeroTolerance);
    if (!qty.sure || !amount.sure)
        m_afresh.insert(movement.itemId);
    if (row.rows == 0) {
        done = s.insert.bind(0, QVariantList{movement.itemId, qty.value, amount.value, movement.stockId});
        return done ? runToEnd(s.insert) : done;
    }
    done = s.write.bind(0, qty.value);
    if (done)
        done = s.write.bind(1, amount.value);
    if (done)
        done = s.write.bind(2, row.rowId);
    return done ? runToEnd(s.write) : done;
}

Status StockPoster::removeZeroRows()
{
    const Result<ZeroRule> rule = ZeroRule::read(m_statements);
    if (!rule)
        return rule.status();
    return removeZeroRows(*rule);
}

Status StockPoster::removeZeroRows(const ZeroRule &rule)
{
    const std::set<Place> posted = std::exchange(m_posted, {});
    return removeEmptyRows(rule, &posted, std::exchange(m_afresh, {}));
}

Status StockPoster::removeAllZeroRows(const ZeroRule &rule)
{
    m_posted.clear();
    return removeEmptyRows(rule, nullptr, std::exchange(m_afresh, {}));
}

Status StockPoster::removeEmptyRows(const ZeroRule &rule, const std::set<Place> *posted, std::set<qint64> afresh)
{
    const Query::Condition empty = emptyStockRows(rule);
    if (const Status removed = m_statements.execute(QStringLiteral("DELETE FROM tblTimeStock WHERE ") + empty.sql(),
                                                    empty.values());
        !removed)
        return removed;
    if (posted && posted->empty())
        return writeItemsAfresh(m_statements.database(), {afresh.begin(), afresh.end()});
    // The items of the places that may hold a residue (ZeroRule::mayBeResidueRow): the rows of the
    // index of such rows, few but for those a cost run left, of which those of the places posted to.
    static const QString emptiedSql = QStringLiteral(
                                          "SELECT fitemid, fstockid, fqty, famount FROM tblTimeStock WHERE %1 ORDER BY fitemid")
                                          .arg(ZeroStockRowCondition);
    const Status read = m_statements.forEachRow(emptiedSql, {}, [&](const Db::SqliteStatement &row) {
        const Place place{row.integer(0), {!row.isNull(1), row.isNull(1) ? 0 : row.integer(1)}};
        if ((!posted || posted->count(place) > 0) && ZeroRule::mayBeResidueRow(row.number(2), row.number(3)))
            afresh.insert(place.first);
        return true;
    });
    if (!read)
        return read;
    return writeItemsAfresh(m_statements.database(), {afresh.begin(), afresh.end()});
}

Result<QList<NegativeStockRow>> StockPoster::negativeStock(const QList<StockMovement> &movements)
{
    const Result<ZeroRule> rule = ZeroRule::read(m_statements);
    if (!rule)
        return Result<QList<NegativeStockRow>>(rule.problem());
    return negativeStock(movements, *rule);
}

Result<QList<NegativeStockRow>> StockPoster::negativeStock(const QList<StockMovement> &movements, const ZeroRule &rule)
{
    QList<NegativeStockRow> rows;
    for (const StockMovement &movement : movements) {
        if (movement.qty >= 0)
            continue;
        const Result<QVariant> stock = m_statements.scalar(StockOfSql, {movement.itemId, movement.stockId});
        if (!stock)
            return stock.problem();
        if (!rule.isBelowZero(stock->toDouble()))
            continue;
        // A little below zero where large figures came to nothing: their sums decide.
        if (rule.mayBeResidue(stock->toDouble())) {
            const Result<PlaceSums> sums = placeSums(m_statements.database(), movement.itemId, movement.stockId);
            if (!sums)
                return sums.problem();
            if (!rule.isBelowZero(sums->qty))
                continue;
        }
        NegativeStockRow row;
        row.itemId = movement.itemId;
        row.stockId = movement.stockId;
        row.billQty = -movement.qty;
        row.stockQty = stock->toDouble();
        row.stockBefore = row.stockQty + row.billQty;
        row.heldDecimals = rule.heldQuantityDecimals();
        const Status item = m_statements.forEachRow(ItemSql, {movement.itemId}, [&row](const Db::SqliteStatement &found) {
            row.number = found.value(0).toString();
            row.name = found.value(1).toString();
            row.model = found.value(2).toString();
            row.unit = found.value(3).toString();
            return false;
        });
        if (!item)
            return item.problem();
        rows.append(row);
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const NegativeStockRow &a, const NegativeStockRow &b) { return a.number < b.number; });
    return rows;
}

bool sameNegativeStock(QList<NegativeStockRow> agreed, QList<NegativeStockRow> now)
{
    if (agreed.size() != now.size())
        return false;
    const auto byPlace = [](const NegativeStockRow &a, const NegativeStockRow &b) {
        if (a.itemId != b.itemId)
            return a.itemId < b.itemId;
        return a.stockId.toString() < b.stockId.toString();
    };
    std::sort(agreed.begin(), agreed.end(), byPlace);
    std::sort(now.begin(), now.end(), byPlace);
    const auto same = [](double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)}); };
    for (qsizetype i = 0; i < agreed.size(); ++i) {
        const NegativeStockRow &a = agreed.at(i);
        const NegativeStockRow &b = now.at(i);
        if (a.itemId != b.itemId || a.stockId.isNull() != b.stockId.isNull() || a.stockId.toString() != b.stockId.toString()
            || !same(a.billQty, b.billQty) || !same(a.stockQty, b.stockQty))
            return false;
    }
    return true;
}

Status removeZeroStockRows(const QSqlDatabase &db)
{
    const Result<ZeroRule> rule = ZeroRule::read(db);
    if (!rule)
        return rule.status();
    StockPoster poster(db);
    return poster.removeAllZeroRows(*rule);
}

} // namespace Dovrak::Stock
