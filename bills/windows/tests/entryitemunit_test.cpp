// A stored line whose item is changed in the entry window is kept in the new item's unit, and the
// reports that turn a line's quantity into its item's unit by the units' factors show it so.

#include "basicdata/core/fielddefinitions.h"
#include "basicdata/core/itemclass.h"
#include "basicdata/core/recordsave.h"
#include "bills/core/billcomponent.h"
#include "bills/core/billengine.h"
#include "bills/windows/tests/entrywindowtesting.h"
#include "common/stock/tests/stockcheck.h"
#include "reports/stocksummary/inoutdaily.h"
#include "testsupport/storedtext.h"

#include <QAction>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::Bills;
using namespace Dovrak::Bills::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int UnitItemColumn = 1;
constexpr int Wire = 9;
constexpr int Ton = 1;
constexpr int Kilogram = 2;

// 螺纹钢 kept in 吨 (1,000 千克, as every set has the two units) and 钢丝 kept in 千克, each with stock
// in the main warehouse from the opening, so that current stock is a rebuild from the bills.
class ItemUnit : public EntryWindowTest
{
protected:
    void SetUp() override
    {
        EntryWindowTest::SetUp();
        exec(u"UPDATE tblBillInfo SET fCanNull = 1 WHERE fFieldName NOT IN ('fstockid1', 'fstockid2')"_s);
        exec(u"UPDATE icitem SET funitid = 1 WHERE fitemid = 7"_s);
        exec(u"INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid, fisdetail) VALUES (9, '01.009', '钢丝', 3, 1)"_s);
        exec(u"INSERT INTO icitem (fitemid, fnumber, fname, fmodel, funit, funitid) "
             "VALUES (9, '01.009', '钢丝', 'Φ6', '千克', 2)"_s);
        exec(u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES (9, 200, 10, 60)"_s);
        exec(u"INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fstockid, fitemid, fqty, famount) "
             "SELECT 2024, 1, 0, fstockid, fitemid, fqty, famount FROM tblTimeStock"_s);
    }
    void reopen(qint64 bill)
    {
        m_context = std::make_unique<BillContext>(9, BillMode::Modify, bill, QList<qint64>{bill}, true);
        open(*m_context);
    }
    QStringList save()
    {
        Dovrak::Testing::messages().clear();
        action(u"Save"_s)->trigger();
        return messageTexts();
    }
    // The daily report of the bill's day by warehouse, transfers included: per item and warehouse
    // its unit, the stock before the day, what came in, what went out, the stock after it.
    QString daily()
    {
        StockSummary::DailyCriteria criteria;
        criteria.from = criteria.to = QDate(2024, 3, 5);
        criteria.byWarehouse = true;
        criteria.withTransfers = true;
        const Result<QList<StockSummary::DailyRecord>> records = StockSummary::dailyRecords(m_db, criteria, {2});
        EXPECT_TRUE(records.ok()) << qPrintable(records.error());
        QStringList rows;
        for (const StockSummary::DailyRecord &r : records ? *records : QList<StockSummary::DailyRecord>())
            rows.append(
                u"%1 %2 %3: %4 +%5 -%6 = %7"_s.arg(r.code, r.stockName, r.unit).arg(r.qty1).arg(r.qty2).arg(r.qty3).arg(r.qty4));
        return rows.join(u"; "_s);
    }
};

// A transfer of 5 吨 of 螺纹钢 opened again, its line's item typed over with 钢丝 and saved: the line
// is kept in 千克, the detail view names 千克, and the daily report moves 5 千克 of 钢丝 from the
// main warehouse to the site, not 5,000.
TEST_F(ItemUnit, AChangedItemIsKeptInItsOwnUnit)
{
    const qint64 bill = storedTransfer({{Steel, 5}});
    // The line as the demonstration set's lines are stored: in its item's unit.
    exec(u"UPDATE icstockbillentry SET funitid = ? WHERE finterid = ?"_s, {Ton, bill});
    reopen(bill);
    typeCell(0, UnitItemColumn, u"01.009"_s);
    ASSERT_EQ(m_window->model().cell(0, UnitItemColumn).record.id, Wire);
    ASSERT_EQ(save(), QStringList{u"数据修改成功！"_s});

    EXPECT_EQ(Dovrak::Testing::rowsText(m_db, u"SELECT fitemid, funitid FROM icstockbillentry"_s),
              u"%1|%2"_s.arg(Wire).arg(Kilogram));
    EXPECT_EQ(Dovrak::Testing::rowsText(m_db,
                                        u"SELECT fitemidNumber, fstockname, funitname, fqty FROM vGoodsInOutDetail "
                                        "WHERE finterid = ? ORDER BY ftrantype"_s,
                                        {bill}),
              u"01.009|工地仓库|千克|5.0,01.009|主仓库|千克|5.0"_s);
    EXPECT_EQ(daily(),
              u"01.007 主仓库 吨: 10 +0 -0 = 10; 01.008 主仓库 袋: 20 +0 -0 = 20; 01.009 主仓库 千克: 10 +0 -5 = 5; "
              "01.009 工地仓库 千克: 0 +5 -0 = 5"_s);
    EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(m_db));
}

// 螺纹钢 received in 吨 (5 吨); its record's unit is then typed over with 千克, which the item window
// refuses now that the item has lines in 吨, and kept in 千克 as a set changed before that refusal keeps
// it. 复制 of the receipt, clicked, and 保存: the copy's line is a new line, stored in
// the item's unit of today, and shows 千克 before and after the save, its 5 as typed (no unit is
// turned into another). The receipt opened again still shows its 吨, and its item cell typed again
// and saved keeps the line in 吨; a row copied from it (行复制) is a new line, in 千克.
TEST_F(ItemUnit, ACopiedBillShowsAndStoresTheItemsUnitOfTodayAndTheOriginalKeepsItsOwn)
{
    BillDraft draft;
    draft.billType = 1;
    draft.date = QDate(2024, 3, 5);
    draft.headerFields = {{u"fstockid1"_s, MainWarehouse}};
    draft.lineColumns = {u"fitemid"_s, u"fqty"_s, u"fprice"_s, u"famount"_s};
    draft.lines = {{0, {Steel, 5.0, 10.0, 50.0}}};
    SaveOptions options;
    options.operatorId = 1;
    options.year = 2024;
    options.period = 3;
    const Result<SavedBill> saved = BillEngine(m_db).insertBill(draft, options);
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
    const qint64 receipt = saved->interId;
    const QString lineOf = u"SELECT fitemid, funitid, fqty FROM icstockbillentry WHERE finterid = ? ORDER BY forderid"_s;
    ASSERT_EQ(Dovrak::Testing::rowsText(m_db, lineOf, {receipt}), u"7|%1|5.0"_s.arg(Ton));

    // The item's record saved with 千克 as its unit, as the item window saves it (with the short code
    // the window makes every item with): refused.
    exec(u"UPDATE tblItem SET fshortnumber = '007' WHERE fitemid = 7"_s);
    const Result<BasicData::ItemClass> items = BasicData::readItemClass(m_db, 3);
    ASSERT_TRUE(items.ok()) << qPrintable(items.error());
    const Result<QList<BasicData::FieldDefinition>> fields = BasicData::readFieldDefinitions(m_db, *items);
    ASSERT_TRUE(fields.ok()) << qPrintable(fields.error());
    const auto record = BasicData::readRecord(m_db, *items, *fields, Steel);
    ASSERT_TRUE(record.ok() && record->has_value());
    BasicData::RecordInput input{*fields, (*record)->values, (*record)->lookupIds, (*record)->parentId};
    for (qsizetype k = 0; k < fields->size(); ++k) {
        if (fields->at(k).fieldName.compare(u"fUnit"_s, Qt::CaseInsensitive) == 0)
            input.values[k] = u"千克"_s;
    }
    const Result<qint64> changed = BasicData::updateBasicInfo(m_db, *items, Steel, input, [](const QString &) { return true; });
    EXPECT_TRUE(changed.wasRefused()) << qPrintable(changed.error());
    exec(u"UPDATE icitem SET funit = '千克', funitid = ? WHERE fitemid = 7"_s, {Kilogram});
    ASSERT_EQ(Dovrak::Testing::rowsText(m_db, u"SELECT funit, funitid FROM icitem WHERE fitemid = 7"_s),
              u"千克|%1"_s.arg(Kilogram));

    BillComponent::of(1).initialise();
    m_context = std::make_unique<BillContext>(1, BillMode::Modify, receipt, QList<qint64>{receipt}, true);
    open(*m_context);
    const int unit = m_window->model().layout().roleColumn(Role::Unit);
    const int qty = m_window->model().layout().roleColumn(Role::Qty);
    ASSERT_GT(unit, 0);
    EXPECT_EQ(cellText(0, unit), u"吨"_s);

    QWidget *copyButton = control<QToolBar>(u"Toolbar1"_s)->widgetForAction(action(u"Copy"_s));
    ASSERT_NE(copyButton, nullptr);
    QTest::mouseClick(copyButton, Qt::LeftButton);
    ASSERT_EQ(m_window->context().mode, BillMode::New);
    EXPECT_EQ(cellText(0, unit), u"千克"_s) << "the copy's line is stored in the item's unit of today";
    EXPECT_EQ(cellText(0, qty), u"5.00"_s);
    ASSERT_EQ(save(), QStringList{u"数据保存成功！"_s});
    const qint64 copy = m_window->context().billId;
    ASSERT_NE(copy, receipt);
    EXPECT_EQ(Dovrak::Testing::rowsText(m_db, lineOf, {copy}), u"7|%1|5.0"_s.arg(Kilogram));
    EXPECT_EQ(cellText(0, unit), u"千克"_s);

    close();
    m_context = std::make_unique<BillContext>(1, BillMode::Modify, receipt, QList<qint64>{receipt}, true);
    open(*m_context);
    EXPECT_EQ(cellText(0, unit), u"吨"_s) << "the receipt keeps its own unit";
    typeCell(0, UnitItemColumn, u"01.007"_s);
    EXPECT_EQ(cellText(0, unit), u"吨"_s) << "its item typed again";
    typeCell(0, qty, u"6"_s);
    ASSERT_EQ(save(), QStringList{u"数据修改成功！"_s});
    EXPECT_EQ(Dovrak::Testing::rowsText(m_db, lineOf, {receipt}), u"7|%1|6.0"_s.arg(Ton));

    // 行复制 of that line: the copy is a new line, in 千克; the line copied stays in 吨.
    moveTo(0, qty);
    action(u"MenuCopyRow"_s)->trigger();
    EXPECT_EQ(cellText(0, unit), u"千克"_s);
    EXPECT_EQ(cellText(1, unit), u"吨"_s);
    ASSERT_EQ(save(), QStringList{u"数据修改成功！"_s});
    EXPECT_EQ(Dovrak::Testing::rowsText(m_db, lineOf, {receipt}), u"7|%1|6.0,7|%2|6.0"_s.arg(Kilogram).arg(Ton));
    EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(m_db));
}

} // namespace
