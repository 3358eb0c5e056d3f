#pragma once

#include "common/db/numbers.h"

#include <QVariant>

namespace Dovrak::Stock {

// An item's minimum or maximum stock level (icitem.fMinQty, fMaxQty) as stock is judged against it,
// wherever levels are compared: the stock-level comparison and the warning list at start-up. A level
// not set (NULL) lies below and above nothing; a number is compared as a person reads the figures,
// so that a stock that differs from it only by a double's own error is at the level (0.1 + 0.2 + 0.3,
// held as 0.6000000000000001, is at a maximum of 0.6); a text or blob (a level no number could be
// read from, found only in a damaged set) lies above every number, as SQLite orders it.
//
//   const StockLevel max = StockLevel::of(query.value(5));
//   if (max.below(qty)) …     // above the maximum by a real amount
struct StockLevel
{
    enum class Kind { Unset, Number, Text } kind = Kind::Unset;
    double value = 0; // the number; for a text, the number read from it

    // The level as a QSqlQuery reads it.
    static StockLevel of(const QVariant &stored)
    {
        if (stored.isNull())
            return {};
        const bool text = stored.typeId() == QMetaType::QString || stored.typeId() == QMetaType::QByteArray;
        return {text ? Kind::Text : Kind::Number, stored.toDouble()};
    }

    bool isSet() const { return kind != Kind::Unset; }
    // The stock `qty` lies below the level (the level is above it) ...
    bool above(double qty) const { return kind == Kind::Text || (kind == Kind::Number && compareFigures(qty, value) < 0); }
    // ... above it (the level is below it) ...
    bool below(double qty) const { return kind == Kind::Number && compareFigures(qty, value) > 0; }
    // ... at it or above, at it or below.
    bool notAbove(double qty) const { return kind == Kind::Number && compareFigures(qty, value) >= 0; }
    bool notBelow(double qty) const { return kind == Kind::Text || (kind == Kind::Number && compareFigures(qty, value) <= 0); }
};

} // namespace Dovrak::Stock
