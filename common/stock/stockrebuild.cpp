#include "common/stock/stockrebuild.h"

#include "common/db/query.h"
#include "common/db/sqlitestatement.h"
#include "common/db/transaction.h"
#include "common/stock/billsoflines.h"
#include "common/stock/billtypes.h"
#include "common/stock/linestatements.h"
#include "common/stock/openingstock.h"
#include "common/stock/zerorule.h"

#include <QSqlQuery>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace Dovrak::Stock {

namespace {

// One column of a group: an empty value adds nothing, and a group without any value gets an empty sum,
// as SQL's sum() has it. The figures are summed as a StockSum, so that the row holds the decimal they
// come to (StockSum::decimal) whatever their order and whatever larger figures came and went among
// them (5e9 in and out leave 7.0649 received beside them 7.0649), and by what they can miss a residue
// of the sum is told from stock (ZeroRule::isEmptySum).
struct RebuildSum
{
    StockSum figures;
    bool any = false;

    void add(const Db::SqliteStatement &row, int column, int sign)
    {
        if (row.isNull(column))
            return;
        figures.add(sign * row.number(column));
        any = true;
    }
    double value() const { return figures.decimal(); }
};

// The current stock of an item in a warehouse. An empty warehouse (opening data kept without one) is
// a warehouse of its own and comes before the others, as SQL orders an empty value.
struct RebuildGroup
{
    bool hasStock = false;
    qint64 stockId = 0;
    RebuildSum qty;
    RebuildSum amount;

    // The warehouse as the database driver hands a stored one over: an empty one as an empty text
    // (the driver's empty value), so that a row computed compares equal to the same row read back.
    QVariant stock() const { return hasStock ? QVariant(stockId) : QVariant(QMetaType::fromType<QString>()); }
};

// A statement stepped through by hand, the error of a failed step kept.
struct RebuildCursor
{
    Db::SqliteStatement &rows;
    bool more = false;
    Status failed{};

    void next()
    {
        const int stepped = rows.step();
        more = stepped == SQLITE_ROW;
        if (!more && stepped != SQLITE_DONE)
            failed = rows.failure();
    }
    qint64 item() const { return more ? rows.integer(0) : std::numeric_limits<qint64>::max(); }
};

// What a line needs of its bill to be added: its type and its warehouses.
struct RebuildBill
{
    int type = 0;
    bool hasStock1 = false;
    qint64 stock1 = 0;
    bool hasStock2 = false;
    qint64 stock2 = 0;
};

// Whether a group is the one of a warehouse (none: no warehouse).
std::function<bool(const RebuildGroup &)> atWarehouse(bool hasStock, qint64 stockId)
{
    return [hasStock, stockId](const RebuildGroup &group) { return group.hasStock == hasStock && group.stockId == stockId; };
}

using StockRowVisitor = std::function<Status(qint64 itemId, const RebuildGroup &group)>;

// The one rule of an item's current stock: its opening rows, then the lines of its bills that count
// in the order of bill and line, each to the warehouses its bill type moves (billtypes.h), summed per
// warehouse as StockSums (RebuildSum); a warehouse whose sums add up to nothing (ZeroRule::isEmptySum)
// holds no row, as posting deletes such rows. The rebuild of every item and the rebuild of one item both sum so.
// An item is in few warehouses: a short list looked through.
class RebuildItem
{
public:
    void start() { m_groups.clear(); }
    // An opening row whose warehouse, quantity and amount stand in columns `stockColumn` and on.
    void addOpening(const Db::SqliteStatement &row, int stockColumn)
    {
        add(row, !row.isNull(stockColumn), row.integer(stockColumn), stockColumn + 1, 1);
    }
    // A line of `bill` whose quantity and amount stand in columns `qtyColumn` and `qtyColumn` + 1.
    void addLine(const Db::SqliteStatement &row, int qtyColumn, const RebuildBill &bill)
    {
        const BillType type = billType(bill.type);
        if (type.signStock1 != 0)
            add(row, bill.hasStock1, bill.stock1, qtyColumn, type.signStock1);
        if (type.signStock2 != 0)
            add(row, bill.hasStock2, bill.stock2, qtyColumn, type.signStock2);
    }
    // Hands the warehouses that hold something to `visit`, in the order of the warehouse.
    Status visitHeld(qint64 itemId, const ZeroRule &rule, const StockRowVisitor &visit)
    {
        std::sort(m_groups.begin(), m_groups.end(), [](const RebuildGroup &a, const RebuildGroup &b) {
            return std::pair(a.hasStock, a.stockId) < std::pair(b.hasStock, b.stockId);
        });
        for (const RebuildGroup &group : m_groups) {
            if (rule.isEmptySum(group.qty.figures, group.amount.figures))
                continue;
            if (const Status handed = visit(itemId, group); !handed)
                return handed;
        }
        return {};
    }

    // The group of a warehouse (none: no warehouse), or null where nothing was added there.
    const RebuildGroup *find(bool hasStock, qint64 stockId) const
    {
        const auto found = std::find_if(m_groups.begin(), m_groups.end(), atWarehouse(hasStock, stockId));
        return found != m_groups.end() ? &*found : nullptr;
    }

private:
    void add(const Db::SqliteStatement &row, bool hasStock, qint64 stockId, int qtyColumn, int sign)
    {
        const auto found = std::find_if(m_groups.begin(), m_groups.end(), atWarehouse(hasStock, stockId));
        RebuildGroup &group = found != m_groups.end() ? *found : m_groups.emplace_back(RebuildGroup{hasStock, stockId, {}, {}});
        group.qty.add(row, qtyColumn, sign);
        group.amount.add(row, qtyColumn + 1, sign);
    }

    std::vector<RebuildGroup> m_groups;
};

// The bills whose lines count on top of the opening rows.
MovementQuery countedBills(const OpeningStock &opening)
{
    MovementQuery counted;
    counted.bills = opening.billCondition(QStringLiteral("a"));
    return counted;
}

// The opening rows (item, warehouse, quantity, amount), in the order of the item through its index,
// of every item or, with `oneItem`, of the item bound to the first place.
QString openingRowsSql(const Query::Condition &balances, bool oneItem)
{
    return QStringLiteral("SELECT s.fitemid, s.fstockid, s.fqty, s.famount FROM tblStockbal AS s WHERE %1%2 ORDER BY s.fitemid")
        .arg(oneItem ? QStringLiteral("s.fitemid = ? AND ") : QString(), balances.sql());
}

// Current stock computed from the opening rows (OpeningStock) and the lines of the bills that count,
// handed to `visit` row by row in the order of item and warehouse; the groups that add up to nothing
// (ZeroRule) are left out. Both inputs are read once, side by side, in the order of the item: the
// opening rows through the item index of tblStockbal, the lines through the covering item index of
// the bill lines, each line's bill found in a table of the bills read once beforehand. An item's sums
// are made as its rows go by and handed on before the next item is read: nothing is sorted but an
// item's few warehouses, and no more than one item's sums are held.
Status forEachStockRow(const QSqlDatabase &db, const StockRowVisitor &visit)
{
    const Result<OpeningStock> opening = OpeningStock::read(db);
    if (!opening)
        return opening.status();
    const Result<ZeroRule> rule = ZeroRule::read(db);
    if (!rule)
        return rule.status();
    BillsOfLines bills;
    if (const Status read = bills.read(db, countedBills(*opening)); !read)
        return read;

    const Query::Condition balances = opening->balanceCondition(QStringLiteral("s"));
    Db::SqliteStatement openingRows(db);
    Status prepared = openingRows.prepare(openingRowsSql(balances, false));
    if (prepared)
        prepared = openingRows.bind(0, balances.values());
    Db::SqliteStatement lineRows(db);
    if (prepared)
        prepared = lineRows.prepare(
            QStringLiteral("SELECT fitemid, finterid, fqty, famount FROM icstockbillentry ORDER BY fitemid, finterid, fentryid"));
    if (!prepared)
        return prepared;

    RebuildCursor openings{openingRows};
    RebuildCursor lines{lineRows};
    openings.next();
    lines.next();
    RebuildItem stock;
    while ((openings.more || lines.more) && openings.failed && lines.failed) {
        const qint64 itemId = std::min(openings.item(), lines.item());
        stock.start();
        for (; openings.more && openings.item() == itemId; openings.next())
            stock.addOpening(openingRows, 1);
        for (; lines.more && lines.item() == itemId; lines.next()) {
            if (const BillOfLine *bill = bills.find(lineRows.integer(1)))
                stock.addLine(lineRows, 2, {bill->type, bill->hasStock1, bill->stock1, bill->hasStock2, bill->stock2});
        }
        if (const Status handed = stock.visitHeld(itemId, *rule, visit); !handed)
            return handed;
    }
    return !openings.failed ? openings.failed : lines.failed;
}

// Hands each row `statement` gives to `row`, and lets go of it at its end.
Status readToEnd(Db::SqliteStatement &statement, const std::function<void()> &row)
{
    int stepped = SQLITE_ROW;
    while ((stepped = statement.step()) == SQLITE_ROW)
        row();
    const Status done = stepped == SQLITE_DONE ? Status() : statement.failure();
    statement.reset();
    return done;
}

// Runs `statement` with `itemId` in its first place and `values` in the places after it, handing each
// row it gives to `row`, and lets go of it at its end.
Status runForItem(Db::SqliteStatement &statement, qint64 itemId, const QVariantList &values, const std::function<void()> &row)
{
    statement.reset();
    Status bound = statement.bind(0, itemId);
    if (bound)
        bound = statement.bind(1, values);
    return bound ? readToEnd(statement, row) : bound;
}

// Writes rows of tblTimeStock as the rebuild computes them, through one prepared statement.
class StockRowWriter
{
public:
    explicit StockRowWriter(const QSqlDatabase &db) : m_insert(db) { }

    Status prepare()
    {
        return m_insert.prepare(
            QStringLiteral("INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES (?, ?, ?, ?)"));
    }
    Status write(qint64 itemId, const RebuildGroup &group)
    {
        m_insert.reset();
        Status bound = m_insert.bind(0, itemId);
        if (bound)
            bound = group.hasStock ? m_insert.bind(1, group.stockId) : m_insert.bind(1, QVariant());
        if (bound)
            bound = group.qty.any ? m_insert.bind(2, group.qty.value()) : m_insert.bind(2, QVariant());
        if (bound)
            bound = group.amount.any ? m_insert.bind(3, group.amount.value()) : m_insert.bind(3, QVariant());
        if (!bound)
            return bound;
        return m_insert.step() == SQLITE_DONE ? Status() : m_insert.failure();
    }

private:
    Db::SqliteStatement m_insert;
};

} // namespace

Result<QList<StockRow>> computeCurrentStock(const QSqlDatabase &db)
{
    QList<StockRow> rows;
    const Status computed = forEachStockRow(db, [&rows](qint64 itemId, const RebuildGroup &group) {
        rows.append({itemId, group.stock(), group.qty.value(), group.amount.value()});
        return Status();
    });
    if (!computed)
        return computed.problem();
    return rows;
}

Status rebuildTimeStock(const QSqlDatabase &db)
{
    const Status emptied = Db::execute(db, QStringLiteral("DELETE FROM tblTimeStock"));
    if (!emptied)
        return emptied;
    StockRowWriter writer(db);
    if (const Status prepared = writer.prepare(); !prepared)
        return prepared;
    return forEachStockRow(db, [&writer](qint64 itemId, const RebuildGroup &group) { return writer.write(itemId, group); });
}

Status updateStock(const QSqlDatabase &db)
{
    Db::Transaction transaction(db);
    if (!transaction.isActive())
        return Status::failure(transaction.error());
    const Status rebuilt = rebuildTimeStock(db);
    if (!rebuilt)
        return rebuilt;
    return transaction.commit();
}

Result<QList<StockRow>> readTimeStock(const QSqlDatabase &db)
{
    Result<QSqlQuery> query = Db::select(db,
                                         QStringLiteral("SELECT fitemid, fstockid, sum(fqty), sum(famount) FROM tblTimeStock "
                                                        "GROUP BY fitemid, fstockid ORDER BY fitemid, fstockid"));
    if (!query)
        return Result<QList<StockRow>>::failure(query.error());
    QList<StockRow> rows;
    while (query.value().next())
        rows.append({query->value(0).toLongLong(), query->value(1), query->value(2).toDouble(), query->value(3).toDouble()});
    return rows;
}

// The statements of one item's rebuild, prepared once, and the rules read once.
struct ItemStockRebuild::Statements
{
    explicit Statements(const QSqlDatabase &db) : remove(db), openingRows(db), lineRows(db), writer(db) { }

    ZeroRule rule;
    QVariantList balanceValues;
    Db::SqliteStatement remove;
    Db::SqliteStatement openingRows; // the item's opening rows, as forEachStockRow reads every item's
    Db::SqliteStatement lineRows;
    std::optional<ItemLines> lines; // the item's lines of the bills that count, each with its bill, on lineRows
    StockRowWriter writer;
    RebuildItem stock;
};

ItemStockRebuild::ItemStockRebuild(const QSqlDatabase &db) : m_db(db) { }

ItemStockRebuild::~ItemStockRebuild() = default;

Status ItemStockRebuild::prepare()
{
    const Result<OpeningStock> opening = OpeningStock::read(m_db);
    if (!opening)
        return opening.status();
    const Result<ZeroRule> rule = ZeroRule::read(m_db);
    if (!rule)
        return rule.status();
    auto statements = std::make_unique<Statements>(m_db);
    statements->rule = *rule;
    const Query::Condition balances = opening->balanceCondition(QStringLiteral("s"));
    statements->balanceValues = balances.values();
    Status prepared = statements->remove.prepare(QStringLiteral("DELETE FROM tblTimeStock WHERE fitemid = ?"));
    if (prepared)
        prepared = statements->openingRows.prepare(openingRowsSql(balances, true));
    // The bills that count as BillsOfLines reads them for the rebuild of every item: not cancelled,
    // of a type that moves stock, after the opening rows. Of a line its quantity and, right after it,
    // its amount, as RebuildItem::addLine reads them.
    MovementQuery lines = countedBills(*opening);
    lines.withLineId = false;
    const LinePlaces places = linePlaces(lines, false);
    Q_ASSERT(places.amount == LineField::Qty + 1);
    const ItemLines &itemLines = statements->lines.emplace(lines, places);
    if (prepared)
        prepared = statements->lineRows.prepare(itemLines.sql());
    if (prepared)
        prepared = statements->lines->use(statements->lineRows);
    if (prepared)
        prepared = statements->writer.prepare();
    if (!prepared)
        return prepared;
    m_statements = std::move(statements);
    return {};
}

Status ItemStockRebuild::sum(qint64 itemId)
{
    if (!m_statements)
        return Status::failure(QStringLiteral("ItemStockRebuild used before prepare"));
    Statements &s = *m_statements;
    s.stock.start();
    Status done = runForItem(s.openingRows, itemId, s.balanceValues, [&s] { s.stock.addOpening(s.openingRows, 1); });
    if (done)
        done = s.lines->start(itemId);
    if (done) {
        const Db::SqliteStatement &line = s.lines->rows();
        const int bill = s.lines->billColumn();
        done = readToEnd(s.lines->rows(), [&] {
            s.stock.addLine(line, LineField::Qty,
                            {int(line.integer(bill + JoinedField::Type)), !line.isNull(bill + JoinedField::Stock1),
                             line.integer(bill + JoinedField::Stock1), !line.isNull(bill + JoinedField::Stock2),
                             line.integer(bill + JoinedField::Stock2)});
        });
    }
    return done;
}

Status ItemStockRebuild::rebuild(qint64 itemId)
{
    if (const Status summed = sum(itemId); !summed)
        return summed;
    Statements &s = *m_statements;
    if (const Status removed = runForItem(s.remove, itemId, {}, [] {}); !removed)
        return removed;
    return s.stock.visitHeld(itemId, s.rule,
                             [&s](qint64 item, const RebuildGroup &group) { return s.writer.write(item, group); });
}

Result<PlaceSums> ItemStockRebuild::placeSums(qint64 itemId, const QVariant &stockId)
{
    if (const Status done = sum(itemId); !done)
        return done.problem();
    const RebuildGroup *group = m_statements->stock.find(!stockId.isNull(), stockId.isNull() ? 0 : stockId.toLongLong());
    return group ? PlaceSums{group->qty.figures, group->amount.figures} : PlaceSums{};
}

Result<PlaceSums> placeSums(const QSqlDatabase &db, qint64 itemId, const QVariant &stockId)
{
    ItemStockRebuild itemStock(db);
    if (const Status prepared = itemStock.prepare(); !prepared)
        return prepared.problem();
    return itemStock.placeSums(itemId, stockId);
}

} // namespace Dovrak::Stock
