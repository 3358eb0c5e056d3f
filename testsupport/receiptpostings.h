#pragma once

// A current-stock row as a run of receipts left it in a set that has lived: each receipt added to the
// row by an addition of doubles (fqty = ifnull(fqty, 0) + ?), as earlier versions posted, so that the
// row holds the running sum with the error of every addition (10,000 receipts of 1,234.5678 leave
// 12,345,678.000000x). Posting now writes the decimal the figures come to; a report must still read
// such a row as its figure. Header-only.

#include "common/db/query.h"
#include "common/db/transaction.h"

#include <gtest/gtest.h>

namespace Dovrak::Testing {

// Adds `times` receipts of `qty` (amount 0) to the row of `itemId` in warehouse `stockId` (made where
// there is none), one addition each, in one transaction on `db`; fails the test when a write fails.
inline void postReceipts(const QSqlDatabase &db, int itemId, int stockId, double qty, int times)
{
    const Status posted = Db::inTransaction(db, [&]() -> Status {
        const Result<QVariant> rows = Db::scalar(
            db, QStringLiteral("SELECT count(*) FROM tblTimeStock WHERE fitemid = ? AND fstockid = ?"), {itemId, stockId});
        if (!rows)
            return rows.status();
        if (rows->toInt() == 0) {
            if (const Status made = Db::execute(db,
                                                QStringLiteral("INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) "
                                                               "VALUES (?, ?, 0, 0)"),
                                                {itemId, stockId});
                !made)
                return made;
        }
        for (int n = 0; n < times; ++n) {
            if (const Status each = Db::execute(db,
                                                QStringLiteral("UPDATE tblTimeStock SET fqty = ifnull(fqty, 0) + ? "
                                                               "WHERE fitemid = ? AND fstockid = ?"),
                                                {qty, itemId, stockId});
                !each)
                return each;
        }
        return {};
    });
    ASSERT_TRUE(posted.ok()) << qPrintable(posted.error());
}

} // namespace Dovrak::Testing
