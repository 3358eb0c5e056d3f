#pragma once

// What the cost-run tests share: their scenario made, and current stock compared with a rebuild.

#include "common/platform/result.h"
#include "common/stock/stockrebuild.h"
#include "testsupport/goldentable.h"

#include <QMap>
#include <QSqlDatabase>

#include <gtest/gtest.h>

#include <cmath>

namespace Dovrak::Testing {

// Makes the scenario written in `text` (goldentable.h) on the account set: its items, warehouses and
// bills, saved through the bill engine.
inline ::testing::AssertionResult madeScenario(const QSqlDatabase &db, const QString &text)
{
    const Result<Scenario> scenario = parseScenario(text);
    const Status built = scenario ? buildScenario(db, *scenario) : scenario.status();
    if (!built)
        return ::testing::AssertionFailure() << qPrintable(built.error());
    return ::testing::AssertionSuccess();
}

// Current stock by item and warehouse: quantity and amount.
using StockByKey = QMap<std::pair<int, qint64>, std::pair<double, double>>;

inline StockByKey stockByKey(const Result<QList<Stock::StockRow>> &rows)
{
    EXPECT_TRUE(rows.ok()) << qPrintable(rows.error());
    StockByKey byKey;
    for (const Stock::StockRow &row : rows ? *rows : QList<Stock::StockRow>())
        byKey.insert({row.itemId, row.stockId.toLongLong()}, {row.qty, row.amount});
    return byKey;
}

// The same rows, quantities and amounts to a millionth (posted differences and fresh sums may differ
// in their last bits).
inline ::testing::AssertionResult sameStock(const StockByKey &held, const StockByKey &rebuilt)
{
    for (auto it = rebuilt.cbegin(); it != rebuilt.cend(); ++it) {
        if (!held.contains(it.key()))
            return ::testing::AssertionFailure() << "item " << it.key().first << " in " << it.key().second
                                                 << " is missing: rebuilt " << it->first << "/" << it->second;
        const std::pair<double, double> found = held.value(it.key());
        if (std::abs(found.first - it->first) > 1e-6 || std::abs(found.second - it->second) > 1e-6)
            return ::testing::AssertionFailure()
                << "item " << it.key().first << " in " << it.key().second << ": held " << found.first << "/" << found.second
                << ", rebuilt " << it->first << "/" << it->second;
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
    return sameStock(stockByKey(Stock::readTimeStock(db)), stockByKey(Stock::computeCurrentStock(db)));
}

} // namespace Dovrak::Testing
