// Running a report's statement, always in the report's own program as the window runs it: only one
// read-only query runs, on a read-only connection of its own; key values cannot change what it does;
// nothing of the passwords can be learnt; what a run holds and makes is bounded; a run ends when
// stopped whatever its statement does, letting go of all it held.

#include "selfreport/core/backgroundreportrun.h"
#include "selfreport/core/reportchannel.h"
#include "selfreport/core/reportchildrun.h"
#include "selfreport/core/reportconnection.h"
#include "selfreport/core/reportguard.h"
#include "selfreport/core/reportrun.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/writelockholder.h"

#include "common/platform/databaseerrors.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSqlQuery>
#include <QTimer>

#include <gtest/gtest.h>

#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace selfreport_run_test {

using namespace Dovrak;
using namespace Dovrak::SelfReport;
using namespace Qt::StringLiterals;

class SelfReportQueryRun : public Testing::AccountSetTest
{
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        exec(u"INSERT INTO tblSelfReport (noid, freportname, fsql) VALUES (1, '甲', 'a'), (2, '乙', 'b'), (3, '丙', 'c')"_s);
    }
    int reportCount() const { return value(u"SELECT count(*) FROM tblSelfReport"_s).toInt(); }
    // A run as the window makes it: the statement in the report's program, its rows held here.
    Result<QueryResult> runReport(const BoundStatement &statement, const ResultLimits &limits = {}) const
    {
        ReportRunStop stop;
        return runReportInChild(m_path, statement, stop, limits);
    }

    // A statement that runs within a run's limits, or is refused as too large.
    struct BoundCase
    {
        QString sql;
        std::optional<RunProblem> refusedAs;
    };
    void expectRunOrRefusedAsTooLarge(const QList<BoundCase> &cases, const ResultLimits &limits, const QString &refusal) const
    {
        for (const BoundCase &c : cases) {
            SCOPED_TRACE(c.sql.toStdString());
            const Result<QueryResult> result = runReport({c.sql, {}}, limits);
            if (!c.refusedAs) {
                EXPECT_TRUE(result.ok()) << result.error().toStdString();
                continue;
            }
            EXPECT_TRUE(result.is(*c.refusedAs)) << result.error().toStdString();
            EXPECT_EQ(result.error(), refusal);
        }
    }
};

TEST_F(SelfReportQueryRun, AQueryRunsWithItsParametersAndGivesColumnsAndTypedValues)
{
    const Result<QueryResult> result = runReport(
        {u"select noid, freportname AS Name, noid * 1.5 AS half, null AS empty from tblSelfReport "
         "where noid >= ? order by noid;  "_s,
         {qlonglong(2)}});
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    EXPECT_EQ(result->columns, (QStringList{u"noid"_s, u"Name"_s, u"half"_s, u"empty"_s}));
    ASSERT_EQ(result->rows.size(), 2);
    EXPECT_EQ(result->rows.at(0), (QVariantList{qlonglong(2), u"乙"_s, 3.0, QVariant()}));
    EXPECT_EQ(result->rows.at(1).at(1), u"丙"_s);
    EXPECT_EQ(result->rows.at(1).at(2).metaType().id(), QMetaType::Double);
}

TEST_F(SelfReportQueryRun, AnythingButOneReadOnlyQueryIsRefusedAndRunsNot)
{
    const QString statements[] = {
        u"delete from tblSelfReport"_s,
        u"select 1; delete from tblSelfReport"_s,
        u"select 1; select 2"_s,
        u"with x as (select 1) delete from tblSelfReport"_s,
        u"update tblSelfReport set fsql = ''"_s,
        u"pragma query_only = 0"_s,
        u"attach database 'other.kx' as other"_s,
        u"select load_extension('libc.so.6')"_s,
        u"select hex(fts3_tokenizer('simple'))"_s,
        u"select fts3_tokenizer('simple', x'0000000000000000')"_s,
        u"select 1 from tblSelfReport where fsql = FTS3_TOKENIZER('porter')"_s,
        u""_s,
        u"-- nothing"_s,
    };
    for (const QString &sql : statements) {
        SCOPED_TRACE(sql.toStdString());
        const Result<QueryResult> result = runReport({sql, {}});
        EXPECT_TRUE(result.is(RunProblem::NotOneQuery)) << result.error().toStdString();
        EXPECT_EQ(result.error(), u"报表SQL语句只能是一条查询语句!"_s);
    }
    EXPECT_EQ(reportCount(), 3);
    EXPECT_EQ(value(u"SELECT fsql FROM tblSelfReport WHERE noid = 1"_s).toString(), u"a"_s);
}

TEST_F(SelfReportQueryRun, KeyValuesCannotInjectSql)
{
    const struct
    {
        QString sql;
        QString value;
    } cases[] = {
        {u"select count(*) from tblSelfReport where freportname = '{名称}'"_s, u"x'; delete from tblSelfReport; --"_s},
        {u"select count(*) from tblSelfReport where freportname = '{名称}'"_s, u"' or '1'='1"_s},
        {u"select count(*) from tblSelfReport where noid = {名称}"_s, u"1 or 1=1"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        const Result<BoundStatement> bound = substituteKeys(c.sql, {{u"{名称}"_s, u"名称"_s, 3, c.value}});
        ASSERT_TRUE(bound.ok());
        const Result<QueryResult> result = runReport(*bound);
        ASSERT_TRUE(result.ok()) << result.error().toStdString();
        ASSERT_EQ(result->rows.size(), 1);
        EXPECT_EQ(result->rows.at(0).at(0).toInt(), 0); // no report bears that name or number
    }
    EXPECT_EQ(reportCount(), 3);
}

TEST_F(SelfReportQueryRun, NothingOfThePasswordsCanBeLearnt)
{
    exec(u"INSERT INTO tblUser (fuserid, fUserName, fPassword, fusertype) VALUES (2, '仓管', 'salted-hash', 0), "
         "(77, '试用', 'pw-77', 0)"_s);
    // A view over the users' table, as an account set may hold one.
    exec(u"CREATE VIEW vUserList AS SELECT * FROM tblUser"_s);
    const QString statements[] = {
        u"select fPassword from tblUser"_s,
        u"select FPASSWORD from TBLUSER"_s,
        u"select upper(u.fpassword) from tblUser u"_s,
        u"select main.tblUser.fPassword from main.tblUser"_s,
        u"select * from tblUser"_s,
        u"select u.* from tblUser u"_s,
        u"with p as (select fPassword as x from tblUser) select x from p"_s,
        u"select fUserName from tblUser where fPassword = ''"_s,
        u"select count(*) from tblUser where length(fPassword) > 0"_s,
        u"select fUserName from tblUser order by fPassword"_s,
        u"select min(fPassword) from tblUser"_s,
        u"select fUserName from vUserList"_s,
        u"select (select fUserName from tblUser where fPassword = '' limit 1)"_s,
        // SQLite asks nobody about the columns it compares for these joins.
        u"select fUserName from tblUser natural join (select '' as fPassword)"_s,
        u"select fUserName from tblUser natural join (select '' as FPASSWORD, 1 as fuserid)"_s,
        u"select fUserName from tblUser join (select '' as fPassword) using (fPassword)"_s,
        u"select fUserName from tblUser natural left join (select '' as fPassword, 1 as hit) where hit is null"_s,
        u"select 1 from (select '' as fPassword) q right join tblUser using (fPassword)"_s,
        u"select a.fUserName from tblUser a join tblUser b using (fuserid, fPassword)"_s,
        u"select fUserName from vUserList natural join (select '' as fPassword)"_s,
        u"select fUserName from (select * from tblUser) natural join (select '' as fPassword)"_s,
        u"with blank(fPassword) as (select '') select fUserName from tblUser natural join blank"_s,
        u"select fusertype from tblUser where fuserid in (select fuserid from tblUser natural join (select '' as fPassword))"_s,
        u"select exists (select 1 from tblUser natural join (select ? as fPassword))"_s,
        // A guess at one user's password, and a list of guesses that would give back the one that is stored.
        u"select u.fuserid from tblUser as u join (select 'pw-77' as fPassword) using (fPassword)"_s,
        u"select fPassword from (select 'pw-1' as fPassword union all select 'pw-77' union all select 'salted-hash') "
        "join tblUser using (fPassword)"_s,
    };
    for (const QString &sql : statements) {
        SCOPED_TRACE(sql.toStdString());
        const QVariantList values = sql.contains(u'?') ? QVariantList{u""_s} : QVariantList{};
        const Result<QueryResult> result = runReport({sql, values});
        EXPECT_TRUE(result.is(RunProblem::ReadsPasswords)) << result.error().toStdString();
        EXPECT_EQ(result.error(), u"报表SQL语句不能读取用户密码!"_s);
    }
}

namespace {

// What a run on a report connection gave its rows' sink.
class CollectedReportRows : public ReportRowSink
{
public:
    Status begin(const QStringList &columns) override
    {
        m_columns = columns;
        return {};
    }
    Status row(sqlite3_stmt *, int) override
    {
        ++m_rows;
        return {};
    }
    bool began() const { return !m_columns.isEmpty(); }
    int rows() const { return m_rows; }

private:
    QStringList m_columns;
    int m_rows = 0;
};

// Another program that holds the whole account set as a report connection's first read comes, and,
// when asked, lets go of it at the end of that read's wait: the wait is the connection's busy handler,
// which counts the waits and gives each up at once, as the connection's own gives up after its time.
class SetHeldAtTheFirstRead
{
public:
    SetHeldAtTheFirstRead(const QString &path, bool letGoAfterTheFirstWait)
        : m_holder(std::in_place, path, Testing::HeldLock::WholeSet), m_letGo(letGoAfterTheFirstWait)
    { }
    bool isHolding() const { return m_holder && m_holder->isHolding(); }
    // A report connection on the set at `path` that waits through this holder; null, failing the test,
    // when it does not open.
    std::unique_ptr<ReportConnection> open(const QString &path)
    {
        const ResultLimits limits;
        Result<std::unique_ptr<ReportConnection>> connection = ReportConnection::open(path, limits.valueBytes, limits.tempBytes);
        if (!connection) {
            ADD_FAILURE() << connection.error().toStdString();
            return nullptr;
        }
        sqlite3_busy_handler((*connection)->handle(), &SetHeldAtTheFirstRead::onBusy, this);
        return std::move(connection.value());
    }
    int waits() const { return m_waits; }

private:
    static int onBusy(void *self, int attempt)
    {
        auto *held = static_cast<SetHeldAtTheFirstRead *>(self);
        if (attempt == 0)
            ++held->m_waits;
        if (held->m_letGo)
            held->m_holder.reset();
        return 0;
    }

    std::optional<Testing::WriteLockHolder> m_holder;
    bool m_letGo;
    int m_waits = 0;
};

} // namespace

// A user whose password is a plain text, on a set that this process has closed, so that another
// program can hold it whole.
class SelfReportGuardOfAHeldSet : public SelfReportQueryRun
{
protected:
    void SetUp() override
    {
        SelfReportQueryRun::SetUp();
        exec(u"INSERT INTO tblUser (fuserid, fUserName, fPassword, fusertype) VALUES (77, '试用', 'pw-77', 0)"_s);
        closeDatabase();
    }
};

// The guard finds where the passwords live as the run starts. A set that another program holds then
// is busy, told after the one wait of that read; a run never goes on without the guard, also when the
// other program lets go of the set right after that read, and then no statement at all is prepared on
// what the guard could not read.
TEST_F(SelfReportGuardOfAHeldSet, ARunWhoseGuardCannotReadTheSetEndsBusyAfterOneWaitAndRunsNothing)
{
    const QString statements[] = {
        u"select u.fuserid from tblUser as u join (select 'pw-77' as fPassword) using (fPassword)"_s,
        u"select fPassword from (select 'pw-1' as fPassword union all select 'pw-77') join tblUser using (fPassword)"_s,
    };
    for (const bool letGo : {false, true}) {
        for (const QString &sql : statements) {
            SCOPED_TRACE((letGo ? "let go after the first wait: " : "held: ") + sql.toStdString());
            SetHeldAtTheFirstRead held(m_path, letGo);
            ASSERT_TRUE(held.isHolding());
            const std::unique_ptr<ReportConnection> connection = held.open(m_path);
            ASSERT_TRUE(connection);
            CollectedReportRows rows;
            const Status run = runReportOn(*connection, {sql, {}}, ResultLimits(), rows);
            ASSERT_FALSE(run.ok()) << rows.rows() << " rows";
            EXPECT_EQ(run.error(), MsgDatabaseBusy);
            EXPECT_TRUE(run.details().contains(u"locked"_s)) << run.details().toStdString();
            EXPECT_FALSE(rows.began());
            EXPECT_EQ(held.waits(), 1);
        }
    }
}

// The guard itself, made while another program holds the set, refuses every statement prepared on its
// handle once the set is free again, whatever it reads.
TEST_F(SelfReportGuardOfAHeldSet, AGuardThatCouldNotReadTheSetRefusesEveryStatement)
{
    SetHeldAtTheFirstRead held(m_path, true);
    ASSERT_TRUE(held.isHolding());
    const std::unique_ptr<ReportConnection> connection = held.open(m_path);
    ASSERT_TRUE(connection);
    sqlite3 *handle = connection->handle();
    const ReportStatementGuard guard(handle);
    EXPECT_EQ(held.waits(), 1);
    EXPECT_TRUE(guard.readFailure().contains(u"locked"_s)) << guard.readFailure().toStdString();
    ASSERT_FALSE(held.isHolding());
    for (const char *sql : {"select u.fuserid from tblUser as u join (select 'pw-77' as fPassword) using (fPassword)",
                            "explain select u.fuserid from tblUser as u join (select 'pw-77' as fPassword) using (fPassword)",
                            "select count(*) from tblSelfReport", "select 1"}) {
        SCOPED_TRACE(sql);
        sqlite3_stmt *stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr), SQLITE_AUTH);
        sqlite3_finalize(stmt);
    }
    EXPECT_EQ(guard.refusal(), GuardRefusal::Unguarded);
}

TEST_F(SelfReportQueryRun, TheUsersOtherColumnsAndTheBillViewsReadAsTheyAre)
{
    exec(u"INSERT INTO tblUser (fuserid, fUserName, fPassword, fusertype) VALUES (2, '仓管', 'salted-hash', 0)"_s);
    const struct
    {
        QString sql;
        QVariantList firstRow;
    } cases[] = {
        {u"select fUserName, fusertype from tblUser where fuserid = 2"_s, {u"仓管"_s, qlonglong(0)}},
        {u"select count(*) from tblUser"_s, {qlonglong(2)}},
        {u"select fUserName from tblUser natural join (select 2 as fuserid)"_s, {u"仓管"_s}},
        {u"select fUserName from tblUser join (select 2 as fuserid) using (fuserid)"_s, {u"仓管"_s}},
        {u"select 'fPassword' as fPassword"_s, {u"fPassword"_s}},
        {u"select count(*) from vGIn"_s, {qlonglong(0)}}, // a bill view joins the users for the checker's name
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        const Result<QueryResult> result = runReport({c.sql, {}});
        ASSERT_TRUE(result.ok()) << result.error().toStdString();
        ASSERT_FALSE(result->rows.isEmpty());
        EXPECT_EQ(result->rows.at(0), c.firstRow);
    }
}

TEST_F(SelfReportQueryRun, AResultBeyondItsLimitsIsRefusedWithAMessage)
{
    const ResultLimits limits{5, 64 * 1024};
    const QList<BoundCase> cases{
        {u"with recursive c(x) as (select 1 union all select x + 1 from c limit 5) select x from c"_s, {}},
        {u"with recursive c(x) as (select 1 union all select x + 1 from c limit 6) select x from c"_s, RunProblem::TooManyRows},
        {u"select zeroblob(20000) from (values (1), (2), (3))"_s, {}},
        {u"select zeroblob(20000) from (values (1), (2), (3), (4))"_s, RunProblem::ResultTooLarge},
        {u"select printf('%.*c', 30000, 'x')"_s, {}},
        {u"select printf('%.*c', 30000, 'x') from (values (1), (2))"_s,
         RunProblem::ResultTooLarge}, // two bytes a character once held
        {u"select printf('%.*c', 40000, 'x')"_s, RunProblem::ResultTooLarge},
        {u"select zeroblob(70000) from (values (1), (2), (3), (4), (5), (6))"_s, RunProblem::ResultTooLarge},
        // A row longer than the longest frame the window's side takes, which the program refuses itself.
        {u"select zeroblob(1100000)"_s, RunProblem::ResultTooLarge},
        {u"with recursive c(x) as (select 1 union all select x + 1 from c limit 50) "
         "select group_concat(printf('%.*c', 500, 'x')) from c"_s,
         {}},
        {u"with recursive c(x) as (select 1 union all select x + 1 from c limit 100) "
         "select group_concat(printf('%.*c', 1000, 'x')) from c"_s,
         RunProblem::ResultTooLarge},
    };
    expectRunOrRefusedAsTooLarge(cases, limits, u"报表查询结果太大(最多5行、0MB),请加上条件缩小查询范围后再试!"_s);
    // Columns whose names alone are longer than that frame: the program refuses them too.
    const Result<QueryResult> longNames = runReport({u"select 1 as \""_s + QString(600'000, u'x') + u"\""_s, {}}, limits);
    EXPECT_TRUE(longNames.is(RunProblem::ResultTooLarge)) << longNames.error().toStdString();
    EXPECT_EQ(longNames.error(), u"报表查询结果太大(最多5行、0MB),请加上条件缩小查询范围后再试!"_s);
    // The longest frame follows the bytes the rows kept leave: the third row of 1.2 MB no longer fits
    // in three megabytes, and the program refuses it rather than send it.
    const QList<BoundCase> longRows{
        {u"select zeroblob(1200000) from (values (1), (2))"_s, {}},
        {u"select zeroblob(1200000) from (values (1), (2), (3))"_s, RunProblem::ResultTooLarge},
    };
    expectRunOrRefusedAsTooLarge(longRows, {5, 3 * 1024 * 1024},
                                 u"报表查询结果太大(最多5行、3MB),请加上条件缩小查询范围后再试!"_s);
    // A value beyond what a run makes is refused before it is made, in words of its own.
    const Result<QueryResult> giant = runReport({u"select zeroblob(2000000000)"_s, {}});
    EXPECT_TRUE(giant.is(RunProblem::ResultTooLarge)) << giant.error().toStdString();
    EXPECT_EQ(giant.error(), u"报表查询中有一个值太长(最多32MB),请修改报表SQL语句后再试!"_s);
}

TEST_F(SelfReportQueryRun, AValueLongerThanARunMakesIsRefusedWhereverItIsMadeAndPrintfStaysAsItWas)
{
    ResultLimits limits;
    limits.valueBytes = 1024 * 1024;
    const QString refused = u"报表查询中有一个值太长(最多1MB),请修改报表SQL语句后再试!"_s;
    const struct
    {
        QString sql;
        QVariant value; // invalid: refused
    } cases[] = {
        // SQLite's own printf would give NULL here, and the statement would go on with it.
        {u"select printf('%.*c', 2000000, 'x')"_s, {}},
        {u"select format('%.*c', 2000000, 'x')"_s, {}},
        {u"select length(printf('%.*c', 2000000, 'x'))"_s, {}},
        {u"select coalesce(printf('%s%s', hex(zeroblob(300000)), hex(zeroblob(300000))), 'lost')"_s, {}},
        {u"select printf('%2000000d', 1) is null"_s, {}},
        {u"select printf('%.2000000f', 1.0)"_s, {}},
        {u"select printf('%q', printf('%.*c', 600000, char(39)))"_s, {}},
        {u"select printf('%d %s %-5.*c', 1, 'x', 2000000, 'y')"_s, {}},
        {u"select printf('%.2000000c', 'y')"_s, {}},
        // The other functions refuse on their own.
        {u"select randomblob(1048577)"_s, {}},
        {u"select length(zeroblob(1048577))"_s, {}},
        {u"select hex(zeroblob(600000))"_s, {}},
        {u"select replace(hex(zeroblob(300000)), '0', '000')"_s, {}},
        {u"select quote(zeroblob(600000))"_s, {}},
        {u"select hex(zeroblob(300000)) || hex(zeroblob(300000))"_s, {}},
        {u"with recursive c(x) as (select 1 union all select x + 1 from c limit 3) "
         "select group_concat(hex(zeroblob(200000))) from c"_s,
         {}},
        {u"select json_array(hex(zeroblob(300000)), hex(zeroblob(300000)))"_s, {}},
        // Within the limit, and printf's own answers where it makes no text.
        {u"select length(printf('%.*c', 1000000, 'x'))"_s, qlonglong(1000000)},
        {u"select length(randomblob(1048576))"_s, qlonglong(1048576)},
        {u"select printf('%d-%s-%.2f', 3, 'x', 2.5)"_s, u"3-x-2.50"_s},
        {u"select format('%5s|%-3d|', 'ab', 7)"_s, u"   ab|7  |"_s},
        {u"select printf('%s%s', 'a', null)"_s, u"a"_s},
        {u"select printf('%s', '')"_s, u""_s},
        // What SQLite's own printf makes of an empty format: NULL in some versions, an empty text in
        // later ones.
        {u"select typeof(printf(''))"_s, value(u"select typeof(printf(''))"_s)},
        {u"select typeof(printf(null, 1))"_s, u"null"_s},
        {u"select typeof(printf())"_s, u"null"_s},
        {u"select printf('%d%%', 50)"_s, u"50%"_s},
        {u"select printf('%-3.*c|%.2c|%c|%5.3c|', 2, 'a', 'b', 'c', 'z')"_s, u"aa |bb|c|  zzz|"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        const Result<QueryResult> result = runReport({c.sql, {}}, limits);
        if (!c.value.isValid()) {
            EXPECT_TRUE(result.is(RunProblem::ResultTooLarge)) << result.error().toStdString();
            EXPECT_EQ(result.error(), refused);
            continue;
        }
        ASSERT_TRUE(result.ok()) << result.error().toStdString();
        ASSERT_EQ(result->rows.size(), 1);
        EXPECT_EQ(result->rows.at(0).at(0), c.value);
    }
}

TEST_F(SelfReportQueryRun, TemporaryFilesOfSortsAndGroupsStayWithinTheirBound)
{
    ResultLimits limits;
    limits.tempBytes = 4 * 1024 * 1024;
    // Rows of about 100 bytes made distinct: 10,000 stay in memory, 200,000 spill to files.
    const auto distinctRows = [](int rows) {
        return u"with recursive c(x) as (select 1 union all select x + 1 from c limit %1) "
               "select count(*) from (select distinct printf('%.*c', 100, 'x') || x from c)"_s.arg(rows);
    };
    const QString crossJoin = u"with recursive c(x) as (select 1 union all select x + 1 from c limit 1000) "
                              "select count(*) from (select distinct a.x * 1000 + b.x from c a, c b)"_s;
    const QList<BoundCase> cases{
        {distinctRows(10'000), {}},
        {distinctRows(200'000), RunProblem::ResultTooLarge},
        {crossJoin, RunProblem::ResultTooLarge},
    };
    expectRunOrRefusedAsTooLarge(cases, limits, u"报表查询需要的临时空间太大(最多4MB),请加上条件缩小查询范围后再试!"_s);
    // With room, the same statement runs.
    limits.tempBytes = qint64(256) * 1024 * 1024;
    const Result<QueryResult> withRoom = runReport({distinctRows(200'000), {}}, limits);
    ASSERT_TRUE(withRoom.ok()) << withRoom.error().toStdString();
    EXPECT_EQ(withRoom->rows.at(0).at(0), qlonglong(200'000));
}

// The bytes the heap holds for the program now, in every arena.
qint64 selfReportHeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks) + qint64(info.hblkhd);
}

TEST_F(SelfReportQueryRun, TheBytesBoundCountsTheMemoryTheHeldRowsReallyTake)
{
    const QString sequence = u"with recursive c(x) as (select 1 union all select x + 1 from c limit %1) "_s;
    const struct
    {
        QString shape;
        QString sql;
    } cases[] = {
        {u"20 one-character columns"_s,
         sequence.arg(20'000)
             + u"select 'a','b','c','d','e','f','g','h','i','j','k','l','m','n','o','p','q','r','s','t' from c"_s},
        {u"numbers and nulls"_s, sequence.arg(20'000) + u"select x, x * 0.5, null, x from c"_s},
        {u"Chinese texts"_s, sequence.arg(5'000) + u"select printf('%.*c', 100, '货') || x from c"_s},
        {u"blobs"_s, sequence.arg(300) + u"select zeroblob(10000), randomblob(3000), x from c"_s},
        {u"Chinese texts and numbers"_s, sequence.arg(2'000) + u"select printf('%.*c', 50, '货') || x, x from c"_s},
    };
    const ResultLimits unbounded{1'000'000, qint64(1) << 40};
    // The first run of a program sets up what every later run shares.
    ASSERT_TRUE(runReport({cases[0].sql, {}}, unbounded).ok());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shape.toStdString());
        qint64 held = 0;
        {
            const qint64 before = selfReportHeapInUse();
            const Result<QueryResult> result = runReport({c.sql, {}}, unbounded);
            ASSERT_TRUE(result.ok()) << result.error().toStdString();
            held = selfReportHeapInUse() - before;
        }
        ASSERT_GT(held, 0);
        // The run counts the memory within a tenth: refused below it, kept above it.
        const ResultLimits below{1'000'000, held * 9 / 10};
        const ResultLimits above{1'000'000, held * 11 / 10};
        EXPECT_TRUE(runReport({c.sql, {}}, below).is(RunProblem::ResultTooLarge)) << held;
        EXPECT_TRUE(runReport({c.sql, {}}, above).ok()) << held;
    }
}

TEST_F(SelfReportQueryRun, MemoryThatRunsOutInTheReportsProgramEndsTheRunWithItsMessage)
{
    // Six hundred values within the value bound, which the program cannot hold at once within its
    // memory (its bound follows the run's limits: half a gigabyte beyond the bytes of the result and
    // its values).
    QStringList values;
    for (int i = 0; i < 600; ++i)
        values.append(u"zeroblob(1000000)"_s);
    ResultLimits limits{1'000'000, 1024 * 1024};
    limits.valueBytes = 1024 * 1024;
    const Result<QueryResult> result = runReport({u"select "_s + values.join(u", "_s), {}}, limits);
    EXPECT_TRUE(result.is(RunProblem::ResultTooLarge)) << result.error().toStdString() << result.details().toStdString();
    EXPECT_EQ(result.error(), u"报表查询结果太大(最多1000000行、1MB),请加上条件缩小查询范围后再试!"_s);
}

// Stops a run from another thread, as the window's 取消 does: ten seconds after it starts (a run that
// must end at a limit of its own is stopped only if it never does; on a loaded machine the child's
// start alone can take more than a second), or, with `onceRunning`, a tenth of a second after its
// program says the statement runs (stopped inside the statement).
class SelfReportStopLater
{
public:
    SelfReportStopLater(ReportRunStop &stop, bool onceRunning)
        : m_thread([this, &stop, onceRunning] {
              std::unique_lock lock(m_mutex);
              if (onceRunning) {
                  const auto ranOrEnded = [this, &stop] { return m_done || stop.isRunning(); };
                  while (!m_ended.wait_for(lock, std::chrono::milliseconds(1), ranOrEnded)) { }
              }
              const auto after = onceRunning ? std::chrono::milliseconds(100) : std::chrono::seconds(10);
              if (!m_ended.wait_for(lock, after, [this] { return m_done; }))
                  stop.stop();
          })
    { }
    ~SelfReportStopLater()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_ended.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    std::thread m_thread;
};

TEST_F(SelfReportQueryRun, EveryHostileStatementEndsSoonAfterItsStopOrAtALimitWithItsMessage)
{
    const QString tooLong = u"报表查询中有一个值太长(最多32MB),请修改报表SQL语句后再试!"_s;
    const QString endless = u"with recursive c(x) as (select 1 union all select x + 1 from c) "_s;
    const struct
    {
        QString sql;
        QString refusal; // empty: stopped
    } cases[] = {
        {u"select printf('%.*c', 900000000, 'x')"_s, tooLong},
        {u"select randomblob(1000000000)"_s, tooLong},
        {u"select length(hex(zeroblob(499999999)))"_s, tooLong},
        {endless + u"select sum(length(randomblob(100000000))) from c"_s, tooLong},
        {u"select randomblob(300000000), randomblob(300000000), randomblob(300000000)"_s, tooLong},
        {endless + u"select sum(length(randomblob(30000000))) from c"_s, {}},
        {endless + u"select sum(length(printf('%.*c', 30000000, 'x'))) from c"_s, {}},
        {endless + u"select count(*) from c"_s, {}},
        {endless + u"select x from c order by x desc limit 1"_s, {}},
        {endless + u"select count(distinct x) from c"_s, {}},
        {u"with recursive c(x) as (select 1 union all select x + 1 from c limit 100000) "
         "select count(*) from c a, c b, c d where a.x + b.x = d.x"_s,
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        ReportRunStop stop;
        Result<QueryResult> result = Result<QueryResult>::failure(QString());
        {
            // A refusal must come from its limit, not from a stop; the others are stopped a tenth of
            // a second after they run.
            const SelfReportStopLater stopper(stop, c.refusal.isEmpty());
            result = runReportInChild(m_path, {c.sql, {}}, stop);
        }
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(result.wasCancelled()) << result.error().toStdString();
        } else {
            EXPECT_TRUE(result.is(RunProblem::ResultTooLarge)) << result.error().toStdString();
            EXPECT_EQ(result.error(), c.refusal);
        }
    }
    // A stop before the run starts runs nothing.
    ReportRunStop stopped;
    stopped.stop();
    EXPECT_TRUE(runReportInChild(m_path, {u"select 1"_s, {}}, stopped).wasCancelled());
}

// The report programs this test process has started and not yet reaped.
int selfReportRunnersLeft()
{
    int left = 0;
    const QString parent = QString::number(getpid());
    for (const QString &entry : QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(u"/proc/"_s + entry + u"/stat"_s);
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // pid (comm) state ppid …: the name is cut to 15 characters.
        const QString line = QString::fromUtf8(stat.readAll());
        const qsizetype close = line.lastIndexOf(u')');
        const QStringList after = line.mid(close + 2).split(u' ');
        if (line.contains(u"(dovrak_reportru"_s) && after.size() > 1 && after.at(1) == parent)
            ++left;
    }
    return left;
}

// A run as the window makes it, waited for on this thread's events. Once the report's program says
// the statement runs, `whenRunning` is called every few milliseconds until it says it is done; then,
// with `stopWhenRunning`, 取消 is pressed. A run that never ends fails the test after a minute: the
// statements here would run for minutes to hours if 取消 did not end them.
class WindowRun
{
public:
    WindowRun(const QString &path, const BoundStatement &statement, const ResultLimits &limits = {})
        : m_run(path, statement, limits)
    { }

    Result<QueryResult> wait(bool stopWhenRunning, const std::function<bool()> &whenRunning = {})
    {
        QEventLoop loop;
        bool ended = false;
        m_run.start(&loop, [&loop, &ended] {
            ended = true;
            loop.quit();
        });
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!m_run.isRunning() || (whenRunning && !whenRunning()))
                return;
            poll.stop();
            if (stopWhenRunning)
                m_run.stop();
        });
        poll.start(5);
        QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
        loop.exec();
        EXPECT_TRUE(ended) << "the run did not end";
        return m_run.takeResult();
    }
    BackgroundReportRun &run() { return m_run; }

private:
    BackgroundReportRun m_run;
};

TEST_F(SelfReportQueryRun, ARunInTheBackgroundGivesTheProgramsRowsAndRefusals)
{
    exec(u"INSERT INTO tblUser (fuserid, fUserName, fPassword, fusertype) VALUES (2, '仓管', 'salted-hash', 0)"_s);
    const QString tooLarge = u"报表查询结果太大(最多5行、1MB),请加上条件缩小查询范围后再试!"_s;
    const struct
    {
        QString sql;
        QVariantList values;
        QList<QVariantList> rows;
        std::optional<RunProblem> problem; // with `message`
        QString message;
    } cases[] = {
        {u"select noid, freportname, noid * 1.5, null, x'00ff', '' from tblSelfReport where noid >= ? order by noid"_s,
         {qlonglong(2)},
         {{qlonglong(2), u"乙"_s, 3.0, QVariant(), QByteArray("\x00\xff", 2), u""_s},
          {qlonglong(3), u"丙"_s, 4.5, QVariant(), QByteArray("\x00\xff", 2), u""_s}},
         {},
         {}},
        {u"select printf('%.*c', 100, '货') || ?"_s, {u"甲"_s}, {{QString(QString(100, u'货') + u"甲"_s)}}, {}, {}},
        {u"select fPassword from tblUser"_s, {}, {}, RunProblem::ReadsPasswords, u"报表SQL语句不能读取用户密码!"_s},
        {u"delete from tblSelfReport"_s, {}, {}, RunProblem::NotOneQuery, u"报表SQL语句只能是一条查询语句!"_s},
        {u"select * from no_such_table"_s, {}, {}, RunProblem::StatementError, u"报表SQL语句有错误，请检查后再试！"_s},
        {u"with recursive c(x) as (select 1 union all select x + 1 from c limit 6) select x from c"_s,
         {},
         {},
         RunProblem::TooManyRows,
         tooLarge},
        {u"select zeroblob(2000000000)"_s,
         {},
         {},
         RunProblem::ResultTooLarge,
         u"报表查询中有一个值太长(最多32MB),请修改报表SQL语句后再试!"_s},
    };
    const ResultLimits limits{5, 1024 * 1024};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        WindowRun child(m_path, {c.sql, c.values}, limits);
        const Result<QueryResult> result = child.wait(false);
        if (!c.problem) {
            ASSERT_TRUE(result.ok()) << result.error().toStdString();
            EXPECT_EQ(result->rows, c.rows);
            continue;
        }
        EXPECT_TRUE(result.is(*c.problem)) << result.error().toStdString();
        EXPECT_EQ(result.error(), c.message);
    }
    EXPECT_EQ(selfReportRunnersLeft(), 0);
}

// A statement error whose reason quotes a control character of the statement, or is long enough to
// be cut where a character pair stands, is told as a statement error with a readable reason, not as a
// program that did not end normally.
TEST_F(SelfReportQueryRun, AStatementErrorIsToldAsSuchWhateverItsReasonHolds)
{
    // SQLite quotes an unended text whole: unrecognized token: "'a…".
    const qsizetype quoted = u"unrecognized token: \"'"_s.size();
    const QString pairAtTheCut = QString(ReportChannel::MaxProblemChars - quoted - 1, u'x') + u"😀yyy"_s;
    const struct
    {
        const char *what;
        QString sql;
        QString detailsEnd;
    } cases[] = {
        {"a control character", u"select 'a\u0001"_s, u"'a<U+0001>\""_s},
        {"a pair at the cut", u"select '"_s + pairAtTheCut, u"xxx"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        WindowRun child(m_path, {c.sql, {}});
        const Result<QueryResult> result = child.wait(false);
        EXPECT_TRUE(result.is(RunProblem::StatementError)) << result.error().toStdString();
        EXPECT_EQ(result.error(), MsgStatementError);
        EXPECT_TRUE(result.details().startsWith(u"unrecognized token: "_s)) << result.details().left(80).toStdString();
        EXPECT_TRUE(result.details().endsWith(c.detailsEnd)) << result.details().right(80).toStdString();
        EXPECT_TRUE(result.details().isValidUtf16());
    }
    EXPECT_EQ(selfReportRunnersLeft(), 0);
}

TEST_F(SelfReportQueryRun, CancelEndsEveryStatementInTheReportsProgramAndLetsGoOfItsReadAndMemory)
{
    // Long calls of one function each, that no step of the engine interrupts: minutes to hours of work
    // on the slowest of them. Each reads a table, so that its program holds a read of the account set.
    const QString a1500k = u"replace(hex(zeroblob(1500000)), '0', 'a')"_s;
    const QString a500k = u"replace(hex(zeroblob(500000)), '0', 'a')"_s;
    const QString text30m = u"replace(hex(zeroblob(15000000)), '0', 'a')"_s;
    const QString set1001 = u"replace(hex(zeroblob(500)), '0', 'b') || 'a'"_s;
    const QString pattern5001 = u"'%' || replace(hex(zeroblob(2500)), '0', 'a_') || 'b'"_s;
    const QString pattern1001 = u"'%' || replace(hex(zeroblob(500)), '0', 'a%') || 'b'"_s;
    const QString glob1001 = u"'*' || replace(hex(zeroblob(500)), '0', 'a*') || 'b'"_s;
    const QString statements[] = {
        u"select instr(%1, %2 || 'b') from tblSelfReport"_s.arg(a1500k, a500k),
        u"select length(trim(%1, %2)) from tblSelfReport"_s.arg(text30m, set1001),
        u"select length(ltrim(%1 || 'x', %2)) from tblSelfReport"_s.arg(text30m, set1001),
        u"select %1 like %2 from tblSelfReport"_s.arg(text30m, pattern5001),
        u"select %1 like %2 from tblSelfReport"_s.arg(text30m, pattern1001),
        u"select %1 glob %2 from tblSelfReport"_s.arg(text30m, glob1001),
        u"select instr(%1, replace(hex(zeroblob(50000)), '0', 'a') || 'b') from tblSelfReport"_s.arg(text30m),
        u"with recursive c(x) as (select 1 union all select x + 1 from c) "
        "select length(replace(%1, replace(hex(zeroblob(5000)), '0', 'a') || 'b', 'x')) from c, tblSelfReport"_s.arg(text30m),
    };
    for (const QString &sql : statements) {
        SCOPED_TRACE(sql.toStdString());
        // Another program commits while the run reads: the log cannot be checkpointed past its commits
        // until the run lets go of its read (it takes it as it starts, so the commits go on until then).
        int commits = 0;
        bool heldBack = false;
        WindowRun child(m_path, {sql, {}});
        const Result<QueryResult> result = child.wait(true, [&] {
            exec(u"UPDATE tblSelfReport SET fsql = fsql || 'x'"_s);
            QSqlQuery checkpoint = m_db.exec(u"PRAGMA wal_checkpoint(PASSIVE)"_s);
            heldBack = checkpoint.next() && checkpoint.value(2).toInt() < checkpoint.value(1).toInt();
            return heldBack || ++commits >= 1000;
        });
        EXPECT_TRUE(heldBack);
        EXPECT_TRUE(result.wasCancelled()) << result.error().toStdString();
        // The program is gone, and with it its memory and its read: the whole log goes into the file.
        EXPECT_EQ(selfReportRunnersLeft(), 0);
        QSqlQuery checkpoint = m_db.exec(u"PRAGMA wal_checkpoint(PASSIVE)"_s);
        ASSERT_TRUE(checkpoint.next());
        EXPECT_EQ(checkpoint.value(0).toInt(), 0);
        EXPECT_EQ(checkpoint.value(2).toInt(), checkpoint.value(1).toInt());
    }
}

TEST_F(SelfReportQueryRun, ARunStoppedBeforeItsProgramSaysItRunsOrDestroyedWhileItRunsEndsItsProgram)
{
    const QString endless = u"with recursive c(x) as (select 1 union all select x + 1 from c) select count(*) from c"_s;
    {
        WindowRun child(m_path, {endless, {}});
        child.run().stop();
        EXPECT_TRUE(child.wait(false).wasCancelled());
    }
    {
        QEventLoop loop;
        auto run = std::make_unique<BackgroundReportRun>(m_path, BoundStatement{endless, {}});
        int ended = 0;
        run->start(&loop, [&ended] { ++ended; });
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (run->isRunning())
                loop.quit();
        });
        poll.start(5);
        QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
        loop.exec();
        poll.stop();
        ASSERT_TRUE(run->isRunning());
        run.reset(); // the window goes while the run goes
        EXPECT_EQ(selfReportRunnersLeft(), 0);
        QCoreApplication::processEvents();
        EXPECT_EQ(ended, 0); // nothing reaches the starter that is gone
    }
}

TEST_F(SelfReportQueryRun, ARunInTheBackgroundTellsItsEndOnItsStartersThread)
{
    QEventLoop loop;
    BackgroundReportRun run(m_path, {u"select noid from tblSelfReport order by noid"_s, {}});
    int ended = 0;
    run.start(&loop, [&loop, &ended] {
        ++ended;
        loop.quit();
    });
    loop.exec();
    EXPECT_EQ(ended, 1);
    ASSERT_TRUE(run.hasEnded());
    const Result<QueryResult> result = run.takeResult();
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    EXPECT_EQ(result->rows, (QList<QVariantList>{{qlonglong(1)}, {qlonglong(2)}, {qlonglong(3)}}));
}

TEST_F(SelfReportQueryRun, ARunawayStatementStopsWhenAskedOnceItRunsAndTheFailureSaysWhy)
{
    ReportRunStop stop;
    std::atomic<bool> ended{false};
    std::thread stopper([&stop, &ended] {
        while (!stop.isRunning() && !ended)
            std::this_thread::yield();
        stop.stop();
    });
    const Result<QueryResult> stopped = runReportInChild(
        m_path, {u"with recursive c(x) as (select 1 union all select x + 1 from c) select count(*) from c"_s, {}}, stop);
    ended = true;
    stopper.join();
    EXPECT_TRUE(stopped.wasCancelled()) << stopped.error().toStdString();
    EXPECT_EQ(selfReportRunnersLeft(), 0);
}

TEST_F(SelfReportQueryRun, AStatementTheDatabaseCannotTakeIsToldInChineseWithTheEnginesTextAsDetails)
{
    const struct
    {
        QString sql;
        QString details; // what the details hold
    } cases[] = {
        {u"select fname from tblItemm"_s, u"no such table: tblItemm"_s},
        {u"select fname frm tblItem where"_s, u"syntax error"_s},
        {u"select no_such_function(1)"_s, u"no such function"_s},
        {u"select json_extract('{', '$.a')"_s, u"malformed JSON"_s},
        {u"select abs(-9223372036854775807 - 1)"_s, u"integer overflow"_s},
        {u"select ? + :a"_s, u"参数个数不符 (2 / 0)"_s}, // placeholders of the author's own, without values
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        const Result<QueryResult> result = runReport({c.sql, {}});
        EXPECT_FALSE(result.wasRefused());
        EXPECT_TRUE(result.is(RunProblem::StatementError));
        EXPECT_EQ(result.error(), u"报表SQL语句有错误，请检查后再试！"_s);
        EXPECT_TRUE(result.details().contains(c.details)) << result.details().toStdString();
    }
    // What a report must not reach is refused in words of the system also where SQLite asks only
    // while the statement runs.
    for (const QString &sql : {u"select name from pragma_table_info('tblItem')"_s, u"select * from pragma_database_list"_s}) {
        SCOPED_TRACE(sql.toStdString());
        const Result<QueryResult> result = runReport({sql, {}});
        EXPECT_TRUE(result.is(RunProblem::NotOneQuery)) << result.error().toStdString();
        EXPECT_EQ(result.error(), u"报表SQL语句只能是一条查询语句!"_s);
    }
    // An account set that cannot be opened: the system's words, without the file's path.
    ReportRunStop stop;
    const Result<QueryResult> missing = runReportInChild(m_path + u".missing"_s, {u"select 1"_s, {}}, stop);
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), MsgDatabaseCannotOpen);
    EXPECT_FALSE(missing.error().contains(m_path));
    EXPECT_FALSE(missing.details().contains(m_path));
}

TEST_F(SelfReportQueryRun, ARunWhoseBytesAreAllButSpentTellsTheEnginesErrorNotATooLargeResult)
{
    // The engine's reason names the missing table: far longer than the bytes the run has left.
    const QString table = u"t"_s + QString(5'000, u'x');
    const Result<QueryResult> result = runReport({u"select * from "_s + table, {}}, ResultLimits{1'000, 100});
    EXPECT_TRUE(result.is(RunProblem::StatementError)) << result.error().toStdString();
    EXPECT_EQ(result.error(), u"报表SQL语句有错误，请检查后再试！"_s);
    EXPECT_TRUE(result.details().contains(table)) << result.details().left(100).toStdString();
}

TEST_F(SelfReportQueryRun, CommentsAroundTheOneQueryAreNoSecondStatement)
{
    const QString one[] = {
        u"select count(*) from tblSelfReport; -- 注释"_s,
        u"select count(*) from tblSelfReport; /* 注释; delete from tblSelfReport */"_s,
        u"select count(*) from tblSelfReport -- 注释; delete from tblSelfReport"_s,
        u"select count(*) from tblSelfReport; /* 没有结束的注释"_s,
        u"-- 说明\n/* 说明 */ select count(*) from tblSelfReport;"_s,
        u"select count(*) from tblSelfReport;;  \n"_s,
        u"select count(*) from tblSelfReport where fsql <> 'x; delete from tblSelfReport'; -- ;"_s,
    };
    for (const QString &sql : one) {
        SCOPED_TRACE(sql.toStdString());
        const Result<QueryResult> result = runReport({sql, {}});
        ASSERT_TRUE(result.ok()) << result.error().toStdString();
        EXPECT_EQ(result->rows.at(0).at(0), qlonglong(3));
    }
    const QString two[] = {
        u"select 1; -- 注释\ndelete from tblSelfReport"_s,
        u"select 1; /* 注释 */ select 2"_s,
        u"select '--'; select 2"_s,
        u"select 1 -- 注释\n; select 2"_s,
        u"select ';'; delete from tblSelfReport"_s,
        u"select 1; garbage"_s,
    };
    for (const QString &sql : two) {
        SCOPED_TRACE(sql.toStdString());
        const Result<QueryResult> result = runReport({sql, {}});
        EXPECT_TRUE(result.is(RunProblem::NotOneQuery)) << result.error().toStdString();
    }
    EXPECT_EQ(reportCount(), 3);
}

} // namespace selfreport_run_test
