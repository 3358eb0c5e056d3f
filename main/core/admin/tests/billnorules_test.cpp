/*
 * Edits the loaded numbering rules in memory and saves the list back, to pin down what a save
 * writes, what it refuses and that a refused or failed one leaves the old rows. The helper load
 * goes through the code under test, while field reads tblMaxBillNo directly, so a fault in the
 * loader cannot hide one in the save. One test also draws a bill number from a saved rule.
 */
#include "main/core/admin/billnorules.h"

#include "bills/core/billnumber.h"
#include "testsupport/accountsetfixture.h"

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::Admin;
using namespace Qt::StringLiterals;

namespace {

class BillNoRulesTest : public Testing::AccountSetTest
{
protected:
    QList<BillNoRule> load()
    {
        Result<QList<BillNoRule>> rules = loadBillNoRules(m_db);
        EXPECT_TRUE(rules.ok()) << qPrintable(rules.error());
        return rules.ok() ? *rules : QList<BillNoRule>();
    }
    // The column is set in as text because an SQL placeholder can only stand for a value.
    QString field(const QString &column, int typeId)
    {
        return value(u"SELECT %1 FROM tblMaxBillNo WHERE ftypeid = ?"_s.arg(column), {typeId}).toString();
    }
};

} // namespace

TEST_F(BillNoRulesTest, ListsReceiptsIssuesAndStocktakesOnly)
{
    const QList<BillNoRule> rules = load();
    ASSERT_EQ(rules.size(), 3);
    EXPECT_EQ(rules[0].typeId, 1);
    EXPECT_EQ(rules[0].defaultBillName, u"采购入库单"_s);
    EXPECT_EQ(rules[0].pattern, u"RK年月序号"_s);
    EXPECT_EQ(rules[0].serialLength, 4);
    EXPECT_EQ(rules[1].typeId, 3);
    EXPECT_EQ(rules[2].typeId, 5);

    exec(u"DELETE FROM tblMaxBillNo WHERE ftypeid = 3"_s);
    const QList<BillNoRule> two = load();
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[1].typeId, 5);
}

TEST_F(BillNoRulesTest, SavesEveryRuleAndTheNextNumberFollowsThePattern)
{
    // Type 9 is not in the loaded list, so its pattern must come through the save unchanged.
    const QString transferBefore = field(u"fPreLetter"_s, 9);
    QList<BillNoRule> rules = load();
    rules[0].pattern = u"  IN-年月日-序号 "_s;
    rules[0].lastSerial = 41;
    rules[0].serialLength = 5;
    rules[0].billName = u" 材料入库单 "_s;
    rules[2].billName = u"盘点表"_s;
    ASSERT_TRUE(saveBillNoRules(m_db, rules).ok());

    EXPECT_EQ(field(u"fPreLetter"_s, 1), u"IN-年月日-序号"_s) << "the pattern is trimmed";
    EXPECT_EQ(field(u"fNewBillName"_s, 1), u" 材料入库单 "_s) << "the name is kept as typed";
    EXPECT_EQ(field(u"fbillno"_s, 1), u"41"_s);
    EXPECT_EQ(field(u"flength"_s, 1), u"5"_s);
    EXPECT_EQ(field(u"fNewBillName"_s, 5), u"盘点表"_s);
    EXPECT_EQ(field(u"fPreLetter"_s, 9), transferBefore);

    // The number is the last serial plus one, padded to the rule's length: 41 with length 5 gives
    // 00042, and 15 March 2024 fills 年月日 as 240315.
    const Result<Stock::BillNumber> next = Stock::getBillNo(m_db, 1, QDate(2024, 3, 15), false);
    ASSERT_TRUE(next.ok()) << qPrintable(next.error());
    EXPECT_EQ(next->billNo, u"IN-240315-00042"_s);
}

TEST_F(BillNoRulesTest, ABlankNameRefusesTheWholeSave)
{
    QList<BillNoRule> rules = load();
    // A valid change ahead of the blank name: a save that wrote each row before checking the next
    // would store this pattern.
    rules[0].pattern = u"X序号"_s;
    rules[1].billName = u"   "_s;
    EXPECT_EQ(firstUnnamedRule(rules), 1);
    EXPECT_EQ(saveBillNoRules(m_db, rules).error(), MsgEnterBillName);
    EXPECT_EQ(field(u"fPreLetter"_s, 1), u"RK年月序号"_s);
    rules[1].billName = u"领料单"_s;
    EXPECT_EQ(firstUnnamedRule(rules), -1);
}

TEST_F(BillNoRulesTest, NumbersOutOfRangeAreRefused)
{
    struct Case
    {
        qint64 lastSerial;
        int length;
        QString message;
    };
    const Case cases[] = {{-1, 4, MsgLastSerialOutOfRange},
                          {MaxLastSerial + 1, 4, MsgLastSerialOutOfRange},
                          {0, 0, MsgSerialLengthOutOfRange},
                          {0, 11, MsgSerialLengthOutOfRange}};
    for (const Case &c : cases) {
        QList<BillNoRule> rules = load();
        rules[2].lastSerial = c.lastSerial;
        rules[2].serialLength = c.length;
        EXPECT_EQ(saveBillNoRules(m_db, rules).error(), c.message) << c.lastSerial << ' ' << c.length;
    }
    QList<BillNoRule> other = load();
    other[0].typeId = 9;
    EXPECT_FALSE(saveBillNoRules(m_db, other).ok());
}

TEST_F(BillNoRulesTest, AFailingRowLeavesEveryRowAsItWas)
{
    // Type 5 comes last in the list, so the first two rules may already be written when the
    // trigger fires. RAISE(ABORT) undoes only the failing statement in SQLite; the earlier rows
    // need a rollback of the whole save.
    exec(u"CREATE TRIGGER refuse_stocktake BEFORE UPDATE ON tblMaxBillNo WHEN old.ftypeid = 5 "
         "BEGIN SELECT RAISE(ABORT, 'kaputt'); END"_s);
    QList<BillNoRule> rules = load();
    for (BillNoRule &rule : rules)
        rule.pattern = u"NEW序号"_s;
    const Status saved = saveBillNoRules(m_db, rules);
    EXPECT_FALSE(saved.ok());
    EXPECT_EQ(field(u"fPreLetter"_s, 1), u"RK年月序号"_s);
    EXPECT_EQ(field(u"fPreLetter"_s, 3), u"LL年月序号"_s);
}
