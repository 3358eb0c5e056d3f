#pragma once

// Current stock as held beside a rebuild from the bills, for the tests of every kind of write: after
// each, current stock must be what a rebuild gives.

#include "common/platform/result.h"
#include "common/stock/stockrebuild.h"

#include <QMap>
#include <QSqlDatabase>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <limits>
#include <utility>

namespace Dovrak::Testing {

// Current stock by item and warehouse: quantity and amount.
using StockByKey = QMap<std::pair<qint64, qint64>, std::pair<double, double>>;

inline StockByKey stockByKey(const Result<QList<Stock::StockRow>> &rows)
{
    EXPECT_TRUE(rows.ok()) << qPrintable(rows.error());
    StockByKey byKey;
    for (const Stock::StockRow &row : rows ? *rows : QList<Stock::StockRow>())
        byKey.insert({row.itemId, row.stockId.toLongLong()}, {row.qty, row.amount});
    return byKey;
}

// Current stock as held, and as a rebuild from the bills gives it.
inline StockByKey heldStock(const QSqlDatabase &db)
{
    return stockByKey(Stock::readTimeStock(db));
}
inline StockByKey rebuiltStock(const QSqlDatabase &db)
{
    return stockByKey(Stock::computeCurrentStock(db));
}

// Whether a figure held and the same figure rebuilt agree: posted differences and fresh sums may
// differ in their last bits, so to 1e-9 of their size, and within 1e-9 of each other near zero, where
// a residue of sums is all there is. A cost run's amount of a third of a cent lost is neither.
inline bool sameFigure(double held, double rebuilt)
{
    return std::abs(held - rebuilt) <= 1e-9 * std::max({1.0, std::abs(held), std::abs(rebuilt)});
}

// Whether they agree to a few units in the last place of the larger of them, however much more their
// place held before: what the additions to a row since it was last written afresh may each leave of
// their rounding. 7.0649003983 held where its figures come to 7.0649, after 5e9 went, is no such figure.
inline bool sameFigureInLastPlaces(double held, double rebuilt)
{
    constexpr double LastPlaces = 16;
    return std::abs(held - rebuilt)
        <= LastPlaces * std::numeric_limits<double>::epsilon() * std::max(std::abs(held), std::abs(rebuilt));
}

// The same rows, quantities and amounts (`same`: sameFigure unless given).
inline ::testing::AssertionResult sameStock(const StockByKey &held, const StockByKey &rebuilt,
                                            bool (*same)(double held, double rebuilt) = sameFigure)
{
    for (auto it = rebuilt.cbegin(); it != rebuilt.cend(); ++it) {
        if (!held.contains(it.key()))
            return ::testing::AssertionFailure() << "item " << it.key().first << " in " << it.key().second
                                                 << " is missing: rebuilt " << it->first << "/" << it->second;
        const std::pair<double, double> found = held.value(it.key());
        if (!same(found.first, it->first) || !same(found.second, it->second))
            return ::testing::AssertionFailure()
                << std::setprecision(17) << "item " << it.key().first << " in " << it.key().second << ": held " << found.first
                << "/" << found.second << ", rebuilt " << it->first << "/" << it->second;
    }
    for (auto it = held.cbegin(); it != held.cend(); ++it) {
        if (!rebuilt.contains(it.key()))
            return ::testing::AssertionFailure() << "item " << it.key().first << " in " << it.key().second
                                                 << " is held but not rebuilt: " << it->first << "/" << it->second;
    }
    return ::testing::AssertionSuccess();
}

// Current stock as held beside a rebuild from the bills.
inline ::testing::AssertionResult stockIsARebuild(const QSqlDatabase &db)
{
    return sameStock(heldStock(db), rebuiltStock(db));
}

} // namespace Dovrak::Testing
