#pragma once

#include "common/platform/result.h"
#include "common/query/condition.h"
#include "common/stock/billmovements.h"
#include "common/stock/zerorule.h"

#include <QDate>
#include <QSqlDatabase>

#include <functional>

// The one pass over stock movements that the receive–issue–stock reports (the summary, the daily
// report and the date-range report) make: the opening rows of the one opening-stock rule
// (common/stock/openingstock.h) and every counted bill line before the start, which make the opening,
// then the bill lines of the period. Each report decides on its own which of the period's lines it
// shows as receipts and issues; the pass only hands them over while they stream by.
//
//   StockSummary::InOutPass pass;
//   pass.items.codes = criteria.items;
//   pass.from = from;
//   pass.to = to;
//   const Status read = StockSummary::forEachInOutLine(db, pass, [&](StockSummary::InOutPhase phase,
//                                                                     const Stock::Movement &line) { … });
namespace Dovrak::StockSummary {

enum class InOutPhase {
    Opening, // an opening row (type 0, no date) or a line dated before the start
    Period,  // a line dated from the start to the end
};

struct InOutPass
{
    Stock::ItemSelection items{};
    QDate from{}; // the first day of the period
    QDate to{};   // the last day of the period, included
    // Read the detail fields of the lines (project, unit, …); opening rows carry their project.
    bool withDetail = false;
    // Read the unit of each line alone of the detail fields (withDetail reads it too).
    bool withUnit = false;
    // Read the bill's own detail fields alone (project, status, …; withDetail reads them too).
    bool withBillFields = false;
    // Read each line's amount; a report of quantities alone leaves it out and finds it 0 (opening rows
    // carry theirs).
    bool withAmount = true;
    // Also the stored types that move no current stock, on their sides (Stock::MovementQuery).
    bool sidedTypes = false;
    // The period's lines only: of audited bills only, and a further condition on the bill (alias "a").
    bool checkedOnly = false;
    Query::Condition periodBills{};
};

// Hands the opening rows to `visit`, then the lines before the start and those of the period in one
// pass over the lines (an item's lines together where the movement layer reads by item; the lines
// before the start and those of the period mixed). Opening rows come as movements of type 0 with their
// item, warehouse, project, unit, quantity and amount. Quantities are signed as they move the warehouse's
// stock. The lines carry no date (Movement::date is empty): the phase says on which side of the start
// a line lies.
Status forEachInOutLine(const QSqlDatabase &db, const InOutPass &pass,
                        const std::function<void(InOutPhase, const Stock::Movement &)> &visit);

// The rule the reports judge a line and a row by, as stock judges them: a quantity is nothing only where it
// is zero at the decimals stock is held with (ZeroRule::heldQuantityDecimals), never at the fewer the
// report shows (`shownDecimals`, which count where they are more), so that a line of 0.0005 at a 数量
// column of four decimals counts in a set that shows two, as it counts in stock.
Result<Stock::ZeroRule> inOutZeroRule(const QSqlDatabase &db, int shownDecimals);

// Gives a report's row the texts and stock limits of its item (both reports' rows and items name them
// alike).
template<typename Row, typename Item> void takeItemTexts(Row &row, const Item &item)
{
    row.code = item.code;
    row.name = item.name;
    row.model = item.model;
    row.unit = item.unit;
    row.minQty = item.minQty;
    row.maxQty = item.maxQty;
}

} // namespace Dovrak::StockSummary
