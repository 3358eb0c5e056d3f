#pragma once

#include "timestock/core/stockquery.h"
#include "timestock/core/tests/stockfixture.h"

#include <gtest/gtest.h>

namespace Dovrak::TimeStock::Testing {

// Two items at two warehouses: 水泥 01.001 at 主仓库 12 (4800) and at 工地仓 3 (1260), with its lowest
// and highest stock 5 and 80; 砂子 01.002 at 主仓库 40 (2400), without either.
class GridStockTest : public StockTest
{
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        addWarehouse(101, QStringLiteral("01"), QStringLiteral("主仓库"));
        addWarehouse(102, QStringLiteral("02"), QStringLiteral("工地仓"));
        addItem(1001, QStringLiteral("01.001"), QStringLiteral("水泥"), QStringLiteral("P.O42.5"), QStringLiteral("吨"), 5, 80);
        addItem(1002, QStringLiteral("01.002"), QStringLiteral("砂子"), QStringLiteral("中砂"), QStringLiteral("方"));
        addStock(1001, 101, 12, 4800);
        addStock(1001, 102, 3, 1260);
        addStock(1002, 101, 40, 2400);
    }

    // The current stock as the member's window asks for it, every other choice left as it starts.
    StockGrid runStock(Member member)
    {
        StockQuery query;
        query.member = member;
        const Result<StockGrid> grid = runStockQuery(m_db, query);
        EXPECT_TRUE(grid.ok()) << qPrintable(grid.error());
        return grid ? *grid : StockGrid();
    }
};

} // namespace Dovrak::TimeStock::Testing
