// The writers of stock records beside the bills, on the demonstration account set: 货品初始数据 and
// the item import change an item's opening rows by one rule, an opening row that holds nothing is no
// history, and an item with opening rows, period rows or stock is not deleted. After each write current
// stock is what a rebuild gives.

#include "main/core/admin/openingbalances.h"

#include "basicdata/core/itemunit.h"
#include "basicdata/core/recordmaintenance.h"
#include "basicdata/core/recordsave.h"
#include "basicdata/core/tests/basicdatatest.h"
#include "common/stock/stockrebuild.h"
#include "common/stock/tests/stockcheck.h"
#include "setup/core/basicdataimport.h"
#include "setup/core/basicdatasheet.h"
#include "setup/core/importfields.h"
#include "testsupport/qstringprinting.h"
#include "testsupport/storedtext.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Dovrak;
using namespace Qt::StringLiterals;

namespace {

constexpr int Hardware = 107;   // the category 08 五金辅材
constexpr int RoundSteel = 113; // 01.004 圆钢: an opening of 6 at 3,980 in 总仓库, memo 期初盘点
constexpr int MainStore = 200;  // 总仓库

class OpeningWriters : public BasicData::Testing::BasicDataTest
{
protected:
    // A new item under 08 五金辅材 in 千克; its id.
    int newItem(const QString &shortNumber)
    {
        return addRecord(3, Hardware, shortNumber, u"新货品"_s + shortNumber, {{u"fUnit"_s, u"千克"_s}});
    }
    // The item's unit changed in the record window.
    Result<qint64> changeUnit(int item, const QString &shortNumber, const QString &unit)
    {
        return BasicData::updateBasicInfo(db(), itemClass(3), item,
                                          recordInput(3, Hardware, shortNumber, u"新货品"_s + shortNumber, {{u"fUnit"_s, unit}}),
                                          [](const QString &) { return true; });
    }
    // The item's opening rows (warehouse, quantity, price, amount, memo, period type) and current stock.
    QString openingRows(int item) const
    {
        return Dovrak::Testing::rowsText(db(),
                                         u"SELECT ifnull(fstockid, '-'), fqty, fprice, famount, fmemory, ifnull(ftypeid, '-') "
                                         "FROM tblStockbal WHERE fitemid = ? ORDER BY rowid"_s,
                                         {item}, {u":"_s, u";"_s});
    }
    QString stockRows(int item) const
    {
        return Dovrak::Testing::rowsText(
            db(), u"SELECT ifnull(fstockid, '-'), fqty, famount FROM tblTimeStock WHERE fitemid = ? ORDER BY fstockid"_s, {item},
            {u":"_s, u";"_s});
    }
    QString itemRows(int item) const
    {
        return Dovrak::Testing::rowsText(db(), u"SELECT * FROM tblItem WHERE fitemid = ?"_s, {item})
            + Dovrak::Testing::rowsText(db(), u"SELECT * FROM icitem WHERE fitemid = ?"_s, {item});
    }

    // 货品初始数据 listed and saved as the window saves it: every item with its code and name, those the
    // user changed marked so; `meanwhile` runs between the listing and the save (another window's
    // work), the negative-stock list is put to `handler`.
    Status saveListed(const QHash<qint64, Admin::OpeningEntry> &typed = {}, bool markAllChanged = false,
                      const std::function<void()> &meanwhile = {}, const Bills::NegativeStockHandler &handler = {})
    {
        const Result<QList<Admin::OpeningBalance>> listed = Admin::loadInitData(db());
        EXPECT_TRUE(listed.ok());
        QList<Admin::OpeningEntry> entries;
        for (const Admin::OpeningBalance &b : listed ? *listed : QList<Admin::OpeningBalance>()) {
            Admin::OpeningEntry entry = typed.value(b.itemId, {b.itemId, b.qty, b.price, b.amount, b.memo, markAllChanged});
            entry.number = b.number;
            entry.name = b.name;
            entries.append(entry);
        }
        if (meanwhile)
            meanwhile();
        return Admin::saveInitData(db(), entries, false, handler);
    }
    // The row of the item in 货品初始数据's list, from 1; 0 where it is not listed.
    int listedRow(int item) const
    {
        const Result<QList<Admin::OpeningBalance>> listed = Admin::loadInitData(db());
        EXPECT_TRUE(listed.ok());
        for (qsizetype i = 0; listed && i < listed->size(); ++i) {
            if (listed->at(i).itemId == item)
                return int(i) + 1;
        }
        return 0;
    }
    // Every opening and current-stock row, to tell that a save stored nothing.
    QString allStockRows() const
    {
        return Dovrak::Testing::rowsText(db(), u"SELECT * FROM tblStockbal ORDER BY rowid"_s) + u" / "_s
            + Dovrak::Testing::rowsText(db(), u"SELECT * FROM tblTimeStock ORDER BY rowid"_s);
    }

    // The item sheet exported, its row of `code` given `qty` and `amount`, and imported back in overwrite
    // mode; the rows added after it (a code, a name, a quantity and an amount each) as new items.
    Result<Setup::ImportOutcome> importOpening(const QString &code, double qty, double amount, bool negativeStockRefused,
                                               const QList<QVariantList> &added = {})
    {
        const Result<QList<QVariantList>> exported = Setup::exportSheet(db(), 3);
        EXPECT_TRUE(exported.ok());
        QList<QVariantList> sheet = exported ? *exported : QList<QVariantList>();
        const QVariantList headings = sheet.value(0);
        const qsizetype qtyColumn = headings.indexOf(Setup::OpeningQtyHeading);
        const qsizetype amountColumn = headings.indexOf(Setup::OpeningAmountHeading);
        const qsizetype nameColumn = headings.indexOf(u"名称"_s);
        EXPECT_GT(qtyColumn, 0);
        EXPECT_GT(nameColumn, 0);
        for (QVariantList &row : sheet) {
            if (row.value(1).toString() == code) {
                row[qtyColumn] = qty;
                row[amountColumn] = amount;
            }
        }
        for (const QVariantList &item : added) {
            QVariantList row(headings.size());
            row[1] = item.at(0);
            row[nameColumn] = item.at(1);
            row[qtyColumn] = item.at(2);
            row[amountColumn] = item.at(3);
            sheet.append(row);
        }
        const Result<QList<Setup::ImportField>> fields = Setup::loadImportFields(db(), 3);
        EXPECT_TRUE(fields.ok());
        return Setup::importSummary(db(), {3, Setup::ImportMode::Overwrite, negativeStockRefused}, sheet, *fields,
                                    Setup::mapColumns(Setup::sheetColumns(sheet), fields->size()));
    }
};

} // namespace

// A new item 08.006 given an opening of 5 × 10 in 货品初始数据 is refused its delete in the words an
// item with bills is refused in, and nothing of it goes. An item whose only opening row holds nothing
// (a memo typed without figures) may still change its unit and be deleted, the row going with it.
TEST_F(OpeningWriters, AnItemWithAnOpeningIsNotDeletedAndAnEmptyOpeningRowIsNoHistory)
{
    const int item = newItem(u"006"_s);
    ASSERT_TRUE(Admin::saveInitData(db(), {{item, 5, 10, 50, QString()}}).ok());
    ASSERT_EQ(openingRows(item), u"-:5.0:10.0:50.0::-"_s);
    ASSERT_EQ(stockRows(item), u"-:5.0:50.0"_s);
    const QString before = itemRows(item) + openingRows(item) + stockRows(item);

    const Status refused = BasicData::delDetail(db(), itemClass(3), item);
    EXPECT_TRUE(refused.wasRefused());
    EXPECT_EQ(refused.error(), BasicData::MsgRecordInUse);
    EXPECT_EQ(itemRows(item) + openingRows(item) + stockRows(item), before) << "nothing is deleted";
    EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(db()));

    const int empty = newItem(u"007"_s);
    ASSERT_TRUE(Admin::saveInitData(db(), {{empty, 0, 0, 0, u"待盘"_s}}).ok());
    ASSERT_EQ(openingRows(empty), u"-:0.0:0.0:0.0:待盘:-"_s);
    const Result<qint64> changed = changeUnit(empty, u"007"_s, u"吨"_s);
    ASSERT_TRUE(changed.ok()) << qPrintable(changed.error());
    EXPECT_EQ(value(u"SELECT funit FROM icitem WHERE fitemid = ?"_s, {empty}).toString(), u"吨"_s);
    const Status deleted = BasicData::delDetail(db(), itemClass(3), empty);
    ASSERT_TRUE(deleted.ok()) << qPrintable(deleted.error());
    EXPECT_EQ(itemRows(empty) + openingRows(empty) + stockRows(empty), QString());
    EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(db()));
}

// The import raises 01.004's opening from 6 to 7 where it stands: its 总仓库 row keeps its price 3,980
// and its memo 期初盘点, and 总仓库's stock, 1.5 after an issue of 4.5, rises by 1, with no row without
// warehouse; where negative stock is refused the raise is not refused, as it lowers no place. Imported
// back at 6 the rows are as they were; 货品初始数据 given 7 there leaves the rows the import left. A new
// item given 3 / 31 by the import gets the row 货品初始数据 writes for 3 and 31 typed.
TEST_F(OpeningWriters, TheImportChangesAnOpeningWhereItStandsAsTheOpeningBalancesDo)
{
    const int bill = value(u"SELECT max(finterid) + 1 FROM icstockbill"_s).toInt();
    exec(u"INSERT INTO icstockbill (finterid, fbillno, ftrantype, fdate, fstockid1) VALUES (?, 'CK-T1', 3, '2024-03-02', ?)"_s,
         {bill, MainStore});
    exec(u"INSERT INTO icstockbillentry (finterid, fentryid, forderid, fitemid, fqty, fprice, famount) "
         "VALUES (?, 1, 1, ?, 4.5, 3980, 17910)"_s,
         {bill, RoundSteel});
    ASSERT_TRUE(Stock::rebuildTimeStock(db()).ok());
    const QString openingBefore = openingRows(RoundSteel);
    ASSERT_EQ(openingBefore, u"200:6.0:3980.0:23880.0:期初盘点:-"_s);
    const double stockBefore =
        value(u"SELECT fqty FROM tblTimeStock WHERE fitemid = ? AND fstockid = ?"_s, {RoundSteel, MainStore}).toDouble();
    ASSERT_EQ(stockBefore, 1.5);
    const QString stockRowsBefore = stockRows(RoundSteel);

    const Result<Setup::ImportOutcome> raised = importOpening(u"01.004"_s, 7, 27860, true,
                                                              {{u"08.008"_s, u"新货品008"_s, 3.0, 31.0}});
    ASSERT_TRUE(raised.ok()) << qPrintable(raised.error());
    EXPECT_EQ(raised->counts.failed, 0);
    EXPECT_EQ(raised->log, QStringList());
    const QString openingRaised = openingRows(RoundSteel);
    EXPECT_EQ(openingRaised, u"200:7.0:3980.0:27860.0:期初盘点:-"_s);
    EXPECT_EQ(value(u"SELECT fqty FROM tblTimeStock WHERE fitemid = ? AND fstockid = ?"_s, {RoundSteel, MainStore}).toDouble(),
              stockBefore + 1);
    EXPECT_EQ(value(u"SELECT count(*) FROM tblTimeStock WHERE fitemid = ? AND fstockid IS NULL"_s, {RoundSteel}).toInt(), 0);
    const QString stockRaised = stockRows(RoundSteel);
    EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(db()));
    const int imported = value(u"SELECT fitemid FROM icitem WHERE fnumber = '08.008'"_s).toInt();
    ASSERT_NE(imported, 0);

    const Result<Setup::ImportOutcome> back = importOpening(u"01.004"_s, 6, 23880, false);
    ASSERT_TRUE(back.ok()) << qPrintable(back.error());
    EXPECT_EQ(openingRows(RoundSteel), openingBefore);
    EXPECT_EQ(stockRows(RoundSteel), stockRowsBefore);
    EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(db()));

    // 7 typed in 货品初始数据: the amount follows at the listed price, the memo stays as listed.
    const int typed = newItem(u"009"_s);
    const std::optional<double> typedPrice = Admin::priceFromAmount(3, 0, 31);
    ASSERT_TRUE(typedPrice.has_value());
    ASSERT_TRUE(saveListed({{RoundSteel, {RoundSteel, 7, 3980, Admin::amountOf(7, 3980), u"期初盘点"_s}},
                            {typed, {typed, 3, *typedPrice, 31, QString()}}})
                    .ok());
    EXPECT_EQ(openingRows(RoundSteel), openingRaised);
    EXPECT_EQ(stockRows(RoundSteel), stockRaised);
    EXPECT_EQ(openingRows(typed), openingRows(imported));
    EXPECT_EQ(openingRows(typed), u"-:3.0:10.3333333333333:31.0::-"_s);
    EXPECT_EQ(stockRows(typed), stockRows(imported));
    EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(db()));
}

// An opening typed in 货品初始数据 for a new item that another window deleted after the list was read
// (it had no history then) is refused, naming the item by its row, code and name, and nothing of the
// save is stored, 01.004's change neither; so is one whose item is deleted while the negative-stock
// list of the save is open, when 继续 saves it again.
TEST_F(OpeningWriters, AnOpeningOfAnItemDeletedAfterItWasListedIsRefusedAndNothingStored)
{
    const int item = newItem(u"008"_s);
    const int row = listedRow(item);
    ASSERT_NE(row, 0);
    const QString before = allStockRows();
    const auto deleteItem = [&](int deleted) {
        const Status done = BasicData::delDetail(db(), itemClass(3), deleted);
        EXPECT_TRUE(done.ok()) << qPrintable(done.error());
    };
    const Status refused = saveListed(
        {{RoundSteel, {RoundSteel, 7, 3980, Admin::amountOf(7, 3980), u"期初盘点"_s}}, {item, {item, 5, 10, 50, QString()}}},
        false, [&] { deleteItem(item); });
    EXPECT_TRUE(refused.wasRefused());
    EXPECT_TRUE(refused.is(Stock::OpeningRefusal::ItemGone));
    EXPECT_EQ(refused.error(), u"第%1行货品 08.008（新货品008）：该记录已经被删除，不能保存！"_s.arg(row));
    EXPECT_EQ(allStockRows(), before);

    const int later = newItem(u"009"_s);
    const int laterRow = listedRow(later);
    int asked = 0;
    const Status continued = saveListed({{later, {later, -5, 10, -50, QString()}}}, false, {},
                                        [&](const Bills::NegativeStockWarning &) {
                                            ++asked;
                                            deleteItem(later);
                                            return true;
                                        });
    EXPECT_EQ(asked, 1) << "the opening below zero is asked about before the delete";
    EXPECT_TRUE(continued.is(Stock::OpeningRefusal::ItemGone));
    EXPECT_EQ(continued.error(), u"第%1行货品 08.009（新货品009）：该记录已经被删除，不能保存！"_s.arg(laterRow));
    EXPECT_EQ(allStockRows(), before);
    EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(db()));
}

// 货品初始数据 saved as listed, with nothing typed for a new item 08.005, writes no row for it (nor for
// any other item without an opening), whether its rows are marked changed or not; 08.005 may then
// still change from 千克 to 吨. Once an opening that holds something is saved for it, not.
TEST_F(OpeningWriters, OpeningBalancesWriteNoRowWhereNothingIsTypedAndTheUnitStaysFree)
{
    const int item = newItem(u"005"_s);
    const QString allOpenings = Dovrak::Testing::rowsText(db(), u"SELECT * FROM tblStockbal ORDER BY rowid"_s);
    for (const bool markAllChanged : {false, true}) {
        SCOPED_TRACE(markAllChanged ? "every row marked changed" : "no row changed");
        ASSERT_TRUE(saveListed({}, markAllChanged).ok());
        EXPECT_EQ(Dovrak::Testing::rowsText(db(), u"SELECT * FROM tblStockbal ORDER BY rowid"_s), allOpenings);
        EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(db()));
    }
    EXPECT_EQ(openingRows(item), QString());
    const Result<qint64> changed = changeUnit(item, u"005"_s, u"吨"_s);
    ASSERT_TRUE(changed.ok()) << qPrintable(changed.error());

    ASSERT_TRUE(saveListed({{item, {item, 2, 10, 20, QString()}}}).ok());
    const Result<qint64> refused = changeUnit(item, u"005"_s, u"千克"_s);
    EXPECT_TRUE(refused.wasRefused());
    EXPECT_EQ(refused.error(), BasicData::unitChangeRefusedMessage(u"吨"_s, u"千克"_s));
    EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(db()));
}
