#include "common/stock/stockrebuild.h"

#include "common/db/query.h"
#include "common/db/transaction.h"
#include "common/stock/billtypes.h"
#include "common/stock/itemmovements.h"
#include "common/stock/linestatement.h"
#include "common/stock/openingstock.h"
#include "common/stock/zerorule.h"

#include <QSqlQuery>

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

namespace Dovrak::Stock {

namespace {

// One column of a group summed as SQL's sum() sums it: an empty value adds nothing, and a group
// without any value gets an empty sum.
struct RebuildSum
{
    double value = 0;
    bool any = false;

    void add(const BillLineStatement &row, int column, int sign)
    {
        if (row.isNull(column))
            return;
        value += sign * row.number(column);
        any = true;
    }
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
    BillLineStatement &rows;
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

// The sums of one item per warehouse: an item is in few warehouses, so a short list looked through.
class RebuildItem
{
public:
    void start() { m_groups.clear(); }
    void add(const BillLineStatement &row, bool hasStock, qint64 stockId, int qtyColumn, int sign)
    {
        const auto found = std::find_if(m_groups.begin(), m_groups.end(), [&](const RebuildGroup &group) {
            return group.hasStock == hasStock && group.stockId == stockId;
        });
        RebuildGroup &group = found != m_groups.end() ? *found : m_groups.emplace_back(RebuildGroup{hasStock, stockId, {}, {}});
        group.qty.add(row, qtyColumn, sign);
        group.amount.add(row, qtyColumn + 1, sign);
    }
    // The groups in the order of the warehouse.
    const std::vector<RebuildGroup> &groups()
    {
        std::sort(m_groups.begin(), m_groups.end(), [](const RebuildGroup &a, const RebuildGroup &b) {
            return std::pair(a.hasStock, a.stockId) < std::pair(b.hasStock, b.stockId);
        });
        return m_groups;
    }

private:
    std::vector<RebuildGroup> m_groups;
};

using StockRowVisitor = std::function<Status(qint64 itemId, const RebuildGroup &group)>;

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
    MovementQuery counted;
    counted.bills = opening->billCondition(QStringLiteral("a"));
    BillsOfLines bills;
    if (const Status read = bills.read(db, counted); !read)
        return read;

    const Query::Condition balances = opening->balanceCondition(QStringLiteral("s"));
    BillLineStatement openingRows(db);
    Status prepared = openingRows.prepare(
        QStringLiteral("SELECT s.fitemid, s.fstockid, s.fqty, s.famount FROM tblStockbal AS s WHERE %1 ORDER BY s.fitemid")
            .arg(balances.sql()));
    if (prepared)
        prepared = openingRows.bind(0, balances.values());
    BillLineStatement lineRows(db);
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
            stock.add(openingRows, !openingRows.isNull(1), openingRows.integer(1), 2, 1);
        for (; lines.more && lines.item() == itemId; lines.next()) {
            const BillOfLine *bill = bills.find(lineRows.integer(1));
            if (!bill)
                continue;
            const BillType type = billType(bill->type);
            if (type.signStock1 != 0)
                stock.add(lineRows, bill->hasStock1, bill->stock1, 2, type.signStock1);
            if (type.signStock2 != 0)
                stock.add(lineRows, bill->hasStock2, bill->stock2, 2, type.signStock2);
        }
        for (const RebuildGroup &group : stock.groups()) {
            // A group that adds up to nothing is no row, as posting deletes such rows.
            if (rule->isEmptyRow(group.qty.value, group.amount.value))
                continue;
            if (const Status handed = visit(itemId, group); !handed)
                return handed;
        }
    }
    return !openings.failed ? openings.failed : lines.failed;
}

} // namespace

Result<QList<StockRow>> computeCurrentStock(const QSqlDatabase &db)
{
    QList<StockRow> rows;
    const Status computed = forEachStockRow(db, [&rows](qint64 itemId, const RebuildGroup &group) {
        rows.append({int(itemId), group.stock(), group.qty.value, group.amount.value});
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
    BillLineStatement insert(db);
    if (const Status prepared = insert.prepare(
            QStringLiteral("INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES (?, ?, ?, ?)"));
        !prepared)
        return prepared;
    return forEachStockRow(db, [&insert](qint64 itemId, const RebuildGroup &group) {
        insert.reset();
        Status bound = insert.bind(0, itemId);
        if (bound)
            bound = group.hasStock ? insert.bind(1, group.stockId) : insert.bind(1, QVariant());
        if (bound)
            bound = group.qty.any ? insert.bind(2, group.qty.value) : insert.bind(2, QVariant());
        if (bound)
            bound = group.amount.any ? insert.bind(3, group.amount.value) : insert.bind(3, QVariant());
        if (!bound)
            return bound;
        return insert.step() == SQLITE_DONE ? Status() : insert.failure();
    });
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
        rows.append({query->value(0).toInt(), query->value(1), query->value(2).toDouble(), query->value(3).toDouble()});
    return rows;
}

} // namespace Dovrak::Stock
