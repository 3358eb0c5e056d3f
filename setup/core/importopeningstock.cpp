#include "setup/core/importopeningstock.h"

#include "common/db/numbers.h"
#include "common/db/query.h"
#include "common/query/condition.h"
#include "common/stock/openingstock.h"

#include <QStringList>

#include <utility>

namespace Dovrak::Setup {

namespace {

// The place of a negative-stock row as the import's log names it: the warehouse by its name, stock kept
// without a warehouse as such.
Result<QString> placeName(const QSqlDatabase &db, const QVariant &stockId)
{
    if (stockId.isNull())
        return QStringLiteral("无仓库");
    const Result<QVariant> name = Db::scalar(db, QStringLiteral("SELECT fname FROM tblStock WHERE fitemid = ?"), {stockId});
    if (!name)
        return name.problem();
    if (!name->isValid())
        return QStringLiteral("仓库(内码 %1)").arg(stockId.toLongLong());
    return QStringLiteral("仓库\"%1\"").arg(name->toString());
}

} // namespace

ImportOpeningStock::ImportOpeningStock(const QSqlDatabase &db, bool negativeStockRefused)
    : m_db(db), m_negativeStockRefused(negativeStockRefused), m_sums(db), m_openingRows(db), m_openingDelete(db),
      m_openingInsert(db), m_poster(db)
{ }

Status ImportOpeningStock::prepare()
{
    const Result<Stock::OpeningStock> opening = Stock::OpeningStock::read(m_db);
    if (!opening)
        return opening.status();
    const Query::Condition balances = opening->balanceCondition(QStringLiteral("tblStockbal"));
    m_openingValues = balances.values();
    // The items found, through the item index one by one, and the ids above the counter, through its
    // range: an id the batch takes may hold opening rows that no item kept.
    const auto sumsWhere = [&balances](const QString &items) -> QString {
        return QStringLiteral("SELECT fitemid, ifnull(sum(fqty), 0), ifnull(sum(famount), 0) FROM tblStockbal WHERE ") + items
            + QStringLiteral(" AND ") + balances.sql() + QStringLiteral(" GROUP BY fitemid");
    };
    Status prepared = m_sums.prepare(sumsWhere(QStringLiteral("fitemid IN (SELECT value FROM json_each(?))"))
                                     + QStringLiteral(" UNION ALL ") + sumsWhere(QStringLiteral("fitemid > ?")));
    if (prepared)
        prepared = m_openingRows.prepare(
            QStringLiteral("SELECT fstockid, ifnull(fqty, 0), ifnull(famount, 0) FROM tblStockbal WHERE fitemid = ? AND ")
            + balances.sql());
    if (prepared)
        prepared = m_openingDelete.prepare(QStringLiteral("DELETE FROM tblStockbal WHERE fitemid = ? AND ") + balances.sql());
    if (prepared)
        prepared = m_openingInsert.prepare(QStringLiteral("INSERT INTO tblStockbal (fitemid, fqty, famount) VALUES (?, ?, ?)"));
    return prepared;
}

Status ImportOpeningStock::beginBatch(const QList<qint64> &itemIds, qint64 lastId)
{
    m_figures.clear();
    m_posted = false;
    // Read inside the batch's transaction: another program may have raised the decimals stock is held
    // with since the last batch.
    const Result<Stock::ZeroRule> rule = Stock::ZeroRule::read(m_db);
    if (!rule)
        return rule.status();
    m_zeroRule = *rule;
    QString ids(u'[');
    for (const qint64 id : itemIds) {
        if (ids.size() > 1)
            ids += u',';
        ids += QString::number(id);
    }
    ids += u']';
    m_sums.reset();
    Status bound = m_sums.bindText(0, ids);
    if (bound)
        bound = m_sums.bind(1, m_openingValues);
    if (bound)
        bound = m_sums.bind(1 + int(m_openingValues.size()), lastId);
    if (bound)
        bound = m_sums.bind(2 + int(m_openingValues.size()), m_openingValues);
    if (!bound)
        return bound;
    int stepped = SQLITE_ROW;
    while ((stepped = m_sums.step()) == SQLITE_ROW)
        m_figures.insert(m_sums.integer(0), {m_sums.number(1), m_sums.number(2)});
    const Status done = stepped == SQLITE_DONE ? Status() : m_sums.failure();
    m_sums.reset();
    return done;
}

Status ImportOpeningStock::takeOldOpening(qint64 itemId, Stock::PostingPlan &plan)
{
    m_openingRows.reset();
    Status bound = m_openingRows.bind(0, itemId);
    if (bound)
        bound = m_openingRows.bind(1, m_openingValues);
    if (!bound)
        return bound;
    QList<Stock::StockMovement> rows;
    int stepped = SQLITE_ROW;
    while ((stepped = m_openingRows.step()) == SQLITE_ROW) {
        const QVariant stockId = m_openingRows.isNull(0) ? QVariant() : QVariant(m_openingRows.integer(0));
        rows.append(Stock::StockMovement{itemId, stockId, m_openingRows.number(1), m_openingRows.number(2)});
    }
    const Status done = stepped == SQLITE_DONE ? Status() : m_openingRows.failure();
    m_openingRows.reset();
    if (done)
        plan.addMovements(rows, -1);
    return done;
}

Status ImportOpeningStock::write(qint64 itemId, double qty, double amount)
{
    // An item the batch found without opening rows, or a new one, comes to nothing.
    const auto known = m_figures.constFind(itemId);
    const Figures now = known == m_figures.cend() ? Figures() : *known;
    if (m_zeroRule.isEmptyRow(now.qty - qty, now.amount - amount))
        return {};
    Stock::PostingPlan plan(m_zeroRule);
    if (known != m_figures.cend()) {
        if (const Status taken = takeOldOpening(itemId, plan); !taken)
            return taken;
    }
    plan.addMovements({Stock::StockMovement{itemId, QVariant(), qty, amount}}, 1);
    if (const Result<int> removed = m_openingDelete.run(itemId, m_openingValues); !removed)
        return removed.status();
    if (const Result<int> added = m_openingInsert.run(itemId, qty, amount); !added)
        return added.status();
    const QList<Stock::StockMovement> changes = plan.changes();
    if (!changes.isEmpty()) {
        if (const Status posted = m_poster.post(changes); !posted)
            return posted;
        m_posted = true;
    }
    if (m_negativeStockRefused) {
        const Result<QList<Stock::NegativeStockRow>> below = m_poster.negativeStock(plan.lowered(), m_zeroRule);
        if (!below)
            return below.status();
        if (!below->isEmpty())
            return negativeStockRefusal(*below);
    }
    m_figures.insert(itemId, {qty, amount});
    return {};
}

Status ImportOpeningStock::negativeStockRefusal(const QList<Stock::NegativeStockRow> &below)
{
    QStringList places;
    for (const Stock::NegativeStockRow &row : below) {
        const Result<QString> place = placeName(m_db, row.stockId);
        if (!place)
            return place.status();
        // At the decimals stock was judged at: -0.0035 below zero at four decimals shows as such.
        const QString pattern = decimalsPattern(row.heldDecimals);
        places.append(QStringLiteral("%1 出库前库存 %2，出库后库存 %3")
                          .arg(*place, formatNumber(row.stockBefore, pattern), formatNumber(row.stockQty, pattern)));
    }
    return Status::refused(QStringLiteral("不允许负库存：") + places.join(QStringLiteral("；")));
}

Status ImportOpeningStock::endBatch()
{
    if (!std::exchange(m_posted, false))
        return {};
    return m_poster.removeZeroRows(m_zeroRule);
}

} // namespace Dovrak::Setup
