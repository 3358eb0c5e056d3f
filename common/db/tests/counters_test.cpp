#include "common/db/counters.h"
#include "common/db/transaction.h"
#include "testsupport/accountsetfixture.h"

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

using Counters = Testing::AccountSetTest;

TEST_F(Counters, AMissingCounterStartsAtOneAndUsersAtTwo)
{
    const std::pair<QString, int> cases[] = {{Db::CounterBills, 1}, {Db::CounterItems, 1}, {Db::CounterUsers, 2}};
    for (const auto &[key, first] : cases) {
        const Result<qint64> id = Db::nextId(m_db, key);
        ASSERT_TRUE(id.ok()) << qPrintable(id.error());
        EXPECT_EQ(*id, first) << qPrintable(key);
        EXPECT_EQ(value(u"SELECT fmaxnum FROM tblMaxNum WHERE ftablename = ?"_s, {key}).toInt(), first);
    }
}

TEST_F(Counters, AnExistingCounterGoesUpByOneEachTime)
{
    exec(u"INSERT INTO tblMaxNum (ftablename, fmaxnum) VALUES ('ICStockBill', 41)"_s);
    EXPECT_EQ(*Db::nextId(m_db, Db::CounterBills), 42);
    EXPECT_EQ(*Db::nextId(m_db, u"icstockbill"_s), 43) << "keys compare without regard to case";
    EXPECT_EQ(value(u"SELECT fmaxnum FROM tblMaxNum WHERE ftablename = 'ICStockBill'"_s).toInt(), 43);
    EXPECT_EQ(value(u"SELECT count(*) FROM tblMaxNum"_s).toInt(), 1);
}

// Ids taken in memory inside one transaction: they go on from the stored counter (or from where
// nextId would start a missing one), a row set back gives its ids back, and the counter is written
// at the end, only where ids were taken.
TEST_F(Counters, IdsTakenInMemoryFollowTheCounterAndAreStoredAtTheEnd)
{
    exec(u"INSERT INTO tblMaxNum (ftablename, fmaxnum) VALUES ('ICStockBill', 41)"_s);
    struct Case
    {
        QString key;
        int taken;       // ids taken, then one more given back
        int first;       // the first id handed out
        QVariant stored; // the counter afterwards; invalid: no row
    };
    const QList<Case> cases{
        {u"icstockbill"_s, 2, 42, 43},
        {Db::CounterItems, 1, 1, 1},
        {Db::CounterUsers, 3, 2, 4},
        {Db::CounterListEntries, 0, 1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.key));
        Db::Statements statements(m_db);
        Db::Transaction transaction(m_db);
        Db::CounterIds ids(statements, c.key);
        ASSERT_TRUE(ids.read().ok());
        QList<qint64> handedOut;
        for (int k = 0; k < c.taken; ++k)
            handedOut.append(*ids.take());
        const qint64 last = ids.last();
        ASSERT_TRUE(ids.take().ok());
        ids.setBack(last);
        ASSERT_TRUE(ids.store().ok());
        ASSERT_TRUE(transaction.commit().ok());
        QList<qint64> expected;
        for (int k = 0; k < c.taken; ++k)
            expected.append(c.first + k);
        EXPECT_EQ(handedOut, expected);
        EXPECT_EQ(value(u"SELECT fmaxnum FROM tblMaxNum WHERE ftablename = ?"_s, {c.key}), c.stored);
    }
    EXPECT_EQ(value(u"SELECT ftablename FROM tblMaxNum WHERE fmaxnum = 43"_s).toString(), u"ICStockBill"_s)
        << "a counter keeps the spelling of its key";
}

// The last whole number SQLite stores, written out, and the messages of a counter at its end.
constexpr qint64 Last = 9223372036854775807;

struct EndCase
{
    QString key;
    QString message;
};

const QList<EndCase> EndCases{
    {u"ICStockBill"_s, u"内码已用到最大值 9223372036854775807，不能再增加新的单据!"_s},
    {u"tblItem"_s, u"内码已用到最大值 9223372036854775807，不能再增加新的基础资料!"_s},
    {u"tblSubType"_s, u"内码已用到最大值 9223372036854775807，不能再增加新的代码!"_s},
    {u"tblUser"_s, u"内码已用到最大值 9223372036854775807，不能再增加新的用户!"_s},
};

// Ids beyond 32 bits come back whole, up to the last one; past it the counter refuses in words and
// keeps its last id as an integer (never a REAL that would read back far below the ids in use).
TEST_F(Counters, ACounterRunsToTheLastIdAndThenRefusesInWords)
{
    for (const EndCase &c : EndCases) {
        SCOPED_TRACE(qPrintable(c.key));
        exec(u"DELETE FROM tblMaxNum"_s);
        exec(u"INSERT INTO tblMaxNum (ftablename, fmaxnum) VALUES (?, 2147483647)"_s, {c.key});
        EXPECT_EQ(*Db::nextId(m_db, c.key), Q_INT64_C(2147483648));
        exec(u"UPDATE tblMaxNum SET fmaxnum = 9223372036854775805"_s);
        EXPECT_EQ(*Db::nextId(m_db, c.key), Last - 1);
        EXPECT_EQ(*Db::nextId(m_db, c.key), Last);
        for (int again = 0; again < 2; ++again) {
            const Result<qint64> refused = Db::nextId(m_db, c.key);
            ASSERT_FALSE(refused.ok());
            EXPECT_EQ(refused.kind(), Failure::Refused);
            EXPECT_EQ(refused.error(), c.message);
        }
        EXPECT_EQ(value(u"SELECT typeof(fmaxnum) || ' ' || fmaxnum FROM tblMaxNum"_s).toString(),
                  u"integer 9223372036854775807"_s);
    }
}

// A counter that an earlier program let run past the last id holds a REAL: it is at its end too.
TEST_F(Counters, ACounterStoredPastTheLastIdIsAtItsEnd)
{
    exec(u"INSERT INTO tblMaxNum (ftablename, fmaxnum) VALUES ('ICStockBill', 9223372036854775807.0 * 2)"_s);
    EXPECT_EQ(Db::nextId(m_db, Db::CounterBills).error(), Db::counterAtEndMessage(Db::CounterBills));
    Db::Statements statements(m_db);
    Db::CounterIds ids(statements, Db::CounterBills);
    ASSERT_TRUE(ids.read().ok());
    EXPECT_EQ(ids.take().error(), Db::counterAtEndMessage(Db::CounterBills));
}

// Ids taken in memory follow the same end, and the last one is stored whole.
TEST_F(Counters, IdsTakenInMemoryStopAtTheLastId)
{
    for (const EndCase &c : EndCases) {
        SCOPED_TRACE(qPrintable(c.key));
        exec(u"DELETE FROM tblMaxNum"_s);
        exec(u"INSERT INTO tblMaxNum (ftablename, fmaxnum) VALUES (?, 9223372036854775806)"_s, {c.key});
        Db::Statements statements(m_db);
        Db::Transaction transaction(m_db);
        Db::CounterIds ids(statements, c.key);
        ASSERT_TRUE(ids.read().ok());
        EXPECT_EQ(*ids.take(), Last);
        const Result<qint64> refused = ids.take();
        EXPECT_EQ(refused.kind(), Failure::Refused);
        EXPECT_EQ(refused.error(), c.message);
        EXPECT_EQ(ids.last(), Last);
        ASSERT_TRUE(ids.store().ok());
        ASSERT_TRUE(transaction.commit().ok());
        EXPECT_EQ(value(u"SELECT fmaxnum FROM tblMaxNum"_s).toLongLong(), Last);
    }
}

} // namespace
