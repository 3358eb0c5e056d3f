#include "main/core/demoredating.h"
#include "main/core/login.h"
#include "testsupport/accountsetfixture.h"

#include "common/db/connection.h"
#include "common/platform/clock.h"

#include "testsupport/testenvironment.h"

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::Testing;
using namespace Qt::StringLiterals;

namespace {

struct Bill
{
    int id;
    int type;
    QString date;
};

QString demonstrationSet(const QList<Bill> &bills)
{
    const QString path = makeAccountSet();
    run(path, u"DELETE FROM icstockbill"_s);
    setSystemInfo(path, 100, u"1"_s);
    for (const Bill &b : bills)
        run(path, u"INSERT INTO icstockbill (finterid, ftrantype, fdate, fyear, fperiod) VALUES (?, ?, ?, 2020, 1)"_s,
            {b.id, b.type, b.date});
    return path;
}

QString billRow(const QString &path, int id)
{
    return queryText(path, u"SELECT fdate || ' ' || fyear || '/' || fperiod FROM icstockbill WHERE finterid = ?"_s, {id});
}

void setToday(int year, int month, int day)
{
    Clock::setNow(QDateTime(QDate(year, month, day), QTime(9, 0)));
}

} // namespace

TEST(DemonstrationRedating, MovesBillsIntoTheCurrentMonthOnce)
{
    setToday(2026, 4, 16);
    const QString path = demonstrationSet({
        {1, 1, u"2023-01-03"_s}, // keeps its day
        {2, 3, u"2023-02-28"_s}, // the 28th lies after today: today
        {3, 0, u"2023-01-05"_s}, // initial data stays
        {4, 9, u"2023-03-31 10:15:00"_s},
    });
    ASSERT_TRUE(Login::checkLogin(path, u"管理员"_s, QString(), Session()).ok());
    EXPECT_EQ(billRow(path, 1), u"2026-04-03 2026/4"_s);
    EXPECT_EQ(billRow(path, 2), u"2026-04-16 2026/4"_s);
    EXPECT_EQ(billRow(path, 3), u"2023-01-05 2020/1"_s);
    EXPECT_EQ(billRow(path, 4), u"2026-04-16 2026/4"_s);
    EXPECT_EQ(queryText(path, u"SELECT COUNT(*) FROM tblSystemInfo WHERE ftypeid = 100"_s), u"0"_s);

    // The second login changes nothing.
    setToday(2026, 5, 20);
    ASSERT_TRUE(Login::checkLogin(path, u"管理员"_s, QString(), Session()).ok());
    EXPECT_EQ(billRow(path, 1), u"2026-04-03 2026/4"_s);
}

TEST(DemonstrationRedating, DayMissingFromTheMonthBecomesItsLastDay)
{
    setToday(2026, 2, 28);
    const QString path = demonstrationSet({{1, 1, u"2023-01-31"_s}, {2, 5, u"2023-03-29"_s}});
    ASSERT_TRUE(Login::checkLogin(path, u"管理员"_s, QString(), Session()).ok());
    EXPECT_EQ(billRow(path, 1), u"2026-02-28 2026/2"_s);
    EXPECT_EQ(billRow(path, 2), u"2026-02-28 2026/2"_s);
}

TEST(DemonstrationRedating, RefusedAccountSetIsNotTouched)
{
    setToday(2026, 4, 16);
    const QString path = demonstrationSet({{1, 1, u"2023-01-03"_s}});
    setSystemInfo(path, 21, u"B1"_s);
    EXPECT_TRUE(Login::checkLogin(path, u"管理员"_s, QString(), Session()).is(Login::Refusal::WrongKind));
    EXPECT_EQ(billRow(path, 1), u"2023-01-03 2020/1"_s);
    EXPECT_EQ(queryText(path, u"SELECT fvalue FROM tblSystemInfo WHERE ftypeid = 100"_s), u"1"_s);
}

TEST(DemonstrationRedating, FailureLeavesEveryBillAsItWas)
{
    setToday(2026, 4, 16);
    const QString path = demonstrationSet({{1, 1, u"2023-01-03"_s}, {2, 1, u"2023-01-04"_s}});
    // The last statement of the re-dating fails: nothing before it may stay.
    run(path, u"CREATE TRIGGER refuse BEFORE DELETE ON tblSystemInfo BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
    const Result<Session> outcome = Login::checkLogin(path, u"管理员"_s, QString(), Session());
    EXPECT_EQ(outcome.kind(), Failure::Error);
    EXPECT_TRUE(outcome.error().contains(u"refused"_s)) << outcome.error().toStdString();
    EXPECT_EQ(billRow(path, 1), u"2023-01-03 2020/1"_s);
    EXPECT_EQ(billRow(path, 2), u"2023-01-04 2020/1"_s);
}

// A bill dated anew gets its change stamp raised once, so that a bill window that loaded it before
// cannot save its old date back; a bill left where it stood keeps its stamp.
TEST(DemonstrationRedating, RaisesTheStampOfEachBillItDatesAnewOnce)
{
    setToday(2026, 4, 16);
    const QString path = demonstrationSet({
        {1, 1, u"2023-01-03"_s}, // moved
        {2, 0, u"2023-01-05"_s}, // initial data stays
        {3, 3, u"2026-04-10"_s}, // already where it would go
        {4, 0, u"2027-01-01"_s}, // initial data dated after today: today
    });
    run(path, u"UPDATE icstockbill SET fyear = 2026, fperiod = 4 WHERE finterid = 3"_s);
    ASSERT_TRUE(Login::checkLogin(path, u"管理员"_s, QString(), Session()).ok());
    EXPECT_EQ(rowsTextIn(path, u"SELECT finterid, fChangeStamp FROM icstockbill ORDER BY finterid"_s, {}, {u":"_s, u" "_s}),
              u"1:1 2:0 3:0 4:1"_s);
    EXPECT_EQ(billRow(path, 3), u"2026-04-10 2026/4"_s);
    EXPECT_EQ(billRow(path, 4), u"2026-04-16 2020/1"_s);
}

// Two programs logging in at once both read the demonstration row before either re-dates: the one
// that comes second finds the row gone once it holds the write lock, and leaves the bills as the
// first dated them (here on another day, as a login past midnight would).
TEST(DemonstrationRedating, ALoginThatComesSecondLeavesTheBillsAsTheFirstDatedThem)
{
    setToday(2026, 4, 16);
    const QString path = demonstrationSet({{1, 1, u"2023-01-03"_s}, {2, 3, u"2023-01-04"_s}});
    ASSERT_TRUE(Login::checkLogin(path, u"管理员"_s, QString(), Session()).ok());
    const QString dated = rowsTextIn(path, u"SELECT * FROM icstockbill ORDER BY finterid"_s);
    {
        const Result<QSqlDatabase> db = Db::openAccountSet(path, u"second-login"_s);
        ASSERT_TRUE(db.ok()) << qPrintable(db.error());
        EXPECT_TRUE(Login::redateDemonstrationBills(*db, QDate(2026, 5, 20)).ok());
    }
    Db::closeConnection(u"second-login"_s);
    EXPECT_EQ(rowsTextIn(path, u"SELECT * FROM icstockbill ORDER BY finterid"_s), dated);
    EXPECT_EQ(billRow(path, 1), u"2026-04-03 2026/4"_s);
}
