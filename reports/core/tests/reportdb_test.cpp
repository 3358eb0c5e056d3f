// The report library's connection: one operation inside another uses the same connection, and the
// outer one ends it; it reads with the reading page cache.

#include "reports/core/reportdb.h"
#include "reports/core/reportstate.h"

#include "common/stock/readingconnection.h"

#include "testsupport/accountsetfixture.h"
#include "testsupport/testenvironment.h"

#include <QFile>
#include <QSqlQuery>

using namespace Dovrak;
using namespace Dovrak::Reports;
using namespace Qt::Literals::StringLiterals;

namespace {

class ReportDbTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        mdlReport::closeDB();
        resetModuleState();
    }
};

TEST_F(ReportDbTest, AnInnerOperationSharesTheConnectionAndTheOuterEndsIt)
{
    const Result<QString> path = Testing::newAccountSet();
    ASSERT_TRUE(path.ok()) << path.error().toStdString();
    moduleState().DBConnectionString = *path;
    {
        DbScope outer;
        ASSERT_TRUE(outer.ok());
        {
            DbScope inner;
            ASSERT_TRUE(inner.ok());
            QSqlQuery query(inner.db());
            EXPECT_TRUE(query.exec(u"select count(*) from tblSystemInfo"_s));
        }
        // The inner operation did not close what the outer one opened.
        EXPECT_TRUE(mdlReport::connection().isOpen());
    }
    EXPECT_FALSE(mdlReport::connection().isOpen());
    // closeDB without an open connection does nothing.
    mdlReport::closeDB();
    EXPECT_FALSE(mdlReport::connection().isOpen());
}

TEST_F(ReportDbTest, ReportsReadWithTheReadingPageCache)
{
    const Result<QString> path = Testing::newAccountSet();
    ASSERT_TRUE(path.ok()) << path.error().toStdString();
    moduleState().DBConnectionString = *path;
    DbScope scope;
    ASSERT_TRUE(scope.ok());
    QSqlQuery query(scope.db());
    ASSERT_TRUE(query.exec(u"PRAGMA cache_size"_s) && query.next());
    EXPECT_EQ(query.value(0).toInt(), -Stock::ReadingCacheKiB);
    // The rest of the set-up is every account-set connection's.
    ASSERT_TRUE(query.exec(u"PRAGMA journal_mode"_s) && query.next());
    EXPECT_EQ(query.value(0).toString(), u"wal"_s);
}

TEST_F(ReportDbTest, AMissingAccountSetFailsAndLeavesNoFileAndNoConnection)
{
    const QString missing = Testing::programFolder() + u"/无此账套.kx"_s;
    moduleState().DBConnectionString = missing;
    {
        DbScope scope;
        EXPECT_FALSE(scope.ok());
        EXPECT_EQ(scope.status().error(), u"数据库文件不存在或读取错误!"_s);
    }
    EXPECT_FALSE(mdlReport::connection().isOpen());
    EXPECT_FALSE(QFile::exists(missing));
    // The next operation tries again, on the string in force then.
    const Result<QString> path = Testing::newAccountSet();
    ASSERT_TRUE(path.ok());
    moduleState().DBConnectionString = *path;
    DbScope again;
    EXPECT_TRUE(again.ok());
}

} // namespace
