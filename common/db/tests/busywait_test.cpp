// A statement that finds the account set locked by another connection waits for it, telling the
// busy-wait sign on the application's thread, and fails as busy when the other keeps the lock.

#include "common/db/busywait.h"
#include "common/db/connection.h"
#include "common/db/query.h"
#include "common/db/sqlitestatement.h"
#include "common/db/transaction.h"
#include "testsupport/qtwarnings.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <stdexcept>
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
        Db::closeConnection(u"busy-other"_s);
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

namespace {

// Runs a statement and returns why it failed, empty when it ran.
using Statement = std::function<QString()>;

template<typename Outcome> QString failureOf(const Outcome &result)
{
    return result.ok() ? QString() : result.error();
}

QString failureOf(const QSqlQuery &query, bool ran)
{
    return ran ? QString() : query.lastError().text();
}

// Steps a statement of ours to its end.
QString failureOfSteps(Db::SqliteStatement &statement)
{
    statement.reset();
    int stepped = SQLITE_ROW;
    while ((stepped = statement.step()) == SQLITE_ROW) { }
    return stepped == SQLITE_DONE ? QString() : statement.failure().error();
}

// A write lock on the set that another connection, on a thread of its own as another program would,
// takes at once and lets go of after `hold`.
class LockHeldElsewhere
{
public:
    LockHeldElsewhere(const QString &path, std::chrono::milliseconds hold)
    {
        std::promise<bool> taken;
        std::future<bool> held = taken.get_future();
        m_thread = std::thread([file = path.toUtf8(), hold, &taken] {
            sqlite3 *handle = nullptr;
            const bool began = sqlite3_open_v2(file.constData(), &handle, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
                && sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
            taken.set_value(began);
            if (began) {
                std::this_thread::sleep_for(hold);
                sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
            }
            sqlite3_close(handle);
        });
        m_held = held.get();
    }
    ~LockHeldElsewhere() { m_thread.join(); }
    LockHeldElsewhere(const LockHeldElsewhere &) = delete;
    LockHeldElsewhere &operator=(const LockHeldElsewhere &) = delete;

    bool held() const { return m_held; }

private:
    std::thread m_thread;
    bool m_held = false;
};

} // namespace

// Inside the sign no statement runs, whatever way it is run and whenever it was prepared, on the waiting
// connection or another: each is refused, and logged as critical (which fails the test that runs it, see
// below). The save that waits is left as it was: it goes on once the other program lets go, at 1.5 s of a
// wait of 5 s. Once the sign is done, the same statements run again.
TEST_F(BusyWaitTest, NoStatementRunsInsideTheSign)
{
    m_holder.reset(); // held on another thread instead, which lets go during the wait
    Db::setBusyTimeout(5000);
    const Result<QSqlDatabase> waiter = Db::openAccountSet(m_path, u"busy-waiter"_s);
    const Result<QSqlDatabase> other = Db::openAccountSet(m_path, u"busy-other"_s);
    ASSERT_TRUE(waiter.ok() && other.ok());
    ASSERT_TRUE(Db::execute(*waiter, u"INSERT INTO tblItem (fitemid) VALUES (1), (2), (3)"_s).ok());
    const QString count = u"SELECT count(*) FROM tblItem"_s;
    // Prepared before the wait: ours and Qt's, on the waiting connection and on another.
    Db::SqliteStatement oursWaiting(*waiter);
    Db::SqliteStatement oursOther(*other);
    ASSERT_TRUE(oursWaiting.prepare(count).ok() && oursOther.prepare(count).ok());
    QSqlQuery qtWaiting(*waiter);
    QSqlQuery qtOther(*other);
    ASSERT_TRUE(qtWaiting.prepare(count) && qtOther.prepare(count));
    QSqlQuery preparedWrite(*other);
    ASSERT_TRUE(preparedWrite.prepare(u"INSERT INTO tblItem DEFAULT VALUES"_s));
    // Started before the wait and standing on its first row.
    QSqlQuery running(*other);
    ASSERT_TRUE(running.exec(u"SELECT fitemid FROM tblItem ORDER BY fitemid"_s) && running.next());

    struct Case
    {
        const char *name;
        Statement run;
        QString refusal; // a part of the error inside the sign
    };
    const Case cases[] = {
        {"a query of the statement helpers", [&] { return failureOf(Db::scalar(*waiter, count)); }, u"statement refused"_s},
        {"a statement of the helpers on another connection", [&] { return failureOf(Db::execute(*other, count)); },
         u"statement refused"_s},
        {"a statement run once", [&] { return failureOf(Db::executeOnce(*other, "SELECT 1")); }, u"statement refused"_s},
        {"a statement of ours prepared now",
         [&] {
             Db::SqliteStatement now(*other);
             return failureOf(now.prepare(count));
         },
         u"statement refused"_s},
        {"a statement of ours prepared before, on the waiting connection", [&] { return failureOfSteps(oursWaiting); },
         u"statement refused"_s},
        {"a statement of ours prepared before, on another connection", [&] { return failureOfSteps(oursOther); },
         u"statement refused"_s},
        {"a statement of ours run with values", [&] { return failureOf(oursOther.run({})); }, u"statement refused"_s},
        {"a query of Qt's own",
         [&] {
             QSqlQuery query(*other);
             return failureOf(query, query.exec(count));
         },
         u"not authorized"_s},
        {"a query of Qt's own prepared before, on the waiting connection", [&] { return failureOf(qtWaiting, qtWaiting.exec()); },
         u"not authorized"_s},
        {"a query of Qt's own prepared before, on another connection", [&] { return failureOf(qtOther, qtOther.exec()); },
         u"not authorized"_s},
        {"a write of Qt's own prepared before", [&] { return failureOf(preparedWrite, preparedWrite.exec()); },
         u"not authorized"_s},
        {"a query of Qt's own that was running", [&] { return failureOf(running, running.next()); }, u"interrupted"_s},
    };
    QList<QString> inside;
    Db::setBusyWaitSign([&](Db::BusyWait moment) {
        m_told.append(moment);
        if (inside.isEmpty()) {
            for (const Case &c : cases)
                inside.append(c.run());
        }
    });
    const Testing::QtWarnings log;
    {
        const LockHeldElsewhere lock(m_path, std::chrono::milliseconds(1500));
        ASSERT_TRUE(lock.held());
        const Status saved = Db::inTransaction(
            *waiter, [&] { return Db::execute(*waiter, u"INSERT INTO tblItem (fitemid) VALUES (4)"_s); });
        EXPECT_TRUE(saved.ok()) << qPrintable(saved.error());
    }
    EXPECT_FALSE(m_told.isEmpty()) << "the save waited";
    ASSERT_EQ(inside.size(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < inside.size(); ++i)
        EXPECT_TRUE(inside.at(i).contains(cases[i].refusal)) << cases[i].name << ": " << qPrintable(inside.at(i));
    for (const QString &logged :
         {u"a statement was run inside the busy-wait sign"_s, u"a statement was prepared or started inside the busy-wait sign"_s,
          u"a statement was stepped inside the busy-wait sign"_s})
        EXPECT_TRUE(log.contain(logged)) << qPrintable(logged);

    // Outside the sign the same statements run; the save's row is written.
    Db::setBusyWaitSign({});
    for (const Case &c : cases) {
        if (std::string_view(c.name) != "a query of Qt's own that was running")
            EXPECT_EQ(c.run(), QString()) << c.name;
    }
    const Result<QVariant> saved = Db::scalar(*waiter, u"SELECT count(*) FROM tblItem WHERE fitemid = 4"_s);
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(saved->toInt(), 1);
}

// Every kind of connection the program opens goes through the one opening and is guarded inside the
// sign: a statement of Qt's own on it is refused there and logged, and runs once the sign is done.
TEST_F(BusyWaitTest, EveryKindOfConnectionTheProgramOpensRefusesAStatementInsideTheSign)
{
    const Result<QSqlDatabase> waiter = Db::openAccountSet(m_path, u"busy-waiter"_s);
    ASSERT_TRUE(waiter.ok());
    const auto opened = [](const Result<QSqlDatabase> &db) { return db ? *db : QSqlDatabase(); };
    const struct
    {
        const char *kind;
        std::function<QSqlDatabase()> open;
    } kinds[] = {
        {"an account set", [&] { return opened(Db::openAccountSet(m_path, u"busy-other"_s)); }},
        {"a database file to read",
         [&] { return opened(Db::openDatabaseFile(m_path, u"busy-other"_s, Db::FileAccess::ReadOnly)); }},
        {"a database file to write",
         [&] { return opened(Db::openDatabaseFile(m_path, u"busy-other"_s, Db::FileAccess::ReadWrite)); }},
        {"a new file", [&] { return Db::openConnection(u"busy-other"_s, m_dir.filePath(u"new.kx"_s), Db::busyTimeout()); }},
        {"a database in memory", [] { return Db::openConnection(u"busy-other"_s, u":memory:"_s, Db::busyTimeout()); }},
        {"an existing file by its name, with a wait of its own",
         [&] { return Db::openConnection(u"busy-other"_s, Db::existingFileName(m_path, Db::FileAccess::ReadWrite), 2000); }},
    };
    const auto refusedInside = [&](const QSqlDatabase &other) {
        std::optional<QString> inside;
        Db::setBusyWaitSign([&](Db::BusyWait) {
            if (inside)
                return;
            QSqlQuery query(other);
            inside = failureOf(query, query.exec(u"SELECT 1"_s));
        });
        const Testing::QtWarnings log;
        EXPECT_FALSE(Db::Transaction(*waiter).isActive());
        Db::setBusyWaitSign({});
        ASSERT_TRUE(inside.has_value()) << "the sign ran";
        EXPECT_TRUE(inside->contains(u"not authorized"_s)) << qPrintable(*inside);
        EXPECT_TRUE(log.contain(u"a statement was prepared or started inside the busy-wait sign"_s));
    };
    for (const auto &c : kinds) {
        SCOPED_TRACE(c.kind);
        {
            const QSqlDatabase other = c.open();
            ASSERT_TRUE(other.isOpen());
            refusedInside(other);
            QSqlQuery after(other);
            EXPECT_TRUE(after.exec(u"SELECT 1"_s)) << qPrintable(after.lastError().text());
        }
        Db::closeConnection(u"busy-other"_s);
    }
    EXPECT_TRUE(QFileInfo::exists(m_dir.filePath(u"new.kx"_s))) << "the new file was made";
}

// A progress handler that the connection's owner set through setProgressHandler (as the period work does,
// to keep its window painted) is lent to the guard while the sign runs, and given back after it.
TEST_F(BusyWaitTest, AProgressHandlerOfTheOwnerIsGivenBackAfterTheSign)
{
    const Result<QSqlDatabase> waiter = Db::openAccountSet(m_path, u"busy-waiter"_s);
    ASSERT_TRUE(waiter.ok());
    int ticks = 0;
    Db::setProgressHandler(
        Db::sqliteHandle(*waiter), 1,
        [](void *count) {
            ++*static_cast<int *>(count);
            return 0;
        },
        &ticks);
    EXPECT_FALSE(Db::Transaction(*waiter).isActive());
    EXPECT_FALSE(m_told.isEmpty()) << "the sign ran";
    ticks = 0;
    EXPECT_TRUE(Db::scalar(*waiter, u"SELECT count(*) FROM tblItem"_s).ok());
    EXPECT_GT(ticks, 0) << "the owner's handler was given back";
    Db::setProgressHandler(Db::sqliteHandle(*waiter), 0, nullptr, nullptr);
}

// A statement refused inside the sign fails the test that ran it, even where the test does not look.
TEST_F(BusyWaitTest, AStatementInsideTheSignFailsTheTest)
{
    const Result<QSqlDatabase> waiter = Db::openAccountSet(m_path, u"busy-waiter"_s);
    ASSERT_TRUE(waiter.ok());
    Db::setBusyWaitSign([&](Db::BusyWait moment) {
        if (moment == Db::BusyWait::Begins)
            (void)Db::scalar(*waiter, u"SELECT 1"_s);
    });
    const auto save = [&] { EXPECT_FALSE(Db::Transaction(*waiter).isActive()); };
    EXPECT_NONFATAL_FAILURE(save(), "inside a wait for a lock");
}

// A sign that throws is caught inside the wait (nothing thrown passes through SQLite) and logged;
// the wait goes on, telling the sign again, and the thread is out of the sign afterwards.
TEST_F(BusyWaitTest, ASignThatThrowsLeavesTheWaitAsItWas)
{
    Db::setBusyTimeout(1000);
    const Result<QSqlDatabase> waiter = Db::openAccountSet(m_path, u"busy-waiter"_s);
    ASSERT_TRUE(waiter.ok());
    int told = 0;
    Db::setBusyWaitSign([&](Db::BusyWait) {
        ++told;
        throw std::runtime_error("the sign failed");
    });
    const Testing::QtWarnings log;
    std::optional<Db::Transaction> save;
    EXPECT_NO_THROW(save.emplace(*waiter));
    ASSERT_TRUE(save.has_value());
    EXPECT_FALSE(save->isActive());
    EXPECT_TRUE(save->error().contains(u"locked"_s)) << qPrintable(save->error());
    EXPECT_GE(told, 2) << "the wait went on after the sign threw";
    EXPECT_TRUE(log.contain(u"the sign failed"_s));
    EXPECT_FALSE(Db::insideBusyWaitSign());
    EXPECT_TRUE(Db::scalar(*waiter, u"SELECT count(*) FROM tblItem"_s).ok());
}
