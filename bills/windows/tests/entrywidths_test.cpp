// The line grid and the totals row show every figure whole: a number column widens to its widest figure
// as lines are typed and when a bill opens, never below the width of the bill definition, which stays
// as designed; a text the definition's width cuts shows whole as the cell's tooltip.

#include "bills/core/entrylayout.h"
#include "bills/windows/tests/entrywindowtesting.h"
#include "common/billlayout/billlayoutwidgets.h"
#include "common/ui/sheet.h"
#include "schema/billviews.h"
#include "testsupport/cellfit.h"
#include "testsupport/storedtext.h"
#include "testsupport/testenvironment.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::Bills;
using namespace Dovrak::Bills::Testing;
using namespace Qt::Literals::StringLiterals;

// A named namespace: the tests of this folder compile in one unit.
namespace EntryWidthsTesting {

enum Column { Code = 1, Name, Model, Unit, Qty, Price, Amount, BatchNo, Memo };
constexpr int Transfer = 9;

class EntryWidths : public EntryWindowTest
{
protected:
    Sheet *totals() const { return control<Sheet>(u"fps2"_s); }
    // The width the bill definition gives a column of the transfer, in pixels.
    int designed(int column)
    {
        return layoutPixels(
            value(u"SELECT fWidth FROM tblBillInfoEntry WHERE ftypeid = ? AND fCol = ?"_s, {Transfer, column}).toDouble());
    }
    QString storedWidths()
    {
        return Dovrak::Testing::rowsText(m_db, u"SELECT ftypeid, fCol, fWidth FROM tblBillInfoEntry ORDER BY ftypeid, fCol"_s, {},
                                         {u":"_s, u" "_s});
    }
    // Every figure of `column` shows whole in the lines and in the totals row, whose column is as wide
    // as the lines'; and the column is no narrower than designed.
    void expectFiguresWhole(int column)
    {
        SCOPED_TRACE(column);
        for (int row = 0; row < m_window->model().lineCount(); ++row)
            Dovrak::Testing::expectCellWhole(*grid(), row, column);
        Dovrak::Testing::expectCellWhole(*totals(), 0, column);
        EXPECT_EQ(totals()->columnWidth(column), grid()->columnWidth(column));
        EXPECT_GE(grid()->columnWidth(column), designed(column));
    }
    // Types a figure into a line cell and leaves it with Enter.
    void enterFigure(int row, int column, const QString &text)
    {
        moveTo(row, column);
        typeKeys(text);
        press(Qt::Key_Return);
    }
    void openStored(qint64 id)
    {
        m_context = std::make_unique<BillContext>(Transfer, BillMode::Modify, id, QList<qint64>{id}, true);
        open(*m_context);
    }
    int save()
    {
        Dovrak::Testing::messages().clear();
        action(u"Save"_s)->trigger();
        EXPECT_EQ(messageTexts(), QStringList{u"数据保存成功！"_s});
        return value(u"SELECT max(finterid) FROM icstockbill"_s).toInt();
    }
};

TEST_F(EntryWidths, AFigureTypedWidensItsColumnAndTheTotalsRowFollows)
{
    exec(u"UPDATE tblTimeStock SET fqty = 20000000, famount = 200000000 WHERE fitemid = 7"_s);
    openNew();
    typeCombo(1, u"001"_s);
    typeCombo(2, u"002"_s);
    typeCell(0, Code, u"01.007"_s);
    ASSERT_EQ(grid()->columnWidth(Qty), designed(Qty)) << "a short figure leaves the designed width";

    enterFigure(0, Qty, u"9994800.3"_s);
    ASSERT_EQ(cellText(0, Qty), u"9994800.30"_s);
    ASSERT_EQ(total(Qty), u"9994800.30"_s);
    EXPECT_GT(grid()->columnWidth(Qty), designed(Qty));
    // Its amount (× 10.00) as well.
    ASSERT_EQ(cellText(0, Amount), u"99948003.00"_s);
    for (const int column : {Qty, Price, Amount})
        expectFiguresWhole(column);

    // An amount typed prices its line: the price worked out, the amount and the total show whole.
    typeCell(1, Code, u"01.007"_s);
    enterFigure(1, Qty, u"1"_s);
    enterFigure(1, Amount, u"123456789012"_s);
    ASSERT_EQ(cellText(1, Price), u"123456789012.00"_s);
    ASSERT_EQ(cellText(1, Amount), u"123456789012.00"_s);
    ASSERT_EQ(total(Amount), u"123556737015.00"_s);
    for (const int column : {Qty, Price, Amount})
        expectFiguresWhole(column);
    // Text columns keep their designed widths.
    for (const int column : {Code, Name, Model, Unit, Memo})
        EXPECT_EQ(grid()->columnWidth(column), designed(column)) << column;
}

TEST_F(EntryWidths, TheWideningIsNotStoredAndEachBillOpensOnItsOwnFigures)
{
    exec(u"UPDATE tblTimeStock SET fqty = 20000000, famount = 200000000 WHERE fitemid = 7"_s);
    const QString design = storedWidths();
    const BillLayout before = *readEntryLayout(m_db, Transfer);
    openNew();
    typeCombo(1, u"001"_s);
    typeCombo(2, u"002"_s);
    typeCell(0, Code, u"01.007"_s);
    enterFigure(0, Qty, u"9994800.3"_s);
    const int id = save();
    expectFiguresWhole(Qty);
    EXPECT_EQ(storedWidths(), design) << "the bill's save writes no width";

    // A new bill starts from the designed widths; the stored one opens on its own figures.
    action(u"New"_s)->trigger();
    EXPECT_EQ(grid()->columnWidth(Qty), designed(Qty));
    EXPECT_EQ(totals()->columnWidth(Qty), designed(Qty));
    close();
    openStored(id);
    ASSERT_EQ(cellText(0, Qty), u"9994800.30"_s);
    EXPECT_GT(grid()->columnWidth(Qty), designed(Qty));
    for (const int column : {Qty, Price, Amount})
        expectFiguresWhole(column);
    close();

    // The definition the designer and every window read is as it was.
    EXPECT_EQ(storedWidths(), design);
    const BillLayout after = *readEntryLayout(m_db, Transfer);
    for (int column = 1; column <= after.columnCount(); ++column)
        EXPECT_EQ(after.column(column).width, before.column(column).width) << column;
}

TEST_F(EntryWidths, RaisedDecimalsShowWholeWhenTypedAndWhenTheBillIsOpened)
{
    // 账套参数设置 with 6 price and 4 quantity decimals: what it writes into the definitions.
    exec(u"UPDATE tblBillInfoEntry SET fNumberDec = 4 WHERE fFieldName = 'fQty'"_s);
    exec(u"UPDATE tblBillInfoEntry SET fNumberDec = 6 WHERE fFieldName = 'fPrice'"_s);
    session().intZeroNumber = 4;
    session().intPriceNumber = 6;
    publishSession();
    exec(u"UPDATE tblTimeStock SET fqty = 20000, famount = 79000000 WHERE fitemid = 7"_s);

    openNew();
    typeCombo(1, u"001"_s);
    typeCombo(2, u"002"_s);
    typeCell(0, Code, u"01.007"_s);
    ASSERT_EQ(cellText(0, Price), u"3950.000000"_s) << "the book cost";
    enterFigure(0, Qty, u"12345.6789"_s);
    ASSERT_EQ(cellText(0, Qty), u"12345.6789"_s);
    typeCell(1, Code, u"01.007"_s);
    enterFigure(1, Qty, u"420"_s);
    for (const int column : {Qty, Price, Amount})
        expectFiguresWhole(column);
    const int id = save();
    close();

    openStored(id);
    ASSERT_EQ(cellText(1, Qty), u"420.0000"_s);
    ASSERT_EQ(cellText(0, Price), u"3950.000000"_s);
    for (const int column : {Qty, Price, Amount})
        expectFiguresWhole(column);
}

TEST_F(EntryWidths, ATextTheDesignedWidthCutsShowsWholeAsItsTooltip)
{
    const QString model = u"HW200×200×8×12"_s;
    exec(u"UPDATE icitem SET fmodel = ? WHERE fitemid = 7"_s, {model});
    openNew();
    typeCombo(1, u"001"_s);
    typeCell(0, Code, u"01.007"_s);
    typeCell(1, Code, u"01.008"_s);
    ASSERT_EQ(cellText(0, Model), model);
    EXPECT_EQ(grid()->columnWidth(Model), designed(Model));
    EXPECT_EQ(Dovrak::Testing::toolTipOver(*grid(), 0, Model), model);
    EXPECT_EQ(Dovrak::Testing::toolTipOver(*grid(), 1, Unit), QString()) << "袋 shows whole";
    // A look-up column whose code shows whole keeps its hint.
    EXPECT_EQ(Dovrak::Testing::toolTipOver(*grid(), 0, Code),
              u"请按下拉按钮、F7或点击工具栏中的查看按钮进行选择(可通过代码或名称实现模糊查询)"_s);
}

// A date column the definition makes narrower than a date (到货日期, 600 twips) opens as wide as a
// date being typed into it: the typed date and its calendar button show whole, in the totals row's
// column too, while the definition keeps its width.
TEST_F(EntryWidths, ADateColumnIsNeverNarrowerThanADateTyped)
{
    constexpr int Arrival = 10;
    exec(u"ALTER TABLE icstockbillentry ADD COLUMN farrival TEXT"_s);
    exec(u"INSERT INTO tblBillInfoEntry (ftypeid, fCol, fcaption, fFieldName, fType, fIsInsert, fIsVisible, fWidth) "
         "VALUES (9, ?, '到货日期', 'farrival', 6, 1, 1, 600)"_s,
         {Arrival});
    ASSERT_TRUE(Schema::rebuildBillView(m_db, Transfer).ok());
    openNew();
    typeCombo(1, u"001"_s);
    typeCombo(2, u"002"_s);
    typeCell(0, Code, u"01.007"_s);
    const QString date = u"2024-12-28"_s;
    ASSERT_LT(designed(Arrival), grid()->fontMetrics().horizontalAdvance(date)) << "the designed width cuts a date";

    typeCell(0, Arrival, date, false);
    const auto *box = qobject_cast<QDateEdit *>(QApplication::focusWidget());
    ASSERT_NE(box, nullptr) << "the date cell is being typed into";
    const auto *text = box->findChild<QLineEdit *>();
    ASSERT_EQ(text->text(), date);
    // A line edit keeps 2 pixels either side of its text.
    EXPECT_LE(text->fontMetrics().horizontalAdvance(date) + 4, text->width())
        << "the date typed in " << text->width() << " px of a column of " << grid()->columnWidth(Arrival);
    EXPECT_EQ(totals()->columnWidth(Arrival), grid()->columnWidth(Arrival));

    press(Qt::Key_Tab);
    EXPECT_EQ(cellText(0, Arrival), date);
    Dovrak::Testing::expectCellWhole(*grid(), 0, Arrival);
    EXPECT_EQ(value(u"SELECT fWidth FROM tblBillInfoEntry WHERE ftypeid = 9 AND fCol = ?"_s, {Arrival}).toInt(), 600);
}

} // namespace EntryWidthsTesting
