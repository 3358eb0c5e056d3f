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
        QList<int> handedOut;
        for (int k = 0; k < c.taken; ++k)
            handedOut.append(ids.take());
        const int last = ids.last();
        ids.take();
        ids.setBack(last);
        ASSERT_TRUE(ids.store().ok());
        ASSERT_TRUE(transaction.commit().ok());
        QList<int> expected;
        for (int k = 0; k < c.taken; ++k)
            expected.append(c.first + k);
        EXPECT_EQ(handedOut, expected);
        EXPECT_EQ(value(u"SELECT fmaxnum FROM tblMaxNum WHERE ftablename = ?"_s, {c.key}), c.stored);
    }
    EXPECT_EQ(value(u"SELECT ftablename FROM tblMaxNum WHERE fmaxnum = 43"_s).toString(), u"ICStockBill"_s)
        << "a counter keeps the spelling of its key";
}

} // namespace
