// Delete, lock and unlock of records and the delete of categories.

#include "basicdata/core/inusecheck.h"
#include "basicdata/core/recordmaintenance.h"
#include "basicdata/core/tests/basicdatatest.h"
#include "testsupport/storedtext.h"

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::BasicData;
using namespace Qt::StringLiterals;

namespace {

class Maintenance : public BasicData::Testing::BasicDataTest
{
protected:
    int rowsOf(int id, const ItemClass &itemClass) const
    {
        return value(u"SELECT count(*) FROM tblItem WHERE fitemid = ?"_s, {id}).toInt()
            + value(u"SELECT count(*) FROM \"%1\" WHERE fitemid = ?"_s.arg(itemClass.table), {id}).toInt();
    }
    int lockFlag(int id) const { return value(u"SELECT fislock FROM tblItem WHERE fitemid = ?"_s, {id}).toInt(); }

    // A new bill that refers to `id` in `column` of the header or, for "fitemid", of a line.
    void billWith(const QString &column, int id, int cancelled = 0)
    {
        const int bill = value(u"SELECT max(finterid) + 1 FROM icstockbill"_s).toInt();
        exec(u"INSERT INTO icstockbill (finterid, ftrantype, fcancellation) VALUES (?, 3, ?)"_s, {bill, cancelled});
        if (column == u"fitemid"_s)
            exec(u"INSERT INTO icstockbillentry (finterid, fentryid, fitemid) VALUES (?, 1, ?)"_s, {bill, id});
        else
            exec(u"UPDATE icstockbill SET \"%1\" = ? WHERE finterid = ?"_s.arg(column), {id, bill});
    }
};

TEST_F(Maintenance, ARecordThatAnyBillNamesCannotBeDeleted)
{
    // The fixed references count whatever the bill layouts mark: the layouts are emptied first.
    exec(u"DELETE FROM tblBillInfo"_s);
    exec(u"DELETE FROM tblBillInfoEntry"_s);
    const struct
    {
        int classId;
        const char16_t *column;
        int cancelled;
    } cases[] = {
        {3, u"fitemid", 1}, // a cancelled bill counts as well
        {4, u"fstockid1", 0}, {4, u"fstockid2", 0},  {2, u"fsupplyid", 0}, {1, u"fcustomerid", 0},
        {5, u"fdeptid", 0},   {8, u"fProjectId", 0}, {9, u"femperid", 0},
    };
    for (const auto &c : cases) {
        const QString column = QString::fromUtf16(c.column);
        SCOPED_TRACE(column.toStdString());
        const int id = addRecord(c.classId, 0, u"U" + column, u"在用" + column);
        billWith(column, id, c.cancelled);
        const auto refused = delDetail(db(), itemClass(c.classId), id);
        EXPECT_FALSE(refused.ok());
        EXPECT_EQ(refused.error(), MsgRecordInUse);
        EXPECT_EQ(rowsOf(id, itemClass(c.classId)), 2);
    }
}

TEST_F(Maintenance, AFieldTheLayoutMarksCountsToo)
{
    // A user-defined header field that holds staff.
    exec(u"ALTER TABLE icstockbill ADD COLUMN fCheckEmpId INTEGER DEFAULT 0"_s);
    exec(u"INSERT INTO tblBillInfo (ftypeid, findex, fcaption, fFieldName, fFieldType, fitemclassid) "
         "VALUES (3, 99, '验收人:', 'fCheckEmpId', 1, 9)"_s);
    const int staff = addRecord(9, 0, u"E99"_s, u"验收员"_s);
    billWith(u"fCheckEmpId"_s, staff);
    EXPECT_EQ(delDetail(db(), itemClass(9), staff).error(), MsgRecordInUse);

    // A layout field that is no column of the bill is an error, not a pass.
    exec(u"INSERT INTO tblBillInfo (ftypeid, findex, fcaption, fFieldName, fFieldType, fitemclassid) "
         "VALUES (3, 98, '坏字段:', 'fNoSuchColumn', 1, 9)"_s);
    const auto failed = delDetail(db(), itemClass(9), addRecord(9, 0, u"E98"_s, u"新职员"_s));
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(failed.kind(), Failure::Error);
}

// An item that has a history in stock is refused as one that a bill names is, and nothing of it is
// deleted: an opening row that holds something, a period row, a row of current stock. An opening row
// that holds nothing (货品初始数据 keeps one for a memo or a price) is no history, and goes with the item.
// A warehouse in which any balance row (opening data, period-opening or period-close, holding nothing
// or not) or row of current stock stands is refused alike: such a row would name a warehouse that no
// list, report or delete reaches any more.
TEST_F(Maintenance, AnItemOrWarehouseWithOpeningPeriodRowsOrStockCannotBeDeleted)
{
    const struct
    {
        const char *history;
        int classId;
        QString sql; // writes the history of the record bound; empty: none
        bool refused;
    } cases[] = {
        {"no history", 3, QString(), false},
        {"an opening row holding nothing", 3,
         u"INSERT INTO tblStockbal (fitemid, fqty, fprice, famount, fmemory) VALUES (?, 0, 5, 0, '待盘')"_s, false},
        {"an opening row of 5 × 10", 3, u"INSERT INTO tblStockbal (fitemid, fqty, fprice, famount) VALUES (?, 5, 10, 50)"_s,
         true},
        {"an opening row in a warehouse", 3,
         u"INSERT INTO tblStockbal (fstockid, fitemid, fqty, famount) VALUES (200, ?, 1, 0)"_s, true},
        {"an opening row of an amount alone", 3, u"INSERT INTO tblStockbal (fitemid, fqty, famount) VALUES (?, 0, 20)"_s, true},
        {"a period-close row holding nothing", 3,
         u"INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fstockid, fitemid, fqty, famount) "
         "VALUES (2024, 3, 2, 200, ?, 0, 0)"_s,
         true},
        {"a period-opening row", 3,
         u"INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fstockid, fitemid, fqty, famount) "
         "VALUES (2024, 3, 1, 200, ?, 5, 50)"_s,
         true},
        {"a row of current stock", 3, u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES (?, 200, 5, 50)"_s,
         true},
        {"a warehouse without rows", 4, QString(), false},
        {"a warehouse with an opening row", 4,
         u"INSERT INTO tblStockbal (fstockid, fitemid, fqty, fprice, famount) VALUES (?, 7, 5, 10, 50)"_s, true},
        {"a warehouse with an opening row holding nothing", 4,
         u"INSERT INTO tblStockbal (fstockid, fitemid, fqty, fprice, famount, fmemory) VALUES (?, 7, 0, 5, 0, '待盘')"_s, true},
        {"a warehouse with a period-close row", 4,
         u"INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fstockid, fitemid, fqty, famount) "
         "VALUES (2024, 3, 2, ?, 7, 0, 0)"_s,
         true},
        {"a warehouse with a row of current stock", 4,
         u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES (7, ?, 5, 50)"_s, true},
    };
    int code = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.history);
        const int record = addRecord(c.classId, 0, u"D%1"_s.arg(++code, 2, 10, QChar(u'0')),
                                     c.classId == 3 ? u"货品"_s : u"仓库"_s);
        ASSERT_NE(record, 0);
        if (!c.sql.isEmpty())
            exec(c.sql, {record});
        const QString column = c.classId == 3 ? u"fitemid"_s : u"fstockid"_s;
        const auto rows = [&]() -> QString {
            return Dovrak::Testing::rowsText(db(), u"SELECT * FROM tblStockbal WHERE %1 = ?"_s.arg(column), {record})
                + Dovrak::Testing::rowsText(db(), u"SELECT * FROM tblTimeStock WHERE %1 = ?"_s.arg(column), {record});
        };
        const QString history = rows();
        const auto deleted = delDetail(db(), itemClass(c.classId), record);
        if (c.refused) {
            EXPECT_TRUE(deleted.wasRefused());
            EXPECT_EQ(deleted.error(), MsgRecordInUse) << "in the words of a record that a bill names";
            EXPECT_EQ(rowsOf(record, itemClass(c.classId)), 2);
            EXPECT_EQ(rows(), history) << "nothing is deleted";
            continue;
        }
        ASSERT_TRUE(deleted.ok()) << deleted.error().toStdString();
        EXPECT_EQ(rowsOf(record, itemClass(c.classId)), 0);
        EXPECT_EQ(value(u"SELECT count(*) FROM tblStockbal WHERE %1 = ?"_s.arg(column), {record}).toInt(), 0)
            << "its opening row that held nothing went with it";
    }
}

TEST_F(Maintenance, ALockedRecordNamesItselfAndStays)
{
    const int item = addRecord(3, 0, u"L01"_s, u"禁用货品"_s);
    ASSERT_TRUE(lockDetail(db(), item).ok());
    const auto refused = delDetail(db(), itemClass(3), item);
    EXPECT_EQ(refused.error(), u"禁用货品已经禁用,不能删除!"_s);
    EXPECT_EQ(rowsOf(item, itemClass(3)), 2);
}

TEST_F(Maintenance, LockAndUnlockRefuseWhatIsAlreadySo)
{
    const int item = addRecord(3, 0, u"L02"_s, u"锁定测试"_s);
    const struct
    {
        bool lock;
        bool ok;
        QString message;
        int flag;
    } steps[] = {
        {false, false, MsgNotLocked, 0},
        {true, true, {}, 1},
        {true, false, MsgAlreadyLocked, 1},
        {false, true, {}, 0},
    };
    for (const auto &step : steps) {
        const auto outcome = step.lock ? lockDetail(db(), item) : unlockDetail(db(), item);
        EXPECT_EQ(outcome.ok(), step.ok);
        EXPECT_EQ(outcome.error(), step.message);
        EXPECT_EQ(lockFlag(item), step.flag);
    }
    // An empty flag can be unlocked as well as locked.
    exec(u"UPDATE tblItem SET fislock = NULL WHERE fitemid = ?"_s, {item});
    EXPECT_TRUE(unlockDetail(db(), item).ok());
    exec(u"UPDATE tblItem SET fislock = NULL WHERE fitemid = ?"_s, {item});
    EXPECT_TRUE(lockDetail(db(), item).ok());
    EXPECT_EQ(lockFlag(item), 1);
}

TEST_F(Maintenance, LockAndUnlockOfARecordThatIsGoneSayItIsGone)
{
    const int item = addRecord(3, 0, u"L03"_s, u"已删货品"_s);
    exec(u"DELETE FROM tblItem WHERE fitemid = ?"_s, {item});
    for (const bool lock : {true, false}) {
        const Status outcome = lock ? lockDetail(db(), item) : unlockDetail(db(), item);
        EXPECT_EQ(outcome.kind(), Failure::Refused) << lock;
        EXPECT_EQ(outcome.error(), MsgRecordMissing) << lock;
    }
    EXPECT_EQ(value(u"SELECT count(*) FROM tblItem WHERE fitemid = ?"_s, {item}).toInt(), 0);
}

TEST_F(Maintenance, OnlyAnEmptyCategoryIsDeleted)
{
    const int withCategory = addCategory(8, 0, u"K1"_s, u"有下级分类"_s);
    addCategory(8, withCategory, u"01"_s, u"下级"_s);
    const int withRecord = addCategory(8, 0, u"K2"_s, u"有项目"_s);
    addRecord(8, withRecord, u"001"_s, u"工程一"_s);
    const int empty = addCategory(8, 0, u"K3"_s, u"空分类"_s);

    EXPECT_EQ(deleteCategory(db(), 8, withCategory).error(), MsgCategoryHasChildren);
    EXPECT_EQ(deleteCategory(db(), 8, withRecord).error(), MsgCategoryHasChildren);
    EXPECT_TRUE(deleteCategory(db(), 8, empty).ok());
    EXPECT_EQ(value(u"SELECT count(*) FROM tblItem WHERE fitemid IN (?, ?, ?)"_s, {withCategory, withRecord, empty}).toInt(), 2);
}

} // namespace
