/*
 * Checks how spreadOpening shares new opening figures out over the rows that already hold an
 * opening. A table gives the rows before, the new figures and the rows expected after. One helper
 * builds both lists, so ids and empty warehouses are formed alike on both sides, and results are
 * compared row by row.
 */
#include "common/stock/openingrows.h"

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::Stock;

namespace {

// A row as the cases write it: warehouse (0 for none), quantity, price, amount.
struct SpreadRow
{
    int stock;
    double qty;
    double price;
    double amount;
};

// Ids count from 1 in list order, so comparing them later also proves that no row changed places.
// Warehouse 0 becomes an empty QVariant.
QList<OpeningDataRow> spreadRows(const QList<SpreadRow> &rows)
{
    QList<OpeningDataRow> made;
    for (const SpreadRow &r : rows)
        made.append({made.size() + 1, r.stock ? QVariant(r.stock) : QVariant(), r.qty, r.price, r.amount});
    return made;
}

} // namespace

TEST(SpreadOpening, EachRowKeepsItsWarehouseAndNoneGivesMoreThanItHolds)
{
    struct Case
    {
        const char *what;
        QList<SpreadRow> before;
        // The new totals for all rows of the case together.
        OpeningFigures figures;
        QList<SpreadRow> after;
    };
    // Example, the increase: 6 against 4 + 1 held puts 1 more on the first row; its amount is
    // 22920 - 3900 = 19020, its price 19020 / 5 = 3804.
    const Case cases[] = {
        {"figures as listed: nothing moves, the price of a row with quantity stays",
         {{200, 18, 3800, 68400}},
         {18, 3800.01, 68400.004},
         {{200, 18, 3800, 68400}}},
        {"a price typed without a quantity is kept", {{200, 0, 0, 0}}, {0, 600, 0}, {{200, 0, 600, 0}}},
        {"one row takes the figures as they stand", {{200, 18, 3800, 68400}}, {20, 3900, 78000}, {{200, 20, 3900, 78000}}},
        {"one row without warehouse likewise", {{0, 18, 3800, 68400}}, {2, 3800, 7600}, {{0, 2, 3800, 7600}}},
        {"several as listed",
         {{200, 4, 3800, 15200}, {201, 1, 3900, 3900}},
         {5, 3820, 19100},
         {{200, 4, 3800, 15200}, {201, 1, 3900, 3900}}},
        {"an increase goes to the first row",
         {{200, 4, 3800, 15200}, {201, 1, 3900, 3900}},
         {6, 3820, 22920},
         {{200, 5, 3804, 19020}, {201, 1, 3900, 3900}}},
        {"a new amount alone goes to the first row",
         {{200, 4, 3800, 15200}, {201, 1, 3900, 3900}},
         {5, 3900, 19500},
         {{200, 4, 3900, 15600}, {201, 1, 3900, 3900}}},
        {"a decrease is taken from the last row up, each at its own cost",
         {{200, 4, 3800, 15200}, {201, 1, 3900, 3900}},
         {3, 3820, 11460},
         {{200, 3, 3820, 11460}, {201, 0, 3900, 0}}},
        {"a decrease within the last row stays there; the first row takes the new amount's rest",
         {{200, 4, 3800, 15200}, {201, 3, 3900, 11700}},
         {6, 3850, 23100},
         {{200, 4, 3825, 15300}, {201, 2, 3900, 7800}}},
        {"down to nothing empties every row",
         {{200, 4, 3800, 15200}, {201, 1, 3900, 3900}},
         {0, 0, 0},
         {{200, 0, 0, 0}, {201, 0, 3900, 0}}},
        {"a row holding less than nothing gives nothing",
         {{200, 4, 3800, 15200}, {201, -1, 3900, -3900}},
         {2, 3800, 7600},
         {{200, 3, 11500 / 3.0, 11500}, {201, -1, 3900, -3900}}},
    };
    // At two decimals 68400.004 counts as 68400, so the first case moves nothing.
    const Stock::ZeroRule rule(2);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QList<OpeningDataRow> after = spreadOpening(spreadRows(c.before), c.figures, rule);
        // Must stop the test on a mismatch, as the loop reads c.after by the same index.
        ASSERT_EQ(after.size(), c.after.size());
        for (qsizetype i = 0; i < after.size(); ++i) {
            SCOPED_TRACE(i);
            const OpeningDataRow expected = spreadRows(c.after).at(i);
            EXPECT_EQ(after[i].rowId, expected.rowId);
            EXPECT_EQ(after[i].stockId, expected.stockId);
            // Tolerates a few last-place units, since prices like 11500 / 3 have no exact double.
            EXPECT_DOUBLE_EQ(after[i].qty, expected.qty);
            EXPECT_DOUBLE_EQ(after[i].price, expected.price);
            EXPECT_DOUBLE_EQ(after[i].amount, expected.amount);
        }
    }
}
