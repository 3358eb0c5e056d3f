#include "main/windows/admin/frmstockinfo.h"

#include "main/windows/admin/adminwindows.h"
#include "main/windows/admin/frminit.h"
#include "main/windows/admin/tests/admintesting.h"

#include "common/platform/profile.h"
#include "common/platform/settingsstore.h"
#include "common/session/session.h"
#include "common/ui/sheet.h"
#include "testsupport/sheettyping.h"
#include "testsupport/testenvironment.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

using namespace Dovrak;
using namespace Dovrak::Testing;
using namespace Qt::StringLiterals;

namespace {

constexpr int ValueColumn1 = frmStockInfo::ValueColumn1;
constexpr int ValueColumn2 = frmStockInfo::ValueColumn2;

class StockInfoWindow : public AdminWindowTest
{
protected:
    static Sheet *grid(QWidget *w) { return w->findChild<Sheet *>(u"fps1"_s); }
    static QLineEdit *box(QWidget *w, int i) { return w->findChild<QLineEdit *>(u"txt(%1)"_s.arg(i)); }
    static QString setting(const QString &key) { return SettingsStore::get(u"Dovrak"_s, u"SystemSetup"_s, key); }
    QString systemValue(int typeId)
    {
        return value(u"SELECT fvalue FROM tblSystemInfo WHERE ftypeid = ?"_s, {typeId}).toString();
    }
};

} // namespace

TEST_F(StockInfoWindow, ShowsTheOrganisationAndTheParameters)
{
    frmStockInfo window;
    EXPECT_EQ(window.windowTitle(), u"账套信息设置"_s);
    EXPECT_EQ(box(&window, 0)->text(), u"华建第三工程有限公司"_s);
    EXPECT_EQ(box(&window, 5)->text(), u"wuzi@huajian3.example.cn"_s);
    const SheetModel *model = grid(&window)->sheetModel();
    EXPECT_EQ(model->rowCount(), 9);
    EXPECT_EQ(model->text(0, 1), u"数量小数位"_s);
    EXPECT_EQ(model->value(0, ValueColumn1).toInt(), 2);
    EXPECT_EQ(model->value(2, ValueColumn1).toString(), u"演示账套"_s);
    EXPECT_TRUE(model->value(7, ValueColumn1).toBool()) << "stored 0: negative stock allowed";
    EXPECT_EQ(model->value(0, ValueColumn2).toString(), u"货品"_s);
    EXPECT_TRUE(model->isCellLocked(0, 1));
    EXPECT_TRUE(model->isCellLocked(0, 3));
    // The start-up switch comes from the INI file: a missing key shows ticked and is written back.
    EXPECT_TRUE(model->value(1, ValueColumn2).toBool());
    EXPECT_EQ(GetIniS(u"Dovrak"_s, u"IsNoticeAA"_s, u"x"_s), u"1"_s);
}

// A new user sets three quantity decimals and calls items 材料; the session, the published
// settings, the captions and the windows opened afterwards follow.
TEST_F(StockInfoWindow, SavedParametersReachTheSessionAndLaterWindows)
{
    frmStockInfo window;
    Sheet *fps1 = grid(&window);
    box(&window, 0)->setText(u"O'Neil 工程公司"_s);
    typeInto(fps1, 0, ValueColumn1, 3);
    typeInto(fps1, 7, ValueColumn1, false);
    typeInto(fps1, 0, ValueColumn2, u"材料"_s);
    typeInto(fps1, 1, ValueColumn2, false);
    clickButton(&window, u"cmdXPOK"_s);

    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_TRUE(messages().texts().isEmpty()) << messages().lastText().toStdString();
    EXPECT_EQ(value(u"SELECT fOrgName FROM tblStockInfo"_s).toString(), u"O'Neil 工程公司"_s);
    EXPECT_EQ(systemValue(8), u"3"_s);
    EXPECT_EQ(systemValue(42), u"1"_s);
    EXPECT_EQ(session().intZeroNumber, 3);
    EXPECT_EQ(session().gYXFKC, 1);
    EXPECT_EQ(session().gItemAllName, u"材料"_s);
    EXPECT_EQ(setting(u"intZeroNumber"_s), u"3"_s);
    EXPECT_EQ(setting(u"gYXFKC"_s), u"1"_s);
    EXPECT_EQ(setting(u"gItemAllName"_s), u"材料"_s);
    EXPECT_EQ(GetIniS(u"Dovrak"_s, u"IsNoticeAA"_s, u"1"_s), u"0"_s);
    EXPECT_GT(value(u"SELECT count(*) FROM tblBillInfoEntry WHERE fcaption = '材料代码'"_s).toInt(), 0);
    EXPECT_EQ(value(u"SELECT count(*) FROM tblBillInfoEntry WHERE fcaption = '货品代码'"_s).toInt(), 0);

    frmInit openings;
    EXPECT_EQ(openings.windowTitle(), u"材料初始数据"_s);
    EXPECT_EQ(openings.grid()->sheetModel()->headerData(1, Qt::Horizontal).toString(), u"材料代码"_s);
    EXPECT_EQ(openings.grid()->sheetModel()->column(frmInit::ColQty).type.decimals, 3);

    // Opened again, the window renames from the word now stored.
    frmStockInfo again;
    typeInto(grid(&again), 0, ValueColumn2, u"货品"_s);
    clickButton(&again, u"cmdXPOK"_s);
    EXPECT_EQ(value(u"SELECT count(*) FROM tblBillInfoEntry WHERE fcaption = '材料代码'"_s).toInt(), 0);
}

TEST_F(StockInfoWindow, ABlankItemWordIsRefused)
{
    frmStockInfo window;
    window.show();
    box(&window, 0)->setText(u"别的公司"_s);
    typeInto(grid(&window), 0, ValueColumn2, u"   "_s);
    clickButton(&window, u"cmdXPOK"_s);
    EXPECT_EQ(messages().texts(), QStringList{u"请录入材料名称！"_s});
    EXPECT_EQ(messages().messages().last().icon, MessageIcon::Warning);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(value(u"SELECT fOrgName FROM tblStockInfo"_s).toString(), u"华建第三工程有限公司"_s);
}

TEST_F(StockInfoWindow, AFailedSaveKeepsTheWindowAndPublishesNothing)
{
    exec(u"CREATE TRIGGER refuse BEFORE INSERT ON tblSystemInfo BEGIN SELECT RAISE(ABORT, 'kaputt'); END"_s);
    frmStockInfo window;
    window.show();
    typeInto(grid(&window), 0, ValueColumn1, 5);
    clickButton(&window, u"cmdXPOK"_s);
    ASSERT_EQ(messages().messages().size(), 1);
    EXPECT_TRUE(messages().lastText().contains(u"kaputt"_s));
    EXPECT_EQ(messages().messages().last().icon, MessageIcon::Error);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(grid(&window)->sheetModel()->value(0, ValueColumn1).toInt(), 5) << "the typed value stays";
    EXPECT_EQ(session().intZeroNumber, 2);
    EXPECT_EQ(setting(u"intZeroNumber"_s), u"2"_s);
    EXPECT_EQ(systemValue(8), u"2"_s);
}

TEST_F(StockInfoWindow, ClosingAsksOnlyWhenSomethingChanged)
{
    {
        frmStockInfo untouched;
        untouched.show();
        clickButton(&untouched, u"cmdXPClose"_s);
        EXPECT_FALSE(untouched.isVisible());
        EXPECT_TRUE(messages().texts().isEmpty());
    }
    frmStockInfo window;
    window.show();
    box(&window, 1)->setText(u"新地址"_s);
    messages().answerNext(MessageAnswer::Cancel);
    clickButton(&window, u"cmdXPClose"_s);
    EXPECT_EQ(messages().texts(), QStringList{MsgSaveChanges});
    EXPECT_TRUE(window.isVisible());

    messages().answerNext(MessageAnswer::No);
    clickButton(&window, u"cmdXPClose"_s);
    EXPECT_FALSE(window.isVisible());
    EXPECT_NE(value(u"SELECT fAddress FROM tblStockInfo"_s).toString(), u"新地址"_s);

    frmStockInfo saving;
    saving.show();
    box(&saving, 1)->setText(u"新地址"_s);
    messages().answerNext(MessageAnswer::Yes);
    saving.reject();
    EXPECT_FALSE(saving.isVisible());
    EXPECT_EQ(value(u"SELECT fAddress FROM tblStockInfo"_s).toString(), u"新地址"_s);
}

// The decimals are typed whole or refused naming their bound, the cell staying open on what was typed;
// an emptied one is refused by the save; a refused text is never saved, nor the old value in its place.
TEST_F(StockInfoWindow, TypedDecimalsAreKeptOrRefusedNamingTheBound)
{
    frmStockInfo window;
    window.show();
    window.findChild<QTabWidget *>(u"SSTab1"_s)->setCurrentIndex(1);
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    Sheet &fps1 = *grid(&window);
    const int quantityDecimals = 0;
    const int priceDecimals = 1;
    const QString aboveDecimals = u"数值超出范围：最大 15"_s;
    EXPECT_EQ(typedFiguresGoneWrong(fps1,
                                    {{priceDecimals, ValueColumn1, u"1,234.5"_s, aboveDecimals},
                                     {priceDecimals, ValueColumn1, u"16"_s, aboveDecimals},
                                     {quantityDecimals, ValueColumn1, u"2.5"_s, u"请录入整数!"_s},
                                     {quantityDecimals, ValueColumn1, u"-1"_s, u"数值超出范围：最小 0"_s}}),
              QStringList());

    ASSERT_EQ(typeIntoCell(fps1, priceDecimals, ValueColumn1, u"1,234.5"_s).messages, QStringList{aboveDecimals});
    messages().clear();
    clickButton(&window, u"cmdXPOK"_s);
    EXPECT_EQ(messages().texts(), QStringList{aboveDecimals});
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(fps1.isEditing());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

    EXPECT_EQ(typedFiguresGoneWrong(fps1, {{priceDecimals, ValueColumn1, QString(), {}}}), QStringList());
    messages().clear();
    clickButton(&window, u"cmdXPOK"_s);
    EXPECT_EQ(messages().texts(), QStringList{u"请录入单价小数位！"_s});
    EXPECT_EQ(systemValue(30), u"2"_s);

    EXPECT_EQ(typedFiguresGoneWrong(fps1, {{priceDecimals, ValueColumn1, u"6"_s, {}}}), QStringList());
    messages().clear();
    clickButton(&window, u"cmdXPOK"_s);
    EXPECT_TRUE(messages().texts().isEmpty()) << messages().lastText().toStdString();
    EXPECT_EQ(systemValue(30), u"6"_s);
}
