#pragma once

// A stored bill posted to current stock as a write of bills posts it, for tests that store bills
// without the bill engine.

#include "common/platform/result.h"
#include "common/stock/postingplan.h"
#include "common/stock/stockposting.h"
#include "common/stock/zerorule.h"

#include <QList>
#include <QSqlDatabase>

namespace Dovrak::Testing {

// Posts the stored lines of bill `interId` (applied, or reversed as a delete or a cancel takes them
// out) as one posting plan and removes the rows left empty; the places the write left below zero where
// it lowered them.
inline Result<QList<Stock::NegativeStockRow>> postStoredBill(const QSqlDatabase &db, qint64 interId, Stock::Posting posting)
{
    Stock::StockPoster poster(db);
    const Result<Stock::ZeroRule> rule = Stock::ZeroRule::read(db);
    if (!rule)
        return rule.problem();
    const Result<QList<Stock::StockMovement>> movements = poster.billMovements(interId, posting);
    if (!movements)
        return movements.problem();
    Stock::PostingPlan plan;
    plan.addMovements(*movements, 1);
    if (const Status posted = poster.post(plan.changes()); !posted)
        return posted.problem();
    if (const Status cleaned = poster.removeZeroRows(*rule); !cleaned)
        return cleaned.problem();
    return poster.negativeStock(plan.lowered(), *rule);
}

} // namespace Dovrak::Testing
