/*
 * Opens the bill viewer window on bills of the demonstration account set and compares what its
 * widgets show with known figures. A test that needs other data changes the tables by SQL first
 * and opens the viewer afterwards, so the window is built from the changed rows. Widgets are then
 * found by name: fps1 holds the bill's lines, fps2 their totals, and both number their columns
 * alike. Several tests run the same checks on the Program and the Report variant, or open a second
 * window after the first has gone out of scope.
 */
#include "common/billview/frmmainbill1.h"

#include "common/ui/sheet.h"
#include "schema/billviews.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/cellfit.h"
#include "testsupport/modal.h"
#include "testsupport/qstringprinting.h"
#include "testsupport/storedtext.h"
#include "testsupport/testenvironment.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>

#include <algorithm>

using namespace Dovrak;
using namespace Dovrak::BillView;
using namespace Qt::StringLiterals;

namespace {

// Bills of the demonstration account set: 1 a checked receipt of three lines (20 × 3950, 25 × 3900,
// 15 × 3880), 9 a red receipt of one line (-5 × 420), 11 a checked issue (30 × 3900, 35 × 3860),
// 23 a checked transfer from 总仓库 to 滨江花园工地仓库 (10 × 3900, 20 × 418). Columns of the standard
// layouts: 1 货品代码, 2 货品名称, 3 规格型号, 4 单位, 5 数量, 6 单价, 7 金额 (summed with 数量).
class ViewerWindow : public Testing::AccountSetTest
{
protected:
    ViewerWindow() : AccountSetTest(Testing::AccountSetSource::Demonstration) { }

    // The wait lets the event loop run once after show(), so that layout and visibility are
    // settled before a test reads them. Loading is not checked here, because one test opens a bill
    // that does not exist; the others assert isLoaded() themselves. The returned pointer owns the
    // window, so it goes away at the end of the caller's scope.
    std::unique_ptr<frmMainBill1> open(qint64 billId, ViewerVariant variant = ViewerVariant::Program)
    {
        auto viewer = std::make_unique<frmMainBill1>(ViewerContext{m_db, billId, variant});
        viewer->show();
        QTest::qWait(1);
        return viewer;
    }
    // A name such as td(1) is one whole string, parentheses included, not an index into something.
    template<typename T> static T *control(QWidget *window, const QString &name) { return Testing::control<T>(window, name); }
    // Rows count from 0 and the layout's columns from 1, so number(2, 5) is the quantity of the
    // third line. The totals below have their single row at 0 under the same column numbers.
    static SheetModel *lines(QWidget *window) { return control<Sheet>(window, u"fps1"_s)->sheetModel(); }
    static SheetModel *totals(QWidget *window) { return control<Sheet>(window, u"fps2"_s)->sheetModel(); }
    // Gives the names in toolbar order. An action's visibility is its own flag and does not depend
    // on the toolbar being shown. Separators are actions too, so a visible one would add an entry
    // and break an exact comparison of the list.
    static QStringList visibleButtons(QWidget *window)
    {
        QStringList shown;
        for (QAction *action : control<QToolBar>(window, u"Toolbar1"_s)->actions()) {
            if (action->isVisible())
                shown.append(action->objectName());
        }
        return shown;
    }
};

TEST_F(ViewerWindow, ShowsACheckedReceiptLockedWithOnlyClose)
{
    const auto viewer = open(1);
    // An assertion that stops the test: without a loaded bill the reads below would only add
    // misleading failures.
    ASSERT_TRUE(viewer->isLoaded());
    EXPECT_EQ(viewer->windowTitle(), u"采购入库单查看"_s);
    // The state is a set of flags, so the maximized bit is tested alone; the window may be active
    // as well.
    EXPECT_TRUE(viewer->windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(viewer->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(control<QLabel>(viewer.get(), u"lblTitle"_s)->text(), u"采购入库单"_s);
    EXPECT_TRUE(control<QLineEdit>(viewer.get(), u"txtBillNo"_s)->text().startsWith(u"RK"_s));
    EXPECT_EQ(control<QComboBox>(viewer.get(), u"td(1)"_s)->currentText(), u"总仓库"_s);
    EXPECT_EQ(control<QLabel>(viewer.get(), u"lblA(1)"_s)->text(), u"收货仓库:"_s);
    // The label carries its field's definition as one string, four parts joined by &*&, with the
    // field name first.
    EXPECT_EQ(control<QLabel>(viewer.get(), u"lblA(1)"_s)->property("headerFieldInfo").toString(), u"fstockid1&*&4&*&1&*&0"_s);
    EXPECT_EQ(control<QLineEdit>(viewer.get(), u"teB(1)"_s)->text(), u"黄志强"_s);

    SheetModel *fps1 = lines(viewer.get());
    EXPECT_EQ(fps1->text(0, 1), u"01.001"_s);
    EXPECT_EQ(fps1->text(0, 2), u"螺纹钢"_s);
    EXPECT_EQ(fps1->text(0, 4), u"吨"_s);
    EXPECT_DOUBLE_EQ(fps1->number(2, 5), 15);
    // Third line: 15 × 3880 = 58200.
    EXPECT_DOUBLE_EQ(fps1->number(2, 7), 58200);
    EXPECT_TRUE(fps1->value(3, 1).toString().isEmpty()) << "rows below the lines are empty";
    // Column 0, the nine columns of the receipt's layout and four spare ones make 14, so the spare
    // columns are 10 to 13.
    EXPECT_EQ(fps1->columnCount(), 1 + 9 + 4);
    for (int spare = 10; spare <= 13; ++spare)
        EXPECT_TRUE(fps1->isColumnHidden(spare)) << spare;
    // 20 + 25 + 15 = 60, and the amounts 79000 + 97500 + 58200 = 234700.
    EXPECT_DOUBLE_EQ(totals(viewer.get())->number(0, 5), 60);
    EXPECT_DOUBLE_EQ(totals(viewer.get())->number(0, 7), 234700);

    // isVisible() is true only when the parents are shown as well, so this relies on open() having
    // shown the window.
    EXPECT_TRUE(control<QLabel>(viewer.get(), u"ImgCheck"_s)->isVisible());
    EXPECT_FALSE(control<QLabel>(viewer.get(), u"ImgRed"_s)->isVisible());
    EXPECT_EQ(visibleButtons(viewer.get()), QStringList{u"Exit"_s});
    // A QMenu is itself visible only while popped up; whether the menu bar offers it is decided by
    // its menuAction().
    EXPECT_FALSE(control<QMenu>(viewer.get(), u"MenuEdit"_s)->menuAction()->isVisible());
    EXPECT_TRUE(control<Sheet>(viewer.get(), u"fps1"_s)->isReadOnly());
    EXPECT_FALSE(control<QComboBox>(viewer.get(), u"td(1)"_s)->isEnabled());
    EXPECT_FALSE(control<QLineEdit>(viewer.get(), u"txtBillNo"_s)->isEnabled());
    EXPECT_TRUE(control<QLineEdit>(viewer.get(), u"teB(1)"_s)->isReadOnly()) << "nothing typed would be saved";
    QAction *blue = viewer->findChild<QAction *>(u"Blue"_s);
    ASSERT_TRUE(blue);
    // Checked but disabled: the mark tells the kind of bill and cannot be switched. A red bill has
    // Red in the same state.
    EXPECT_TRUE(blue->isChecked());
    EXPECT_FALSE(blue->isEnabled());
    EXPECT_TRUE(Testing::messages().messages().isEmpty()) << qPrintable(Testing::messages().lastText());
}

// Nothing can be typed into the viewer: the plain fields 送货人 and 摘要, the date and the names at the
// foot keep what the bill holds under typing, erasing and pasting, in both variants of the window.
TEST_F(ViewerWindow, NoBoxTakesTyping)
{
    // Gives teB(2) a text to lose; erasing in an empty box would prove nothing.
    exec(u"UPDATE icstockbill SET fexplanation = '三月进货' WHERE finterid = 1"_s);
    for (const ViewerVariant variant : {ViewerVariant::Program, ViewerVariant::Report}) {
        SCOPED_TRACE(variant == ViewerVariant::Program ? "program" : "report");
        const auto viewer = open(1, variant);
        ASSERT_TRUE(viewer->isLoaded());
        // Keyboard focus goes only to a widget of the active window, so setFocus() below depends
        // on this.
        QApplication::setActiveWindow(viewer.get());
        // Without a text on the clipboard, Ctrl+V would change nothing even in a box that accepts
        // it.
        QApplication::clipboard()->setText(u"粘贴"_s);
        EXPECT_EQ(control<QLineEdit>(viewer.get(), u"teB(2)"_s)->text(), u"三月进货"_s);
        for (const QString &name : {u"teB(1)"_s, u"teB(2)"_s, u"txtBiller"_s, u"txtChecker"_s}) {
            SCOPED_TRACE(name.toStdString());
            auto *box = control<QLineEdit>(viewer.get(), name);
            // Compared with what the box itself showed, since the loop covers boxes with different
            // contents.
            const QString shown = box->text();
            box->setFocus();
            QTest::keyClick(box, Qt::Key_End);
            QTest::keyClicks(box, u"x1"_s);
            QTest::keyClick(box, Qt::Key_Backspace);
            // Selecting first makes Delete clear the whole box, and the paste would then fill it.
            // If either got through, the text at the end would differ from a text that was there
            // before.
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Delete);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(box->text(), shown);
            // Catches edits that cancel out, as they could in a box that was empty from the start:
            // the flag is set by a user's edit and stays set until the program puts in a text.
            EXPECT_FALSE(box->isModified());
        }
        auto *date = control<QDateEdit>(viewer.get(), u"thdate"_s);
        const QDate dated = date->date();
        date->setFocus();
        QTest::keyClicks(date, u"2030"_s);
        QTest::keyClick(date, Qt::Key_Up);
        QTest::keyClick(date, Qt::Key_Delete);
        // Tab comes last because a date edit settles typed text when it loses focus; the date is
        // read only after that.
        QTest::keyClick(date, Qt::Key_Tab);
        EXPECT_EQ(date->date(), dated);
    }
}

// A stored bill's totals show what their lines show, halves rounded away from zero (12.5 at no
// decimals is 13 in the line and the total), and a total past what a cell holds says so: a
// quantity total of 100,000,000,001.2345 at four decimals has 16 digits.
TEST_F(ViewerWindow, TotalsRoundAsTheirLinesAndSayWhenTheyPassWhatACellHolds)
{
    // No decimals for the receipt's quantity column. 12.5 is exact in binary, so it is a true
    // half: rounding to even would give 12, not 13.
    exec(u"UPDATE tblBillInfoEntry SET fNumberDec = 0 WHERE ftypeid = 1 AND fFieldName = 'fqty'"_s);
    // One line is left, so the total must read exactly as that line does.
    exec(u"DELETE FROM icstockbillentry WHERE finterid = 1 AND forderid > 1"_s);
    exec(u"UPDATE icstockbillentry SET fqty = 12.5 WHERE finterid = 1"_s);
    {
        // The inner scope closes this viewer before the definition changes again; the next one is
        // built from the new setting.
        const auto viewer = open(1);
        ASSERT_TRUE(viewer->isLoaded());
        EXPECT_EQ(lines(viewer.get())->text(0, 5), u"13"_s);
        EXPECT_EQ(totals(viewer.get())->text(0, 5), u"13"_s);
    }
    exec(u"UPDATE tblBillInfoEntry SET fNumberDec = 4 WHERE ftypeid = 1 AND fFieldName = 'fqty'"_s);
    // Eleven digits before the point and four after, 15 in all: the largest value the message
    // below names, so the line itself still shows as a figure.
    exec(u"UPDATE icstockbillentry SET fqty = 99999999999.9999 WHERE finterid = 1"_s);
    // Copies the remaining line as a second one; fentryid + 100 keeps its id distinct. The total
    // becomes 99999999999.9999 + 1.2346 = 100000000001.2345, one digit too many.
    exec(u"INSERT INTO icstockbillentry (finterid, fentryid, forderid, fitemid, fqty, fprice, famount) "
         "SELECT finterid, fentryid + 100, 2, fitemid, 1.2346, fprice, famount FROM icstockbillentry WHERE finterid = 1"_s);
    const auto viewer = open(1);
    ASSERT_TRUE(viewer->isLoaded());
    EXPECT_EQ(lines(viewer.get())->text(0, 5), u"99999999999.9999"_s);
    EXPECT_EQ(totals(viewer.get())->text(0, 5), u"数值超出范围：最大 99,999,999,999.9999"_s);
}

TEST_F(ViewerWindow, ACheckedRedReceiptShowsBothStampsAndRedPositiveFigures)
{
    // Status 1 marks the bill as checked, so that both stamps are due at once.
    exec(u"UPDATE icstockbill SET fstatus = 1 WHERE finterid = 9"_s);
    const auto viewer = open(9);
    ASSERT_TRUE(viewer->isLoaded());
    EXPECT_TRUE(control<QLabel>(viewer.get(), u"ImgCheck"_s)->isVisible());
    EXPECT_TRUE(control<QLabel>(viewer.get(), u"ImgRed"_s)->isVisible());
    // Stored as -5 × 420 = -2100. The red colour stands for the sign, so lines and totals show 5
    // and 2100.
    EXPECT_DOUBLE_EQ(lines(viewer.get())->number(0, 5), 5);
    EXPECT_DOUBLE_EQ(lines(viewer.get())->number(0, 7), 2100);
    EXPECT_DOUBLE_EQ(totals(viewer.get())->number(0, 5), 5);
    EXPECT_DOUBLE_EQ(totals(viewer.get())->number(0, 7), 2100);
    EXPECT_EQ(control<Sheet>(viewer.get(), u"fps1"_s)->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_TRUE(viewer->findChild<QAction *>(u"Red"_s)->isChecked());
    EXPECT_FALSE(viewer->findChild<QAction *>(u"Red"_s)->isEnabled());
}

// A stocktake's loss shows as a loss, in the lines and in the totals, in the report's viewer as in
// the program's: stocktake 27 counts 12 short at 7.40 and 200 over at 0.62.
TEST_F(ViewerWindow, AStocktakeShowsItsLossesAndTotalsWithTheirSigns)
{
    for (const ViewerVariant variant : {ViewerVariant::Program, ViewerVariant::Report}) {
        const auto viewer = open(27, variant);
        ASSERT_TRUE(viewer->isLoaded());
        SheetModel *fps1 = lines(viewer.get());
        EXPECT_EQ(fps1->text(0, 5), u"-12.00"_s);
        EXPECT_EQ(fps1->cellType(0, 5).kind, CellKind::Number) << "a figure, not a text put in its place";
        EXPECT_EQ(fps1->text(0, 6), u"7.40"_s);
        EXPECT_EQ(fps1->text(0, 7), u"-88.80"_s);
        EXPECT_EQ(fps1->text(1, 5), u"200.00"_s);
        EXPECT_EQ(fps1->text(1, 7), u"124.00"_s);
        // -12 + 200 and -88.80 + 124
        EXPECT_EQ(totals(viewer.get())->text(0, 5), u"188.00"_s);
        EXPECT_EQ(totals(viewer.get())->text(0, 7), u"35.20"_s);
        // Negative quantities alone do not make a bill red; here the minus signs stay and no stamp
        // appears.
        EXPECT_FALSE(control<QLabel>(viewer.get(), u"ImgRed"_s)->isVisible());
    }
}

TEST_F(ViewerWindow, ShowsATransferAndAnIssueAsEntered)
{
    const auto transfer = open(23);
    ASSERT_TRUE(transfer->isLoaded());
    EXPECT_EQ(transfer->windowTitle(), u"仓库调拨单查看"_s);
    EXPECT_EQ(control<QComboBox>(transfer.get(), u"td(1)"_s)->currentText(), u"总仓库"_s);
    EXPECT_EQ(control<QComboBox>(transfer.get(), u"td(2)"_s)->currentText(), u"滨江花园工地仓库"_s);
    // 10 + 20 = 30, and 39000 + 8360 = 47360.
    EXPECT_DOUBLE_EQ(totals(transfer.get())->number(0, 5), 30);
    EXPECT_DOUBLE_EQ(totals(transfer.get())->number(0, 7), 47360);

    const auto issue = open(11);
    ASSERT_TRUE(issue->isLoaded());
    EXPECT_EQ(issue->windowTitle(), u"生产领料单查看"_s);
    EXPECT_EQ(lines(issue.get())->text(1, 1), u"01.002"_s);
    EXPECT_EQ(lines(issue.get())->text(1, 3), u"HRB400 Φ16"_s);
    // 30 + 35 = 65, and 117000 + 135100 = 252100.
    EXPECT_DOUBLE_EQ(totals(issue.get())->number(0, 5), 65);
    EXPECT_DOUBLE_EQ(totals(issue.get())->number(0, 7), 252100);
}

// A line date saved blank (stored as the set's blank date, or NULL in a column added later) shows
// empty in the viewer, in a receipt and in an issue alike; a date saved shows as saved.
TEST_F(ViewerWindow, ABlankLineDateShowsEmpty)
{
    // The rows that already exist get NULL in the new column.
    exec(u"ALTER TABLE icstockbillentry ADD COLUMN fdue TEXT"_s);
    // Bill type and bill id belong together: type 1 with receipt 1, type 3 with issue 11. The type
    // selects the layout to extend, the id the lines to fill.
    const struct
    {
        int billType;
        qint64 billId;
    } bills[] = {{1, 1}, {3, 11}};
    for (const auto &bill : bills) {
        SCOPED_TRACE(bill.billType);
        // Column 10 follows the nine of the receipt's layout. Type 6 makes it a date column, which
        // the cell kind asserted below confirms.
        exec(u"INSERT INTO tblBillInfoEntry (ftypeid, fCol, fcaption, fFieldName, fType, fIsInsert, fIsVisible, fWidth) "
             "VALUES (?, 10, '到期日', 'fdue', 6, 1, 1, 1200)"_s,
             {bill.billType});
        // Done after the definition row is in and before the viewer opens, so that the view takes
        // in the added column.
        ASSERT_TRUE(Schema::rebuildBillView(m_db, bill.billType).ok());
        // The CASE has no ELSE, so entry 3 stays NULL while entry 1 gets the blank date and entry
        // 2 a real one.
        exec(u"UPDATE icstockbillentry SET fdue = CASE fentryid WHEN 1 THEN '1900-01-01' WHEN 2 THEN '2024-04-01' END "
             "WHERE finterid = ?"_s,
             {bill.billId});
        const auto viewer = open(bill.billId);
        ASSERT_TRUE(viewer->isLoaded());
        SheetModel *fps1 = lines(viewer.get());
        // In a column of another kind an empty text would say nothing about how blank dates are
        // shown.
        ASSERT_EQ(fps1->cellType(0, 10).kind, CellKind::Date);
        EXPECT_EQ(fps1->text(0, 10), QString());
        EXPECT_EQ(fps1->text(1, 10), u"2024-04-01"_s);
        // Only the receipt has a third line, so only there can the NULL case be checked.
        if (bill.billId == 1)
            EXPECT_EQ(fps1->text(2, 10), QString()) << "a line whose column holds NULL";
    }
}

TEST_F(ViewerWindow, ShowsEveryFigureWholeAndLeavesTheDesignedWidthsStored)
{
    // The receipt's first line holds wide figures; its price column is 1200 twips (80 px) as designed.
    exec(u"UPDATE icstockbillentry SET fqty = 9994800.3, fprice = 3950, famount = 39479460185 "
         "WHERE finterid = 1 AND fentryid = (SELECT min(fentryid) FROM icstockbillentry WHERE finterid = 1)"_s);
    // Queries the table anew at each call, so calling it before and after the viewer opens shows
    // whether the stored widths were touched.
    const auto widths = [&] {
        return Testing::rowsText(m_db, u"SELECT fCol, fWidth FROM tblBillInfoEntry WHERE ftypeid = 1 ORDER BY fCol"_s, {},
                                 {u"="_s, u" "_s});
    };
    const QString designed = widths();
    const auto viewer = open(1);
    ASSERT_TRUE(viewer->isLoaded());
    const Sheet *fps1 = control<Sheet>(viewer.get(), u"fps1"_s);
    const Sheet *fps2 = control<Sheet>(viewer.get(), u"fps2"_s);
    // Makes sure the wide figure is really in the cell before its fit is judged.
    ASSERT_EQ(fps1->sheetModel()->text(0, 5), u"9994800.30"_s);
    for (const int column : {5, 6, 7}) {
        SCOPED_TRACE(column);
        for (int row = 0; row < 3; ++row)
            Testing::expectCellWhole(*fps1, row, column);
        Testing::expectCellWhole(*fps2, 0, column);
        // Totals stand under their columns only while both sheets have equal widths, so widening
        // one must widen the other.
        EXPECT_EQ(fps2->columnWidth(column), fps1->columnWidth(column));
    }
    EXPECT_EQ(fps1->columnWidth(6), 80) << "a column whose figures fit keeps its designed width";
    // The widening is for display alone; nothing is written back to the layout's definition.
    EXPECT_EQ(widths(), designed);
}

TEST_F(ViewerWindow, ABillThatIsGoneSaysSoAndStillCloses)
{
    const auto viewer = open(999);
    EXPECT_FALSE(viewer->isLoaded());
    // Exactly one message, and asserted, because last() below needs a list that is not empty.
    ASSERT_EQ(Testing::messages().messages().size(), 1);
    EXPECT_EQ(Testing::messages().lastText(), u"数据读取错误!"_s);
    EXPECT_EQ(Testing::messages().messages().last().icon, MessageIcon::Error);
    EXPECT_FALSE(control<QToolBar>(viewer.get(), u"Toolbar1"_s)->isVisible());
    // With no layout there are only column 0 and the four spare columns.
    EXPECT_TRUE(control<Sheet>(viewer.get(), u"fps1"_s)->sheetModel()->columnCount() == 1 + 4) << "an empty layout";
    EXPECT_FALSE(control<Sheet>(viewer.get(), u"fps1"_s)->isReadOnly()) << "nothing locked";
    // The toolbar is hidden here, so the way out is the menu's action.
    viewer->findChild<QAction *>(u"MenuExit"_s)->trigger();
    EXPECT_FALSE(viewer->isVisible());
}

TEST_F(ViewerWindow, CtrlQAndTheCloseButtonClose)
{
    int shown = 0;
    bool closedByKeys = false;
    // Registered before viewBill is called, since the two results are checked as soon as that call
    // returns.
    Testing::whenOpen<frmMainBill1>([&](frmMainBill1 *viewer) {
        ++shown;
        viewer->activateWindow();
        // Shortcuts work only in the active window, so the key is sent once activation has
        // arrived.
        EXPECT_TRUE(QTest::qWaitForWindowActive(viewer));
        QTest::keyClick(viewer, Qt::Key_Q, Qt::ControlModifier);
        closedByKeys = !viewer->isVisible();
        // If the keys fail, the window is closed this way, and the test fails on closedByKeys
        // instead of waiting for a window nobody closes.
        if (!closedByKeys)
            viewer->reject();
    });
    viewBill({m_db, 1, ViewerVariant::Program}, nullptr);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(closedByKeys);

    const auto viewer = open(1);
    viewer->findChild<QAction *>(u"Exit"_s)->trigger();
    EXPECT_FALSE(viewer->isVisible());
    // Closing by either way leaves the stored bill checked as before.
    EXPECT_EQ(value(u"SELECT count(*) FROM icstockbill WHERE finterid = 1 AND fstatus = 1"_s).toInt(), 1);
}

// A bill whose id lies beyond 32 bits is read and shown by its whole id.
TEST_F(ViewerWindow, ShowsABillWhoseIdLiesBeyond32Bits)
{
    // 2^32 + 1 = 4294967297, which cut to 32 bits would be 1, the bill's former id. The cast comes
    // before the shift because shifting a 32-bit 1 by 32 places is undefined.
    constexpr qint64 FarId = (qint64(1) << 32) + 1;
    // Read while the bill still has id 1; the updates below move it.
    const QString billNo = value(u"SELECT fbillno FROM icstockbill WHERE finterid = 1"_s).toString();
    // Lines and head both move to the new id, so nothing is left under id 1 and a shortened id
    // would find no bill.
    exec(u"UPDATE icstockbillentry SET finterid = ? WHERE finterid = 1"_s, {FarId});
    exec(u"UPDATE icstockbill SET finterid = ? WHERE finterid = 1"_s, {FarId});
    const auto viewer = open(FarId);
    ASSERT_TRUE(viewer->isLoaded());
    EXPECT_EQ(viewer->bill().billId, FarId);
    EXPECT_EQ(control<QLineEdit>(viewer.get(), u"txtBillNo"_s)->text(), billNo);
    EXPECT_DOUBLE_EQ(lines(viewer.get())->number(2, 5), 15);
}

TEST_F(ViewerWindow, TheReportComponentsViewerPlacesFieldsAfterTheirLabelsOnResize)
{
    const auto viewer = open(1, ViewerVariant::Report);
    ASSERT_TRUE(viewer->isLoaded());
    // 630 twips at 15 to the pixel are 42 pixels.
    EXPECT_EQ(control<QToolBar>(viewer.get(), u"Toolbar1"_s)->height(), 630 / 15);
    QMenu *tools = control<QMenu>(viewer.get(), u"MenuToolbar"_s);
    ASSERT_TRUE(tools);
    EXPECT_FALSE(tools->menuAction()->isVisible());
    EXPECT_TRUE(viewer->findChild<QAction *>(u"MenuTimeStock"_s));
    // The window opens maximized; it is brought back to normal so that the sizes set below apply.
    viewer->showNormal();
    viewer->resize(700, 500);
    QTest::qWait(20);
    // A second, different size makes a further resize certain, and the wait lets its event be
    // handled before positions are read.
    viewer->resize(1300, 700);
    QTest::qWait(20);
    for (const QString &index : {u"1"_s, u"2"_s}) {
        QLabel *label = control<QLabel>(viewer.get(), u"lblA("_s + index + u')');
        QWidget *combo = control<QComboBox>(viewer.get(), u"td("_s + index + u')');
        // right() is the last pixel inside the label, so + 1 is the first one after it; the gap of
        // 50 twips rounds to 3 pixels. A label at x 10 and 60 wide ends at 69, which puts the
        // field at 73.
        EXPECT_EQ(combo->x(), label->geometry().right() + 1 + qRound(50 / 15.0)) << qPrintable(index);
        EXPECT_GE(combo->width(), 0);
    }
    EXPECT_EQ(control<QDateEdit>(viewer.get(), u"thdate"_s)->height(), 315 / 15);
}

TEST_F(ViewerWindow, AHeaderFieldFurtherRightLeavesTheOthersInPlaceAndShowsWhenScrolledTo)
{
    // The bill number shown a second time, by a field that the definitions put past the head's
    // design width (12000 twips) and past the window's width.
    static const QRegularExpression names(u"^(lblA|td|lblB|teB)\\(([1-9][0-9]*)\\)$|^(lblTitle|thdate|txtBillNo)$"_s);
    for (const ViewerVariant variant : {ViewerVariant::Program, ViewerVariant::Report}) {
        SCOPED_TRACE(int(variant));
        // Takes out the field that the previous round inserted, so that the places noted next are
        // those of a head without it.
        exec(u"DELETE FROM tblBillInfo WHERE ftypeid = 1 AND findex = 7"_s);
        QHash<QString, QRect> before;
        int left = 0;
        {
            const auto viewer = open(1, variant);
            before = Testing::placesInWindow(viewer.get(), names);
            // Window width plus 40 pixels, turned into twips, but at least 12600 to stay past the
            // design width. The two are equal at 800 pixels: 840 × 15 = 12600.
            left = std::max(12600, (viewer->width() + 40) * 15);
        }
        // Guards the comparison below: if the pattern matched nothing, the loop would pass without
        // checking anything.
        ASSERT_EQ(before.size(), 15);
        exec(u"INSERT INTO tblBillInfo (ftypeid, findex, fcaption, fFieldName, fFieldType, fitemclassid, fCanNull, "
             "fleft, ftop, fwidth, ftabindex, fisvisible, fsystemtype, fisinsert) "
             "VALUES (1, 7, '单号:', 'fbillno', 0, 0, 1, ?, 1560, 2400, 6, 1, 0, 0)"_s,
             {left});
        const auto viewer = open(1, variant);
        ASSERT_TRUE(viewer->isLoaded());
        const QHash<QString, QRect> after = Testing::placesInWindow(viewer.get(), names);
        // Goes through the earlier names only, so the added label and field are not compared. A
        // widget that vanished gives an empty rectangle and fails too.
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_EQ(after.value(it.key()), it.value()) << qPrintable(it.key()) << " keeps its place and size";
        auto *number = control<QLineEdit>(viewer.get(), u"teB(3)"_s);
        EXPECT_EQ(number->text(), control<QLineEdit>(viewer.get(), u"txtBillNo"_s)->text());
        EXPECT_GT(after.value(u"teB(3)"_s).x(), viewer->width()) << "past the window's edge";

        // The head scrolls sideways to show it whole.
        auto *strip = qobject_cast<QScrollArea *>(control<QWidget>(viewer.get(), u"picHead"_s)->parentWidget()->parentWidget());
        // A scroll area keeps its widget inside a viewport, hence the two steps up from picHead;
        // the cast gives null if that nesting changes.
        ASSERT_NE(strip, nullptr);
        strip->horizontalScrollBar()->setValue(strip->horizontalScrollBar()->maximum());
        // The visible part must be as large as the widget itself, so a label or field cut off at
        // the edge fails.
        for (QWidget *shown :
             {static_cast<QWidget *>(control<QLabel>(viewer.get(), u"lblB(3)"_s)), static_cast<QWidget *>(number)})
            EXPECT_EQ(Testing::shownOnScreen(shown).size(), shown->size()) << qPrintable(shown->objectName());
    }
}

} // namespace
