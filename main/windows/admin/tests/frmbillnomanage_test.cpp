/*
 * Tests the window that sets the numbering of bills by typing into its grid, pressing its buttons
 * and then reading tblMaxBillNo and the next number that results. The cases cover a successful
 * save, a blank name, an empty number cell and numbers outside their bounds. Where a save is
 * refused, the tests look at the message and, in most cases, at the cell made current or the value
 * left in the table.
 */
#include "main/windows/admin/frmbillnomanage.h"

#include "main/windows/admin/adminwindows.h"
#include "main/windows/admin/tests/admintesting.h"

#include "bills/core/billnumber.h"
#include "common/ui/sheet.h"
#include "main/core/programdb.h"
#include "testsupport/sheettyping.h"
#include "testsupport/testenvironment.h"

#include <QApplication>
#include <QTest>

using namespace Dovrak;
using namespace Dovrak::Testing;
using namespace Qt::StringLiterals;

namespace {

class BillNoWindow : public AdminWindowTest
{
protected:
    static Sheet *grid(QWidget *w) { return w->findChild<Sheet *>(u"fps1"_s); }
    // Asks for a fixed day, 15 March 2024, so the year and month part is 2403 whenever the test
    // runs. On failure the error text is returned and shows up in the failed comparison.
    QString nextNumber(int type)
    {
        const Result<Stock::BillNumber> number = Stock::getBillNo(m_db, type, QDate(2024, 3, 15), false);
        return number.ok() ? number->billNo : number.error();
    }
};

} // namespace

TEST_F(BillNoWindow, ChangingTheReceiptPatternChangesTheNextNumber)
{
    // Taken before the window changes anything, to prove below that the save had an effect.
    const QString before = nextNumber(1);
    frmBillNoManage window;
    const SheetModel *model = grid(&window)->sheetModel();
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->text(0, frmBillNoManage::ColTypeName), u"采购入库单"_s);
    EXPECT_EQ(model->text(2, frmBillNoManage::ColTypeName), u"盘点单"_s);
    EXPECT_TRUE(model->isCellLocked(0, frmBillNoManage::ColTypeName));

    typeInto(grid(&window), 0, frmBillNoManage::ColPattern, u"CL-年月-序号"_s);
    // With a serial length of 3 the pattern gives "CL-2403-", 8 characters, plus three digits, so
    // the number checked below is 11 long.
    typeInto(grid(&window), 0, frmBillNoManage::ColLength, 3);
    typeInto(grid(&window), 0, frmBillNoManage::ColBillName, u"材料入库单"_s);
    clickButton(&window, u"cmdXPOK"_s);
    EXPECT_EQ(messages().texts(), QStringList{u"数据保存成功!"_s});

    const QString after = nextNumber(1);
    EXPECT_NE(after, before);
    EXPECT_TRUE(after.startsWith(u"CL-2403-"_s)) << after.toStdString();
    EXPECT_EQ(after.size(), QString(u"CL-2403-"_s).size() + 3);
    EXPECT_EQ(value(u"SELECT fNewBillName FROM tblMaxBillNo WHERE ftypeid = 1"_s).toString(), u"材料入库单"_s);

    // Saved, closing asks nothing.
    messages().clear();
    // A question about unsaved changes would show up as a message, so an empty list proves that
    // saving reset the comparison.
    window.reject();
    EXPECT_TRUE(messages().texts().isEmpty());
}

TEST_F(BillNoWindow, ABlankNameStopsTheSaveAtItsCell)
{
    frmBillNoManage window;
    window.show();
    Sheet *fps1 = grid(&window);
    // A valid change in row 0 beside the blank name in row 1; it must not be stored on its own.
    typeInto(fps1, 0, frmBillNoManage::ColPattern, u"X序号"_s);
    typeInto(fps1, 1, frmBillNoManage::ColBillName, u"  "_s);
    // Moves the cursor away from the faulty cell, so that finding it there afterwards shows that
    // the window put it back.
    fps1->setCurrentCell(0, 1);
    clickButton(&window, u"cmdXPOK"_s);
    EXPECT_EQ(messages().texts(), QStringList{u"请输入单据名称"_s});
    EXPECT_EQ(messages().messages().last().icon, MessageIcon::Information);
    EXPECT_EQ(fps1->currentRow(), 1);
    EXPECT_EQ(fps1->currentColumn(), frmBillNoManage::ColBillName);
    // The old pattern of row 0 is still stored, so the blank name stopped the whole save and not
    // just its own row.
    EXPECT_EQ(value(u"SELECT fPreLetter FROM tblMaxBillNo WHERE ftypeid = 1"_s).toString(), u"RK年月序号"_s);

    // Closing with the typed changes asks; Cancel keeps the window.
    messages().clear();
    clickButton(&window, u"cmdXPClose"_s);
    EXPECT_EQ(messages().texts(), QStringList{MsgSaveChanges});
    EXPECT_TRUE(window.isVisible());
}

TEST_F(BillNoWindow, AnEmptyNumberCellIsRefused)
{
    frmBillNoManage window;
    // Emptying the cell is different from typing 0: the message asks for a length instead of
    // naming a bound.
    typeInto(grid(&window), 2, frmBillNoManage::ColLength, QString());
    clickButton(&window, u"cmdXPOK"_s);
    EXPECT_EQ(messages().texts(), QStringList{MsgEnterSerialLength});
    EXPECT_EQ(grid(&window)->currentRow(), 2);
}

// 最大编号 and 序号长度 take whole numbers within their bounds as typed, or refuse them naming the
// bound; a refused text is never saved, nor cut to another number.
TEST_F(BillNoWindow, TypedNumbersAreKeptOrRefusedNamingTheBound)
{
    frmBillNoManage window;
    window.show();
    // The figures are typed through the keyboard, and key events need an active window with the
    // focus.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    Sheet &fps1 = *grid(&window);
    // The column name is placed in the SQL text because a bound value cannot stand for a column.
    const auto stored = [this](const char *column) {
        return value(u"SELECT %1 FROM tblMaxBillNo WHERE ftypeid = 1"_s.arg(QLatin1String(column))).toString();
    };
    const QString serialBefore = stored("fbillno");
    // Lists the entries that did not behave as expected, so an empty list is success. The tries
    // lie outside 0 to 99,999,999 for the serial and 1 to 10 for the length, besides a fraction.
    EXPECT_EQ(typedFiguresGoneWrong(fps1,
                                    {{0, frmBillNoManage::ColLastSerial, u"1234.5678"_s, u"请录入整数!"_s},
                                     {0, frmBillNoManage::ColLastSerial, u"123456789012"_s, u"数值超出范围：最大 99,999,999"_s},
                                     {0, frmBillNoManage::ColLastSerial, u"-1"_s, u"数值超出范围：最小 0"_s},
                                     {0, frmBillNoManage::ColLength, u"11"_s, u"数值超出范围：最大 10"_s},
                                     {0, frmBillNoManage::ColLength, u"0"_s, u"数值超出范围：最小 1"_s}}),
              QStringList());

    // Leaves a refused text in the open editor on purpose; pressing OK must then repeat the
    // refusal and store nothing.
    ASSERT_EQ(typeIntoCell(fps1, 0, frmBillNoManage::ColLastSerial, u"1234.5678"_s).messages, QStringList{u"请录入整数!"_s});
    messages().clear();
    clickButton(&window, u"cmdXPOK"_s);
    EXPECT_EQ(messages().texts(), QStringList{u"请录入整数!"_s});
    EXPECT_EQ(stored("fbillno"), serialBefore);
    // Gives up the refused text, so the next entry starts from a closed editor.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

    // No expected message means the text is accepted; the grouping comma is dropped and 1234 is
    // stored.
    EXPECT_EQ(typedFiguresGoneWrong(fps1, {{0, frmBillNoManage::ColLastSerial, u"1,234"_s, {}}}), QStringList());
    messages().clear();
    clickButton(&window, u"cmdXPOK"_s);
    EXPECT_EQ(messages().texts(), QStringList{u"数据保存成功!"_s});
    EXPECT_EQ(stored("fbillno"), u"1234"_s);
}
