// Running a report's statement: only one read-only query runs, on a read-only connection of its own;
// key values cannot change what it does; passwords read as NULL; a runaway statement can be stopped.

#include "selfreport/core/reportrun.h"
#include "testsupport/accountsetfixture.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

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

TEST_F(SelfReportQueryRun, PasswordsReadAsNull)
{
    exec(u"UPDATE tblUser SET fPassword = 'secret-hash'"_s);
    const QString statements[] = {
        u"select fPassword from tblUser"_s,
        u"select upper(u.fpassword) from tblUser u"_s,
        u"with p as (select fPassword as x from tblUser) select x from p"_s,
    };
    for (const QString &sql : statements) {
        SCOPED_TRACE(sql.toStdString());
        const Result<QueryResult> result = runReportQuery(m_path, {sql, {}});
        ASSERT_TRUE(result.ok()) << result.error().toStdString();
        ASSERT_FALSE(result->rows.isEmpty());
        for (const QVariantList &row : result->rows)
            EXPECT_TRUE(row.at(0).isNull());
    }
    // Other columns of the table read as they are.
    const Result<QueryResult> names = runReportQuery(m_path,
                                                     {u"select fUserName from tblUser where fUserName is not null"_s, {}});
    ASSERT_TRUE(names.ok()) << names.error().toStdString();
    ASSERT_FALSE(names->rows.isEmpty());
    EXPECT_FALSE(names->rows.at(0).at(0).toString().isEmpty());
}

TEST_F(SelfReportQueryRun, ARunawayStatementStopsWhenAskedAndTheFailureSaysWhy)
{
    int asked = 0;
    QElapsedTimer clock;
    clock.start();
    const Result<QueryResult> stopped = runReportQuery(
        m_path, {u"with recursive c(x) as (select 1 union all select x + 1 from c) select count(*) from c"_s, {}},
        [&asked] { return ++asked < 3; });
    EXPECT_TRUE(stopped.wasCancelled());
    EXPECT_EQ(asked, 3);
    EXPECT_LT(clock.elapsed(), 1000);

    const Result<QueryResult> wrong = runReportQuery(m_path, {u"select * from no_such_table"_s, {}});
    EXPECT_FALSE(wrong.ok());
    EXPECT_FALSE(wrong.wasRefused());
    EXPECT_TRUE(wrong.error().contains(u"no_such_table"_s)) << wrong.error().toStdString();

    EXPECT_FALSE(runReportQuery(m_path + u".missing"_s, {u"select 1"_s, {}}).ok());
}

} // namespace selfreport_run_test
