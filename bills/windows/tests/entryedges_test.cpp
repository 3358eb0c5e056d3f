// A bill's cells at their edges, typed as a person types them: a code with blanks around it, a
// look-up cell emptied with Delete, the set's blank date as the bill's date.

#include "bills/core/billcomponent.h"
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

} // namespace
