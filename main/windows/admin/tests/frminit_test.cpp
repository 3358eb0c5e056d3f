#include "main/windows/admin/frminit.h"

#include "bills/windows/frmtip.h"

#include "main/windows/admin/adminwindows.h"
#include "main/windows/admin/tests/admintesting.h"
#include "testsupport/cellfit.h"
#include "testsupport/modal.h"
#include "testsupport/qstringprinting.h"
#include "testsupport/sheettyping.h"
#include "testsupport/storedtext.h"

#include "common/session/session.h"
#include "common/stock/stockrebuild.h"
#include "common/ui/listgrid.h"
#include "common/ui/sheet.h"
#include "main/core/programdb.h"
#include "testsupport/testenvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace Dovrak;
using namespace Dovrak::Testing;
using Dovrak::Testing::key;
using Dovrak::Testing::keys;
using namespace Qt::StringLiterals;

namespace {

class InitWindow : public AdminWindowTest
{
protected:
    static int rowOf(frmInit &w, const QString &number)
    {
        const SheetModel *model = w.grid()->sheetModel();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->text(row, frmInit::ColNumber) == number)
                return row;
        }
        ADD_FAILURE() << "no row " << number.toStdString();
        return -1;
    }
    // Current stock of the item without warehouse.
    double openingStock(int item, const char *column = "fqty")
    {
        return value(u"SELECT sum(%1) FROM tblTimeStock WHERE fitemid = ? AND fstockid IS NULL"_s.arg(QLatin1String(column)),
                     {item})
            .toDouble();
    }
    // Every current-stock row of the item: warehouse (empty for none), quantity and amount.
    QString stockRows(int item)
    {
        QStringList rows;
        for (const QVariantList &row : storedRows(
                 m_db, u"SELECT ifnull(fstockid, ''), fqty, famount FROM tblTimeStock WHERE fitemid = ? ORDER BY fstockid"_s,
                 {item}))
            rows.append(storedText(row.at(0)) + u' ' + storedText(row.at(1)) + u' '
                        + QString::number(row.at(2).toDouble(), 'f', 2));
        return rows.join(u"; "_s);
    }
    // The opening row of the item: warehouse, quantity, amount and memo.
    QString openingRow(int item)
    {
        return rowsText(m_db, u"SELECT ifnull(fstockid, ''), fqty, famount, fmemory FROM tblStockbal WHERE fitemid = ?"_s, {item},
                        {u" "_s, u"; "_s});
    }
    // Types as the user does: to the cell, the keys (after what the cell holds when `append`), Tab.
    static void typeKeys(Sheet *fps1, int row, int column, const QString &text, bool append = false)
    {
        fps1->setFocus();
        fps1->setCurrentCell(row, column);
        if (append) {
            key(Qt::Key_F2);
            key(Qt::Key_End);
        }
        keys(text);
        key(Qt::Key_Tab);
    }
    // Current stock as stored, and as a rebuild from balances and bills computes it.
    QStringList stockAsStoredAndRebuilt()
    {
        const QSqlDatabase db = m_db;
        QStringList both;
        for (const auto &rows : {Stock::readTimeStock(db), Stock::computeCurrentStock(db)}) {
            QStringList texts;
            for (const Stock::StockRow &r : *rows) {
                if (qAbs(r.qty) > 1e-9 || qAbs(r.amount) > 1e-9)
                    texts.append(u"%1/%2: %3 %4"_s.arg(r.itemId).arg(r.stockId.toString()).arg(r.qty).arg(r.amount, 0, 'f', 2));
            }
            both.append(texts.join(u"; "_s));
        }
        return both;
    }
};

} // namespace

TEST_F(InitWindow, ShowsEveryItemWithTheItemWordAndDecimals)
{
    session().gItemAllName = u"材料"_s;
    session().intZeroNumber = 3;
    frmInit window;
    EXPECT_EQ(window.windowTitle(), u"材料初始数据"_s);
    const SheetModel *model = window.grid()->sheetModel();
    EXPECT_EQ(model->headerData(frmInit::ColNumber, Qt::Horizontal).toString(), u"材料代码"_s);
    EXPECT_EQ(model->headerData(frmInit::ColName, Qt::Horizontal).toString(), u"材料名称"_s);
    EXPECT_EQ(window.findChild<QWidget *>(u"Label1"_s)->property("text").toString(), u"材料代码："_s);
    EXPECT_EQ(model->column(frmInit::ColQty).type.decimals, 3);
    EXPECT_EQ(model->rowCount(), value(u"SELECT count(*) FROM icitem"_s).toInt());
    const int steel = rowOf(window, u"01.001"_s);
    EXPECT_EQ(model->text(steel, frmInit::ColName), u"螺纹钢"_s);
    EXPECT_EQ(model->number(steel, frmInit::ColQty), 25);
    EXPECT_EQ(model->number(steel, frmInit::ColAmount), 96250);
    EXPECT_EQ(model->text(steel, frmInit::ColMemo), u"期初盘点"_s);
    EXPECT_TRUE(model->isCellLocked(steel, frmInit::ColNumber));
}

TEST_F(InitWindow, FiveOpeningBalancesReachCurrentStock)
{
    const QStringList consistentBefore = stockAsStoredAndRebuilt();
    ASSERT_EQ(consistentBefore[0], consistentBefore[1]) << "the demonstration account set starts consistent";

    frmInit window;
    Sheet *fps1 = window.grid();
    struct Entry
    {
        QString number;
        int item;
        double qty;
        double price;
        double amount; // typed after the price when not 0
        double expectedPrice;
        double expectedAmount;
    };
    const Entry entries[] = {
        {u"01.006"_s, 115, 10, 4300, 0, 4300, 43000},
        {u"02.003"_s, 118, 8, 0, 100, 12.5, 100},
        {u"02.004"_s, 119, 3, 485, 0, 485, 1455},
        {u"05.002"_s, 126, 12, 320, 3900, 325, 3900},
        {u"06.002"_s, 128, 250.5, 6.5, 0, 6.5, 1628.25},
        // Amounts worked out at a half cent round as a figure shown does, half away from zero.
        {u"03.003"_s, 122, 0.5, 0.25, 0, 0.25, 0.13},
        {u"07.002"_s, 130, 2.5, 0.01, 0, 0.01, 0.03},
    };
    for (const Entry &e : entries) {
        const int row = rowOf(window, e.number);
        typeInto(fps1, row, frmInit::ColQty, e.qty);
        typeInto(fps1, row, frmInit::ColPrice, e.price);
        if (e.amount != 0)
            typeInto(fps1, row, frmInit::ColAmount, e.amount);
        typeInto(fps1, row, frmInit::ColMemo, u"期初"_s);
        EXPECT_DOUBLE_EQ(fps1->sheetModel()->number(row, frmInit::ColPrice), e.expectedPrice) << e.number.toStdString();
        EXPECT_DOUBLE_EQ(fps1->sheetModel()->number(row, frmInit::ColAmount), e.expectedAmount) << e.number.toStdString();
    }
    triggerAction(&window, u"Save"_s);
    EXPECT_EQ(messages().texts(), QStringList{u"保存成功！"_s});
    EXPECT_EQ(messages().messages().last().icon, MessageIcon::Information);

    for (const Entry &e : entries) {
        SCOPED_TRACE(e.number.toStdString());
        EXPECT_EQ(value(u"SELECT count(*) FROM tblStockbal WHERE fitemid = ?"_s, {e.item}).toInt(), 1);
        EXPECT_DOUBLE_EQ(openingStock(e.item), e.qty);
        EXPECT_DOUBLE_EQ(openingStock(e.item, "famount"), e.expectedAmount);
    }
    // Items left as they were keep their opening in the main warehouse.
    EXPECT_EQ(value(u"SELECT fstockid FROM tblStockbal WHERE fitemid = 110"_s).toInt(), 200);
    const QStringList after = stockAsStoredAndRebuilt();
    EXPECT_EQ(after[0], after[1]);

    // Saved, the window closes without a question.
    messages().clear();
    triggerAction(&window, u"Exit"_s);
    EXPECT_TRUE(messages().texts().isEmpty());
}

// A price worked out from a typed amount keeps the quotient, shown at the price's two decimals, as a
// bill line's does: the same quantity typed again works out the amount typed, not one from the shown
// price, and the save stores what was typed and worked out.
TEST_F(InitWindow, APriceFromATypedAmountKeepsTheQuotient)
{
    frmInit window;
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    Sheet *fps1 = window.grid();
    const SheetModel *model = fps1->sheetModel();
    const int row = rowOf(window, u"03.003"_s);
    typeKeys(fps1, row, frmInit::ColQty, u"2"_s);
    typeKeys(fps1, row, frmInit::ColPrice, u"1"_s);
    typeKeys(fps1, row, frmInit::ColAmount, u"0.25"_s);
    EXPECT_EQ(model->text(row, frmInit::ColPrice), u"0.13"_s) << "0.125 at two decimals";
    EXPECT_EQ(model->number(row, frmInit::ColPrice), 0.125);
    typeKeys(fps1, row, frmInit::ColQty, u"2"_s);
    EXPECT_EQ(model->text(row, frmInit::ColAmount), u"0.25"_s) << "2 × 0.125, not 2 × 0.13";
    triggerAction(&window, u"Save"_s);
    EXPECT_EQ(messages().texts(), QStringList{u"保存成功！"_s});
    EXPECT_EQ(rowsText(m_db, u"SELECT fqty, fprice, famount FROM tblStockbal WHERE fitemid = 122"_s), u"2.0|0.125|0.25"_s);
}

TEST_F(InitWindow, TheCodeFilterListsCodesContainingTheText)
{
    frmInit window;
    window.findChild<QLineEdit *>(u"txt(0)"_s)->setText(u" 02.00 "_s);
    clickButton(&window, u"cmdXPOK"_s);
    EXPECT_EQ(window.grid()->sheetModel()->rowCount(), 4);
    window.findChild<QLineEdit *>(u"txt(0)"_s)->setText(u".00"_s);
    clickButton(&window, u"cmdXPOK"_s);
    EXPECT_EQ(window.grid()->sheetModel()->rowCount(), value(u"SELECT count(*) FROM icitem"_s).toInt());
}

TEST_F(InitWindow, UnsavedRowsAreNotLostWithoutAQuestion)
{
    frmInit window;
    window.show();
    const int row = rowOf(window, u"01.006"_s);
    typeInto(window.grid(), row, frmInit::ColQty, 4);
    window.findChild<QLineEdit *>(u"txt(0)"_s)->setText(u"02"_s);
    messages().answerNext(MessageAnswer::Cancel);
    clickButton(&window, u"cmdXPOK"_s);
    EXPECT_EQ(messages().texts(), QStringList{MsgSaveChanges});
    EXPECT_EQ(window.grid()->sheetModel()->number(row, frmInit::ColQty), 4) << "Cancel keeps the rows";

    messages().clear();
    messages().answerNext(MessageAnswer::Yes);
    triggerAction(&window, u"MenuFileExit"_s);
    EXPECT_FALSE(window.isVisible());
    EXPECT_DOUBLE_EQ(openingStock(115), 4);
}

TEST_F(InitWindow, ThePickerPutsTheChosenCodeIntoTheCodeBox)
{
    frmInit window;
    window.show();
    QString pickerTitle;
    whenOpen<QDialog>([&](QDialog *picker) {
        pickerTitle = picker->objectName();
        auto *list = picker->findChild<ListGrid *>(u"vsf1"_s);
        ASSERT_NE(list, nullptr);
        for (int row = 0; row < list->listModel()->rowCount(); ++row) {
            for (int column = 0; column < list->listModel()->columnCount(); ++column) {
                if (list->listModel()->text(row, column) == u"03.002"_s) {
                    list->setCurrentRow(row);
                    QTest::keyClick(list, Qt::Key_Return);
                    return;
                }
            }
        }
        ADD_FAILURE() << "03.002 is not listed";
        picker->reject();
    });
    clickButton(&window, u"ImgSeek(0)"_s);
    EXPECT_EQ(pickerTitle, u"frmBasicInfoList"_s);
    EXPECT_EQ(window.findChild<QLineEdit *>(u"txt(0)"_s)->text(), u"03.002"_s);
}

// Openings of the demonstration set stand in the main warehouse, with bills on top. A memo typed
// alone writes the memo and moves no stock; a changed quantity moves the main warehouse's stock by
// the difference, and the opening stays in it.
TEST_F(InitWindow, AMemoOrAFigureTypedKeepsEveryOpeningInItsWarehouse)
{
    struct Item
    {
        QString number;
        int id;
    };
    const Item items[] = {{u"01.003"_s, 112}, {u"05.001"_s, 125}, {u"04.002"_s, 124}};
    QStringList stockBefore;
    for (const Item &item : items) {
        ASSERT_EQ(value(u"SELECT fstockid FROM tblStockbal WHERE fitemid = ?"_s, {item.id}).toInt(), 200)
            << "in the main warehouse";
        stockBefore.append(stockRows(item.id));
    }

    frmInit window;
    window.show();
    activate(&window);
    Sheet *fps1 = window.grid();
    for (const Item &item : items)
        typeKeys(fps1, rowOf(window, item.number), frmInit::ColMemo, u"2"_s, true);
    triggerAction(&window, u"Save"_s);
    EXPECT_EQ(messages().texts(), QStringList{u"保存成功！"_s});
    EXPECT_EQ(openingRow(112), u"200 18.0 68400.0 期初盘点2"_s);
    EXPECT_EQ(openingRow(125), u"200 60.0 15300.0 期初盘点2"_s);
    EXPECT_EQ(openingRow(124), u"200 20000.0 12400.0 期初盘点2"_s);
    for (int i = 0; i < int(std::size(items)); ++i)
        EXPECT_EQ(stockRows(items[i].id), stockBefore[i]) << items[i].number.toStdString();
    QStringList both = stockAsStoredAndRebuilt();
    EXPECT_EQ(both[0], both[1]);

    // 01.003 counted 20 at the listed price: the main warehouse gains 2 and 7,600.
    const double qtyBefore = value(u"SELECT fqty FROM tblTimeStock WHERE fitemid = 112 AND fstockid = 200"_s).toDouble();
    const double amountBefore = value(u"SELECT famount FROM tblTimeStock WHERE fitemid = 112 AND fstockid = 200"_s).toDouble();
    typeKeys(fps1, rowOf(window, u"01.003"_s), frmInit::ColQty, u"20"_s);
    EXPECT_EQ(fps1->sheetModel()->number(rowOf(window, u"01.003"_s), frmInit::ColAmount), 76000);
    messages().clear();
    triggerAction(&window, u"Save"_s);
    EXPECT_EQ(messages().texts(), QStringList{u"保存成功！"_s});
    EXPECT_EQ(openingRow(112), u"200 20.0 76000.0 期初盘点2"_s);
    EXPECT_DOUBLE_EQ(value(u"SELECT fqty FROM tblTimeStock WHERE fitemid = 112 AND fstockid = 200"_s).toDouble(), qtyBefore + 2);
    EXPECT_DOUBLE_EQ(value(u"SELECT famount FROM tblTimeStock WHERE fitemid = 112 AND fstockid = 200"_s).toDouble(),
                     amountBefore + 7600);
    EXPECT_EQ(value(u"SELECT count(*) FROM tblTimeStock WHERE fitemid = 112 AND fstockid IS NULL"_s).toInt(), 0);
    for (int i = 1; i < int(std::size(items)); ++i)
        EXPECT_EQ(stockRows(items[i].id), stockBefore[i]) << items[i].number.toStdString();
    both = stockAsStoredAndRebuilt();
    EXPECT_EQ(both[0], both[1]);
}

// 建筑模板 (08.004) opened with 400 in 总仓库, which holds 350 of it now: an opening lowered to 0
// takes 总仓库 to -50. Where negative stock is refused the list comes without 继续 and nothing is
// saved; where it is allowed 关闭 saves nothing and 继续 saves. The rows stay as typed until saved.
TEST_F(InitWindow, AnOpeningThatTakesStockBelowZeroShowsTheNegativeStockListFirst)
{
    constexpr int Formwork = 134;
    const auto stored = [&]() -> QString {
        return rowsText(m_db, u"SELECT fstockid, fqty, famount FROM tblStockbal WHERE fitemid = 134"_s) + u" / "_s
            + stockRows(Formwork);
    };
    ASSERT_EQ(stored(), u"200|400.0|26400.0 / 200 350.0 23455.00"_s);

    session().intZeroNumber = 2;
    frmInit window;
    const int row = rowOf(window, u"08.004"_s);
    typeInto(window.grid(), row, frmInit::ColQty, 0);
    ASSERT_EQ(window.grid()->sheetModel()->number(row, frmInit::ColAmount), 0);
    struct Answer
    {
        int gYXFKC;
        bool continueChosen;
    };
    for (const Answer answer : {Answer{1, true}, Answer{0, false}}) {
        SCOPED_TRACE(answer.gYXFKC);
        session().gYXFKC = answer.gYXFKC;
        QStringList listed;
        bool continueShown = true;
        whenOpen<Bills::frmTip>([&](Bills::frmTip *tip) {
            EXPECT_EQ(tip->windowTitle(), u"负库存提示"_s);
            for (int column = 0; column < 7; ++column)
                listed.append(tip->grid()->listModel()->text(0, column));
            continueShown = !tip->findChild<QAbstractButton *>(u"cmdContinue"_s)->isHidden();
            if (answer.continueChosen)
                tip->cmdContinue_Click();
            else
                tip->cmdClose_Click();
        });
        messages().clear();
        triggerAction(&window, u"Save"_s);
        EXPECT_EQ(
            listed,
            (QStringList{u"08.004"_s, u"建筑模板"_s, u"1830×915×15 覆膜"_s, u"张"_s, u"400.00"_s, u"-50.00"_s, u"350.00"_s}));
        EXPECT_EQ(continueShown, answer.gYXFKC == 0);
        EXPECT_TRUE(messages().texts().isEmpty()) << "the list was the message";
        EXPECT_EQ(stored(), u"200|400.0|26400.0 / 200 350.0 23455.00"_s);
        EXPECT_EQ(window.grid()->sheetModel()->number(row, frmInit::ColQty), 0) << "the rows stay as typed";
    }

    whenOpen<Bills::frmTip>([](Bills::frmTip *tip) { tip->cmdContinue_Click(); });
    messages().clear();
    triggerAction(&window, u"Save"_s);
    EXPECT_EQ(messages().texts(), QStringList{u"保存成功！"_s});
    EXPECT_EQ(stored(), u"200|0.0|0.0 / 200 -50.0 -2945.00"_s);
    const QStringList both = stockAsStoredAndRebuilt();
    EXPECT_EQ(both[0], both[1]);
}

namespace {

// 货品初始数据 on the screen, taking the keyboard as on a desktop.
class InitWindowTyped : public InitWindow
{
protected:
    void SetUp() override
    {
        InitWindow::SetUp();
        session().intPriceNumber = 4;
        m_window = std::make_unique<frmInit>();
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    }
    void TearDown() override
    {
        m_window.reset();
        InitWindow::TearDown();
    }
    Sheet &grid() const { return *m_window->grid(); }
    // The opening rows and current stock of the account set, to tell that a save changed nothing.
    QStringList openingsAndStock()
    {
        return {rowsText(m_db, u"SELECT fitemid, fqty, fprice, famount FROM tblStockbal ORDER BY fitemid, fstockid"_s, {},
                         {u"/"_s, u" "_s}),
                stockAsStoredAndRebuilt()[0]};
    }
    // The opening of an item as stored: quantity, price and amount.
    QList<double> opening(int item)
    {
        QList<double> figures;
        for (const char *column : {"fqty", "fprice", "famount"})
            figures.append(
                value(u"SELECT %1 FROM tblStockbal WHERE fitemid = ?"_s.arg(QLatin1String(column)), {item}).toDouble());
        return figures;
    }

    std::unique_ptr<frmInit> m_window;
};

} // namespace

// Quantity, Tab, price, Tab, 保存, as a store keeper enters an opening: the amount the window works out
// is shown whole and saved, also far above what can be typed into the amount, and the typed price
// stays as typed (also one of more decimals than the amount's cents).
TEST_F(InitWindowTyped, AnOpeningIsSavedAsTheWindowWorksItOut)
{
    struct Opening
    {
        const char *number;
        int item;
        QString qty;
        QString price;
        double amount;
        QString shown;
    };
    const Opening openings[] = {
        {"01.006", 115, u"200000"_s, u"600"_s, 120000000, u"120000000.00"_s},
        {"02.003", 118, u"99999999"_s, u"1130"_s, 112999998870, u"112999998870.00"_s},
        {"02.004", 119, u"3"_s, u"1.0001"_s, 3, u"3.00"_s},
        {"05.002", 126, u"10"_s, u"600"_s, 6000, u"6000.00"_s},
    };
    for (const Opening &o : openings) {
        SCOPED_TRACE(o.number);
        const int row = rowOf(*m_window, QString::fromLatin1(o.number));
        EXPECT_EQ(typeIntoCell(grid(), row, frmInit::ColQty, o.qty).messages, QStringList());
        EXPECT_EQ(typeIntoCell(grid(), row, frmInit::ColPrice, o.price).messages, QStringList());
        EXPECT_EQ(grid().sheetModel()->text(row, frmInit::ColAmount), o.shown);
        expectCellWhole(grid(), row, frmInit::ColAmount);
        EXPECT_EQ(std::make_pair(grid().currentRow(), grid().currentColumn()), std::make_pair(row, int(frmInit::ColAmount)));
        EXPECT_TRUE(grid().isEditing()) << "Tab opened the amount, as a user meets it";
        triggerAction(m_window.get(), u"Save"_s);
        EXPECT_EQ(messages().texts(), QStringList{u"保存成功！"_s});
        EXPECT_EQ(opening(o.item), (QList<double>{o.qty.toDouble(), o.price.toDouble(), o.amount}));
        const QStringList stock = stockAsStoredAndRebuilt();
        EXPECT_EQ(stock[0], stock[1]);
    }
}

// An amount worked out beyond what any row may store shows the bound's words, as a total does, and
// the save refuses it naming the row, nothing saved.
TEST_F(InitWindowTyped, AnAmountNoRowMayStoreIsRefusedNamingTheRow)
{
    const int row = rowOf(*m_window, u"01.006"_s);
    const QStringList before = openingsAndStock();
    EXPECT_EQ(typeIntoCell(grid(), row, frmInit::ColQty, u"200000"_s).messages, QStringList());
    EXPECT_EQ(typeIntoCell(grid(), row, frmInit::ColPrice, u"10000000"_s).messages, QStringList());
    EXPECT_EQ(grid().sheetModel()->text(row, frmInit::ColAmount), u"数值超出范围：最大 999,999,999,999.99"_s);
    triggerAction(m_window.get(), u"Save"_s);
    EXPECT_EQ(messages().texts(), QStringList{u"第%1行金额数值超出范围：最大 999,999,999,999.99"_s.arg(row + 1)});
    EXPECT_EQ(std::make_pair(grid().currentRow(), grid().currentColumn()), std::make_pair(row, int(frmInit::ColAmount)));
    EXPECT_EQ(openingsAndStock(), before);
}

// What cannot be an opening figure is refused as it is typed, naming the bound; a save while the cell
// holds such a text saves nothing; a figure within the bounds is stored as typed.
TEST_F(InitWindowTyped, TypedFiguresAreKeptOrRefusedNamingTheBound)
{
    const int row = rowOf(*m_window, u"03.003"_s);
    const QString aboveTyping = u"数值超出范围：最大 99,999,999.99"_s;
    EXPECT_EQ(typedFiguresGoneWrong(grid(),
                                    {{row, frmInit::ColQty, u"1e308"_s, aboveTyping},
                                     {row, frmInit::ColQty, u"-1e12"_s, u"数值超出范围：最小 0"_s},
                                     {row, frmInit::ColQty, u"999999999"_s, aboveTyping},
                                     {row, frmInit::ColQty, u"12.345"_s, u"小数位数超出范围：最多 2 位"_s},
                                     {row, frmInit::ColPrice, u"1e13"_s, aboveTyping},
                                     {row, frmInit::ColPrice, u"1.23456"_s, u"小数位数超出范围：最多 4 位"_s},
                                     {row, frmInit::ColAmount, u"1e13"_s, aboveTyping},
                                     {row, frmInit::ColAmount, u"12a"_s, u"请录入数字!"_s},
                                     {row, frmInit::ColQty, u"0,75"_s, u"请录入数字!"_s},
                                     {row, frmInit::ColQty, u"1,2,3"_s, u"请录入数字!"_s},
                                     {row, frmInit::ColPrice, u"12,5"_s, u"请录入数字!"_s},
                                     {row, frmInit::ColAmount, u"1,00"_s, u"请录入数字!"_s}}),
              QStringList());

    const QStringList before = openingsAndStock();
    ASSERT_EQ(typeIntoCell(grid(), row, frmInit::ColQty, u"1e308"_s).messages, QStringList{aboveTyping});
    messages().clear();
    triggerAction(m_window.get(), u"Save"_s);
    EXPECT_EQ(messages().texts(), QStringList{aboveTyping});
    EXPECT_TRUE(grid().isEditing()) << "the cell stays open on what was typed";
    EXPECT_EQ(openingsAndStock(), before);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(typedFiguresGoneWrong(grid(), {{row, frmInit::ColQty, u"1,234.5"_s, {}}, {row, frmInit::ColPrice, u"2.5"_s, {}}}),
              QStringList());
    messages().clear();
    triggerAction(m_window.get(), u"Save"_s);
    EXPECT_EQ(messages().texts(), QStringList{u"保存成功！"_s});
    EXPECT_EQ(opening(122), (QList<double>{1234.5, 2.5, 3086.25}));
    const QStringList stock = stockAsStoredAndRebuilt();
    EXPECT_EQ(stock[0], stock[1]);
}
