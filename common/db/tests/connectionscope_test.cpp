/*
 * Checks how one shared connection is opened for a piece of work and closed after it, and how a
 * failed opening is reported. The fixture makes a fresh account set for each test, and the tests
 * run work on it through withConnection or a ConnectionScope. The OpenProblem tests need no file:
 * they feed error texts straight to the classification that tells a busy set from one that cannot
 * be opened.
 */
#include "common/db/connectionscope.h"
#include "common/db/query.h"
#include "common/platform/databaseerrors.h"
#include "testsupport/qstringprinting.h"
#include "testsupport/writelockholder.h"

#include <QScopeGuard>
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
            // The handle lives in a block of its own because removeDatabase must find no
            // QSqlDatabase copy still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"maker"_s);
            db.setDatabaseName(m_path);
            ASSERT_TRUE(db.open());
            ASSERT_TRUE(Db::execute(db, u"CREATE TABLE tblUser (fuserid INTEGER)"_s));
            db.close();
        }
        QSqlDatabase::removeDatabase(u"maker"_s);
    }
    // Runs even when an ASSERT has ended the test early, so the file is closed before m_dir
    // deletes its folder.
    void TearDown() override { m_connection.close(); }

    QTemporaryDir m_dir;
    QString m_path;
    Db::Connection m_connection{u"scope-test"_s};
};

} // namespace

TEST_F(ConnectionScopes, OpenForTheWorkAndClosedAfterIt)
{
    const Result<int> count = Db::withConnection(m_connection, m_path, [&](const QSqlDatabase &db) -> Result<int> {
        // Looked at from inside the work: after withConnection returns, the same connection must
        // be closed again.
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
    // The inner call finds the connection already open, so it may use it but must not close it
    // when its work ends.
    const Status inner = Db::withConnection(
        m_connection, m_path, [](const QSqlDatabase &db) { return Db::execute(db, u"INSERT INTO tblUser VALUES (1)"_s); });
    EXPECT_TRUE(inner.ok());
    EXPECT_TRUE(m_connection.isOpen()) << "the outer scope opened it and closes it";
}

TEST_F(ConnectionScopes, AnAccountSetThatCannotBeOpenedIsAFailureAndTheWorkDoesNotRun)
{
    // Set only by the work, so it shows that a failed opening returns before the work is called.
    bool ran = false;
    const Status outcome = Db::withConnection(m_connection, m_dir.filePath(u"不存在.kx"_s), [&](const QSqlDatabase &) {
        ran = true;
        return Status();
    });
    EXPECT_FALSE(ran);
    EXPECT_EQ(outcome.kind(), Failure::Error);
    EXPECT_EQ(outcome.error(), Db::MsgCannotOpen);
    EXPECT_TRUE(outcome.is(Db::ConnectionProblem::CannotOpen));
    // The user's message is fixed; the underlying cause travels separately in the details.
    EXPECT_FALSE(outcome.details().isEmpty());
    EXPECT_FALSE(m_connection.isOpen());
}

TEST_F(ConnectionScopes, AnAccountSetAnotherProgramKeepsToItselfIsBusyNotMissing)
{
    Db::setBusyTimeout(100);
    // The timeout is shared by the tests that follow, so the guard puts the default back even when
    // an ASSERT returns early.
    const auto restore = qScopeGuard([] { Db::setBusyTimeout(Db::DefaultBusyTimeoutMilliseconds); });
    const auto count = [this] {
        return Db::withConnection(m_connection, m_path,
                                  [](const QSqlDatabase &db) { return Db::scalar(db, u"SELECT count(*) FROM tblUser"_s); });
    };
    {
        // The work only reads, and even that must fail while the whole set is held. The holder
        // lets go at the end of this block, so the second count succeeds on the same connection
        // object.
        const Testing::WriteLockHolder other(m_path, Testing::HeldLock::WholeSet);
        ASSERT_TRUE(other.isHolding());
        const Result<QVariant> held = count();
        EXPECT_EQ(held.kind(), Failure::Error);
        EXPECT_EQ(held.error(), MsgDatabaseBusy);
        EXPECT_TRUE(held.is(Db::ConnectionProblem::Busy));
        EXPECT_FALSE(held.is(Db::ConnectionProblem::CannotOpen));
        EXPECT_TRUE(held.details().contains(u"locked"_s)) << qPrintable(held.details());
        EXPECT_FALSE(m_connection.isOpen());
    }
    const Result<QVariant> free = count();
    ASSERT_TRUE(free.ok()) << qPrintable(free.error());
    EXPECT_EQ(free->toInt(), 0);
}

TEST(OpenProblem, OnlyABusyOrLockedSetIsToldBusyAndEveryOtherCauseAsNotThereOrUnreadable)
{
    // The three "locked" texts give Busy, with or without words after them; everything else, an
    // empty cause included, gives CannotOpen.
    const struct
    {
        QString cause;
        Db::ConnectionProblem problem;
        QString text;
    } cases[] = {
        {u"database is locked Unable to execute statement"_s, Db::ConnectionProblem::Busy, MsgDatabaseBusy},
        {u"database table is locked"_s, Db::ConnectionProblem::Busy, MsgDatabaseBusy},
        {u"database schema is locked: main"_s, Db::ConnectionProblem::Busy, MsgDatabaseBusy},
        {u"/tmp/x.kx: file not found"_s, Db::ConnectionProblem::CannotOpen, Db::MsgCannotOpen},
        {u"unable to open database file Error opening database"_s, Db::ConnectionProblem::CannotOpen, Db::MsgCannotOpen},
        {u"file is not a database Unable to execute statement"_s, Db::ConnectionProblem::CannotOpen, Db::MsgCannotOpen},
        {u"disk I/O error"_s, Db::ConnectionProblem::CannotOpen, Db::MsgCannotOpen},
        {u"/tmp/x.kx: 文件中没有任何数据表"_s, Db::ConnectionProblem::CannotOpen, Db::MsgCannotOpen},
        {QString(), Db::ConnectionProblem::CannotOpen, Db::MsgCannotOpen},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cause.toStdString());
        const Status failed = Db::openProblem(c.cause);
        EXPECT_EQ(failed.kind(), Failure::Error);
        EXPECT_TRUE(failed.is(c.problem));
        EXPECT_TRUE(Db::failedToOpen(failed));
        EXPECT_EQ(failed.error(), c.text);
        // The cause is kept word for word, whichever message replaces it for the user.
        EXPECT_EQ(failed.details(), c.cause);
    }
}

TEST(OpenProblem, ARefusalOfTheWorksOwnThatSharesItsCodeIsNoFailedOpening)
{
    // These codes belong to another enum, so a match by number alone would wrongly take a refusal
    // by the work for a failed opening.
    enum class WorkRefusal { First = 1, Second };
    EXPECT_FALSE(Db::failedToOpen(Status::refused(WorkRefusal::First)));
    EXPECT_FALSE(Db::failedToOpen(Status::refused(WorkRefusal::Second)));
    EXPECT_FALSE(Db::failedToOpen(Status()));
    // The text alone does not count either: openProblem would turn these words into Busy, but a
    // plain failure carries no ConnectionProblem.
    EXPECT_FALSE(Db::failedToOpen(Status::failure(u"database is locked"_s)));
}
