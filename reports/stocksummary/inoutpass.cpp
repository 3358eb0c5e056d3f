#include "reports/stocksummary/inoutpass.h"

#include "common/query/ranges.h"
#include "common/stock/billtypes.h"
#include "common/stock/openingstock.h"

namespace Dovrak::StockSummary {

Result<Stock::ZeroRule> inOutZeroRule(const QSqlDatabase &db, int shownDecimals)
{
    const Result<Stock::ZeroRule> stored = Stock::ZeroRule::read(db);
    if (!stored)
        return stored;
    return Stock::ZeroRule(shownDecimals, stored->heldQuantityDecimals());
}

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
        row.unitId = openingRow.unitId;
        row.qty = openingRow.qty;
        row.amount = openingRow.amount;
        visit(InOutPhase::Opening, row);
        return true;
    });
    if (!done)
        return done;

    // The lines before the start and those of the period in one pass: the bills that count up to the end
    // (up to the day before the start when the start lies after the end) that are dated before the start
    // or meet the period's conditions, those before the start marked. A start left open leaves nothing
    // before it.
    const Query::Condition before = pass.from.isValid()
        ? Query::DateRange{QDate(), pass.from.addDays(-1)}.condition(QStringLiteral("fdate"))
        : Query::Condition(QStringLiteral("0"), {}, {}, Query::Condition::Form::Term);
    Query::Condition period = pass.periodBills;
    if (pass.checkedOnly)
        period = Query::Condition(QStringLiteral("a.fstatus = 1"), {}, {}, Query::Condition::Form::Term) && period;
    Stock::MovementQuery lines;
    lines.items = pass.items;
    lines.to = pass.from.isValid() && pass.to.isValid() && pass.from > pass.to ? pass.from.addDays(-1) : pass.to;
    lines.withDetail = pass.withDetail;
    lines.withBillFields = pass.withBillFields;
    lines.withUnit = pass.withUnit;
    lines.sidedTypes = pass.sidedTypes;
    // Which side of the start a line lies on comes with its mark: no report of the pass reads a line's date
    // or id.
    lines.withDate = false;
    lines.withLineId = false;
    lines.withAmount = pass.withAmount;
    lines.bills = opening->billCondition(QStringLiteral("a")) && (before || period);
    lines.marking = before;
    return Stock::forEachMovement(db, lines, [&](const Stock::Movement &movement) {
        visit(movement.marked ? InOutPhase::Opening : InOutPhase::Period, movement);
        return true;
    });
}

} // namespace Dovrak::StockSummary
