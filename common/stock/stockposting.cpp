#include "common/stock/stockposting.h"

#include "common/db/query.h"
#include "common/stock/billtypes.h"
#include "common/stock/stockrebuild.h"

#include <QMap>
#include <QSqlError>

#include <algorithm>
#include <cmath>

namespace Dovrak::Stock {

namespace {

// The posting's statements, each prepared once by the poster's Statements. The lines are summed
// here rather than by the statement, and posting asks for the stock after it separately: sorting
// and RETURNING make SQLite open work tables on every run.
const QString MovementsSql = QStringLiteral(
    "SELECT b.fitemid, a.fstockid1, a.fstockid2, a.ftrantype, b.fqty, b.famount "
    "FROM icstockbill AS a INNER JOIN icstockbillentry AS b ON b.finterid = a.finterid WHERE a.finterid = ?");
const QString RowSql = QStringLiteral("SELECT rowid, fqty, famount FROM tblTimeStock WHERE fitemid = ? AND fstockid IS ?");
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
// The row may miss its decimal by half a unit in its last place as a figure does, and the change by
// what its figures can: what the row then holds lies that close to what the place's figures come to,
// and no closer. That is less than a few units in its last place (LastPlaces), unless most of it went:
// 7.0649 left by 5e9 that went out may be 7.0649003983 as far as the row can tell, and 0 where
// 40,000,000.000001 held beside 0.0000000008 went (the row of 40,000,000.0000010008 held what a double
// does, 40,000,000.000001). Such a row is not sure, and its item is written afresh from its figures.
struct Posted
{
    double value = 0;
    bool sure = false;
};

constexpr double LastPlaces = 8;

Posted posted(double before, double change, const StockSum &figures)
{
    StockSum after = StockSum::of(before);
    if (figures.terms() > 0)
        after.add(figures);
    else
        after.add(change);
    const double bound = after.bound();
    const double value = after.isShort() ? StockSum::decimalWithin(after.value(), bound).value_or(after.value()) : after.value();
    return {value, bound <= LastPlaces * StockSum::Unit * std::fabs(value)};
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
    explicit RowStatements(const QSqlDatabase &db) : read(db), write(db), insert(db), add(db) { }

    Status prepare()
    {
        Status prepared = read.prepare(RowSql);
        if (prepared)
            prepared = write.prepare(WriteSql);
        if (prepared)
            prepared = insert.prepare(InsertSql);
        return prepared ? add.prepare(AddSql) : prepared;
    }

    Db::SqliteStatement read;   // a place's rows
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

Status StockPoster::post(const QList<StockMovement> &movements)
{
    if (!m_rows && !movements.isEmpty()) {
        auto rows = std::make_unique<RowStatements>(m_statements.database());
        if (const Status prepared = rows->prepare(); !prepared)
            return prepared;
        m_rows = std::move(rows);
    }
    for (const StockMovement &movement : movements) {
        m_posted.insert(keyOf(movement.itemId, movement.stockId));
        if (const Status posted = postOne(movement); !posted)
            return posted;
    }
    return {};
}

Status StockPoster::postOne(const StockMovement &movement)
{
    RowStatements &s = *m_rows;
    // The place's row as it stands: one, as posting and the rebuild write them.
    s.read.reset();
    Status done = s.read.bind(0, movement.itemId);
    if (done)
        done = s.read.bind(1, movement.stockId);
    if (!done)
        return done;
    int rows = 0;
    qint64 rowId = 0;
    double qty = 0;
    double amount = 0;
    int stepped = SQLITE_ROW;
    while (rows < 2 && (stepped = s.read.step()) == SQLITE_ROW) {
        rowId = s.read.integer(0);
        qty = s.read.number(1);
        amount = s.read.number(2);
        ++rows;
    }
    if (stepped != SQLITE_ROW && stepped != SQLITE_DONE)
        return s.read.failure();
    s.read.reset();
    if (rows == 2) {
        // Rows another program left beside each other: the item is written afresh, a row a place.
        m_afresh.insert(movement.itemId);
        done = s.add.bind(0, QVariantList{movement.qty, movement.amount, movement.itemId, movement.stockId});
        return done ? runToEnd(s.add) : done;
    }
    const Posted qtyAfter = posted(qty, movement.qty, movement.qtySum);
    const Posted amountAfter = posted(amount, movement.amount, movement.amountSum);
    if (!qtyAfter.sure || !amountAfter.sure)
        m_afresh.insert(movement.itemId);
    if (rows == 0) {
        done = s.insert.bind(0, QVariantList{movement.itemId, qtyAfter.value, amountAfter.value, movement.stockId});
        return done ? runToEnd(s.insert) : done;
    }
    done = s.write.bind(0, qtyAfter.value);
    if (done)
        done = s.write.bind(1, amountAfter.value);
    if (done)
        done = s.write.bind(2, rowId);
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
