#include "setup/core/importopeningstock.h"

#include "common/db/numbers.h"
#include "common/db/query.h"
#include "common/query/condition.h"
#include "common/stock/openingrows.h"
#include "common/stock/openingstock.h"

#include <QStringList>

#include <utility>

namespace Dovrak::Setup {

namespace {

// The place of a negative-stock row as the import's log names it: the warehouse by its name, stock kept
// without a warehouse as such.
Result<QString> placeName(Db::Statements &statements, const QVariant &stockId)
{
    if (stockId.isNull())
        return QStringLiteral("无仓库");
    const Result<QVariant> name = statements.scalar(QStringLiteral("SELECT fname FROM tblStock WHERE fitemid = ?"), {stockId});
    if (!name)
        return name.problem();
    if (!name->isValid())
        return QStringLiteral("仓库(内码 %1)").arg(stockId.toLongLong());
    return QStringLiteral("仓库\"%1\"").arg(name->toString());
}

} // namespace

ImportOpeningStock::ImportOpeningStock(Db::Statements &statements, bool negativeStockRefused)
    : m_statements(statements), m_negativeStockRefused(negativeStockRefused), m_sums(statements.database()),
      m_poster(statements.database())
{ }

Status ImportOpeningStock::prepare()
{
    const Result<Stock::OpeningStock> opening = Stock::OpeningStock::read(m_statements.database());
    if (!opening)
        return opening.status();
    const Query::Condition balances = opening->balanceCondition(QStringLiteral("tblStockbal"));
    m_openingValues = balances.values();
    // What the period-opening rows of a carry-forward hold: the rows that are no opening data.
    QString carried = QStringLiteral("0, 0");
    if (opening->hasCarryForward()) {
        const QString data = Stock::openingDataCondition(QStringLiteral("tblStockbal"));
        carried = QStringLiteral("ifnull(sum(CASE WHEN %1 THEN 0 ELSE fqty END), 0), "
                                 "ifnull(sum(CASE WHEN %1 THEN 0 ELSE famount END), 0)")
                      .arg(data);
    }
    // The items found, through the item index one by one, and the ids above the counter, through its
    // range: an id the batch takes may hold opening rows that no item kept.
    const auto sumsWhere = [&](const QString &items) -> QString {
        return QStringLiteral("SELECT fitemid, ifnull(sum(fqty), 0), ifnull(sum(famount), 0), ") + carried
            + QStringLiteral(" FROM tblStockbal WHERE ") + items + QStringLiteral(" AND ") + balances.sql()
            + QStringLiteral(" GROUP BY fitemid");
    };
    return m_sums.prepare(sumsWhere(QStringLiteral("fitemid IN (SELECT value FROM json_each(?))")) + QStringLiteral(" UNION ALL ")
                          + sumsWhere(QStringLiteral("fitemid > ?")));
}

Status ImportOpeningStock::beginBatch(const QList<qint64> &itemIds, qint64 lastId)
{
    m_openings.clear();
    m_posted = false;
    // Read inside the batch's transaction: another program may have raised the decimals stock is held
    // with since the last batch.
    const Result<Stock::ZeroRule> rule = Stock::ZeroRule::read(m_statements);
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
    while ((stepped = m_sums.step()) == SQLITE_ROW) {
        m_openings.insert(m_sums.integer(0), {{m_sums.number(1), m_sums.number(2)}, {m_sums.number(3), m_sums.number(4)}});
    }
    const Status done = stepped == SQLITE_DONE ? Status() : m_sums.failure();
    m_sums.reset();
    return done;
}

Status ImportOpeningStock::write(qint64 itemId, double qty, double amount)
{
    const Stock::OpeningPrecision precision = Stock::OpeningPrecision::held(m_zeroRule);
    // An item the batch found without opening rows, or a new one, has none to read: its figures make
    // its first row, or none.
    const auto known = m_openings.constFind(itemId);
    Opening now;
    QList<Stock::OpeningDataRow> rows;
    if (known != m_openings.cend()) {
        now = *known;
        if (precision.isSame({now.all.qty, 0, now.all.amount}, {qty, 0, amount}))
            return {};
        const Result<QList<Stock::OpeningDataRow>> read = Stock::readOpeningRows(m_statements, itemId);
        if (!read)
            return read.status();
        rows = *read;
    }
    // The carried rows stay: the opening data takes what the sheet gives beyond them (all of it
    // without a carry-forward, the figures then as the sheet has them).
    const bool carried = now.carried.qty != 0 || now.carried.amount != 0;
    const Figures data = carried ? Figures{qty - now.carried.qty, amount - now.carried.amount} : Figures{qty, amount};
    Stock::PostingPlan plan;
    if (const Status changed = Stock::changeOpening(
            m_statements, rows, {itemId, Stock::givenOpening(rows, data.qty, data.amount), std::nullopt, precision}, plan);
        !changed)
        return changed;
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
    // From here on the item has opening rows, unless it had none and was given nothing.
    if (known != m_openings.cend() || !Stock::isEmptyOpening(data.qty, data.amount))
        m_openings.insert(itemId, {{qty, amount}, now.carried});
    return {};
}

Status ImportOpeningStock::negativeStockRefusal(const QList<Stock::NegativeStockRow> &below)
{
    QStringList places;
    for (const Stock::NegativeStockRow &row : below) {
        const Result<QString> place = placeName(m_statements, row.stockId);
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
