// Both cost runs on golden cases (golden/<case>/): bills saved through the bill engine, the run's
// criteria, and the issue lines as the run leaves them, worked out by hand.
//
// Criteria (criteria.txt):
//   method   average or fifo
//   start    first day of the range (yyyy-MM-dd; for average it may be left out: no start)
//   end      last day of the range
//   quantityDecimals  the account set's quantity decimals (default 2)
// The table lists every issue line, cancelled ones too, by date, bill and line: its date, the item's
// code, the quantity, the price and the amount (numbers to at most six decimals, no separators),
// then a last row with the date of the last cost run.

#include "main/core/costing/averagerun.h"
#include "main/core/costing/fiforun.h"

#include "common/db/numbers.h"
#include "common/db/query.h"
#include "common/db/systeminfo.h"
#include "testsupport/goldentable.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

QString shown(double value)
{
    return QString::number(cleanZero(Round(value, 6)), 'g', 15);
}

class CostRunGolden : public Testing::GoldenTableTest
{
protected:
    Costing::DateRange range()
    {
        return {QDate::fromString(criterion(u"start"_s), Qt::ISODate), QDate::fromString(criterion(u"end"_s), Qt::ISODate)};
    }

    Status run()
    {
        const Costing::DateRange dates = range();
        const QString method = criterion(u"method"_s);
        if (method == u"average")
            return Costing::calcAverageOutPrice(m_db, dates);
        EXPECT_EQ(method, u"fifo"_s);
        const Result<QList<Costing::IssuedItem>> items = Costing::issuedItems(m_db, dates);
        if (!items)
            return items.status();
        Costing::FifoRunRequest request{{}, dates, 1};
        for (const Costing::IssuedItem &item : *items)
            request.itemIds.append(item.itemId);
        const Result<Costing::FifoRunResult> done = Costing::runFifo(m_db, request);
        if (!done)
            return done.status();
        EXPECT_TRUE(done->failed.isEmpty());
        return {};
    }

    Testing::TextTable issueLines()
    {
        Testing::TextTable table;
        table.titles = QStringList{u"日期"_s, u"物料代码"_s, u"数量"_s, u"单价"_s, u"金额"_s};
        Result<QSqlQuery> rows = Db::select(m_db,
                                            u"SELECT a.fdate, i.fnumber, b.fqty, b.fprice, b.famount "
                                            "FROM icstockbill AS a JOIN icstockbillentry AS b ON b.finterid = a.finterid "
                                            "JOIN icitem AS i ON i.fitemid = b.fitemid WHERE a.ftrantype = 3 "
                                            "ORDER BY a.fdate, a.finterid, b.fentryid"_s);
        EXPECT_TRUE(rows.ok()) << qPrintable(rows.error());
        while (rows && rows->next()) {
            table.rows.append({rows->value(0).toString().left(10), rows->value(1).toString(), shown(rows->value(2).toDouble()),
                               shown(rows->value(3).toDouble()), shown(rows->value(4).toDouble())});
        }
        const Result<QVariant> lastRun = Db::SystemInfo::value(m_db, Db::SystemInfo::LastCostRunDate);
        table.rows.append({u"最后一次核算日期"_s, lastRun ? lastRun->toString() : lastRun.error()});
        return table;
    }
};

TEST_P(CostRunGolden, LeavesTheIssueLinesAsExpected)
{
    ASSERT_TRUE(Db::SystemInfo::write(m_db, Db::SystemInfo::QuantityDecimals, criterion(u"quantityDecimals"_s, u"2"_s)).ok());
    const Status done = run();
    ASSERT_TRUE(done.ok()) << qPrintable(done.error());
    EXPECT_TRUE(Testing::sameTable(expected(), issueLines()));
}

INSTANTIATE_TEST_SUITE_P(Cases, CostRunGolden, ::testing::ValuesIn(Testing::goldenCases(DOVRAK_TEST_DATA)),
                         Testing::goldenCaseName);

} // namespace
