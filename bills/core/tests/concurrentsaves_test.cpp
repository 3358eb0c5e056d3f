// Saves beside other writers: the negative-stock list is read while no write lock is held, a 继续
// writes the save again as things are then, and a change saved from a stale reading of a bill is
// refused. "Another program" is a second process (bill_other_saver, told "<type> <item> <warehouse>
// <qty> <amount>" for each bill it saves) or a second connection.

#include "basicdata/core/itemclass.h"
#include "basicdata/core/recordmaintenance.h"
#include "bills/core/billengine.h"
#include "bills/core/billmessages.h"
#include "bills/core/tests/billfixtures.h"
#include "common/db/connection.h"
#include "common/stock/tests/stockcheck.h"
#include "testsupport/otherprocess.h"

#include <memory>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

using Testing::Issue;
using Testing::MainWarehouse;
using Testing::Receipt;

// Another program in this process: a connection of its own with its own engine.
class OtherConnection
{
public:
    explicit OtherConnection(const QString &path)
    {
        const Result<QSqlDatabase> db = Db::openAccountSet(path, Name);
        EXPECT_TRUE(db.ok()) << qPrintable(db.error());
        if (db) {
            m_db = *db;
            m_engine = std::make_unique<Bills::BillEngine>(*db);
        }
    }
    ~OtherConnection()
    {
        m_engine.reset();
        Db::closeConnection(Name);
    }
    Result<Bills::SavedBill> save(int type, int item, double qty, double amount)
    {
        return m_engine->insertBill(Testing::billDraft(type, MainWarehouse, 0, {{item, qty, amount}}), Testing::saveOptions(),
                                    Testing::keepTheBill);
    }

    // The item deleted as the item list deletes it.
    Status deleteItem(qint64 item)
    {
        const Result<BasicData::ItemClass> items = BasicData::readItemClass(m_db, 3);
        return items ? BasicData::delDetail(m_db, *items, item) : items.status();
    }

private:
    inline static const QString Name = QStringLiteral("other-connection");
    QSqlDatabase m_db;
    std::unique_ptr<Bills::BillEngine> m_engine;
};

// Stock in the main warehouse: 3 of item 7, 9 of item 8.
class SavesBesideOthers : public Testing::EngineTest
{
protected:
    void SetUp() override
    {
        Testing::EngineTest::SetUp();
        exec(u"INSERT INTO icitem (fitemid, fnumber, fname, funit) VALUES (7, '01.007', '螺纹钢', '吨'), (8, '01.008', '水泥', "
             u"'袋'), "
             "(9, '01.009', '砂', '方')"_s);
        save(Testing::billDraft(Receipt, MainWarehouse, 0, {{7, 3, 30}, {8, 9, 9}}));
    }
    int bills() { return value(u"SELECT count(*) FROM icstockbill"_s).toInt(); }
    // An issue of `qty` of item 7 from the main warehouse; `answer` is the negative-stock handler.
    Result<Bills::SavedBill> issue(double qty, const Bills::NegativeStockHandler &answer)
    {
        return m_engine->insertBill(Testing::billDraft(Issue, MainWarehouse, 0, {{7, qty, qty * 10}}), Testing::saveOptions(),
                                    answer);
    }
};

TEST_F(SavesBesideOthers, WhileTheListIsOpenAnotherProgramSavesAReceiptAtOnce)
{
    Testing::OtherProcess other;
    ASSERT_EQ(other.start(QStringLiteral(DOVRAK_BILL_OTHER_SAVER), {m_path}), u"ready"_s);
    QString answer;
    int asked = 0;
    const Result<Bills::SavedBill> saved = issue(4, [&](const Bills::NegativeStockWarning &) {
        ++asked;
        answer = other.tell(u"1 9 200 5 50"_s);
        return true;
    });
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
    // Had the question been asked inside a write transaction, the other program would have waited for
    // the lock until its busy timeout and failed.
    EXPECT_TRUE(answer.startsWith(u"saved "_s)) << qPrintable(answer);
    EXPECT_EQ(asked, 1) << "the receipt changed nothing the list showed";
    EXPECT_EQ(bills(), 3);
    EXPECT_EQ(stock(7, MainWarehouse).first, -1.0);
    EXPECT_EQ(stock(9, MainWarehouse).first, 5.0);
}

TEST_F(SavesBesideOthers, AListThatChangedBeforeContinueIsAskedAgain)
{
    Testing::OtherProcess other;
    ASSERT_EQ(other.start(QStringLiteral(DOVRAK_BILL_OTHER_SAVER), {m_path}), u"ready"_s);
    QList<Bills::NegativeStockWarning> asked;
    QString answer;
    const Result<Bills::SavedBill> saved = issue(4, [&](const Bills::NegativeStockWarning &warning) {
        asked.append(warning);
        if (asked.size() == 1)
            answer = other.tell(u"3 7 200 1 10"_s); // another issue of one of the three left
        return true;
    });
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
    EXPECT_TRUE(answer.startsWith(u"saved "_s)) << qPrintable(answer);
    ASSERT_EQ(asked.size(), 2);
    ASSERT_EQ(asked.at(0).rows.size(), 1);
    EXPECT_EQ(asked.at(0).rows.first().stockBefore, 3.0);
    EXPECT_EQ(asked.at(0).rows.first().stockQty, -1.0);
    ASSERT_EQ(asked.at(1).rows.size(), 1);
    EXPECT_EQ(asked.at(1).rows.first().stockBefore, 2.0) << "the second list shows the stock as it is now";
    EXPECT_EQ(asked.at(1).rows.first().stockQty, -2.0);
    EXPECT_EQ(asked.at(1).rows.first().billQty, 4.0);
    EXPECT_EQ(bills(), 3);
    EXPECT_EQ(stock(7, MainWarehouse).first, -2.0);
}

TEST_F(SavesBesideOthers, ClosingTheSecondListLeavesWhatTheOtherProgramSavedAndNothingElse)
{
    Testing::OtherProcess other;
    ASSERT_EQ(other.start(QStringLiteral(DOVRAK_BILL_OTHER_SAVER), {m_path}), u"ready"_s);
    QString afterOther;
    int asked = 0;
    const Result<Bills::SavedBill> vetoed = issue(4, [&](const Bills::NegativeStockWarning &) {
        if (++asked == 1) {
            other.tell(u"3 7 200 1 10"_s);
            return true;
        }
        afterOther = snapshot();
        return false;
    });
    EXPECT_TRUE(vetoed.wasCancelled());
    EXPECT_EQ(Testing::refusalOf(vetoed), Bills::BillRefusal::NegativeStock);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(snapshot(), afterOther) << "the list was read with nothing of the save written";
    EXPECT_EQ(bills(), 2);
    EXPECT_EQ(stock(7, MainWarehouse).first, 2.0);
}

TEST_F(SavesBesideOthers, WhenNothingGoesBelowZeroAnyMoreContinueSavesWithoutAskingAgain)
{
    OtherConnection other(m_path);
    int asked = 0;
    const Result<Bills::SavedBill> saved = issue(4, [&](const Bills::NegativeStockWarning &) {
        ++asked;
        EXPECT_TRUE(other.save(Receipt, 7, 5, 50).ok());
        return true;
    });
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(stock(7, MainWarehouse).first, 4.0);
}

// A new item that another connection deletes while the negative-stock list of an issue naming it is
// open (the item has no history then: the first attempt was rolled back) is not saved on 继续: the
// issue done again finds it gone and is refused in words, and no line or stock row names it. Saved
// first, the bill keeps its item: the other connection's delete is refused.
TEST_F(SavesBesideOthers, AnItemDeletedOnAnotherConnectionIsNeverSavedAndOneSavedIsNotDeleted)
{
    exec(u"INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid, fisdetail) VALUES (10, '01.010', '新货品', 3, 1), "
         "(11, '01.011', '新货品', 3, 1)"_s);
    exec(u"INSERT INTO icitem (fitemid, fnumber, fname) VALUES (10, '01.010', '新货品'), (11, '01.011', '新货品')"_s);
    OtherConnection other(m_path);
    int asked = 0;
    const Result<Bills::SavedBill> refused = m_engine->insertBill(Testing::billDraft(Issue, MainWarehouse, 0, {{10, 2, 20}}),
                                                                  Testing::saveOptions(),
                                                                  [&](const Bills::NegativeStockWarning &) {
                                                                      ++asked;
                                                                      const Status deleted = other.deleteItem(10);
                                                                      EXPECT_TRUE(deleted.ok()) << qPrintable(deleted.error());
                                                                      return true;
                                                                  });
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Testing::refusalOf(refused), Bills::BillRefusal::RecordGone);
    EXPECT_EQ(refused.error(), u"第1行货品：该记录已经被删除，不能保存！"_s);
    EXPECT_EQ(bills(), 1);
    EXPECT_EQ(value(u"SELECT count(*) FROM icstockbillentry WHERE fitemid = 10"_s).toInt(), 0);
    EXPECT_EQ(value(u"SELECT count(*) FROM tblTimeStock WHERE fitemid = 10"_s).toInt(), 0);
    EXPECT_EQ(value(u"SELECT count(*) FROM icitem WHERE fitemid = 10"_s).toInt(), 0);

    ASSERT_TRUE(m_engine->insertBill(Testing::billDraft(Receipt, MainWarehouse, 0, {{11, 2, 20}}), Testing::saveOptions()).ok());
    const Status kept = other.deleteItem(11);
    EXPECT_TRUE(kept.wasRefused());
    EXPECT_EQ(kept.error(), BasicData::MsgRecordInUse);
    EXPECT_EQ(value(u"SELECT count(*) FROM icitem WHERE fitemid = 11"_s).toInt(), 1);
    EXPECT_TRUE(Testing::stockIsARebuild(m_db));
}

TEST_F(SavesBesideOthers, ContinueTakesTheIdAndNumberThatAreFreeThen)
{
    OtherConnection other(m_path);
    Result<Bills::SavedBill> others = Result<Bills::SavedBill>::cancelled();
    const Result<Bills::SavedBill> saved = issue(4, [&](const Bills::NegativeStockWarning &) {
        if (others.wasCancelled())
            others = other.save(Issue, 8, 1, 1);
        return true;
    });
    ASSERT_TRUE(others.ok()) << qPrintable(others.error());
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
    EXPECT_EQ(others->interId, 2) << "the first attempt's id was given back by its rollback";
    EXPECT_EQ(saved->interId, 3);
    EXPECT_EQ(others->serial, u"0001"_s);
    EXPECT_EQ(saved->serial, u"0002"_s);
    EXPECT_NE(saved->billNo, others->billNo);
    EXPECT_EQ(value(u"SELECT fbillno FROM icstockbill WHERE finterid = 3"_s).toString(), saved->billNo);
    EXPECT_EQ(value(u"SELECT count(DISTINCT fbillno) FROM icstockbill"_s).toInt(), 3);
}

TEST_F(SavesBesideOthers, AChangeAgreedToInTheListRaisesItsStampOnce)
{
    const Result<Bills::SavedBill> first = issue(2, Testing::keepTheBill);
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first->changeStamp, 0);
    Bills::BillDraft changed = Testing::billDraft(Issue, MainWarehouse, 0, {{7, 5, 50}});
    changed.billNo = first->billNo;
    changed.changeStamp = first->changeStamp;
    int asked = 0;
    const Result<Bills::SavedBill> saved = m_engine->updateBill(first->interId, changed, Testing::saveOptions(),
                                                                [&](const Bills::NegativeStockWarning &) { return ++asked > 0; });
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(saved->changeStamp, 1);
    EXPECT_EQ(value(u"SELECT fChangeStamp FROM icstockbill WHERE finterid = ?"_s, {first->interId}).toInt(), 1);
    EXPECT_EQ(stock(7, MainWarehouse).first, -2.0);
}

// Two readings of one bill, two saves: the second is refused and the first kept.
TEST_F(SavesBesideOthers, AChangeOfABillSavedSinceItWasReadIsRefusedAndNothingIsWritten)
{
    const Result<Bills::SavedBill> stored = m_engine->insertBill(Testing::billDraft(Receipt, MainWarehouse, 0, {{8, 1, 1}}),
                                                                 Testing::saveOptions());
    ASSERT_TRUE(stored.ok());
    const qint64 read = stored->changeStamp; // what both windows loaded

    Bills::BillDraft first = Testing::billDraft(Receipt, MainWarehouse, 0, {{8, 4, 4}});
    first.billNo = stored->billNo;
    first.changeStamp = read;
    const Result<Bills::SavedBill> firstSaved = m_engine->updateBill(stored->interId, first, Testing::saveOptions());
    ASSERT_TRUE(firstSaved.ok()) << qPrintable(firstSaved.error());
    EXPECT_EQ(firstSaved->changeStamp, read + 1);

    const QString before = snapshot();
    Bills::BillDraft second = Testing::billDraft(Receipt, MainWarehouse, 0, {{8, 6, 6}, {9, 1, 1}});
    second.billNo = stored->billNo;
    second.changeStamp = read;
    const Result<Bills::SavedBill> refused = m_engine->updateBill(stored->interId, second, Testing::saveOptions());
    EXPECT_EQ(Testing::refusalOf(refused), Bills::BillRefusal::ChangedMeanwhile);
    EXPECT_EQ(refused.error(), u"单据已经被其他用户修改，请重新打开！"_s);
    EXPECT_EQ(Bills::refusalIcon(refused.problem()), MessageIcon::Warning);
    EXPECT_EQ(snapshot(), before) << "the first save is kept whole, the stamp included";
    EXPECT_EQ(stock(8, MainWarehouse).first, 13.0);

    // Read again, the same change goes through.
    second.changeStamp = firstSaved->changeStamp;
    const Result<Bills::SavedBill> again = m_engine->updateBill(stored->interId, second, Testing::saveOptions());
    ASSERT_TRUE(again.ok()) << qPrintable(again.error());
    EXPECT_EQ(again->changeStamp, read + 2);
    EXPECT_EQ(stock(8, MainWarehouse).first, 15.0);
}

// A stale reading keeps meeting the state refusals first: they say more than "changed meanwhile".
TEST_F(SavesBesideOthers, StateChangesStillRefuseAStaleChange)
{
    const Result<Bills::SavedBill> stored = m_engine->insertBill(Testing::billDraft(Receipt, MainWarehouse, 0, {{8, 1, 1}}),
                                                                 Testing::saveOptions());
    ASSERT_TRUE(stored.ok());
    Bills::BillDraft change = Testing::billDraft(Receipt, MainWarehouse, 0, {{8, 2, 2}});
    change.billNo = stored->billNo;
    change.changeStamp = stored->changeStamp;
    ASSERT_TRUE(m_engine->checkBill({stored->interId}, 1).ok());
    EXPECT_EQ(m_engine->updateBill(stored->interId, change, Testing::saveOptions()).error(), Bills::MsgCheckedNoChange);
    ASSERT_TRUE(m_engine->unCheckBill({stored->interId}).ok());
    ASSERT_TRUE(m_engine->cancelBill({stored->interId}).ok());
    EXPECT_EQ(m_engine->updateBill(stored->interId, change, Testing::saveOptions()).error(), Bills::MsgCancelledNoChange);
    EXPECT_EQ(Testing::refusalOf(m_engine->deleteBill({stored->interId})), Bills::BillRefusal::WrongState);
    ASSERT_TRUE(m_engine->unCancelBill({stored->interId}).ok());
    ASSERT_TRUE(m_engine->deleteBill({stored->interId}).ok());
    EXPECT_EQ(m_engine->updateBill(stored->interId, change, Testing::saveOptions()).error(), Bills::MsgBillGone);
}

// Checking, unchecking, cancelling and restoring a bill each raise its stamp once: a reading made
// before any of them cannot save its figures back over the bill as it now stands.
TEST_F(SavesBesideOthers, EachStateChangeRaisesTheStampOnce)
{
    const Result<Bills::SavedBill> stored = m_engine->insertBill(Testing::billDraft(Receipt, MainWarehouse, 0, {{8, 1, 1}}),
                                                                 Testing::saveOptions());
    ASSERT_TRUE(stored.ok());
    const auto stamp = [&] {
        return value(u"SELECT fChangeStamp FROM icstockbill WHERE finterid = ?"_s, {stored->interId}).toInt();
    };
    ASSERT_EQ(stamp(), 0);
    ASSERT_TRUE(m_engine->checkBill({stored->interId}, 1).ok());
    EXPECT_EQ(stamp(), 1);
    ASSERT_TRUE(m_engine->unCheckBill({stored->interId}).ok());
    EXPECT_EQ(stamp(), 2);
    ASSERT_TRUE(m_engine->cancelBill({stored->interId}).ok());
    EXPECT_EQ(stamp(), 3);
    ASSERT_TRUE(m_engine->unCancelBill({stored->interId}).ok());
    EXPECT_EQ(stamp(), 4);

    const QString before = snapshot();
    Bills::BillDraft stale = Testing::billDraft(Receipt, MainWarehouse, 0, {{8, 2, 2}});
    stale.billNo = stored->billNo;
    stale.changeStamp = stored->changeStamp;
    EXPECT_EQ(Testing::refusalOf(m_engine->updateBill(stored->interId, stale, Testing::saveOptions())),
              Bills::BillRefusal::ChangedMeanwhile);
    EXPECT_EQ(snapshot(), before);
}

} // namespace
