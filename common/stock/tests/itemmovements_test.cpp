// The movement layer read item by item: the same movements as forEachMovement gives for a query, in
// the order of item, bill and line.

#include "common/stock/billmovements.h"
#include "common/stock/itemmovements.h"
#include "testsupport/accountsetfixture.h"

#include <QRandomGenerator>
#include <QStringList>

#include <tuple>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

// A year of bills of every stored type on items 1 to 12, a few cancelled or audited, some of them with
// a date and time, the bill ids with a gap.
class ItemOrderMovements : public Testing::AccountSetTest
{
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        QRandomGenerator random(7);
        for (int item = 1; item <= 12; ++item)
            exec(u"INSERT INTO icitem (fitemid, fnumber, fname) VALUES (?, ?, ?)"_s,
                 {item, QString::number(item).rightJustified(2, u'0'), item});
        for (int bill = 1; bill <= 160; ++bill) {
            const int id = bill < 80 ? bill : bill + 1000;
            const QDate date = QDate(2024, 1, 1).addDays(int(random.bounded(366)));
            exec(u"INSERT INTO icstockbill (finterid, ftrantype, fdate, fstockid1, fstockid2, fcancellation, fstatus) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                 {id, int(random.bounded(10)), QString(date.toString(Qt::ISODate) + (bill % 7 == 0 ? u" 10:30:00"_s : QString())),
                  100 + int(random.bounded(3)), 100 + int(random.bounded(3)), int(random.bounded(10) == 0),
                  int(random.bounded(2))});
            for (int entry = 1; entry <= 1 + int(random.bounded(4)); ++entry)
                exec(
                    u"INSERT INTO icstockbillentry (finterid, fentryid, forderid, fitemid, fqty, famount) VALUES (?, ?, ?, ?, ?, ?)"_s,
                    {id, entry, entry, 1 + int(random.bounded(12)), 1 + int(random.bounded(20)), 10 + int(random.bounded(500))});
        }
    }

    // Every movement as "item bill.line @stock type qty/amount date", in the order handed on.
    template<typename Read> QStringList movements(Read read, const Stock::MovementQuery &query)
    {
        QStringList list;
        const Status done = read(m_db, query, [&](const Stock::Movement &m) {
            list.append(
                u"%1 %2.%3 @%4 t%5 %6/%7 %8"_s
                    .arg(QString::number(m.itemId).rightJustified(2, u'0'), QString::number(m.billId).rightJustified(5, u'0'))
                    .arg(m.lineId)
                    .arg(m.stockId)
                    .arg(m.type)
                    .arg(m.qty)
                    .arg(m.amount)
                    .arg(m.date));
            return true;
        });
        EXPECT_TRUE(done.ok()) << qPrintable(done.error());
        return list;
    }
};

struct ItemOrderCase
{
    const char *name;
    std::function<void(Stock::MovementQuery &)> query;
};

class ItemOrderQueries : public ItemOrderMovements, public ::testing::WithParamInterface<ItemOrderCase>
{ };

TEST_P(ItemOrderQueries, GiveTheMovementsOfTheQueryInItemOrder)
{
    Stock::MovementQuery query;
    GetParam().query(query);
    QStringList byItem = movements(Stock::forEachMovementByItem, query);
    EXPECT_FALSE(byItem.isEmpty());
    // Item, bill and line lead each text, zero-padded: in item order they come sorted.
    for (qsizetype k = 1; k < byItem.size(); ++k)
        EXPECT_LE(byItem.at(k - 1).left(12), byItem.at(k).left(12)) << qPrintable(byItem.at(k));
    QStringList expected = movements(Stock::forEachMovement, query);
    byItem.sort();
    expected.sort();
    EXPECT_EQ(byItem, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Queries, ItemOrderQueries,
    ::testing::Values(ItemOrderCase{"every_item", [](Stock::MovementQuery &) {}},
                      ItemOrderCase{"chosen_items",
                                    [](Stock::MovementQuery &q) {
                                        q.items.ids = QList<qint64>{9, 2, 5, 2};
                                    }},
                      ItemOrderCase{"code_range",
                                    [](Stock::MovementQuery &q) {
                                        q.items.codes = {u"03"_s, u"06"_s};
                                    }},
                      ItemOrderCase{"dates_and_audited",
                                    [](Stock::MovementQuery &q) {
                                        q.from = QDate(2024, 3, 1);
                                        q.to = QDate(2024, 8, 31);
                                        q.checkedOnly = true;
                                    }},
                      ItemOrderCase{
                          "bill_condition",
                          [](Stock::MovementQuery &q) {
                              q.bills = Query::Condition(u"a.ftrantype IN (?, ?)"_s, {1, 3}, {}, Query::Condition::Form::Term);
                          }},
                      ItemOrderCase{"sided_types", [](Stock::MovementQuery &q) { q.sidedTypes = true; }}),
    [](const ::testing::TestParamInfo<ItemOrderCase> &info) { return std::string(info.param.name); });

TEST_F(ItemOrderMovements, StopsWhenAskedTo)
{
    int handed = 0;
    const Status done = Stock::forEachMovementByItem(m_db, {}, [&](const Stock::Movement &) { return ++handed < 3; });
    EXPECT_TRUE(done.ok());
    EXPECT_EQ(handed, 3);
}

} // namespace
