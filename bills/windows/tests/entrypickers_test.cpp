// Around the entry window: items handed over by the item picker, the batch-number picker, and
// lines of goods receipts pulled into a transfer.

#include "bills/core/billcomponent.h"
#include "bills/core/billengine.h"
#include "bills/windows/frmbatchno.h"
#include "bills/windows/lookupwidgets.h"
#include "bills/windows/tests/entrywindowtesting.h"
#include "bills/windows/tests/fakereceipt.h"
#include "common/ui/listgrid.h"
#include "common/ui/sheet.h"
#include "testsupport/modal.h"
#include "testsupport/sheettyping.h"
#include "testsupport/testenvironment.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::Bills;
using namespace Dovrak::Bills::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int BatchColumn = 8;

class EntryPickers : public EntryWindowTest
{
protected:
    void SetUp() override
    {
        EntryWindowTest::SetUp();
        exec(u"INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid, fisdetail) VALUES (9, '01.009', '中砂', 3, 1)"_s);
        exec(u"INSERT INTO icitem (fitemid, fnumber, fname, fmodel, funit) VALUES (9, '01.009', '中砂', '细度2.5', '方')"_s);
        exec(u"INSERT INTO tblEmp (fitemid, fnumber, fname) VALUES (300, 'E01', '张工')"_s);
    }

    // The item picker (F7 in the item cell of `row` holding `filter`): gathers `codes` with their
    // quantities and hands them over with 添加到单据.
    void pickItems(int row, const QString &filter, const QList<std::pair<QString, double>> &codes)
    {
        bool picked = false;
        whenOpen<QDialog>(
            [&](QDialog *picker) {
                auto *list = picker->findChild<ListGrid *>(u"vsf1"_s);
                ASSERT_NE(list, nullptr);
                QStringList gathered;
                for (const auto &[code, qty] : codes) {
                    // The picker asks before it gathers an item a second time.
                    if (gathered.contains(code))
                        Dovrak::Testing::messages().answerNext(MessageAnswer::Yes);
                    gathered.append(code);
                    bool found = false;
                    for (int r = 0; r < list->listModel()->rowCount() && !found; ++r) {
                        for (int c = 0; c < list->listModel()->columnCount() && !found; ++c)
                            found = list->listModel()->text(r, c) == code;
                        if (found) {
                            list->setCurrentRow(r);
                            QTest::keyClick(list, Qt::Key_Return);
                        }
                    }
                    EXPECT_TRUE(found) << qPrintable(code);
                }
                Sheet *panel = picker->findChild<QWidget *>(u"Frame3"_s)->findChild<Sheet *>();
                ASSERT_EQ(panel->sheetModel()->rowCount(), int(codes.size()));
                for (int k = 0; k < int(codes.size()); ++k)
                    panel->sheetModel()->setData(panel->sheetModel()->index(k, 6), codes.at(k).second);
                picker->findChild<QPushButton *>(u"cmdAddItem"_s)->click();
                picked = true;
            },
            u"frmBasicInfoList"_s);
        // The picker lists what the item cell holds: a part of a code lists every item that has it.
        typeCell(row, 1, filter, false);
        press(Qt::Key_F7);
        QApplication::setActiveWindow(m_window.get());
        QCoreApplication::processEvents();
        EXPECT_TRUE(picked);
    }

    // Lines of a checked receipt into `warehouse`, each (item, qty, amount); its id.
    int storedReceipt(int warehouse, const QList<std::tuple<int, double, double>> &lines, bool red = false)
    {
        BillEngine engine(m_db);
        BillDraft draft;
        draft.billType = 1;
        draft.date = QDate(2024, 3, 4);
        draft.rob = red ? 1 : 0;
        draft.headerFields = {{u"fstockid1"_s, warehouse}, {u"femperid"_s, 300}, {u"fexplanation"_s, u"三月进货"_s}};
        draft.lineColumns = {u"fitemid"_s, u"fqty"_s, u"fprice"_s, u"famount"_s};
        const double sign = red ? -1 : 1;
        for (const auto &[item, qty, amount] : lines)
            draft.lines.append({0, {item, sign * qty, amount / qty, sign * amount}});
        SaveOptions options;
        options.operatorId = 1;
        options.year = 2024;
        options.period = 3;
        const Result<SavedBill> saved = engine.insertBill(draft, options, [](const NegativeStockWarning &) { return true; });
        EXPECT_TRUE(saved.ok()) << qPrintable(saved.error());
        EXPECT_TRUE(engine.checkBill({saved->interId}, 1).ok());
        return saved->interId;
    }
    QString entryOf(int interId, int order)
    {
        return value(u"SELECT fentryid FROM icstockbillentry WHERE finterid = ? AND forderid = ?"_s, {interId, order}).toString();
    }
    QString line(int row)
    {
        QStringList texts;
        for (int column = 1; column <= 7; ++column)
            texts.append(cellText(row, column));
        return texts.join(u'|');
    }
};

TEST_F(EntryPickers, ItemsHandedOverFillTheActiveRowAndPushTheRowsBelowDown)
{
    const int stored = storedTransfer({{Steel, 1}, {Cement, 2}, {Steel, 3}, {Cement, 4}, {Steel, 5}});
    m_context = std::make_unique<BillContext>(9, BillMode::Modify, stored, QList<qint64>{stored}, true);
    open(*m_context);
    ASSERT_EQ(cellText(4, 5), u"5.00"_s);

    pickItems(3, u"01.00"_s, {{u"01.009"_s, 7}, {u"01.008"_s, 8}, {u"01.009"_s, 0}});
    // Row 4 of the user (index 3) takes the first item with its quantity and keeps its typed price;
    // the other two are inserted below it, priced as typed lines at the book cost of the warehouse
    // the goods leave (cement: 20 bags worth 80 less the 6 at 10 the bill sends, 14 worth 20, so
    // 8 × 1.428571… = 11.43; sand none), and the former fifth line moves to the seventh row.
    EXPECT_EQ(line(3), u"01.009|中砂|细度2.5|方|7.00|10.00|70.00"_s);
    EXPECT_EQ(line(4), u"01.008|水泥|P.O 42.5|袋|8.00|1.43|11.43"_s);
    EXPECT_EQ(line(5), u"01.009|中砂|细度2.5|方|0.00|0.00|0.00"_s) << "the same item twice gives two lines";
    EXPECT_EQ(line(6), u"01.007|螺纹钢|HRB400|吨|5.00|10.00|50.00"_s);
    EXPECT_EQ(grid()->currentRow(), 6);
    EXPECT_EQ(grid()->currentColumn(), 1);
    EXPECT_EQ(m_window->model().cell(3, 1).record.id, 9);
    EXPECT_EQ(m_window->model().cell(3, 7).number(), 70) << "the amount saved follows the quantity";
    EXPECT_GT(m_window->model().entryId(6), 0) << "the stored line keeps its id";
    EXPECT_EQ(m_window->model().entryId(4), 0) << "an inserted line is a new line";
    EXPECT_TRUE(m_window->isChanged());
}

// The item picker takes each quantity with the decimals of the bill column it fills, not the set's
// fewer: an issue's 数量 keeps four decimals in a set that shows two, so 0.0005 is typed (a fifth decimal
// is refused naming four) and handed over, and the 0.0005 the item holds shows as its stock, not 0.00.
TEST_F(EntryPickers, ThePickerTakesQuantitiesAtTheDecimalsOfTheColumnItFills)
{
    exec(u"UPDATE tblBillInfoEntry SET fNumberDec = 4 WHERE ftypeid IN (1, 3) AND fFieldName = 'fqty'"_s);
    storedReceipt(MainWarehouse, {{9, 0.0005, 0.14}});
    BillComponent::of(3).initialise();
    openNew(3);
    const int qty = 5; // 数量
    QString stock;
    QStringList wrong{u"not opened"_s};
    whenOpen<QDialog>(
        [&](QDialog *picker) {
            Dovrak::Testing::activate(picker);
            auto *list = picker->findChild<ListGrid *>(u"vsf1"_s);
            ASSERT_NE(list, nullptr);
            for (int r = 0; r < list->listModel()->rowCount(); ++r) {
                for (int c = 0; c < list->listModel()->columnCount(); ++c) {
                    if (list->listModel()->text(r, c) == u"01.009"_s) {
                        list->setCurrentRow(r);
                        QTest::keyClick(list, Qt::Key_Return);
                    }
                }
            }
            Sheet *panel = picker->findChild<QWidget *>(u"Frame3"_s)->findChild<Sheet *>();
            ASSERT_EQ(panel->sheetModel()->rowCount(), 1);
            stock = panel->sheetModel()->text(0, 5);
            wrong = Dovrak::Testing::typedFiguresGoneWrong(
                *panel, {{0, 6, u"0.00005"_s, u"小数位数超出范围：最多 4 位"_s}, {0, 6, u"0.0005"_s, {}}});
            // A figure the cell refused leaves its editor open: given up, so that the picker closes.
            if (panel->isEditing())
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            picker->findChild<QPushButton *>(u"cmdAddItem"_s)->click();
        },
        u"frmBasicInfoList"_s);
    typeCell(0, 1, u"01.009"_s, false);
    press(Qt::Key_F7);
    QApplication::setActiveWindow(m_window.get());
    QCoreApplication::processEvents();
    EXPECT_EQ(stock, u"0.0005"_s);
    EXPECT_EQ(wrong, QStringList());
    EXPECT_EQ(cellText(0, 1), u"01.009"_s);
    EXPECT_EQ(cellText(0, qty), u"0.0005"_s);
    EXPECT_EQ(m_window->model().cell(0, qty).number(), 0.0005);
}

TEST_F(EntryPickers, TheBatchPickerListsTheItemsStockRowsAndSearchesTheBatches)
{
    exec(u"INSERT INTO tblMeasureUnit (fitemid, fname) VALUES (61, '吨')"_s);
    exec(u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, funitid, fbatchno) VALUES "
         "(7, 201, 4, 61, 'B-0315'), (7, 200, 2.5, 61, 'B-0301'), (7, 202, 1, NULL, NULL)"_s);
    openNew();
    frmBatchno picker(BillComponent::of(9), Steel, m_window.get());
    ListGrid *list = picker.grid();
    ASSERT_EQ(list->listModel()->rowCount(), 4) << "every stock row of the item, the one without batch first";
    QStringList rows;
    for (int row = 0; row < 4; ++row)
        rows.append(
            QStringList{list->listModel()->text(row, 0), list->listModel()->text(row, 2), list->listModel()->text(row, 3)}.join(
                u'|'));
    EXPECT_EQ(rows, (QStringList{u"||10"_s, u"||1"_s, u"B-0301|吨|2.5"_s, u"B-0315|吨|4"_s}));
    EXPECT_EQ(picker.windowTitle(), u"批次号"_s);

    picker.findChild<QLineEdit *>(u"txtSearch"_s)->setText(u"0315"_s);
    EXPECT_EQ(list->currentRow(), 3);
    picker.findChild<QLineEdit *>(u"txtSearch"_s)->setText(u"X"_s);
    EXPECT_EQ(list->currentRow(), 3) << "no match leaves the current row";
    picker.vsf1_Click(-1);
    EXPECT_TRUE(picker.batchNo().isEmpty()) << "a click outside the rows chooses nothing";
    picker.vsf1_Click(2);
    EXPECT_EQ(picker.batchNo(), u"B-0301"_s);
}

TEST_F(EntryPickers, F7InTheBatchCellWritesTheChosenBatchOnlyForALineWithItem)
{
    exec(u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, fbatchno) VALUES (7, 201, 4, 'B-0315')"_s);
    openNew();
    // A row without item opens nothing.
    bool openedForEmptyRow = false;
    QTimer::singleShot(150, [&] {
        if (auto *window = qobject_cast<frmBatchno *>(QApplication::activeModalWidget())) {
            openedForEmptyRow = true;
            window->reject();
        }
    });
    moveTo(0, BatchColumn);
    press(Qt::Key_F7);
    QTest::qWait(300);
    EXPECT_FALSE(openedForEmptyRow);
    EXPECT_FALSE(m_window->isChanged());

    typeCell(0, 1, u"01.007"_s);
    int listed = -1;
    whenOpen<frmBatchno>([&](frmBatchno *window) {
        listed = window->grid()->listModel()->rowCount();
        QTest::mouseClick(window->grid()->viewport(), Qt::LeftButton, {},
                          window->grid()->visualRect(window->grid()->listModel()->index(1, 0)).center());
    });
    moveTo(0, BatchColumn);
    press(Qt::Key_F7);
    QApplication::setActiveWindow(m_window.get());
    QCoreApplication::processEvents();
    EXPECT_EQ(listed, 2);
    EXPECT_EQ(cellText(0, BatchColumn), u"B-0315"_s);
    EXPECT_EQ(m_window->model().cell(0, BatchColumn).text(), u"B-0315"_s);
    EXPECT_TRUE(m_window->isChanged());

    // Closing the picker without a choice, or choosing the batch-less row, changes nothing.
    whenOpen<frmBatchno>([](frmBatchno *window) { window->vsf1_Click(0); });
    press(Qt::Key_F7);
    QApplication::setActiveWindow(m_window.get());
    QCoreApplication::processEvents();
    EXPECT_EQ(cellText(0, BatchColumn), u"B-0315"_s);
}

TEST_F(EntryPickers, ReceiptLinesArriveAfterTheLastLineInReceiptAndLineOrder)
{
    const int first = storedReceipt(MainWarehouse, {{Steel, 10, 1000}, {Cement, 4, 120}});
    const int second = storedReceipt(SiteWarehouse, {{Cement, 2, 70}}, true);
    openNew();
    typeCell(0, 1, u"01.007"_s);
    typeCell(0, 5, u"1"_s);
    ASSERT_TRUE(m_window->downInfo1(u"%1,%2,%2"_s.arg(second).arg(first),
                                    u"%1,%2,%3"_s.arg(entryOf(second, 1), entryOf(first, 2), entryOf(first, 1))));
    EXPECT_EQ(line(1), u"01.007|螺纹钢|HRB400|吨|10.00|100.00|1000.00"_s);
    EXPECT_EQ(line(2), u"01.008|水泥|P.O 42.5|袋|4.00|30.00|120.00"_s);
    EXPECT_EQ(line(3), u"01.008|水泥|P.O 42.5|袋|2.00|35.00|70.00"_s) << "a red receipt line arrives positive";
    EXPECT_EQ(total(5), u"17.00"_s);
    EXPECT_EQ(total(7), u"1245.00"_s) << "the typed line at the book cost of 55 and the pulled ones";
    // The receiving warehouse and the clerk are the last line's; the sending one has no namesake.
    EXPECT_EQ(control<HeaderCombo>(u"td(2)"_s)->currentText(), u"工地仓库"_s);
    EXPECT_EQ(control<HeaderCombo>(u"td(3)"_s)->currentText(), u"张工"_s);
    EXPECT_EQ(control<HeaderCombo>(u"td(1)"_s)->currentText(), QString());
    EXPECT_EQ(control<QLineEdit>(u"teB(1)"_s)->text(), u"三月进货"_s);
    EXPECT_TRUE(m_window->isChanged());

    // The pulled lines are saved as lines of the transfer.
    typeCombo(1, u"001"_s);
    Dovrak::Testing::messages().clear();
    action(u"Save"_s)->trigger();
    EXPECT_EQ(messageTexts(), QStringList{u"数据保存成功！"_s});
    EXPECT_EQ(value(u"SELECT count(*) FROM icstockbillentry WHERE finterid = ?"_s, {m_window->context().billId}).toInt(), 4);
}

TEST_F(EntryPickers, PullingTakesWhatTheReceiptSelectionHandsBackAndNothingWhenItIsClosed)
{
    const int receipt = storedReceipt(MainWarehouse, {{Steel, 10, 1000}, {Cement, 4, 120}});
    FakeReceipt fake;
    openNew();
    fake.chooseNothing();
    action(u"MenuCGIn"_s)->trigger();
    EXPECT_EQ(m_window->model().lineCount(), 0);
    EXPECT_FALSE(m_window->isChanged());
    EXPECT_TRUE(messageTexts().isEmpty()) << qPrintable(messageTexts().join(u'\n'));

    fake.choose(u"%1,%1"_s.arg(receipt), u"%1,%2"_s.arg(entryOf(receipt, 2), entryOf(receipt, 1)));
    action(u"MenuCGIn"_s)->trigger();
    EXPECT_EQ(line(0), u"01.007|螺纹钢|HRB400|吨|10.00|100.00|1000.00"_s);
    EXPECT_EQ(line(1), u"01.008|水泥|P.O 42.5|袋|4.00|30.00|120.00"_s);
    EXPECT_EQ(total(7), u"1120.00"_s);
    EXPECT_TRUE(m_window->isChanged());

    // A checked bill takes no lines.
    const int checked = storedTransfer({{Steel, 1}}, false, true);
    Dovrak::Testing::messages().answerNext(MessageAnswer::No);
    m_window->reject();
    m_window.reset();
    m_context = std::make_unique<BillContext>(9, BillMode::Modify, checked, QList<qint64>{checked}, true);
    open(*m_context);
    action(u"MenuCGIn"_s)->trigger();
    EXPECT_EQ(m_window->model().lineCount(), 1);
}

} // namespace
