#include "common/db/connectionscope.h"
#include "common/db/query.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Qt::StringLiterals;

namespace {

class ConnectionScopes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(u"测试账套.kx"_s);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"maker"_s);
            db.setDatabaseName(m_path);
            ASSERT_TRUE(db.open());
            ASSERT_TRUE(Db::execute(db, u"CREATE TABLE tblUser (fuserid INTEGER)"_s));
            db.close();
        }
        QSqlDatabase::removeDatabase(u"maker"_s);
    }
    void TearDown() override { m_connection.close(); }

    QTemporaryDir m_dir;
    QString m_path;
    Db::Connection m_connection{u"scope-test"_s};
};

} // namespace

TEST_F(ConnectionScopes, OpenForTheWorkAndClosedAfterIt)
{
    const Result<int> count = Db::withConnection(m_connection, m_path, [&](const QSqlDatabase &db) -> Result<int> {
        EXPECT_TRUE(m_connection.isOpen());
        return Db::scalar(db, u"SELECT count(*) FROM tblUser"_s)->toInt();
    });
    ASSERT_TRUE(count.ok()) << qPrintable(count.error());
    EXPECT_EQ(*count, 0);
    EXPECT_FALSE(m_connection.isOpen());
}

TEST_F(ConnectionScopes, AnInnerScopeLeavesTheOuterOneOpen)
{
    Db::ConnectionScope outer(m_connection, m_path);
    ASSERT_TRUE(outer.ok());
    const Status inner = Db::withConnection(
        m_connection, m_path, [](const QSqlDatabase &db) { return Db::execute(db, u"INSERT INTO tblUser VALUES (1)"_s); });
    EXPECT_TRUE(inner.ok());
    EXPECT_TRUE(m_connection.isOpen()) << "the outer scope opened it and closes it";
}

TEST_F(ConnectionScopes, AnAccountSetThatCannotBeOpenedIsAFailureAndTheWorkDoesNotRun)
{
    bool ran = false;
    const Status outcome = Db::withConnection(m_connection, m_dir.filePath(u"不存在.kx"_s), [&](const QSqlDatabase &) {
        ran = true;
        return Status();
    });
    EXPECT_FALSE(ran);
    EXPECT_EQ(outcome.kind(), Failure::Error);
    EXPECT_EQ(outcome.error(), Db::MsgCannotOpen);
    EXPECT_TRUE(outcome.is(Db::ConnectionProblem::CannotOpen));
    EXPECT_FALSE(outcome.details().isEmpty());
    EXPECT_FALSE(m_connection.isOpen());
}
