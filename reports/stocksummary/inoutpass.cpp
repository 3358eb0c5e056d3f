#include "reports/stocksummary/inoutpass.h"

#include "common/db/numbers.h"
#include "common/query/ranges.h"
#include "common/stock/billtypes.h"
#include "common/stock/openingstock.h"

#include <cmath>
#include <iterator>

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
    lines.bills = opening->billCondition(QStringLiteral("a")) && (before || period);
    lines.marking = before;
    return Stock::forEachMovement(db, lines, [&](const Stock::Movement &movement) {
        visit(movement.marked ? InOutPhase::Opening : InOutPhase::Period, movement);
        return true;
    });
}

namespace {

// The scales of up to eight decimals.
constexpr double InOutScales[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};

} // namespace

bool roundsToZero(double qty, int decimals)
{
    // Up to eight decimals a unit of the last one is no value within 1e-9 of zero.
    if (decimals >= 0 && decimals < int(std::size(InOutScales)) && std::fabs(qty) * InOutScales[decimals] > 1)
        return false;
    return isZero(Round(qty, decimals));
}

double roundedFigure(double value, int decimals)
{
    // Scaled, such a number is exact, lies nowhere near a half, and comes back as it was (a zero
    // without its sign, as Round gives it).
    if (decimals >= 0 && decimals < int(std::size(InOutScales)) && value == std::trunc(value)
        && std::fabs(value) * InOutScales[decimals] < 1e12)
        return value == 0 ? 0.0 : value;
    return Round(value, decimals);
}

} // namespace Dovrak::StockSummary
