#pragma once

#include <QVariant>

#include <optional>

namespace Dovrak::Stock {

// An item's minimum or maximum stock level (icitem.fMinQty, fMaxQty) as read from its column.
struct StockLevel
{
    std::optional<double> value; // none: not set

    // The level a stored value gives: none for NULL; a number as it is; a text (or blob), which only
    // a damaged set holds in the numeric column, as the figure it reads as a typed figure ("30",
    // " 1,234.5 "), or none where it is no figure ("x", "30件"). The level cell shows that figure and
    // stock is judged against it, so that what is shown and what is judged are one reading.
    static StockLevel of(const QVariant &stored);
};

// Stock judged against an item's levels as a person compares the figures on the screen: the stock and
// each level rounded to the quantity decimals (the decimals every level and stock cell shows) as the
// cells round them (roundShown: 12.5 at no decimals is 13 here as on the screen), and the state and the
// differences worked from those figures alone. A level not set shows empty and is compared with
// nothing. Every place that compares stock with a level (the stock-level comparison in each of its
// queries and totals, the warning list at start-up) takes its state and its figures from here.
//
// A stock row is a running sum of doubles (fqty = ifnull(fqty, 0) + ?) whose error grows with every
// posting: 10,000 receipts of 1,234.5678 leave 12,345,678.000001833, which rounded to four decimals is
// the 12,345,678 they add up to, so that stock is at a level of 12,345,678, neither over nor short.
// Rounded to the quantity decimals d, a stock is the exact sum of its postings only while their errors
// stay below half a unit of its last decimal. With every posting and every stock along the way below
// 2^e in magnitude, each posting (the figure as a double, then the addition) errs by at most 2^(e−53),
// and rounding reads a double as the decimal within 4 units in its last place (numbers.cpp,
// HeldDecimalUlps): N postings are exact while
//     N + 4 < 2^(52−e) × 10^−d.
// At four decimals that is 415 postings for stocks below 2^30 (about 1.07e9), 3,351 below 2^27 (1.3e8)
// and 26,839 below 2^24 (1.7e7); at two decimals 41,939 below 2^30. Past it, postings that err one way
// can leave a stock shown, and judged, a unit of its last decimal off (postings picked for it did so
// after about twice the bound); postings that err both ways, as typed figures do, go much further.
//
//   const LevelJudgement judged = judgeLevels(qty, StockLevel::of(row.value(4)),
//                                             StockLevel::of(row.value(5)), session().intZeroNumber);
//   if (judged.isOver()) …   // *judged.overBy is 超出, *judged.qty and *judged.max the figures shown
struct LevelJudgement
{
    std::optional<double> qty; // the stock as shown; none where there is no stock figure
    std::optional<double> min; // the levels as shown; none where not set
    std::optional<double> max;
    std::optional<double> shortBy{}; // 缺少: min − qty, where the stock shown lies below the minimum shown
    std::optional<double> overBy{};  // 超出: qty − max, where it lies above the maximum shown

    bool isShort() const { return shortBy.has_value(); }
    bool isOver() const { return overBy.has_value(); }
    // 正常: from the minimum to the maximum, both included; an item without either level is not.
    bool isNormal() const { return qty && min && max && !isShort() && !isOver(); }
};

// `qty` (none: no stock figure, which is in no state) against `min` and `max` at `decimals` (fewer
// than none count as none, as the cells show them). The differences are those of the figures shown,
// to the same decimals: 10.3 over a maximum of 10.1 is 0.2, not 0.20000000000000107.
LevelJudgement judgeLevels(std::optional<double> qty, const StockLevel &min, const StockLevel &max, int decimals);

} // namespace Dovrak::Stock
