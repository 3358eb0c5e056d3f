#include "setup/core/importopeningstock.h"

#include "common/query/condition.h"
#include "common/stock/openingstock.h"

namespace Dovrak::Setup {

ImportOpeningStock::ImportOpeningStock(const QSqlDatabase &db)
    : m_db(db), m_sums(db), m_openingDelete(db), m_openingInsert(db), m_itemStock(db)
{ }

Status ImportOpeningStock::prepare()
{
    const Result<Stock::OpeningStock> opening = Stock::OpeningStock::read(m_db);
    if (!opening)
        return opening.status();
    const Result<Stock::ZeroRule> rule = Stock::ZeroRule::read(m_db);
    if (!rule)
        return rule.status();
    m_zeroRule = *rule;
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
        prepared = m_openingDelete.prepare(QStringLiteral("DELETE FROM tblStockbal WHERE fitemid = ? AND ") + balances.sql());
    if (prepared)
        prepared = m_openingInsert.prepare(QStringLiteral("INSERT INTO tblStockbal (fitemid, fqty, famount) VALUES (?, ?, ?)"));
    if (!prepared)
        return prepared;
    return m_itemStock.prepare();
}

Status ImportOpeningStock::beginBatch(const QList<qint64> &itemIds, qint64 lastId)
{
    m_figures.clear();
    m_changed.clear();
    m_changedItems.clear();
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

Status ImportOpeningStock::write(qint64 itemId, double qty, double amount)
{
    // An item the batch found without opening rows, or a new one, comes to nothing.
    const Figures now = m_figures.value(itemId);
    if (m_zeroRule.isEmptyRow(now.qty - qty, now.amount - amount))
        return {};
    if (const Result<int> removed = m_openingDelete.run(itemId, m_openingValues); !removed)
        return removed.status();
    if (const Result<int> added = m_openingInsert.run(itemId, qty, amount); !added)
        return added.status();
    if (!m_changedItems.contains(itemId)) {
        m_changedItems.insert(itemId);
        m_changed.append(itemId);
    }
    m_figures.insert(itemId, {qty, amount});
    return {};
}

Status ImportOpeningStock::endBatch()
{
    for (const qint64 itemId : std::as_const(m_changed)) {
        if (const Status rebuilt = m_itemStock.rebuild(itemId); !rebuilt)
            return rebuilt;
    }
    m_changed.clear();
    m_changedItems.clear();
    return {};
}

} // namespace Dovrak::Setup
