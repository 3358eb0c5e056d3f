/*
 * Runs units of work against a SQLite database in memory and checks that what the work returns,
 * throws or leaves uncommitted decides whether its rows stay. Each test compares the outcome
 * handed back with a row count taken afterwards on the same connection, so a rollback is shown by
 * the data as well as by the status. Most go through Db::inTransaction; the last one drives
 * Db::Transaction directly over Db::Statements. SetUp opens the connection and creates the table,
 * and TearDown must drop the handle before the connection's name is removed.
 */
#include "common/db/query.h"
#include "common/db/statements.h"
#include "common/db/transaction.h"

#include <QSqlDatabase>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Dovrak;
using namespace Qt::StringLiterals;

namespace {

// A refusal carries this value beside its text, so that is() can tell the case without comparing
// messages.
enum class Why { CodeTaken = 1 };

// A database in memory with one table, and a second connection to check what another reader sees.
class UnitOfWork : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"unit-of-work"_s);
        // Such a database lives only as long as its connection, so every test starts with an empty
        // table.
        db.setDatabaseName(u":memory:"_s);
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(Db::execute(db, u"CREATE TABLE tblItem (fitemid INTEGER PRIMARY KEY, fname TEXT)"_s));
    }
    void TearDown() override
    {
        db.close();
        // Qt expects no QSqlDatabase object to refer to a connection that is being removed, so the
        // member is replaced by an empty one first.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(u"unit-of-work"_s);
    }
    // Counts on the connection that did the writing, which also sees its own uncommitted rows. A
    // count therefore proves a rollback only once the transaction has ended.
    int rows() { return Db::scalar(db, u"SELECT count(*) FROM tblItem"_s)->toInt(); }
    // The id is the primary key, so inserting the same id twice is the way to get a failing
    // statement.
    Status insert(int id) { return Db::execute(db, u"INSERT INTO tblItem VALUES (?, 'x')"_s, {id}); }

    QSqlDatabase db;
};

} // namespace

TEST_F(UnitOfWork, CommitsWhatSucceededAndHandsBackItsValue)
{
    const Result<int> saved = Db::inTransaction(db, [&]() -> Result<int> {
        if (const Status done = insert(7); !done)
            return done.problem();
        return 7;
    });
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
    EXPECT_EQ(*saved, 7);
    EXPECT_EQ(rows(), 1);
}

TEST_F(UnitOfWork, ARefusalLeavesNothingWrittenAndKeepsItsCase)
{
    const Status refused = Db::inTransaction(db, [&]() -> Status {
        // The row goes in before the refusal, so the count of 0 below comes from the rollback and
        // not from an insert that never ran.
        insert(1);
        return Status::refused(Why::CodeTaken, u"代码已经存在"_s);
    });
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.kind(), Failure::Refused);
    EXPECT_TRUE(refused.is(Why::CodeTaken));
    EXPECT_EQ(refused.error(), u"代码已经存在"_s);
    EXPECT_EQ(rows(), 0);
}

TEST_F(UnitOfWork, AFailedStatementRollsBackTheEarlierOnes)
{
    const Status failed = Db::inTransaction(db, [&]() -> Status {
        insert(1);
        return insert(1); // the same key again
    });
    EXPECT_EQ(failed.kind(), Failure::Error);
    EXPECT_FALSE(failed.error().isEmpty());
    // SQLite by itself undoes only the second INSERT; the first row disappears through the
    // ROLLBACK, hence 0 and not 1.
    EXPECT_EQ(rows(), 0);
}

TEST_F(UnitOfWork, ACancelLeavesNothingWritten)
{
    const Result<int> cancelled = Db::inTransaction(db, [&]() -> Result<int> {
        insert(1);
        // A cancelled result tests false like an error, so inTransaction returns it before it
        // reaches the commit.
        return Result<int>::cancelled();
    });
    EXPECT_TRUE(cancelled.wasCancelled());
    EXPECT_EQ(rows(), 0);
}

TEST_F(UnitOfWork, AnExceptionRollsBack)
{
    // inTransaction catches nothing: the Transaction's destructor rolls back while the exception
    // passes through to the caller.
    EXPECT_THROW(Db::inTransaction(db,
                                   [&]() -> Status {
                                       insert(1);
                                       throw std::runtime_error("stop");
                                   }),
                 std::runtime_error);
    EXPECT_EQ(rows(), 0);
    // SQLite refuses a BEGIN inside an open transaction, so this success shows that the one before
    // has ended.
    EXPECT_TRUE(Db::inTransaction(db, [&] { return insert(2); })) << "no transaction was left open";
}

TEST_F(UnitOfWork, WorkDoesNotRunWhenTheTransactionCannotBegin)
{
    // Transactions do not nest in SQLite, so this open one makes the BEGIN IMMEDIATE of
    // inTransaction fail.
    ASSERT_TRUE(Db::execute(db, u"BEGIN"_s));
    bool ran = false;
    const Status outcome = Db::inTransaction(db, [&] {
        ran = true;
        return Status();
    });
    EXPECT_FALSE(ran);
    EXPECT_EQ(outcome.kind(), Failure::Error);
    EXPECT_FALSE(outcome.error().isEmpty());
    // The inner transaction never became active and so rolled nothing back; the one opened by hand
    // is ended here.
    Db::execute(db, u"ROLLBACK"_s);
}

TEST_F(UnitOfWork, AFailedCommitIsAFailureAndLeavesNothingWritten)
{
    // A deferred foreign key is checked only at COMMIT.
    ASSERT_TRUE(Db::execute(db, u"PRAGMA foreign_keys = ON"_s));
    ASSERT_TRUE(Db::execute(db,
                            u"CREATE TABLE tblEntry (fitemid INTEGER REFERENCES tblItem(fitemid) "
                            u"DEFERRABLE INITIALLY DEFERRED)"_s));
    // No item 99 exists, yet the INSERT itself succeeds, so the work returns success and the error
    // comes from the commit alone.
    const Status outcome = Db::inTransaction(db, [&] { return Db::execute(db, u"INSERT INTO tblEntry VALUES (99)"_s); });
    EXPECT_EQ(outcome.kind(), Failure::Error);
    EXPECT_TRUE(outcome.error().contains(u"FOREIGN KEY"_s, Qt::CaseInsensitive)) << qPrintable(outcome.error());
    EXPECT_EQ(Db::scalar(db, u"SELECT count(*) FROM tblEntry"_s)->toInt(), 0);
}

// On a connection's statements (BEGIN, COMMIT and ROLLBACK kept prepared) a transaction does the same,
// one after another: what is committed stays, what goes out of scope uncommitted is rolled back, and a
// COMMIT that fails leaves nothing written and the connection ready for the next one.
TEST_F(UnitOfWork, OnPreparedStatementsEachTransactionCommitsOrRollsBackAlike)
{
    Db::Statements statements(db);
    {
        Db::Transaction transaction(statements);
        ASSERT_TRUE(transaction.isActive()) << qPrintable(transaction.error());
        ASSERT_TRUE(statements.execute(u"INSERT INTO tblItem VALUES (1, 'x')"_s));
        ASSERT_TRUE(transaction.commit());
    }
    {
        // No commit() here: leaving the scope rolls row 2 back.
        Db::Transaction transaction(statements);
        ASSERT_TRUE(transaction.isActive()) << qPrintable(transaction.error());
        ASSERT_TRUE(statements.execute(u"INSERT INTO tblItem VALUES (2, 'x')"_s));
    }
    EXPECT_EQ(rows(), 1) << "left uncommitted";

    ASSERT_TRUE(Db::execute(db, u"PRAGMA foreign_keys = ON"_s));
    ASSERT_TRUE(Db::execute(db,
                            u"CREATE TABLE tblEntry (fitemid INTEGER REFERENCES tblItem(fitemid) "
                            u"DEFERRABLE INITIALLY DEFERRED)"_s));
    {
        Db::Transaction transaction(statements);
        ASSERT_TRUE(transaction.isActive()) << qPrintable(transaction.error());
        ASSERT_TRUE(statements.execute(u"INSERT INTO tblEntry VALUES (99)"_s));
        // Row 3 breaks no constraint of its own; it must vanish because the whole transaction
        // fails.
        ASSERT_TRUE(statements.execute(u"INSERT INTO tblItem VALUES (3, 'x')"_s));
        const Status committed = transaction.commit();
        EXPECT_EQ(committed.kind(), Failure::Error);
        EXPECT_TRUE(committed.error().contains(u"FOREIGN KEY"_s, Qt::CaseInsensitive)) << qPrintable(committed.error());
    }
    EXPECT_EQ(rows(), 1) << "a failed commit";
    Db::Transaction next(statements);
    ASSERT_TRUE(next.isActive()) << qPrintable(next.error());
    ASSERT_TRUE(statements.execute(u"INSERT INTO tblItem VALUES (4, 'x')"_s));
    ASSERT_TRUE(next.commit());
    // Rows 1 and 4.
    EXPECT_EQ(rows(), 2);
}
