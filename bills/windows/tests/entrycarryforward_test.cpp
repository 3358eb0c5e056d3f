#include "bills/windows/tests/entrywindowtesting.h"
#include "common/db/systeminfo.h"
#include "testsupport/datetyping.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::Bills;
using namespace Dovrak::Bills::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// After a carry-forward whose base period is March 2024, a transfer dated in February is refused when
// the user saves it, in words, and nothing is stored; the window keeps the bill as typed, and the date
// typed again from the base on saves it.
class EntryAfterCarryForward : public EntryWindowTest
{
protected:
    void SetUp() override
    {
        EntryWindowTest::SetUp();
        ASSERT_TRUE(Db::SystemInfo::write(m_db, Db::SystemInfo::CarryForwardYear, u"2024"_s).ok());
        ASSERT_TRUE(Db::SystemInfo::write(m_db, Db::SystemInfo::CarryForwardPeriod, u"3"_s).ok());
    }
    // Clicks the toolbar's 保存.
    void clickSave()
    {
        Dovrak::Testing::messages().clear();
        QWidget *button = control<QToolBar>(u"Toolbar1"_s)->widgetForAction(action(u"Save"_s));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    int bills() { return value(u"SELECT count(*) FROM icstockbill"_s).toInt(); }
    double stock(int item, int warehouse)
    {
        return value(u"SELECT fqty FROM tblTimeStock WHERE fitemid = ? AND fstockid = ?"_s, {item, warehouse}).toDouble();
    }
};

TEST_F(EntryAfterCarryForward, ABillDatedBeforeTheBaseIsRefusedAndStaysOnScreen)
{
    openNew();
    fillTransfer(2, 12);
    auto *date = control<QDateEdit>(u"thdate"_s);
    Dovrak::Testing::typeIntoDateBox(date, Dovrak::Testing::DateEntry::Key, u"2024-02-20"_s);
    ASSERT_NO_FATAL_FAILURE(clickSave());
    EXPECT_EQ(messageTexts(), QStringList{u"单据日期不能早于账套结转期间的第一天(2024-03-01)！"_s});
    EXPECT_EQ(bills(), 0);
    EXPECT_EQ(stock(Steel, MainWarehouse), 10) << "no stock moved";
    EXPECT_EQ(m_window->windowTitle(), u"新增仓库调拨单"_s);
    EXPECT_TRUE(m_window->isChanged());
    EXPECT_EQ(cellText(0, 1), u"01.007"_s);

    Dovrak::Testing::typeIntoDateBox(date, Dovrak::Testing::DateEntry::Click, u"2024-03-01"_s);
    ASSERT_NO_FATAL_FAILURE(clickSave());
    EXPECT_EQ(messageTexts(), QStringList{u"数据保存成功！"_s});
    EXPECT_EQ(value(u"SELECT fdate FROM icstockbill"_s).toString(), u"2024-03-01"_s);
    EXPECT_EQ(stock(Steel, MainWarehouse), 8);
}

} // namespace
