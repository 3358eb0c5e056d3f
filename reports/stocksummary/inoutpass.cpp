#include "reports/stocksummary/inoutpass.h"

#include "common/stock/billtypes.h"
#include "common/stock/openingstock.h"

namespace Dovrak::StockSummary {

Status forEachInOutLine(const QSqlDatabase &db, const InOutPass &pass,
                        const std::function<void(InOutPhase, const Stock::Movement &)> &visit)
{
    const Result<Stock::OpeningStock> opening = Stock::OpeningStock::read(db);
    if (!opening)
        return opening.problem();

    // Opening: the opening rows, then every counted line before the start, whatever its status.
    Stock::Movement row;
    row.type = Stock::BillTypeId::OpeningData;
    Status done = Stock::forEachOpeningRow(db, pass.items, [&](const Stock::OpeningRow &openingRow) {
        row.itemId = openingRow.itemId;
        row.stockId = openingRow.stockId;
        row.projectId = openingRow.projectId;
        row.qty = openingRow.qty;
        row.amount = openingRow.amount;
        visit(InOutPhase::Opening, row);
        return true;
    });
    if (!done)
        return done;

    Stock::MovementQuery before;
    before.items = pass.items;
    before.to = pass.from.addDays(-1);
    before.withDetail = pass.withDetail;
    before.withUnit = pass.withUnit;
    before.sidedTypes = pass.sidedTypes;
    before.bills = opening->billCondition(QStringLiteral("a"));
    done = Stock::forEachMovement(db, before, [&](const Stock::Movement &movement) {
        visit(InOutPhase::Opening, movement);
        return true;
    });
    if (!done)
        return done;

    Stock::MovementQuery period;
    period.items = pass.items;
    period.from = pass.from;
    period.to = pass.to;
    period.withDetail = pass.withDetail;
    period.withUnit = pass.withUnit;
    period.sidedTypes = pass.sidedTypes;
    period.checkedOnly = pass.checkedOnly;
    period.bills = opening->billCondition(QStringLiteral("a")) && pass.periodBills;
    return Stock::forEachMovement(db, period, [&](const Stock::Movement &movement) {
        visit(InOutPhase::Period, movement);
        return true;
    });
}

} // namespace Dovrak::StockSummary
