// A bill's cells at their edges, typed as a person types them: a code with blanks around it, a
// look-up cell emptied with Delete, the set's blank date as the bill's date, totals that round as
// their lines and totals past what a cell holds.

#include "bills/core/billcomponent.h"
#include "bills/core/billengine.h"
#include "bills/windows/tests/entrywindowtesting.h"
#include "common/stock/tests/stockcheck.h"
#include "common/ui/sheet.h"
#include "testsupport/datetyping.h"
#include "testsupport/storedtext.h"
#include "testsupport/testenvironment.h"

#include <QAction>
#include <QClipboard>
#include <QDateEdit>
#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::Bills;
using namespace Dovrak::Bills::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int EdgeItem = 1;
constexpr int EdgeName = 2;
constexpr int EdgeQty = 5;
constexpr int EdgeAmount = 7;

class EntryEdgesTest : public EntryWindowTest
{
protected:
    void SetUp() override
    {
        EntryWindowTest::SetUp();
        exec(u"UPDATE tblBillInfo SET fCanNull = 1 WHERE fFieldName NOT IN ('fstockid1', 'fstockid2')"_s);
        // The fixture's stock is its opening, so that current stock is a rebuild from the bills.
        exec(u"INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fstockid, fitemid, fqty, famount) "
             "SELECT 2024, 1, 0, fstockid, fitemid, fqty, famount FROM tblTimeStock"_s);
        BillComponent::of(1).initialise();
        openNew(1);
        typeCombo(1, u"001"_s);
    }
    const BillCell &modelCell(int row, int column) const { return m_window->model().cell(row, column); }
    QStringList save()
    {
        Dovrak::Testing::messages().clear();
        action(u"Save"_s)->trigger();
        return messageTexts();
    }
};

// A code with blanks around it, typed or pasted into the item's cell, names its item as the header's
// look-up fields and every other cell take it: the item and its name are filled, nothing is refused.
TEST_F(EntryEdgesTest, ACodeWithBlanksAroundItNamesItsItem)
{
    Dovrak::Testing::messages().clear();
    typeCell(0, EdgeItem, u" 01.007 "_s);
    EXPECT_EQ(messageTexts(), QStringList());
    EXPECT_EQ(modelCell(0, EdgeItem).id, u"7"_s);
    EXPECT_EQ(cellText(0, EdgeItem), u"01.007"_s);
    EXPECT_EQ(cellText(0, EdgeName), u"螺纹钢"_s);

    QGuiApplication::clipboard()->setText(u" 01.008 "_s);
    moveTo(1, EdgeItem);
    press(Qt::Key_F2);
    press(Qt::Key_V, Qt::ControlModifier);
    press(Qt::Key_Tab);
    EXPECT_EQ(messageTexts(), QStringList());
    EXPECT_EQ(modelCell(1, EdgeItem).id, u"8"_s);
    EXPECT_EQ(cellText(1, EdgeName), u"水泥"_s);

    typeCell(0, EdgeQty, u"2"_s);
    typeCell(1, EdgeQty, u"3"_s);
    ASSERT_EQ(save(), QStringList{u"数据保存成功！"_s});
    EXPECT_EQ(Dovrak::Testing::rowsText(m_db, u"SELECT fitemid, fqty FROM icstockbillentry ORDER BY forderid"_s),
              u"7|2.0,8|3.0"_s);
    EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(m_db));
}

// Delete on a look-up cell empties it, as on a date cell: the item's code and what it filled go,
// and the line is no line any more.
TEST_F(EntryEdgesTest, DeleteEmptiesALookUpCell)
{
    typeCell(0, EdgeItem, u"01.007"_s);
    ASSERT_EQ(modelCell(0, EdgeItem).id, u"7"_s);
    moveTo(0, EdgeItem);
    press(Qt::Key_Delete);
    press(Qt::Key_Tab);
    EXPECT_EQ(cellText(0, EdgeItem), QString());
    EXPECT_TRUE(modelCell(0, EdgeItem).id.isEmpty());
    EXPECT_EQ(cellText(0, EdgeName), QString());
    EXPECT_EQ(save(), QStringList{u"请录入明细!"_s});
}

// The bill's date typed as 1900-01-01, the set's blank date that every list reads as no date, is
// refused when the bill is saved in words that say the date is missing; nothing is stored, and the
// bill saves once it has a date.
TEST_F(EntryEdgesTest, TheBlankDateIsNoDateForABill)
{
    typeCell(0, EdgeItem, u"01.007"_s);
    typeCell(0, EdgeQty, u"2"_s);
    auto *date = control<QDateEdit>(u"thdate"_s);
    Dovrak::Testing::typeIntoDateBox(date, Dovrak::Testing::DateEntry::DoubleClick, u"1900-01-01"_s);
    EXPECT_EQ(save(), QStringList{u"请输入单据日期!"_s});
    EXPECT_EQ(value(u"SELECT count(*) FROM icstockbill"_s).toInt(), 0);
    EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(m_db));

    Dovrak::Testing::typeIntoDateBox(date, Dovrak::Testing::DateEntry::DoubleClick, u"2024-03-16"_s);
    EXPECT_EQ(save(), QStringList{u"数据保存成功！"_s});
    EXPECT_EQ(value(u"SELECT fdate FROM icstockbill"_s).toString(), u"2024-03-16"_s);
    EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(m_db));
}

// A stored receipt of one line whose figures lie on a half of the last decimal shown (a cost run
// writes amounts unrounded; the quantity decimals may have been lowered since): each total shows
// what its line shows, halves rounded away from zero, as every shown figure is.
TEST_F(EntryEdgesTest, ATotalRoundsAsItsLines)
{
    close();
    exec(u"UPDATE tblBillInfoEntry SET fNumberDec = 0 WHERE ftypeid = 1 AND fFieldName = 'fqty'"_s);
    BillDraft draft;
    draft.billType = 1;
    draft.date = QDate(2024, 3, 5);
    draft.headerFields = {{u"fstockid1"_s, MainWarehouse}};
    draft.lineColumns = {u"fitemid"_s, u"fqty"_s, u"fprice"_s, u"famount"_s};
    draft.lines = {{0, {Steel, 12.5, 0.01, 0.125}}};
    SaveOptions options;
    options.operatorId = 1;
    options.year = 2024;
    options.period = 3;
    const Result<SavedBill> saved = BillEngine(m_db).insertBill(draft, options);
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
    m_context = std::make_unique<BillContext>(1, BillMode::Modify, saved->interId, QList<qint64>{saved->interId}, true);
    open(*m_context);
    EXPECT_EQ(cellText(0, EdgeQty), u"13"_s);
    EXPECT_EQ(total(EdgeQty), u"13"_s) << "12.5 at no decimals";
    EXPECT_EQ(cellText(0, EdgeAmount), u"0.13"_s);
    EXPECT_EQ(total(EdgeAmount), u"0.13"_s) << "0.125 at two decimals";
}

// At four quantity decimals, quantities of 15 significant digits each may add up to a total of 16:
// the totals row says the total is past what a cell holds, never a figure with a wrong last digit,
// and the save is refused in those words; a total back within the bound is shown and saved.
TEST_F(EntryEdgesTest, ATotalPastWhatACellHoldsSaysSoAndIsNotSaved)
{
    close();
    exec(u"UPDATE tblBillInfoEntry SET fNumberDec = 4 WHERE ftypeid = 1 AND fFieldName = 'fqty'"_s);
    BillComponent::of(1).initialise();
    openNew(1);
    typeCombo(1, u"001"_s);
    typeCell(0, EdgeItem, u"01.007"_s);
    typeCell(0, EdgeQty, u"1.2345"_s);
    typeCell(1, EdgeItem, u"01.007"_s);
    typeCell(1, EdgeQty, u"99999999999.9999"_s);
    typeCell(2, EdgeItem, u"01.008"_s);
    typeCell(2, EdgeQty, u"0.0001"_s);
    const QString past = u"数值超出范围：最大 99,999,999,999.9999"_s;
    EXPECT_EQ(cellText(1, EdgeQty), u"99999999999.9999"_s) << "each line holds its figure";
    EXPECT_EQ(total(EdgeQty), past) << "100,000,000,001.2345 has 16 digits";
    EXPECT_EQ(save(), QStringList{u"数量合计"_s + past});
    EXPECT_EQ(value(u"SELECT count(*) FROM icstockbill"_s).toInt(), 0);

    typeCell(1, EdgeQty, u"9999999999.9999"_s);
    EXPECT_EQ(total(EdgeQty), u"10000000001.2345"_s);
    EXPECT_EQ(save(), QStringList{u"数据保存成功！"_s});
    EXPECT_EQ(value(u"SELECT sum(fqty) FROM icstockbillentry"_s).toDouble(), 10000000001.2345);
    EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(m_db));
}

} // namespace
