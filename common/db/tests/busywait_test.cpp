// A statement that finds the account set locked by another connection waits for it, telling the
// busy-wait sign on the application's thread, and fails as busy when the other keeps the lock.

#include "common/db/busywait.h"
#include "common/db/connection.h"
#include "common/db/query.h"
#include "common/db/transaction.h"

#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

using namespace Dovrak;
using namespace Qt::StringLiterals;

namespace {

// An account set held by a first connection in a write transaction, a second connection beside it,
// and the sign told in a list.
class BusyWaitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(u"busy.kx"_s);
        {
            QSqlDatabase maker = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"busy-maker"_s);
            maker.setDatabaseName(m_path);
            ASSERT_TRUE(maker.open());
            QSqlQuery(maker).exec(u"CREATE TABLE tblItem (fitemid INTEGER PRIMARY KEY)"_s);
            maker.close();
        }
        QSqlDatabase::removeDatabase(u"busy-maker"_s);
        Db::setBusyTimeout(300);
        Db::setBusyWaitSign([this](Db::BusyWait moment) { m_told.append(moment); });
        const Result<QSqlDatabase> holder = Db::openAccountSet(m_path, u"busy-holder"_s);
        ASSERT_TRUE(holder.ok()) << qPrintable(holder.error());
        m_holder = std::make_unique<Db::Transaction>(*holder);
        ASSERT_TRUE(m_holder->isActive());
    }
    void TearDown() override
    {
        m_holder.reset();
        Db::closeConnection(u"busy-holder"_s);
        Db::closeConnection(u"busy-waiter"_s);
        Db::setBusyWaitSign({});
        Db::setBusyTimeout(Db::DefaultBusyTimeoutMilliseconds);
    }

    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<Db::Transaction> m_holder;
    QList<Db::BusyWait> m_told;
};

} // namespace

TEST_F(BusyWaitTest, AWriteOnTheApplicationsThreadWaitsWithTheSignAndFailsAsBusy)
{
    const Result<QSqlDatabase> waiter = Db::openAccountSet(m_path, u"busy-waiter"_s);
    ASSERT_TRUE(waiter.ok());
    const Db::Transaction transaction(*waiter);
    EXPECT_FALSE(transaction.isActive());
    EXPECT_TRUE(transaction.error().contains(u"locked"_s)) << qPrintable(transaction.error());
    ASSERT_FALSE(m_told.isEmpty()) << "the wait was told";
    EXPECT_EQ(m_told.first(), Db::BusyWait::Begins);
    EXPECT_EQ(m_told.count(Db::BusyWait::Begins), 1);

    // Reads go on beside the writer without waiting.
    m_told.clear();
    EXPECT_TRUE(Db::scalar(*waiter, u"SELECT count(*) FROM tblItem"_s).ok());
    EXPECT_TRUE(m_told.isEmpty());
}

TEST_F(BusyWaitTest, AWaitOnAnotherThreadIsNotTold)
{
    bool begun = true;
    std::thread other([&] {
        {
            const Result<QSqlDatabase> waiter = Db::openAccountSet(m_path, u"busy-thread"_s);
            if (waiter)
                begun = Db::Transaction(*waiter).isActive();
        }
        Db::closeConnection(u"busy-thread"_s);
    });
    other.join();
    EXPECT_FALSE(begun) << "the write failed as busy";
    EXPECT_TRUE(m_told.isEmpty());
}

TEST_F(BusyWaitTest, AConnectionOpenedWithoutATimeoutFailsAtOnceUntold)
{
    Db::setBusyTimeout(0);
    const Result<QSqlDatabase> waiter = Db::openAccountSet(m_path, u"busy-waiter"_s);
    ASSERT_TRUE(waiter.ok());
    EXPECT_FALSE(Db::Transaction(*waiter).isActive());
    EXPECT_TRUE(m_told.isEmpty());
}
