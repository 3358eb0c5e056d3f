// The negative-stock list of a save.

#include "bills/windows/frmtip.h"
#include "bills/windows/tests/entrywindowtesting.h"
#include "common/ui/listgrid.h"

#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::Bills;
using namespace Dovrak::Bills::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

NegativeStockWarning twoItems(bool continueOffered = true)
{
    NegativeStockWarning warning;
    warning.continueOffered = continueOffered;
    Stock::NegativeStockRow steel;
    steel.number = u"01.007"_s;
    steel.name = u"螺纹钢"_s;
    steel.model = u"HRB400"_s;
    steel.unit = u"吨"_s;
    steel.billQty = 12;
    steel.stockQty = -2;
    steel.stockBefore = 10;
    Stock::NegativeStockRow cement;
    cement.number = u"01.008"_s;
    cement.name = u"水泥"_s;
    cement.billQty = 1.5;
    cement.stockQty = -1.5;
    cement.stockBefore = 0;
    warning.rows = {steel, cement};
    return warning;
}

TEST(NegativeStockList, ListsEachItemWithItsQuantitiesToTheQuantityDecimals)
{
    frmTip tip(twoItems(), 2);
    EXPECT_EQ(tip.windowTitle(), u"负库存提示"_s);
    ListGrid *grid = tip.findChild<ListGrid *>(u"fps1"_s);
    ASSERT_NE(grid, nullptr);
    ListGridModel *rows = grid->listModel();
    // Stops on a mismatch, since the checks below address columns 0 to 6 by number.
    ASSERT_EQ(rows->columnCount(), 7);
    QStringList headers;
    for (int column = 0; column < 7; ++column)
        headers.append(rows->headerData(column, Qt::Horizontal).toString());
    EXPECT_EQ(
        headers,
        (QStringList{u"货品代码"_s, u"货品名称"_s, u"规格型号"_s, u"计量单位"_s, u"出库数"_s, u"出库后库存"_s, u"出库前库存"_s}));
    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(rows->text(0, 0), u"01.007"_s);
    EXPECT_EQ(rows->text(0, 3), u"吨"_s);
    EXPECT_EQ(rows->text(0, 4), u"12.00"_s);
    EXPECT_EQ(rows->text(0, 5), u"-2.00"_s);
    EXPECT_EQ(rows->text(0, 6), u"10.00"_s);
    EXPECT_EQ(rows->text(1, 3), QString()) << "an item without unit";
    EXPECT_EQ(rows->text(1, 4), u"1.50"_s);

    // At 0 decimals cement's 1.5 is rounded to 2, where the same value read 1.50 above.
    frmTip whole(twoItems(), 0);
    EXPECT_EQ(whole.grid()->listModel()->text(1, 4), u"2"_s) << "no decimals";
}

// Stock held at four decimals in a set that shows two: an issue of 0.0040 from a stock of 0.0005 is
// listed with the decimals that show why, and a figure of no more decimals than shown keeps them all.
TEST(NegativeStockList, ShowsTheFiguresToTheDecimalsStockIsJudgedAt)
{
    // The figures agree: 0.0005 - 0.004 = -0.0035. At two decimals they would all read as zero and
    // not explain why the row is listed.
    NegativeStockWarning warning = twoItems();
    warning.rows[0].billQty = 0.004;
    warning.rows[0].stockQty = -0.0035;
    warning.rows[0].stockBefore = 0.0005;
    for (Stock::NegativeStockRow &row : warning.rows)
        row.heldDecimals = 4;
    frmTip tip(warning, 2);
    const ListGridModel *rows = tip.grid()->listModel();
    EXPECT_EQ(rows->text(0, 4), u"0.004"_s);
    EXPECT_EQ(rows->text(0, 5), u"-0.0035"_s);
    EXPECT_EQ(rows->text(0, 6), u"0.0005"_s);
    // The two shown decimals stay a minimum: cement also holds four, yet 1.5 is padded to 1.50,
    // while 0.004 above does not become 0.0040.
    EXPECT_EQ(rows->text(1, 4), u"1.50"_s);
    EXPECT_EQ(rows->text(1, 6), u"0.00"_s);
}

// The list opens wide enough for all seven columns, each as wide as its caption and its values:
// nothing to scroll sideways, also with long names and more rows than fit at once.
TEST(NegativeStockList, OpensWithAllSevenColumnsInSight)
{
    NegativeStockWarning warning;
    // The rows differ only in the number, 01.100 to 01.129, so the width checks below take row 0
    // to stand for the rest.
    for (int i = 0; i < 30; ++i) {
        Stock::NegativeStockRow row;
        row.number = u"01.%1"_s.arg(100 + i);
        row.name = u"热轧带肋钢筋 HRB400E 定尺"_s;
        row.model = u"Φ25×12000"_s;
        row.unit = u"吨"_s;
        row.billQty = 1234567.5;
        row.stockQty = -1234.25;
        row.stockBefore = 1233333.25;
        warning.rows.append(row);
    }
    frmTip tip(warning, 2);
    tip.show();
    // Widths are measured only once the window is on screen and its pending layout events have
    // run.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tip));
    QCoreApplication::processEvents();

    ListGrid *grid = tip.grid();
    const ListGridModel *rows = grid->listModel();
    ASSERT_EQ(rows->columnCount(), 7);
    // A maximum of 0 leaves the scroll bar no range. The loop then checks each column by itself:
    // left edge not before 0, right edge not past the viewport.
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0) << "nothing to scroll sideways";
    const int viewport = grid->viewport()->width();
    for (int column = 0; column < 7; ++column) {
        EXPECT_FALSE(grid->isColumnHidden(column)) << column;
        EXPECT_GE(grid->columnViewportPosition(column), 0) << column;
        EXPECT_LE(grid->columnViewportPosition(column) + grid->columnWidth(column), viewport) << column;
        EXPECT_GE(grid->columnWidth(column), grid->fontMetrics().horizontalAdvance(rows->text(0, column))) << column;
        EXPECT_GE(grid->columnWidth(column),
                  grid->fontMetrics().horizontalAdvance(rows->headerData(column, Qt::Horizontal).toString()))
            << column;
    }
    EXPECT_EQ(rows->text(0, 4), u"1,234,567.50"_s);
}

// How the list is closed decides whether the bill is kept.
struct CloseCase
{
    // Becomes part of the test's name, where GoogleTest takes only ASCII letters, digits and
    // underscores, hence close_box.
    const char *name;
    bool continueOffered;
    std::function<void(frmTip *)> close;
    bool kept;
};

class ClosingTheList : public ::testing::TestWithParam<CloseCase>
{ };

TEST_P(ClosingTheList, KeepsTheBillOnlyThroughContinue)
{
    const CloseCase &c = GetParam();
    bool continueShown = false;
    // Set up before ask is called, because ask opens the list. The button is read before c.close,
    // as the list may be gone afterwards, and with isHidden, which tells whether the button itself
    // is hidden, whatever the state of its window.
    whenOpen<frmTip>([&](frmTip *tip) {
        continueShown = !tip->findChild<QPushButton *>(u"cmdContinue"_s)->isHidden();
        c.close(tip);
    });
    EXPECT_EQ(frmTip::ask(twoItems(c.continueOffered), 2), c.kept);
    EXPECT_EQ(continueShown, c.continueOffered);
}

// Only the click on cmdContinue expects true. The last case calls cmdContinue_Click directly,
// since its button is not offered, and still expects false: the refusal must not depend on the
// button being hidden.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClosingTheList,
    ::testing::Values(
        CloseCase{"continue", true,
                  [](frmTip *tip) { QTest::mouseClick(tip->findChild<QPushButton *>(u"cmdContinue"_s), Qt::LeftButton); }, true},
        CloseCase{"close", true,
                  [](frmTip *tip) { QTest::mouseClick(tip->findChild<QPushButton *>(u"cmdClose"_s), Qt::LeftButton); }, false},
        CloseCase{"close_box", true, [](frmTip *tip) { tip->close(); }, false},
        CloseCase{"escape", true, [](frmTip *tip) { QTest::keyClick(tip, Qt::Key_Escape); }, false},
        CloseCase{"negative_stock_refused", false, [](frmTip *tip) { tip->cmdContinue_Click(); }, false}),
    [](const ::testing::TestParamInfo<CloseCase> &info) { return std::string(info.param.name); });

} // namespace
