// The deletes of the carry-forward: what goes, what stays, the base period it records, and the
// refusals that keep the stock of the account set unchanged.

#include "main/core/period/tests/periodfixture.h"

#include "common/stock/stockrebuild.h"

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

class CarryForward : public PeriodTest
{
protected:
    // Closes every period from the current one up to (not including) `until`.
    void closeUntil(const Period::YearPeriod &until)
    {
        while (current() < until) {
            const Result<Period::YearPeriod> closed = Period::closeStock(m_db);
            ASSERT_TRUE(closed.ok()) << qPrintable(closed.error());
        }
    }
    // The rows of current stock as held: item, warehouse and quantity.
    QString timeStockRows() const
    {
        return rowsText(m_db, u"SELECT fitemid, quote(fstockid), fqty FROM tblTimeStock"_s, {}, {u":"_s, u" "_s});
    }
    QString stock()
    {
        const Result<QList<Stock::StockRow>> rows = Stock::computeCurrentStock(m_db);
        EXPECT_TRUE(rows.ok()) << qPrintable(rows.error());
        QStringList text;
        for (const Stock::StockRow &row : rows ? *rows : QList<Stock::StockRow>())
            text.append(u"%1@%2:%3/%4"_s.arg(row.itemId).arg(row.stockId.toString()).arg(row.qty).arg(row.amount));
        return text.join(u' ');
    }
};

TEST_F(CarryForward, DeletesTheBillsAndRowsBeforeTheCurrentPeriodAndKeepsTheStock)
{
    setPeriods({2009, 11}, {2009, 11});
    addOpening(1, QVariant(), 3, 30);
    addBill({.type = 1, .date = u"2009-11-20"_s, .stock1 = 10, .lines = {{1, 1, 10.0, 100, 0}}});
    addBill({.type = 3, .date = u"2009-12-01"_s, .stock1 = 10, .lines = {{1, 1, 4.0, 40, 0}}});
    addBill({.type = 9, .date = u"2010-01-31 12:00:00"_s, .stock1 = 20, .stock2 = 10, .lines = {{1, 1, 1.0, 10, 0}}});
    addBill({.type = 1, .date = u"2010-02-01"_s, .stock1 = 10, .lines = {{1, 1, 2.0, 20, 0}}});
    // Old bills of any state go: a cancelled one, an unchecked cancelled one, an opening-data bill.
    addBill({.type = 1, .date = u"2009-12-02"_s, .stock1 = 10, .lines = {{1, 1, 50.0, 50, 0}}, .cancelled = 1});
    addBill({.type = 3, .date = u"2009-12-03"_s, .stock1 = 10, .lines = {{1, 1, 50.0, 50, 0}}, .status = 0, .cancelled = 1});
    addBill({.type = 0, .date = u"2009-12-04"_s, .stock1 = 10, .lines = {{1, 1, 0.0, 0, 0}}});
    closeUntil({2010, 2});
    ASSERT_TRUE(Stock::updateStock(m_db).ok());
    const QString timeStock = timeStockRows();
    const QString before = stock();
    // 1 without a warehouse: 3/30; at 10: 10 - 4 - 1 = 5 and 100 - 40 - 10 = 50; at 20: 1 and 10; then 2 more at 10.
    EXPECT_EQ(before, u"1@:3/30 1@10:7/70 1@20:1/10"_s);

    const Status carried = Period::carryForward(m_db);
    ASSERT_TRUE(carried.ok()) << qPrintable(carried.error());

    EXPECT_EQ(stock(), before);
    EXPECT_EQ(value(u"SELECT group_concat(fdate, ' ') FROM icstockbill"_s).toString(), u"2010-02-01"_s);
    EXPECT_EQ(value(u"SELECT count(*) FROM icstockbillentry"_s).toInt(), 1);
    EXPECT_EQ(value(u"SELECT group_concat(ifnull(fyear, '-') || '/' || ifnull(fperiod, '-') || '/' || ifnull(ftypeid, '-'), ' ') "
                    "FROM (SELECT * FROM tblStockbal ORDER BY fyear, fperiod, fstockid)"_s)
                  .toString(),
              u"-/-/- 2010/2/1 2010/2/1"_s);
    EXPECT_EQ(value(u"SELECT fvalue FROM tblSystemInfo WHERE ftypeid = 46"_s).toString(), u"2010"_s);
    EXPECT_EQ(value(u"SELECT fvalue FROM tblSystemInfo WHERE ftypeid = 47"_s).toString(), u"2"_s);
    EXPECT_EQ(value(u"SELECT fname FROM tblSystemInfo WHERE ftypeid = 47"_s).toString(), u"结转期间"_s);
    EXPECT_EQ(timeStockRows(), timeStock);

    // The base period cannot be reopened; a rebuild gives the same stock.
    EXPECT_EQ(Period::unCloseStock(m_db).error(), Period::MsgCarryForwardPeriod);
    ASSERT_TRUE(Stock::updateStock(m_db).ok());
    EXPECT_EQ(timeStockRows(), timeStock);
}

// Bills that no close has summed would be lost with the deletes: such a carry-forward is refused.
struct StockChangeCase
{
    const char *name;
    PeriodBill bill;
    bool beforeClose = false;
};

class CarryForwardRefused : public PeriodTest, public ::testing::WithParamInterface<StockChangeCase>
{ };

TEST_P(CarryForwardRefused, WhenTheDeletesWouldChangeTheStock)
{
    setPeriods({2024, 2}, {2024, 2});
    addBill({.type = 1, .date = u"2024-02-10"_s, .stock1 = 10, .lines = {{1, 1, 10.0, 100, 0}}});
    PeriodBill other = GetParam().bill;
    other.stock1 = 10;
    other.lines = {{1, 1, 1.0, 10, 0}};
    if (GetParam().beforeClose)
        addBill(other);
    ASSERT_TRUE(Period::closeStock(m_db).ok());
    if (!GetParam().beforeClose)
        addBill(other);
    const QString before = snapshot();

    const Status carried = Period::carryForward(m_db);
    EXPECT_TRUE(carried.wasRefused());
    EXPECT_EQ(carried.error(), Period::MsgStockWouldChange);
    EXPECT_EQ(snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, CarryForwardRefused,
                         ::testing::Values(StockChangeCase{"BackDatedIntoTheClosedPeriod", {.type = 1, .date = u"2024-02-28"_s}},
                                           StockChangeCase{"DatedBeforeTheStart", {.type = 3, .date = u"2024-01-15"_s}},
                                           // Counted by the close, never by posting.
                                           StockChangeCase{
                                               "OfAKindPostingDoesNotCount", {.type = 7, .date = u"2024-02-27"_s}, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(CarryForward, AFailureAfterTheDeletesChangesNothing)
{
    setPeriods({2024, 2}, {2024, 2});
    addBill({.type = 1, .date = u"2024-02-10"_s, .stock1 = 10, .lines = {{1, 1, 10.0, 100, 0}}});
    ASSERT_TRUE(Period::closeStock(m_db).ok());
    raiseOn(u"BEFORE INSERT ON tblSystemInfo WHEN NEW.ftypeid = 47"_s);
    const QString before = snapshot();
    const Status carried = Period::carryForward(m_db);
    EXPECT_FALSE(carried.ok());
    EXPECT_TRUE(carried.error().contains(u"refused by the test"_s)) << qPrintable(carried.error());
    EXPECT_EQ(snapshot(), before);
}

// While the deletes run, the keep-alive is called from inside the statements, not only between the
// steps: a window that paints from it stays painted during a delete of a year of bills.
TEST_F(CarryForward, CallsItsKeepAliveDuringTheLongStatementsAndNoLongerAfterwards)
{
    setPeriods({2024, 2}, {2024, 2});
    exec(u"BEGIN"_s);
    for (int bill = 0; bill < 400; ++bill) {
        QList<PeriodLine> lines;
        for (int line = 0; line < 10; ++line)
            lines.append({1 + line % 3, 1, 1.0, 10, 0});
        addBill({.type = 1, .date = u"2024-02-%1"_s.arg(1 + bill % 28, 2, 10, QChar(u'0')), .stock1 = 10, .lines = lines});
    }
    exec(u"COMMIT"_s);
    ASSERT_TRUE(Period::closeStock(m_db).ok());

    int calls = 0;
    const Status carried = Period::carryForwardKeepingAlive(m_db, [&] { ++calls; });
    ASSERT_TRUE(carried.ok()) << qPrintable(carried.error());
    // Five calls come from between the steps (before the first sum, before each of the three deletes
    // and before the last sum); the others came from inside the statements (how many depends on how
    // much work the statements do: the deletes of these 4,000 lines give a few).
    EXPECT_GT(calls, 5 + 2);
    EXPECT_EQ(value(u"SELECT count(*) FROM icstockbillentry"_s).toInt(), 0);

    // The handler goes with the work: a long statement afterwards calls nothing.
    const int after = calls;
    EXPECT_EQ(value(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) SELECT count(*) FROM n"_s)
                  .toInt(),
              200000);
    EXPECT_EQ(calls, after);
}

} // namespace
