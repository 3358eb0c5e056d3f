/*
 * Checks the built demonstration account set by querying it and by running the program's own stock
 * code over it. The fixture gives each test a fresh copy behind one shared database handle, and
 * most checks read single figures through value(). The tests compare what the set holds in two
 * forms: bill views against the joined tables, stored stock against stock computed anew, bill
 * numbers against their patterns, and counters against the highest ids in use.
 */
#include "common/db/connection.h"
#include "common/db/identifiers.h"
#include "common/db/query.h"
#include "common/stock/stockrebuild.h"
#include "schema/billviews.h"
#include "testsupport/testenvironment.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <cmath>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

// The demonstration account set as the build made it, opened from a copy.
class DemoAccountSet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, but TearDown still runs.
        const QString path = Testing::copyDemoAccountSet();
        ASSERT_FALSE(path.isEmpty()) << "演示账套.kx was not built";
        const Result<QSqlDatabase> opened = Db::openAccountSet(path, Connection);
        ASSERT_TRUE(opened.ok()) << qPrintable(opened.error());
        m_db = *opened;
    }
    void TearDown() override
    {
        // Qt expects no QSqlDatabase to refer to a connection when it is removed, so the member
        // lets go of its handle first.
        m_db = QSqlDatabase();
        Db::closeConnection(Connection);
    }

    // A failed query marks the test as failed but doesn't stop it. The invalid QVariant returned
    // then reads as 0 through toInt(), so a later expectation of 0 may hold although the test
    // fails.
    QVariant value(const QString &sql, const QVariantList &values = {})
    {
        const Result<QVariant> result = Db::scalar(m_db, sql, values);
        EXPECT_TRUE(result.ok()) << qPrintable(result.error() + u'\n' + sql);
        return result.ok() ? *result : QVariant();
    }

    // Every test reuses this one name, so each must close its connection before the next opens.
    inline static const QString Connection = u"demo-test"_s;
    QSqlDatabase m_db;
};

TEST_F(DemoAccountSet, EveryViewRunsAndTheHandledBillViewsShowTheirBills)
{
    Result<QSqlQuery> views = Db::select(m_db, u"SELECT name FROM sqlite_master WHERE type = 'view'"_s);
    ASSERT_TRUE(views.ok());
    int count = 0;
    while (views.value().next()) {
        ++count;
        const QString view = views->value(0).toString();
        EXPECT_TRUE(Db::execute(m_db, u"SELECT * FROM "_s + Db::quoteIdentifier(view)).ok()) << qPrintable(view);
    }
    // Without a lower bound, a set with no views would pass the loop untested.
    EXPECT_GE(count, 21);
    for (const int type : {1, 3, 5, 9}) {
        const QString view = Schema::billViewName(type);
        // Counts lines, not bills: a bill of three lines adds three. The view must give the same
        // number, so it may neither drop a line nor repeat one.
        const int lines = value(u"SELECT count(*) FROM icstockbill a JOIN icstockbillentry b ON a.finterid = b.finterid "
                                "WHERE a.ftrantype = ?"_s,
                                {type})
                              .toInt();
        // Keeps the comparison below from passing as 0 against 0.
        EXPECT_GT(lines, 0) << type;
        EXPECT_EQ(value(u"SELECT count(*) FROM "_s + view).toInt(), lines) << qPrintable(view);
        EXPECT_EQ(value(u"SELECT count(*) FROM "_s + view + u" WHERE fitemidName = ''"_s).toInt(), 0) << qPrintable(view);
    }
}

TEST_F(DemoAccountSet, CurrentStockAgreesWithTheBillsAndBalances)
{
    const Result<QList<Stock::StockRow>> expected = Stock::computeCurrentStock(m_db);
    const Result<QList<Stock::StockRow>> stored = Stock::readTimeStock(m_db);
    ASSERT_TRUE(expected.ok() && stored.ok());
    QList<Stock::StockRow> nonZero;
    for (const Stock::StockRow &row : *expected) {
        // Either figure keeps a row: quantity 0 with amount 0.01 stays, and only rows where both
        // are within 1e-9 of zero go.
        if (std::abs(row.qty) > 1e-9 || std::abs(row.amount) > 1e-9)
            nonZero.append(row);
    }
    // Fatal, because the loop indexes both lists by position; it also relies on both coming in the
    // same order.
    ASSERT_EQ(stored->size(), nonZero.size());
    for (qsizetype i = 0; i < nonZero.size(); ++i) {
        EXPECT_EQ(stored->at(i).itemId, nonZero.at(i).itemId);
        EXPECT_EQ(stored->at(i).stockId, nonZero.at(i).stockId);
        EXPECT_NEAR(stored->at(i).qty, nonZero.at(i).qty, 1e-6);
        EXPECT_NEAR(stored->at(i).amount, nonZero.at(i).amount, 1e-6);
    }
}

TEST_F(DemoAccountSet, HoldsEveryKindOfBillAndASmallBelievableBusiness)
{
    for (const int type : {1, 3, 5, 9})
        EXPECT_GE(value(u"SELECT count(*) FROM icstockbill WHERE ftrantype = ?"_s, {type}).toInt(), 2) << type;
    EXPECT_GT(value(u"SELECT count(*) FROM icstockbill WHERE frob = 1"_s).toInt(), 0);
    EXPECT_GT(value(u"SELECT count(*) FROM icstockbill WHERE fcancellation = 1"_s).toInt(), 0);
    EXPECT_GT(value(u"SELECT count(*) FROM icstockbill WHERE fstatus = 1"_s).toInt(), 0);
    EXPECT_GT(value(u"SELECT count(*) FROM tblStockbal"_s).toInt(), 0);
    // The stock-level warning list has rows: stock below the minimum somewhere.
    EXPECT_GT(
        value(u"SELECT count(*) FROM icitem a JOIN tblTimeStock b ON a.fitemid = b.fitemid WHERE b.fqty < a.fMinQty"_s).toInt(),
        0);
    // Every class record has its tblItem row, and records hang under their categories.
    EXPECT_EQ(value(u"SELECT count(*) FROM icitem WHERE fitemid NOT IN (SELECT fitemid FROM tblItem WHERE fitemclassid = 3 "
                    "AND fisdetail = 1)"_s)
                  .toInt(),
              0);
    EXPECT_EQ(value(u"SELECT fNBNumber FROM tblItem WHERE fnumber = '01.001' AND fitemclassid = 3"_s).toString(), u".100.110."_s);
    EXPECT_EQ(value(u"SELECT fvalue FROM tblSystemInfo WHERE ftypeid = 100"_s).toString(), u"1"_s);
}

TEST_F(DemoAccountSet, BillNumbersFollowTheirPatternsAndCountersAreAhead)
{
    Result<QSqlQuery> bills = Db::select(m_db,
                                         u"SELECT a.fbillno, a.fBillNumber, a.fdate, r.fPreLetter FROM icstockbill a "
                                         "JOIN tblMaxBillNo r ON r.ftypeid = a.ftrantype"_s);
    ASSERT_TRUE(bills.ok());
    while (bills.value().next()) {
        const QString date = bills->value(2).toString();
        QString expected = bills->value(3).toString();
        // The date is cut as yyyy-MM-dd text: 2024-03-05 gives 24 for the year and 03 for the
        // month, so the pattern X年月序号 with number 0007 becomes X24030007.
        expected.replace(u"年"_s, date.mid(2, 2)).replace(u"月"_s, date.mid(5, 2)).replace(u"序号"_s, bills->value(1).toString());
        EXPECT_EQ(bills->value(0).toString(), expected);
    }
    // A counter may run ahead of the highest id but not lag behind it, or a number taken from it
    // could already belong to a row.
    EXPECT_GE(value(u"SELECT fmaxnum FROM tblMaxNum WHERE ftablename = 'ICStockBill'"_s).toInt(),
              value(u"SELECT max(finterid) FROM icstockbill"_s).toInt());
    EXPECT_GE(value(u"SELECT fmaxnum FROM tblMaxNum WHERE ftablename = 'tblItem'"_s).toInt(),
              value(u"SELECT max(fitemid) FROM tblItem"_s).toInt());
    // Here the counter must match the number of type 3 bills exactly, cancelled ones included.
    EXPECT_EQ(value(u"SELECT fbillno FROM tblMaxBillNo WHERE ftypeid = 3"_s).toInt(),
              value(u"SELECT count(*) FROM icstockbill WHERE ftrantype = 3"_s).toInt());
}

} // namespace
