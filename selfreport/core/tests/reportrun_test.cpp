// Running a report's statement: only one read-only query runs, on a read-only connection of its own;
// key values cannot change what it does; nothing of the passwords can be learnt; what a run holds is
// bounded; a runaway statement can be stopped.

#include "selfreport/core/reportrun.h"
#include "testsupport/accountsetfixture.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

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
};

TEST_F(SelfReportQueryRun, AQueryRunsWithItsParametersAndGivesColumnsAndTypedValues)
{
    const Result<QueryResult> result = runReportQuery(
        m_path,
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
        const Result<QueryResult> result = runReportQuery(m_path, {sql, {}});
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
        const Result<QueryResult> result = runReportQuery(m_path, *bound);
        ASSERT_TRUE(result.ok()) << result.error().toStdString();
        ASSERT_EQ(result->rows.size(), 1);
        EXPECT_EQ(result->rows.at(0).at(0).toInt(), 0); // no report bears that name or number
    }
    EXPECT_EQ(reportCount(), 3);
}

TEST_F(SelfReportQueryRun, NothingOfThePasswordsCanBeLearnt)
{
    exec(u"INSERT INTO tblUser (fuserid, fUserName, fPassword, fusertype) VALUES (2, '仓管', 'salted-hash', 0)"_s);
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
    };
    for (const QString &sql : statements) {
        SCOPED_TRACE(sql.toStdString());
        const QVariantList values = sql.contains(u'?') ? QVariantList{u""_s} : QVariantList{};
        const Result<QueryResult> result = runReportQuery(m_path, {sql, values});
        EXPECT_TRUE(result.is(RunProblem::ReadsPasswords)) << result.error().toStdString();
        EXPECT_EQ(result.error(), u"报表SQL语句不能读取用户密码!"_s);
    }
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
        const Result<QueryResult> result = runReportQuery(m_path, {c.sql, {}});
        ASSERT_TRUE(result.ok()) << result.error().toStdString();
        ASSERT_FALSE(result->rows.isEmpty());
        EXPECT_EQ(result->rows.at(0), c.firstRow);
    }
}

TEST_F(SelfReportQueryRun, AResultBeyondItsLimitsIsRefusedWithAMessage)
{
    const ResultLimits limits{5, 64 * 1024};
    const struct
    {
        QString sql;
        bool refused;
    } cases[] = {
        {u"with recursive c(x) as (select 1 union all select x + 1 from c limit 5) select x from c"_s, false},
        {u"with recursive c(x) as (select 1 union all select x + 1 from c limit 6) select x from c"_s, true},
        {u"select zeroblob(20000) from (values (1), (2), (3))"_s, false},
        {u"select zeroblob(20000) from (values (1), (2), (3), (4))"_s, true},
        {u"select printf('%.*c', 30000, 'x')"_s, false},
        {u"select printf('%.*c', 30000, 'x') from (values (1), (2))"_s, true}, // two bytes a character once held
        {u"select printf('%.*c', 40000, 'x')"_s, true},
        {u"select zeroblob(70000) from (values (1), (2), (3), (4), (5), (6))"_s, true},
        {u"with recursive c(x) as (select 1 union all select x + 1 from c limit 50) "
         "select group_concat(printf('%.*c', 500, 'x')) from c"_s, false},
        {u"with recursive c(x) as (select 1 union all select x + 1 from c limit 100) "
         "select group_concat(printf('%.*c', 1000, 'x')) from c"_s, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        const Result<QueryResult> result = runReportQuery(m_path, {c.sql, {}}, {}, limits);
        if (!c.refused) {
            EXPECT_TRUE(result.ok()) << result.error().toStdString();
            continue;
        }
        EXPECT_TRUE(result.is(RunProblem::ResultTooLarge)) << result.error().toStdString();
        EXPECT_EQ(result.error(), u"报表查询结果太大(最多5行、0MB),请加上条件缩小查询范围后再试!"_s);
    }
    // A value beyond what the database makes at all is refused in the same words.
    const Result<QueryResult> giant = runReportQuery(m_path, {u"select zeroblob(2000000000)"_s, {}});
    EXPECT_TRUE(giant.is(RunProblem::ResultTooLarge)) << giant.error().toStdString();
    EXPECT_EQ(giant.error(), u"报表查询结果太大(最多1000000行、512MB),请加上条件缩小查询范围后再试!"_s);
}

// The memory this process may still take, so that a run in a child can be given a little of it.
rlim_t selfReportAddressSpaceInUse()
{
    unsigned long pages = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE));
}

// In a child process: runs a statement whose value needs more memory than the child may still take,
// under limits far above it, and ends with 0 when the run was refused as too large.
[[noreturn]] void selfReportRunOutOfMemory(const QString &path)
{
    // The database makes the value (24 MB), and its copy (another 24 MB) finds no room.
    const rlim_t room = selfReportAddressSpaceInUse() + (40 << 20);
    const rlimit limit{room, room};
    setrlimit(RLIMIT_AS, &limit);
    const ResultLimits unbounded{1'000'000, qint64(1) << 40};
    const Result<QueryResult> result = runReportQuery(path, {u"select zeroblob(24000000)"_s, {}}, {}, unbounded);
    std::_Exit(result.is(RunProblem::ResultTooLarge) ? 0 : 1);
}

TEST_F(SelfReportQueryRun, MemoryThatRunsOutEndsTheRunNotTheProgram)
{
    EXPECT_EXIT(selfReportRunOutOfMemory(m_path), ::testing::ExitedWithCode(0), "");
}

TEST_F(SelfReportQueryRun, ARunawayStatementStopsWhenAskedAndTheFailureSaysWhy)
{
    int asked = 0;
    const Result<QueryResult> stopped = runReportQuery(
        m_path, {u"with recursive c(x) as (select 1 union all select x + 1 from c) select count(*) from c"_s, {}},
        [&asked] { return ++asked < 3; });
    EXPECT_TRUE(stopped.wasCancelled());
    EXPECT_EQ(asked, 3);

    const Result<QueryResult> wrong = runReportQuery(m_path, {u"select * from no_such_table"_s, {}});
    EXPECT_FALSE(wrong.ok());
    EXPECT_FALSE(wrong.wasRefused());
    EXPECT_TRUE(wrong.error().contains(u"no_such_table"_s)) << wrong.error().toStdString();

    EXPECT_FALSE(runReportQuery(m_path + u".missing"_s, {u"select 1"_s, {}}).ok());
}

} // namespace selfreport_run_test
