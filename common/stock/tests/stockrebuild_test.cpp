#include "common/stock/openingstock.h"
#include "common/stock/stockrebuild.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/storedtext.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

// Whether rows of item, warehouse, quantity and amount hold the same items and warehouses in the same
// order, each figure empty where the other is and else the same number to within a double's error:
// sums taken in another order (SQLite's own, compensated since 3.43) differ in their last bits.
::testing::AssertionResult sameStockRows(const QList<QVariantList> &found, const QList<QVariantList> &expected)
{
    if (found.size() != expected.size())
        return ::testing::AssertionFailure() << found.size() << " rows, expected " << expected.size();
    for (qsizetype k = 0; k < found.size(); ++k) {
        const QVariantList &row = found.at(k);
        const QVariantList &want = expected.at(k);
        bool same = Testing::storedText(row.at(0)) == Testing::storedText(want.at(0))
            && Testing::storedText(row.at(1)) == Testing::storedText(want.at(1));
        for (const int figure : {2, 3}) {
            same = same && row.at(figure).isNull() == want.at(figure).isNull()
                && std::abs(row.at(figure).toDouble() - want.at(figure).toDouble()) <= 1e-9;
        }
        if (!same) {
            QStringList cells;
            for (const QVariantList *values : {&row, &want}) {
                QStringList texts;
                for (const QVariant &value : *values)
                    texts.append(Testing::storedText(value));
                cells.append(texts.join(u'|'));
            }
            return ::testing::AssertionFailure()
                << "row " << k << ": " << qPrintable(cells.at(0)) << ", expected " << qPrintable(cells.at(1));
        }
    }
    return ::testing::AssertionSuccess();
}

// Whether some row leaves its warehouse empty, and some row a sum.
bool holdsEmptyWarehouseAndSum(const QList<QVariantList> &rows)
{
    const auto anyEmpty = [&](int column) {
        return std::any_of(rows.cbegin(), rows.cend(), [&](const QVariantList &row) { return row.at(column).isNull(); });
    };
    return anyEmpty(1) && (anyEmpty(2) || anyEmpty(3));
}

class Rebuild : public Testing::AccountSetTest
{
protected:
    // A bill with one line of item 7.
    void bill(int id, int type, int stock1, int stock2, double qty, double amount, const QString &date = u"2024-03-05"_s,
              int cancelled = 0)
    {
        exec(u"INSERT INTO icstockbill (finterid, ftrantype, fdate, fstockid1, fstockid2, fcancellation) "
             "VALUES (?, ?, ?, ?, ?, ?)"_s,
             {id, type, date, stock1, stock2, cancelled});
        exec(u"INSERT INTO icstockbillentry (finterid, fentryid, forderid, fitemid, fqty, famount) VALUES (?, 1, 1, 7, ?, ?)"_s,
             {id, qty, amount});
    }
    // Random opening rows and bills of every type, some cancelled, some lines and warehouses empty, over
    // items 1 to 6; then groups that add up to nothing, a quantity without value, a value without
    // quantity and a group whose amounts are all empty, of item 7.
    void randomBillsAndOpenings()
    {
        QRandomGenerator random(11);
        const auto maybe = [&](const QVariant &value, int emptyOneIn) {
            return random.bounded(emptyOneIn) == 0 ? QVariant() : value;
        };
        for (int row = 0; row < 40; ++row)
            exec(u"INSERT INTO tblStockbal (fitemid, fstockid, fqty, famount, ftypeid, fyear, fperiod) "
                 "VALUES (?, ?, ?, ?, ?, 2024, 2)"_s,
                 {1 + int(random.bounded(6)), maybe(1 + int(random.bounded(3)), 4), maybe(int(random.bounded(50)), 8),
                  maybe(random.bounded(500.0), 6), maybe(int(random.bounded(3)), 2)});
        for (int id = 1; id <= 150; ++id) {
            exec(u"INSERT INTO icstockbill (finterid, ftrantype, fdate, fstockid1, fstockid2, fcancellation) "
                 "VALUES (?, ?, ?, ?, ?, ?)"_s,
                 {id, int(random.bounded(10)), u"2024-03-05"_s, maybe(1 + int(random.bounded(3)), 15),
                  maybe(1 + int(random.bounded(3)), 15), int(random.bounded(8) == 0)});
            for (int entry = 1; entry <= 1 + int(random.bounded(3)); ++entry)
                exec(u"INSERT INTO icstockbillentry (finterid, fentryid, forderid, fitemid, fqty, famount) "
                     "VALUES (?, ?, ?, ?, ?, ?)"_s,
                     {id, entry, entry, 1 + int(random.bounded(6)), maybe(int(random.bounded(40)) - 10, 12),
                      maybe(random.bounded(1000.0) - 200, 10)});
        }
        // Groups that add up to nothing, a quantity without value and a value without quantity.
        bill(200, 1, 4, 0, 5, 50);
        bill(201, 3, 4, 0, 5, 50);
        bill(202, 1, 5, 0, 3, 0);
        bill(203, 1, 6, 0, 0, 12.5);
        // A group whose amounts are all empty: its amount is empty.
        bill(204, 1, 7, 0, 2, 0);
        exec(u"UPDATE icstockbillentry SET famount = NULL WHERE finterid = 204"_s);
    }
    QString stock()
    {
        EXPECT_TRUE(Stock::updateStock(m_db).ok());
        return Testing::rowsText(m_db, u"SELECT ifnull(fstockid, '-'), fqty, famount FROM tblTimeStock ORDER BY fstockid"_s, {},
                                 {u":"_s, u","_s});
    }
};

TEST_F(Rebuild, AnEmptyAccountSetHasNoStock)
{
    exec(u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES (7, 1, 5, 5)"_s);
    EXPECT_EQ(stock(), QString());
}

TEST_F(Rebuild, CountsEveryBillTypeByItsRule)
{
    bill(1, 1, 1, 0, 20, 200);                     // receipt into 1
    bill(2, 3, 1, 0, 5, 50);                       // issue from 1
    bill(3, 9, 2, 1, 10, 100);                     // transfer 1 -> 2
    bill(4, 5, 2, 0, -3, -30);                     // stocktake loss at 2
    bill(5, 3, 2, 0, -4, -40);                     // red issue back into 2
    bill(6, 7, 1, 0, 99, 990);                     // other receipt kinds move nothing
    bill(7, 1, 1, 0, 50, 500, u"2024-03-06"_s, 1); // cancelled
    EXPECT_EQ(stock(), u"1:5.0:50.0,2:11.0:110.0"_s);
}

TEST_F(Rebuild, DropsGroupsThatAddUpToZeroAsPostingDoes)
{
    bill(1, 1, 1, 0, 5, 50);
    bill(2, 3, 1, 0, 5, 50);   // item 7 at warehouse 1 adds up to nothing
    bill(3, 1, 2, 0, 4, 0);    // a quantity without value stays
    bill(4, 1, 3, 0, 0, 12.5); // and so does a value without quantity
    exec(u"INSERT INTO tblStockbal (fitemid, fqty, famount) VALUES (7, 8, 80)"_s);
    EXPECT_EQ(stock(), u"-:8.0:80.0,2:4.0:0.0,3:0.0:12.5"_s);
    const Result<QList<Stock::StockRow>> computed = Stock::computeCurrentStock(m_db);
    ASSERT_TRUE(computed.ok());
    EXPECT_EQ(computed->size(), 3);
}

TEST_F(Rebuild, SumsThatCancelOutWithinRoundingAreDroppedToo)
{
    bill(1, 1, 1, 0, 0.1, 0.1);
    bill(2, 1, 1, 0, 0.2, 0.2);
    bill(3, 3, 1, 0, 0.3, 0.3);
    EXPECT_EQ(stock(), QString());
}

// Zero as users see it: quantities at the quantity decimals of the account set, amounts in cents.
TEST_F(Rebuild, ResiduesOfLargeSumsAreDroppedAtTheShownPrecision)
{
    bill(1, 1, 1, 0, 1, 19127803.16);
    bill(2, 1, 1, 0, 1, 603.92);
    bill(3, 3, 1, 0, 2, 19128407.08); // amounts 3.7e-9 apart
    bill(4, 1, 2, 0, 9999999.7, 9999999.7);
    bill(5, 1, 2, 0, 0.1, 0.1);
    bill(6, 1, 2, 0, 0.2, 0.2);
    bill(7, 3, 2, 0, 10000000, 10000000); // quantities 1.86e-9 apart
    EXPECT_EQ(stock(), QString());
    bill(8, 3, 2, 0, 0.01, 0.01);
    const Result<QList<Stock::StockRow>> computed = Stock::computeCurrentStock(m_db);
    ASSERT_TRUE(computed.ok());
    ASSERT_EQ(computed->size(), 1) << "one shown unit short is a row";
    EXPECT_EQ(computed->first().stockId.toInt(), 2);
    EXPECT_NEAR(computed->first().qty, -0.01, 1e-6);
    EXPECT_NEAR(computed->first().amount, -0.01, 1e-6);
}

TEST_F(Rebuild, PeriodRowsOfAClosedPeriodAreNeverAddedToItsBills)
{
    exec(u"INSERT INTO tblStockbal (fitemid, fstockid, fqty, famount) VALUES (7, 1, 8, 80)"_s);
    bill(1, 1, 1, 0, 2, 20, u"2024-02-10"_s);
    // A close of February wrote its closing rows and March's opening rows: they summarise the same bill.
    exec(u"INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fitemid, fstockid, fqty, famount) VALUES "
         "(2024, 2, 2, 7, 1, 10, 100), (2024, 3, 1, 7, 1, 10, 100)"_s);
    EXPECT_EQ(stock(), u"1:10.0:100.0"_s);
}

TEST_F(Rebuild, AfterACarryForwardTheBasePeriodsOpeningRowsReplaceEarlierBills)
{
    exec(u"INSERT INTO tblStockbal (fitemid, fstockid, fqty, famount) VALUES (7, 1, 1, 10)"_s);
    exec(u"INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fitemid, fstockid, fqty, famount) VALUES "
         "(2024, 3, 1, 7, 1, 10, 100), (2024, 4, 1, 7, 1, 99, 990), (2024, 3, 2, 7, 1, 12, 120)"_s);
    bill(1, 1, 1, 0, 9, 90, u"2024-02-20"_s); // before the base period: carried in the opening rows
    bill(2, 1, 1, 0, 2, 20, u"2024-03-01"_s);
    exec(u"INSERT INTO tblSystemInfo (ftypeid, fname, fvalue) VALUES (46, '结转年度', '2024'), (47, '结转期间', '3')"_s);
    EXPECT_EQ(stock(), u"1:13.0:130.0"_s);
}

TEST_F(Rebuild, AnUnreadableCarryForwardPeriodFailsAndKeepsTheOldStock)
{
    exec(u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES (7, 1, 5, 5)"_s);
    exec(u"INSERT INTO tblSystemInfo (ftypeid, fname, fvalue) VALUES (46, '结转年度', '2024'), (47, '结转期间', '十三')"_s);
    EXPECT_FALSE(Stock::updateStock(m_db).ok());
    EXPECT_EQ(value(u"SELECT fqty FROM tblTimeStock"_s).toDouble(), 5.0);
}

// The rebuild gives the rows one grouped statement of the posting rules gives, with SQL's own sums
// (an empty value adds nothing, a group of empty values has an empty sum), an empty warehouse as a
// warehouse of its own, written in the order of item and warehouse: on random opening rows and bills
// of every type, some cancelled, some lines and warehouses empty. The sums are compared as numbers
// to within a double's error: SQLite adds in an order of its own (compensated since 3.43).
TEST_F(Rebuild, WritesTheRowsOfTheGroupedStatementOfThePostingRules)
{
    randomBillsAndOpenings();

    const QString signedValue = u"CASE WHEN a.ftrantype = 3 THEN -b.%1 ELSE b.%1 END"_s;
    const QString grouped =
        u"SELECT fitemid, fstockid, sum(fqty), sum(famount) FROM ("
        " SELECT fitemid, fstockid, fqty, famount FROM tblStockbal WHERE ifnull(ftypeid, 0) NOT IN (1, 2)"
        " UNION ALL SELECT b.fitemid, a.fstockid1, %1, %2 FROM icstockbill AS a JOIN icstockbillentry AS b"
        "  ON b.finterid = a.finterid WHERE a.fcancellation = 0 AND a.ftrantype IN (1, 3, 5, 9)"
        " UNION ALL SELECT b.fitemid, a.fstockid2, -b.fqty, -b.famount FROM icstockbill AS a JOIN icstockbillentry AS b"
        "  ON b.finterid = a.finterid WHERE a.fcancellation = 0 AND a.ftrantype = 9)"
        " GROUP BY fitemid, fstockid HAVING abs(ifnull(sum(fqty), 0)) >= 0.005 OR abs(ifnull(sum(famount), 0)) >= 0.005"
        " ORDER BY fitemid, fstockid"_s.arg(signedValue.arg(u"fqty"_s), signedValue.arg(u"famount"_s));
    const QList<QVariantList> expected = Testing::storedRows(m_db, grouped);
    ASSERT_TRUE(holdsEmptyWarehouseAndSum(expected));
    ASSERT_TRUE(Stock::updateStock(m_db).ok());
    EXPECT_TRUE(sameStockRows(
        Testing::storedRows(m_db, u"SELECT fitemid, fstockid, fqty, famount FROM tblTimeStock ORDER BY rowid"_s), expected));

    // The rows computed are the rows written, as the database hands them over.
    const Result<QList<Stock::StockRow>> computed = Stock::computeCurrentStock(m_db);
    const Result<QList<Stock::StockRow>> stored = Stock::readTimeStock(m_db);
    ASSERT_TRUE(computed.ok() && stored.ok());
    ASSERT_EQ(computed->size(), stored->size());
    for (qsizetype k = 0; k < stored->size(); ++k) {
        EXPECT_EQ(computed->at(k).itemId, stored->at(k).itemId);
        EXPECT_EQ(computed->at(k).stockId, stored->at(k).stockId) << "row " << k;
        EXPECT_NEAR(computed->at(k).qty, stored->at(k).qty, 1e-9);
        EXPECT_NEAR(computed->at(k).amount, stored->at(k).amount, 1e-9);
    }
}

// The rebuild of one item writes the rows of that item that the rebuild of every item writes, and
// leaves the other items' rows as they are: an item rebuilt after stale rows, each item in turn.
TEST_F(Rebuild, OneItemIsRebuiltAsTheRebuildOfEveryItemWritesIt)
{
    randomBillsAndOpenings();
    exec(u"INSERT INTO tblSystemInfo (ftypeid, fname, fvalue) VALUES (46, '结转年度', '2024'), (47, '结转期间', '2')"_s);
    exec(u"UPDATE tblStockbal SET ftypeid = 1 WHERE rowid % 3 = 0"_s); // opening rows of the base period too
    const auto held = [&] {
        return Testing::storedRows(m_db,
                                   u"SELECT fitemid, fstockid, fqty, famount FROM tblTimeStock "
                                   "ORDER BY fitemid, fstockid IS NOT NULL, fstockid"_s);
    };
    ASSERT_TRUE(Stock::updateStock(m_db).ok());
    const QList<QVariantList> everyItem = held();
    ASSERT_TRUE(holdsEmptyWarehouseAndSum(everyItem));

    exec(u"UPDATE tblTimeStock SET fqty = 12345 WHERE fitemid = 3"_s);
    exec(u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES (99, 1, 1, 1), (4, 42, 1, 1)"_s);
    exec(u"BEGIN IMMEDIATE"_s);
    Stock::ItemStockRebuild itemStock(m_db);
    ASSERT_TRUE(itemStock.prepare().ok());
    for (qint64 item : {3, 4, 99}) {
        const Status rebuilt = itemStock.rebuild(item);
        ASSERT_TRUE(rebuilt.ok()) << qPrintable(rebuilt.error());
    }
    exec(u"COMMIT"_s);
    EXPECT_TRUE(sameStockRows(held(), everyItem));

    exec(u"DELETE FROM tblTimeStock"_s);
    for (qint64 item = 1; item <= 7; ++item)
        ASSERT_TRUE(itemStock.rebuild(item).ok());
    EXPECT_TRUE(sameStockRows(held(), everyItem));
}

} // namespace
