// A sheet's number columns widen to their figures as cells change and when a whole set of rows is put in,
// never below the widths the window gave them, a totals sheet following; a text its column cuts short
// shows whole as the cell's tooltip.

#include "common/ui/sheet.h"
#include "common/ui/sheetfigurewidths.h"
#include "testsupport/cellfit.h"
#include "testsupport/headerdrag.h"

#include <QHeaderView>
#include <QTest>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

// A named namespace: the tests of this folder compile in one unit.
namespace SheetWidthsTesting {

enum Column { RowHeader, Model, Qty, Amount, Memo };
constexpr int Designed = 60;

class SheetWidths : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (Sheet *sheet : {&lines, &totals}) {
            sheet->setColumns({
                {QString(), CellType::text(), false, true},
                {u"规格型号"_s, CellType::text()},
                {u"数量"_s, CellType::number(2)},
                {u"金额"_s, CellType::number(2)},
                {u"备注"_s, CellType::text()},
            });
            for (int column = Model; column <= Memo; ++column)
                sheet->setColumnWidth(column, Designed);
        }
        lines.sheetModel()->setRowCount(5);
        totals.sheetModel()->setRowCount(1);
        lines.resize(900, 300);
        lines.show();
        QApplication::setActiveWindow(&lines);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&lines));
    }

    // Types into a cell as a person does, and leaves it with Enter.
    void type(int row, int column, const QString &text)
    {
        lines.setFocus();
        ASSERT_TRUE(lines.setCurrentCell(row, column));
        for (const QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // The column fits the figure in every row of the lines and in the total, and both sheets have one width.
    void expectWhole(int column)
    {
        for (int row = 0; row < lines.sheetModel()->rowCount(); ++row)
            Testing::expectCellWhole(lines, row, column);
        Testing::expectCellWhole(totals, 0, column);
        EXPECT_EQ(totals.columnWidth(column), lines.columnWidth(column));
    }

    Sheet lines;
    Sheet totals;
};

TEST_F(SheetWidths, AFigureTypedWidensItsColumnAndTheTotalsFollow)
{
    SheetFigureWidths widths(&lines, &totals);
    type(0, Qty, u"9994800.3"_s);
    ASSERT_EQ(lines.sheetModel()->text(0, Qty), u"9994800.30"_s);
    EXPECT_GT(lines.columnWidth(Qty), Designed);
    expectWhole(Qty);

    // A total wider than any line widens the lines too.
    const int lineWidth = lines.columnWidth(Qty);
    totals.sheetModel()->setValue(0, Qty, 99999999999.99);
    EXPECT_GT(lines.columnWidth(Qty), lineWidth);
    expectWhole(Qty);

    // A figure set by the window (a price worked out) widens as one typed does.
    lines.sheetModel()->setValue(3, Amount, 123456789012.0);
    expectWhole(Amount);

    // Texts keep their designed widths (a long one shows whole as its tooltip, below).
    type(1, Model, u"HW200x200x8x12 Q355B"_s);
    type(1, Memo, u"12345678901234567890"_s);
    EXPECT_EQ(lines.columnWidth(Model), Designed);
    EXPECT_EQ(lines.columnWidth(Memo), Designed);
}

TEST_F(SheetWidths, ARefitStartsFromTheDesignedWidthsAndKeepsTheUsers)
{
    SheetFigureWidths widths(&lines, &totals);
    lines.sheetModel()->setValue(0, Qty, 9994800.3);
    lines.sheetModel()->setValue(0, Amount, 9994800.3);
    ASSERT_GT(lines.columnWidth(Qty), Designed);
    Testing::dragColumnEdge(*lines.horizontalHeader(), Amount, 70);
    ASSERT_TRUE(lines.hasUserWidth(Amount));

    // The next set of rows has small figures: the column goes back to its designed width, no lower.
    {
        const SheetFigureWidths::Refit refit(widths);
        lines.sheetModel()->clearRows();
        lines.sheetModel()->setRowCount(5);
        lines.sheetModel()->setValue(2, Qty, 1.5);
        lines.sheetModel()->setValue(2, Amount, 123456789012.0);
        EXPECT_EQ(lines.columnWidth(Amount), 70) << "nothing is measured while the rows are put in";
    }
    EXPECT_EQ(lines.columnWidth(Qty), Designed);
    EXPECT_EQ(totals.columnWidth(Qty), Designed);
    EXPECT_EQ(widths.designedWidth(Qty), Designed);
    EXPECT_EQ(lines.columnWidth(Amount), 70) << "a width the user dragged stays the user's";

    // A refit measures every row and the total.
    {
        const SheetFigureWidths::Refit refit(widths);
        lines.sheetModel()->setValue(4, Qty, 123456789.25);
        totals.sheetModel()->setValue(0, Qty, 9876543210.5);
    }
    expectWhole(Qty);
}

TEST_F(SheetWidths, AChangedCellIsMeasuredAloneAgainstItsColumnsWidth)
{
    // Thousands of lines, one wide figure among them, and the column set back narrower by the window
    // (as a column the window sizes anew): a change elsewhere reads no other row, so the column keeps
    // its width, until a figure wider than it comes in.
    lines.sheetModel()->setRowCount(3000);
    for (int row = 0; row < 3000; ++row)
        lines.sheetModel()->setValue(row, Qty, row == 1500 ? 9999999.99 : 1.25);
    SheetFigureWidths widths(&lines, &totals);
    lines.setColumnWidth(Qty, Designed);
    type(0, Qty, u"2"_s);
    EXPECT_EQ(lines.columnWidth(Qty), Designed);
    type(1, Qty, u"123456789"_s);
    Testing::expectCellWhole(lines, 1, Qty);
    EXPECT_EQ(totals.columnWidth(Qty), lines.columnWidth(Qty));
}

TEST_F(SheetWidths, ATextItsColumnCutsShowsWholeAsItsTooltip)
{
    const QString model = u"HW200×200×8×12 Q355B 热轧H型钢"_s;
    lines.sheetModel()->setValue(0, Model, model);
    lines.sheetModel()->setValue(1, Model, u"H200"_s);
    lines.sheetModel()->setValue(0, Qty, 9994800.3);
    EXPECT_EQ(Testing::toolTipOver(lines, 0, Model), model);
    EXPECT_EQ(Testing::toolTipOver(lines, 1, Model), QString()) << "a text shown whole has no tooltip";
    EXPECT_EQ(Testing::toolTipOver(lines, 0, Qty), u"9994800.30"_s) << "a figure cut short shows whole too";
    EXPECT_EQ(Testing::toolTipOver(lines, 2, Model), QString());

    // A wider column shows the text whole, and no tooltip.
    lines.setColumnWidth(Model, 600);
    EXPECT_EQ(Testing::toolTipOver(lines, 0, Model), QString());
    lines.setColumnWidth(Model, Designed);

    // The same in a frozen column.
    lines.setFrozenColumns(2);
    const auto *frozen = lines.findChild<QTableView *>(u"qt_frozenColumns"_s);
    ASSERT_TRUE(frozen && frozen->isVisible());
    EXPECT_EQ(Testing::toolTipOver(*frozen, 0, Model), model);
    EXPECT_EQ(Testing::toolTipOver(*frozen, 1, Model), QString());
}

} // namespace SheetWidthsTesting
