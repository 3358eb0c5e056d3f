#include "setup/core/importopeningstock.h"

#include "common/db/statements.h"
#include "common/query/condition.h"
#include "common/stock/openingstock.h"

namespace Dovrak::Setup {

ImportOpeningStock::ImportOpeningStock(Db::Statements &statements) : m_statements(statements), m_itemStock(statements.database())
{ }

Status ImportOpeningStock::prepare()
{
    const Result<Stock::OpeningStock> opening = Stock::OpeningStock::read(m_statements.database());
    if (!opening)
        return opening.status();
    const Result<Stock::ZeroRule> rule = Stock::ZeroRule::read(m_statements.database());
    if (!rule)
        return rule.status();
    m_zeroRule = *rule;
    const Query::Condition balances = opening->balanceCondition(QStringLiteral("tblStockbal"));
    m_openingSumSql = QStringLiteral(
                          "SELECT ifnull(sum(fqty), 0), ifnull(sum(famount), 0) FROM tblStockbal WHERE fitemid = ? AND ")
        + balances.sql();
    m_openingDeleteSql = QStringLiteral("DELETE FROM tblStockbal WHERE fitemid = ? AND ") + balances.sql();
    m_openingValues = balances.values();
    return m_itemStock.prepare();
}

Status ImportOpeningStock::write(qint64 itemId, double qty, double amount)
{
    const QVariantList opening = QVariantList{itemId} + m_openingValues;
    bool unchanged = false;
    const Status read = m_statements.forEachRow(m_openingSumSql, opening, [&](const Db::SqliteStatement &row) {
        unchanged = m_zeroRule.isEmptyRow(row.value(0).toDouble() - qty, row.value(1).toDouble() - amount);
        return false;
    });
    if (!read)
        return read;
    if (unchanged)
        return {};
    if (const Status removed = m_statements.execute(m_openingDeleteSql, opening); !removed)
        return removed;
    if (const Status added = m_statements.execute(
            QStringLiteral("INSERT INTO tblStockbal (fitemid, fqty, famount) VALUES (?, ?, ?)"), {itemId, qty, amount});
        !added)
        return added;
    return m_itemStock.rebuild(itemId);
}

} // namespace Dovrak::Setup
