#include "common/db/counters.h"
#include "testsupport/accountsetfixture.h"

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

using Counters = Testing::AccountSetTest;

TEST_F(Counters, AMissingCounterStartsAtOneAndUsersAtTwo)
{
    const std::pair<QString, int> cases[] = {{Db::CounterBills, 1}, {Db::CounterItems, 1}, {Db::CounterUsers, 2}};
    for (const auto &[key, first] : cases) {
        const Result<int> id = Db::nextId(m_db, key);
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

} // namespace
