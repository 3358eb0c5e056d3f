// This month's unaudited bills: which bills the list holds, and in which order.

#include "main/core/period/tests/periodfixture.h"

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

class UnCheckedList : public PeriodTest
{ };

TEST_F(UnCheckedList, HoldsTheUncheckedUncancelledBillsOfTheCalendarMonth)
{
    exec(u"UPDATE tblMaxBillNo SET fNewBillName = '入库单甲' WHERE ftypeid = 1"_s);
    exec(u"DELETE FROM tblMaxBillNo WHERE ftypeid = 7"_s);
    const qint64 late = addBill({.type = 1, .date = u"2024-05-31 23:00:00"_s, .status = 0, .billNo = u"RK02"_s});
    const qint64 early = addBill({.type = 1, .date = u"2024-05-02"_s, .status = 0, .billNo = u"RK01"_s});
    const qint64 noName = addBill({.type = 7, .date = u"2024-05-02"_s, .status = 0, .billNo = u"QT01"_s});
    addBill({.type = 1, .date = u"2024-05-03"_s, .status = 1});                 // checked
    addBill({.type = 1, .date = u"2024-05-03"_s, .status = 0, .cancelled = 1}); // cancelled
    addBill({.type = 0, .date = u"2024-05-03"_s, .status = 0});                 // opening data
    addBill({.type = 1, .date = u"2024-04-30"_s, .status = 0});                 // last month
    addBill({.type = 1, .date = u"2024-06-01"_s, .status = 0});                 // next month
    addBill({.type = 1, .date = u"2023-05-10"_s, .status = 0});                 // the month a year before

    // The account set's period plays no part: only the month of the date given.
    setPeriods({2024, 1}, {2024, 2});
    const Result<QList<Period::UnCheckedBill>> bills = Period::unCheckedBills(m_db, QDate(2024, 5, 20));
    ASSERT_TRUE(bills.ok()) << qPrintable(bills.error());
    QStringList rows;
    for (const Period::UnCheckedBill &bill : *bills)
        rows.append(u"%1|%2|%3|%4|%5"_s.arg(bill.interId).arg(bill.tranType).arg(bill.billName, bill.billNo, bill.date));
    EXPECT_EQ(rows,
              (QStringList{u"%1|7||QT01|2024-05-02"_s.arg(noName), u"%1|1|入库单甲|RK01|2024-05-02"_s.arg(early),
                           u"%1|1|入库单甲|RK02|2024-05-31 23:00:00"_s.arg(late)}));

    const Result<QList<Period::UnCheckedBill>> none = Period::unCheckedBills(m_db, QDate(2024, 7, 1));
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->isEmpty());
}

} // namespace
