#pragma once

// A current-stock row written as a run of receipts leaves it: each receipt posted by the posting of
// bills (Stock::StockPoster::post, whose statement adds to the row, fqty = ifnull(fqty, 0) + ?), so
// that the row holds the running sum with the error of every addition, as a set that has lived holds
// it. Header-only: a test links the stock library through the code under test.

#include "common/db/transaction.h"
#include "common/stock/stockposting.h"

#include <gtest/gtest.h>

namespace Dovrak::Testing {

// Posts `times` receipts of `qty` (amount 0) to the row of `itemId` in warehouse `stockId`, in one
// transaction on `db`; fails the test when a posting fails.
inline void postReceipts(const QSqlDatabase &db, int itemId, int stockId, double qty, int times)
{
    Stock::StockPoster poster(db);
    const QList<Stock::StockMovement> receipt{{.itemId = itemId, .stockId = stockId, .qty = qty, .amount = 0}};
    const Status posted = Db::inTransaction(db, [&]() -> Status {
        for (int n = 0; n < times; ++n) {
            if (const Status each = poster.post(receipt); !each)
                return each;
        }
        return {};
    });
    ASSERT_TRUE(posted.ok()) << qPrintable(posted.error());
}

} // namespace Dovrak::Testing
