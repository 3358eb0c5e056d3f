#pragma once

// What the cost-run tests share: their items and warehouses, the month they price, the scenario of
// that month, and current stock compared with a rebuild.

#include "common/platform/result.h"
#include "common/stock/stockrebuild.h"
#include "main/core/costing/fifoengine.h"

#include <QDate>
#include <QMap>
#include <QSqlDatabase>
#include <QString>

#include <gtest/gtest.h>

#include <cmath>

namespace Dovrak::Testing {

// The items and warehouses of the cost-run scenarios (testsupport/goldentable.h): rebar (7), cement
// (8) and sand (9); the main warehouse (200) and a second one (201). A scenario adds its bills.
inline const QString CostRunBasics = QStringLiteral(R"(
item      | 7   | 01.007 | 螺纹钢 | HRB400
item      | 8   | 01.008 | 水泥
item      | 9   | 01.009 | 砂
warehouse | 200 | 001    | 主仓库
warehouse | 201 | 002    | 二号仓库
)");

// The month the cost-run tests price.
inline const Costing::DateRange CostRunMarch{QDate(2024, 3, 1), QDate(2024, 3, 31)};

// Cement is received twice and issued in March, all in the main warehouse; rebar is issued beyond what
// was received (negative stock kept), so first-in-first-out cannot price it.
inline const QString CostRunMarchBills = CostRunBasics + QStringLiteral(R"(
bill | receipt | 2024-03-01 | 200
line | 8 | 10 | 100
line | 7 | 2  | 80
bill | receipt | 2024-03-02 | 200
line | 8 | 10 | 300
bill | issue   | 2024-03-05 | 200
line | 8 | 12 | 1
line | 7 | 3  | 1
)");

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

// Current stock as held, and as a rebuild from the bills gives it.
inline StockByKey heldStock(const QSqlDatabase &db)
{
    return stockByKey(Stock::readTimeStock(db));
}
inline StockByKey rebuiltStock(const QSqlDatabase &db)
{
    return stockByKey(Stock::computeCurrentStock(db));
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
    return sameStock(heldStock(db), rebuiltStock(db));
}

} // namespace Dovrak::Testing
